/*
 * Builds the catalogue of code-table openers. Each entry pairs a class name with a function that
 * gets the data module from its getter and runs the window modally. The two public catalogues
 * differ only in how the module is found: a fixed reference, or the global dmMasterData read each
 * time a window opens. The first-run walk picks its four windows from that catalogue by name, in
 * its own order rather than the catalogue's.
 */
#include "masters/CodeTableWindows.h"

#include "data/dmMData.h"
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

using Module = std::function<TdmMasterData&()>;

template <class Window>
CodeTableWindowEntry entry(const char* className, const Module& module)
{
    return {QString::fromLatin1(className), [module](QWidget* owner) {
                ui::runModalWindow([&] { return std::make_unique<Window>(module(), owner); });
            }};
}

std::vector<CodeTableWindowEntry> entries(const Module& module)
{
    return {entry<TfmCurrency>("TfmCurrency", module), entry<TfmMethod>("TfmMethod", module),
            entry<TfmTerms>("TfmTerms", module),       entry<TfmSystemNo>("TfmSystemNo", module),
            entry<TfmTax>("TfmTax", module),           entry<TfmCompany>("TfmCompany", module),
            entry<TfmClass>("TfmClass", module)};
}

}  // namespace

std::vector<CodeTableWindowEntry> codeTableWindows(TdmMasterData& dm)
{
    // Every returned entry captures this reference, so dm must outlive the list.
    return entries([&dm]() -> TdmMasterData& { return dm; });
}

std::vector<CodeTableWindowEntry> codeTableWindows()
{
    return entries([]() -> TdmMasterData& { return *dmMasterData; });
}

void runFirstRunWalk(TdmMasterData& dm, QWidget* owner)
{
    const std::vector<CodeTableWindowEntry> windows = codeTableWindows(dm);
    for (const char* name : {"TfmCompany", "TfmCurrency", "TfmSystemNo", "TfmTax"})
        for (const CodeTableWindowEntry& window : windows)
            if (window.className == QLatin1String(name))
                window.open(owner);
}
