#include "masters/CodeTableWindows.h"

#include "masters/TfmClass.h"
#include "masters/TfmCompany.h"
#include "masters/TfmCurrency.h"
#include "masters/TfmMethod.h"
#include "masters/TfmSystemNo.h"
#include "masters/TfmTax.h"
#include "masters/TfmTerms.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace {

template <class Window>
CodeTableWindowEntry entry(const char* className, TdmMasterData& dm)
{
    return {QString::fromLatin1(className), [&dm](QWidget* owner) {
                ui::runModalWindow([&] { return std::make_unique<Window>(dm, owner); });
            }};
}

}  // namespace

std::vector<CodeTableWindowEntry> codeTableWindows(TdmMasterData& dm)
{
    return {entry<TfmCurrency>("TfmCurrency", dm), entry<TfmMethod>("TfmMethod", dm),
            entry<TfmTerms>("TfmTerms", dm),       entry<TfmSystemNo>("TfmSystemNo", dm),
            entry<TfmTax>("TfmTax", dm),           entry<TfmCompany>("TfmCompany", dm),
            entry<TfmClass>("TfmClass", dm)};
}

void runFirstRunWalk(TdmMasterData& dm, QWidget* owner)
{
    const std::vector<CodeTableWindowEntry> windows = codeTableWindows(dm);
    for (const char* name : {"TfmCompany", "TfmCurrency", "TfmSystemNo", "TfmTax"})
        for (const CodeTableWindowEntry& window : windows)
            if (window.className == QLatin1String(name))
                window.open(owner);
}
