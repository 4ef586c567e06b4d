/*
 * A process-wide catalogue that maps a class name, or a utility name such as "Backup", to the
 * function that opens it. The constructor fills it once, at the first call to instance(): the
 * code-table windows first, then each named window, most through modalWindowOpener. Openers are
 * looked up by a linear search. add replaces an existing entry of the same name, so a later add
 * for a name wins. Each opener reads dmMasterData only when it runs, so the data module must exist
 * by the time a command is opened, but not when the catalogue is built.
 */
#include "shell/WindowCatalog.h"

#include "admin/TfmACStart.h"
#include "admin/TfmUserAdmin.h"
#include "admin/TfmBackup.h"
#include "admin/TfmPack.h"
#include "admin/TfmToQarv.h"
#include "admin/TfmYearEnd.h"
#include "admin/TfmAuditor.h"
#include "shell/StartSettings.h"
#include "shell/StartUp.h"
#include "data/dmMData.h"
#include "masters/CodeTableWindows.h"
#include "masters/TfmClient.h"
#include "masters/TfmStaff.h"
#include "masters/TfmStock.h"
#include "masters/TfmStockPrice.h"
#include "masters/TfmVendor.h"
#include "purchasing/TfmStockAdjustment.h"
#include "purchasing/TfmVendorInvoice.h"
#include "purchasing/TfmVR.h"
#include "purchasing/TfmVendorPayment.h"
#include "reports/TfmCheque.h"
#include "sales/TfmClientPayment.h"
#include "sales/TfmDN.h"
#include "sales/TfmInvoice.h"
#include "sales/TfmSR.h"
#include "shell/Main.h"
#include "shell/ShippedSecrets.h"

#include "platform/sys/ProgramPlaces.h"

WindowCatalog& WindowCatalog::instance() {
    // A function-local static is created on the first call, and that creation is thread-safe by
    // the language.
    static WindowCatalog catalog;
    return catalog;
}

// The functions built so far are added here as their windows land.
WindowCatalog::WindowCatalog() {
    // These entries come first, so a named add further down with the same class name replaces the
    // code-table entry.
    for (CodeTableWindowEntry& window : codeTableWindows()) add(window.className, window.open);
    add(QStringLiteral("TfmClient"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmClient>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmVendor"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmVendor>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmStaff"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmStaff>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmStock"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmStock>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmInvoice"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmInvoice>(owner); }));
    add(QStringLiteral("TfmSR"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmSR>(owner); }));
    add(QStringLiteral("TfmVendorInvoice"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmVendorInvoice>(owner); }));
    add(QStringLiteral("TfmVR"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmVR>(owner); }));
    add(QStringLiteral("TfmStockAdjustment"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmStockAdjustment>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmClientPayment"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmClientPayment>(owner); }));
    add(QStringLiteral("TfmVendorPayment"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmVendorPayment>(owner); }));
    add(QStringLiteral("TfmDN"), modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmDN>(owner); }));
    // The opening year-end balances entry calls the window's own run with PeriodCount, instead of
    // a modal window opener.
    add(QStringLiteral("TfmACStart"), [](QWidget* owner) { TfmACStart::run(*dmMasterData, PeriodCount, owner); });
    add(QStringLiteral("TfmUserAdmin"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmUserAdmin>(*dmMasterData, owner); }));
    add(QStringLiteral("TfmCheque"), modalWindowOpener([](QWidget* owner) {
            return std::make_unique<reports::TfmCheque>(reports::reportContext(*dmMasterData), owner);
        }));
    add(QStringLiteral("TfmStockPrice"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmStockPrice>(*dmMasterData, owner); }));
    add(QStringLiteral("Backup"), [](QWidget* owner) {
        // The shipped-archive-password warning comes before the backup window is created, each
        // time Backup is opened.
        warnOfShippedArchivePassword(sys::programFolder());
        modalWindowOpener([](QWidget* owner) {
            auto window = std::make_unique<TfmBackup>(dmMasterData->dsOndrel, sys::programFolder(), owner);
            // Backup and Restore share TfmBackup; only BackupMode set here tells them apart.
            window->BackupMode = true;
            return window;
        })(owner);
    });
    add(QStringLiteral("Restore"), modalWindowOpener([](QWidget* owner) {
        auto window = std::make_unique<TfmBackup>(dmMasterData->dsOndrel, sys::programFolder(), owner);
        window->BackupMode = false;
        return window;
    }));
    add(QStringLiteral("TableRepair"), modalWindowOpener([](QWidget* owner) {
        return std::make_unique<TfmPack>(dmMasterData->dsOndrel, sys::programFolder(), owner);
    }));
    add(QStringLiteral("TfmToQarv"), modalWindowOpener([](QWidget* owner) {
        return std::make_unique<TfmToQarv>(dmMasterData->dsOndrel, sys::programFolder(), owner);
    }));
    add(QStringLiteral("TfmYearEnd"),
        modalWindowOpener([](QWidget* owner) { return std::make_unique<TfmYearEnd>(*dmMasterData, PeriodCount, owner); }));
    add(QStringLiteral("TfmAuditor"), modalWindowOpener([](QWidget* owner) {
        const QString programFolder = sys::programFolder();
        // The auditor is given a check, not a value: each call builds fresh StartSettings and a
        // StartUp on the program folder, so it reports whether the companion program is present at
        // the moment it is asked.
        return std::make_unique<TfmAuditor>(*dmMasterData, programFolder, [programFolder] {
            StartSettings settings;
            StartUp startUp(dmMasterData->dsOndrel, settings);
            startUp.programFolder = programFolder;
            return startUp.companionPresent();
        }, owner);
    }));
}

void WindowCatalog::add(const QString& name, FunctionOpener opener) {
    // Removing first keeps the names unique, so opener and has never see a stale duplicate.
    remove(name);
    entries_.push_back({name, std::move(opener)});
}

void WindowCatalog::remove(const QString& name) {
    // Removes every entry with this name; a name with no entry is left as it is.
    std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
}

FunctionOpener WindowCatalog::opener(const QString& name) const {
    for (const Entry& entry : entries_)
        if (entry.name == name) return entry.opener;
    // An empty std::function, which has() reads as false and the menu treats as not built.
    return {};
}
