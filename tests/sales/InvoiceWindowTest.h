// The invoice window on an installed data folder: the data module connected to it, a company in HKD,
// two customers and two stock items seeded, English texts, the logged-on user SUPERVISOR unless a test
// logs on another. Lines are entered through the grid as a clerk enters them: the stock code typed in its
// column and left with Enter, which goes on to the quantity column and its dialog (answered by the modal
// script), then the line posted.
#pragma once

#include "tests/platform/ui/InstalledDataTest.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/ui/CalcEdit.h"
#include "masters/TDlgShowUnit.h"
#include "platform/ui/DBGrid.h"
#include "sales/TfmInvoice.h"
#include "tests/support/QueryText.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

class InvoiceWindowTest : public uitest::InstalledDataTest {
protected:
    InvoiceWindowTest()
    {
        lang::translator().load(programFolder(), m_config.path());
        lang::translator().setLanguage(lang::Language::English);
        documents::EntryWindow::programFolder() = programFolder();
        CurrentUserID = QStringLiteral("SUPERVISOR");
        ResaveMode = false;
        UseBarCodeReader = false;
        FoundByBarCode = false;
        seed();
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(dataStore());
        dmMasterData = dm.get();
    }
    ~InvoiceWindowTest() override
    {
        window.reset();
        dmMasterData = nullptr;
        dm.reset();
        CurrentUserID.clear();
        lang::translator().setLanguage(lang::Language::English);
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { database().execute(sql, params); }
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

    void seed()
    {
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\", \"Ver\") values ('CO', 'HKD', 'N', '2.91')"));
        execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar')"));
        execute(QStringLiteral("insert into \"terms\" (\"TermsCode\", \"PaymentTerms\", \"PaymentDays\") values ('30 DAYS', 'Thirty days', 30)"));
        execute(QStringLiteral("insert into \"pmethods\" (\"PaymentMethodCode\", \"PaymentMethod\") values ('CASH', 'Cash')"));
        const QString client = QStringLiteral(
            "insert into \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"CurCode\", \"PaymentTerm\", \"PayType\", "
            "\"Active\", \"CurrentBal\", \"CreditLtd\") values (:c, :n, '1 Harbour Road', 'HKD', '30 DAYS', '1', :a, 0, 0)");
        execute(client, {{"c", "C1"}, {"n", "First Customer"}, {"a", true}});
        execute(client, {{"c", "C3"}, {"n", "Dormant"}, {"a", false}});
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\", \"LargeSellPrice\", "
            "\"AvgePurPrice\", \"StockOnHand\", \"ELargeUnit\", \"ESmallUnit\") values (:c, :n, :q, :sp, :lsp, 5, :oh, :lu, :su)");
        execute(stock, {{"c", "S1"}, {"n", "Pens"}, {"q", 12}, {"sp", 10}, {"lsp", 110}, {"oh", 100}, {"lu", "BOX"}, {"su", "PCS"}});
        execute(stock, {{"c", "S2"}, {"n", "Paper"}, {"q", 0}, {"sp", 5}, {"lsp", 0}, {"oh", 50}, {"lu", ""}, {"su", "REAM"}});
    }

    TfmInvoice& open()
    {
        window = std::make_unique<TfmInvoice>();
        showActive(*window);
        return *window;
    }

    // Add with its number question-free: the header appended and numbered, the customer chosen.
    void add(const QString& client = QStringLiteral("C1"))
    {
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
        window->header().field(u"ClientCode").setString(client);
    }

    // One line as the grid enters it; `large` and `small` are what the quantity dialog is given.
    void addLine(const QString& code, double large, double small)
    {
        db::Table& line = window->lines();
        line.append();
        moveTo(1);   // the stock code
        expectQuantity(large, small);
        typeStockCode(code);
        if (code.isEmpty())
            moveTo(3);   // Enter again: a line without an item has its quantity asked in the quantity column
        line.post();
    }
    // The stock code typed and left with Enter, as the grid does it: on from the code, the quantity is
    // asked (a scanned code goes there once the data module has recognised it).
    void typeStockCode(const QString& code)
    {
        window->lines().field(u"InventoryCode").setString(code);
        QCoreApplication::processEvents();
        if (window->wwDBGrid1->currentIndex().column() == 1)
            moveTo(2);
    }
    // A new line's stock code typed into its cell as a scanner types it, and Enter; a code taken goes
    // on to the quantity dialog, given `small` units. Leaves the errors of this line only.
    void typeIntoNewStockCell(const QString& typed, bool taken, double small = 1)
    {
        window->lines().append();
        moveTo(1);
        ui::DBGrid& grid = *window->wwDBGrid1;
        grid.setFocus();
        grid.edit(grid.currentIndex());
        errors.errors.clear();
        if (taken)
            expectQuantity(0, small);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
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

    // The first column of the first row of a query on the data folder.
    QString value(const QString& sql) { return testsupport::firstValue(database(), sql); }
    double number(const QString& sql) { return value(sql).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return value(QStringLiteral("select count(*) from \"%1\" where %2").arg(table, where)).toInt();
    }
    QString dump(const QString& table) { return testsupport::tableText(database(), table); }

    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<TfmInvoice> window;

private:
    QTemporaryDir m_config;
};
