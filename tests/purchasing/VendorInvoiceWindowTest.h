// The vendor invoice window (or the purchase return window, which is its second configuration) on an
// installed data folder: the data module connected to it, a company in
// HKD, vendors in HKD and USD (one inactive), two stock items, English texts, the user SUPERVISOR. Lines
// are entered through the grid as a clerk enters them: the stock code typed in its column and left, the
// quantity column's dialog answered by the modal script, the line posted.
#pragma once

#include "tests/platform/ui/InstalledDataTest.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "masters/TDlgShowUnit.h"
#include "platform/lang/Translator.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBGrid.h"
#include "purchasing/TfmVR.h"
#include "purchasing/TfmVendorInvoice.h"
#include "tests/support/QueryText.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <memory>

class VendorInvoiceWindowTest : public uitest::InstalledDataTest {
protected:
    VendorInvoiceWindowTest()
    {
        lang::translator().load(programFolder(), m_config.path());
        lang::translator().setLanguage(lang::Language::English);
        documents::EntryWindow::programFolder() = programFolder();
        CurrentUserID = QStringLiteral("SUPERVISOR");
        ResaveMode = false;
        seed();
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(dataStore());
        dmMasterData = dm.get();
    }
    ~VendorInvoiceWindowTest() override
    {
        window.reset();
        dmMasterData = nullptr;
        dm.reset();
        CurrentUserID.clear();
        lang::translator().setLanguage(lang::Language::English);
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { database().execute(sql, params); }

    void seed()
    {
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\", \"Ver\") values ('CO', 'HKD', 'N', '2.91')");
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar'), "
                "('USD', 7.8, 'US Dollar')");
        execute("insert into \"terms\" (\"TermsCode\", \"PaymentTerms\", \"PaymentDays\") values ('30 DAYS', 'Thirty days', 30)");
        execute("insert into \"pmethods\" (\"PaymentMethodCode\", \"PaymentMethod\") values ('CASH', 'Cash')");
        const QString vendor = QStringLiteral(
            "insert into \"vendor\" (\"VendorCode\", \"EName\", \"EAdd1\", \"Contact1\", \"CurCode\", \"PaymentTerm\", "
            "\"PaymentMethod\", \"PayType\", \"Active\", \"CurrentBal\") "
            "values (:c, :n, '2 Canal Road', 'Mr Lee', :cur, '30 DAYS', 'CASH', '1', :a, 0)");
        execute(vendor, {{"c", "V1"}, {"n", "Local Supplies"}, {"cur", "HKD"}, {"a", true}});
        execute(vendor, {{"c", "V2"}, {"n", "Pacific Trading"}, {"cur", "USD"}, {"a", true}});
        execute(vendor, {{"c", "V3"}, {"n", "Dormant"}, {"cur", "HKD"}, {"a", false}});
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"PurPrice\", \"LargePurPrice\", "
            "\"AvgePurPrice\", \"StockOnHand\", \"OpeningStock\", \"ELargeUnit\", \"ESmallUnit\") "
            "values (:c, :n, :q, :p, :lp, :p, :oh, :oh, :lu, :su)");
        execute(stock, {{"c", "S1"}, {"n", "Pens"}, {"q", 12}, {"p", 4}, {"lp", 48}, {"oh", 20}, {"lu", "BOX"}, {"su", "PCS"}});
        execute(stock, {{"c", "S2"}, {"n", "Paper"}, {"q", 0}, {"p", 3}, {"lp", 0}, {"oh", 50}, {"lu", ""}, {"su", "REAM"}});
    }

    // A companion accounting program beside the program and an account role: the ledger link is on;
    // `periods` are the rows of PERIOD.
    void linkLedger(const char* periods)
    {
        QFile companion(QDir(programFolder()).filePath("Corsal.exe"));
        ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
        companion.close();
        execute("insert into \"ACDEF\" (\"Sale\") values ('4000')");
        execute(QStringLiteral("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") values ") +
                QLatin1String(periods));
    }

    TfmVendorInvoice& open()
    {
        auto form = std::make_unique<TfmVendorInvoice>();
        TfmVendorInvoice& opened = *form;
        window = std::move(form);
        showActive(opened);
        return opened;
    }
    TfmVR& openReturn()
    {
        auto form = std::make_unique<TfmVR>();
        TfmVR& opened = *form;
        window = std::move(form);
        showActive(opened);
        return opened;
    }

    // Add, and the vendor typed.
    void add(const QString& vendor = QStringLiteral("V1"))
    {
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
        window->header().field(u"VendorCode").setString(vendor);
    }

    // One line as the grid enters it; `large` and `small` are what the quantity dialog is given.
    void addLine(const QString& code, double large, double small)
    {
        db::Table& line = window->lines();
        line.append();
        moveTo(1);
        expectQuantity(large, small);
        line.field(u"InventoryCode").setString(code);
        QCoreApplication::processEvents();
        // Leaving the code goes on to the quantity; a line without an item has it asked in its column.
        moveTo(code.isEmpty() ? 3 : 2);
        line.post();
    }
    void expectQuantity(double large, double small)
    {
        modals.expect(QStringLiteral("DlgShowUnit"), [large, small](QDialog& dialog) {
            auto& quantity = static_cast<TDlgShowUnit&>(dialog);
            quantity.acEditLargeUnit->setValue(large);
            quantity.acEditSmallUnit->setValue(small);
            quantity.BitBtnOK->click();
        });
    }
    void moveTo(int column)
    {
        ui::DBGrid& grid = *window->wwDBGrid1;
        grid.setCurrentIndex(grid.model()->index(std::max(grid.currentIndex().row(), 0), column));
    }

    void save(bool printQuestion = true)
    {
        if (printQuestion)
            messages.expect(QStringLiteral("PrintInvoice"), ui::MessageAnswer::No);
        window->BitBtnSave->click();
    }
    void cancel()
    {
        messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::Yes);
        window->BitBtnCancel->click();
    }

    QString value(const QString& sql) { return testsupport::firstValue(database(), sql); }
    double number(const QString& sql) { return value(sql).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return value(QStringLiteral("select count(*) from \"%1\" where %2").arg(table, where)).toInt();
    }

    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<PurchaseDocumentWindow> window;

private:
    QTemporaryDir m_config;
};
