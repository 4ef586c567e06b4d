// The vendor invoice and purchase return print dialogs: their pages (lines, both discounts, one document
// per page numbered from 1), the range repair, the template names by language and format, the return's
// calculated fields, the designer gate on the entry window's Edit right, and the older vendor invoice
// dialog leaving the data module's tables as it found them.
#include "tests/support/GoldenFile.h"
#include "tests/support/PdfText.h"
#include "tests/support/ReportDialogTest.h"

#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/ui/DBLookupCombo.h"
#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "purchasing/TDlgPurchase.h"

#include "platform/report/PagePainter.h"
#include "platform/report/designer/LegacyFormats.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// Test fixture for the purchase print dialogs. It loads the translator once, then seeds a company,
// one vendor, one currency, two stock items and three documents before each test. run() drives a
// dialog through its preview, and texts() and matchesGolden() read the pages of the last preview.
class PurchasePrint : public testsupport::ReportDialogTest
{
protected:
    // The order is: translator first, then the base set-up, then seed(), so the seed's inserts go
    // through what the base set-up prepared.
    void SetUp() override
    {
        // Being static, this folder lives for the whole process, so the config path given to the
        // translator stays valid after the first test ends.
        static QTemporaryDir config;
        // Because this is a static initialiser, the load runs only in the first SetUp of the
        // process. Later tests reuse its result, and an empty return from load() counts as
        // success.
        static const bool loaded =
            lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path()).isEmpty();
        // This is EXPECT rather than ASSERT, so a failed load is reported in every test but the
        // test still runs on.
        EXPECT_TRUE(loaded);
        ReportDialogTest::SetUp();
        seed();
    }

    // P000001  V001  2 BOX + 6 PCS of S001 (12 per box) at 24.00 = 60.00; 5 PCS of S002 at 10.50 less
    //          10 % = 47.25. Total 107.25, discount 10 % 10.73, discount 5 % 4.83, deposit 20.00.
    // P000002  V001  no lines.
    // VR000001 V001  the same mixed line: 60.00; deposit 100.00, so the balance is negative.
    void seed()
    {
        // The company's currency is HKD, the same code the currency row and every seeded document
        // use.
        execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"EAdd1\", \"CurCode\")"
                               " VALUES ('01', 'Tolvane Sample Trading', '1 Harbour Road, Kowloon', 'HKD')"));
        execute(QStringLiteral("INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"EAdd1\", \"Tel1\", \"Fax1\")"
                               " VALUES ('V001', 'Birch Paper Mills', '8 Mill Lane', '2111 2222', '2111 2223')"));
        execute(QStringLiteral("INSERT INTO \"currency\" (\"CurCode\", \"EName\") VALUES ('HKD', 'Hong Kong Dollar')"));
        // S001 holds 12 pieces per box, so 2 BOX + 6 PCS is 30 pieces. S002 holds 1, so its large
        // and small units count the same.
        execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ELargeUnit\", \"ESmallUnit\")"
                               " VALUES ('S001', 'Teak Chair', 12, 'BOX', 'PCS'), ('S002', 'Oak Table', 1, 'PCS', 'PCS')"));
        // One column list serves both the purchase and VR header tables. %1 is the table and %2
        // the row tuples, which must follow this column order.
        const QString header = QStringLiteral(
            "INSERT INTO \"%1\" (\"InvoiceNo\", \"InvoiceDate\", \"VendorCode\", \"Contact\", \"CurCode\", \"CurRate\","
            " \"ForeignItemTotal\", \"ItemTotal\", \"DiscountRate\", \"DiscountAmount\", \"DiscountRate2\", \"DiscountAmount2\","
            " \"Deposit\", \"PONo\", \"ShipVia\", \"Saleman\", \"PaymentMethod\", \"PaymentTerm\", \"InvoiceMemo\") VALUES %2");
        // The P000001 figures work out as follows. 10 % of 107.25 is 10.725, stored as 10.73. 5 %
        // of the 96.52 left is 4.826, stored as 4.83. Less the 20.00 deposit, the balance is
        // 107.25 - 10.73 - 4.83 - 20 = 71.69, the figure the prints are checked against.
        execute(header.arg(QStringLiteral("purchase"),
                           QStringLiteral("('P000001', '2026-03-02', 'V001', 'Ms Lee', 'HKD', 1, 107.25, 107.25, 10, 10.73,"
                                          " 5, 4.83, 20, 'PO-77', 'Lorry', 'S01', 'CASH', 'C.O.D.', 'Leave at gate'),"
                                          " ('P000002', '2026-03-03', 'V001', '', 'HKD', 1, 0, 0, 0, 0, 0, 0, 0, '', '',"
                                          " '', '', '', '')")));
        // VR000001 has a 60.00 total and a 100.00 deposit, so its balance is -40.00, which is
        // below zero and has no words.
        execute(header.arg(QStringLiteral("VR"),
                           QStringLiteral("('VR000001', '2026-03-05', 'V001', '', 'HKD', 1, 60, 60, 0, 0, 0, 0, 100,"
                                          " '', '', '', '', '', '')")));
        // The arguments after the stock code are price, discount %, discount amount, large qty,
        // small qty, total pieces, unit qty and large unit. For this line that is 2 boxes at 24.00
        // plus 6 pieces at 24.00 / 12, which is 48 + 12 = 60.00.
        addLine("PurItem", "P000001", 1, "S001", 24, 0, 0, 2, 6, 30, 2, "BOX");
        // 5 pieces at 10.50 is 52.50, and less the 10 % discount of 5.25 that leaves 47.25.
        addLine("PurItem", "P000001", 2, "S002", 10.5, 10, 5.25, 0, 5, 5, 5, "PCS");
        addLine("VRItem", "VR000001", 1, "S001", 24, 0, 0, 2, 6, 30, 2, "BOX");
    }

    // The values are bound as named parameters. Marks is the item number as text, InventoryName is
    // "Item " plus the code, and the small unit is always PCS.
    void addLine(const char *table, const char *no, int item, const char *code, double price, double disc,
                 double discAmount, double large, double small, double qty, double unitQty, const char *largeUnit)
    {
        // Only the table name is put into the text; every value goes through the bindings below.
        execute(QStringLiteral("INSERT INTO \"%1\" (\"InvoiceNo\", \"ItemNo\", \"Marks\", \"InventoryCode\","
                               " \"InventoryName\", \"ForUnitPrice\", \"ItemDiscount\", \"ItemDiscountAmount\","
                               " \"LargeQty\", \"SmallQty\", \"Qty\", \"UnitQty\", \"LargeUnit\", \"SmallUnit\")"
                               " VALUES (:No, :Item, :Marks, :Code, :Name, :Price, :Disc, :DiscAmt, :Large, :Small,"
                               " :Qty, :UnitQty, :LU, 'PCS')")
                    .arg(QLatin1String(table)),
                {{QStringLiteral("No"), QLatin1String(no)}, {QStringLiteral("Item"), item},
                 {QStringLiteral("Marks"), QString::number(item)}, {QStringLiteral("Code"), QLatin1String(code)},
                 {QStringLiteral("Name"), QStringLiteral("Item ") + QLatin1String(code)},
                 {QStringLiteral("Price"), price}, {QStringLiteral("Disc"), disc},
                 {QStringLiteral("DiscAmt"), discAmount}, {QStringLiteral("Large"), large},
                 {QStringLiteral("Small"), small}, {QStringLiteral("Qty"), qty},
                 {QStringLiteral("UnitQty"), unitQty}, {QStringLiteral("LU"), QLatin1String(largeUnit)}});
    }

    // Fills the From and To boxes after FormShow and previews. The fixed printTime keeps the
    // printed date the same from run to run, which the golden comparison relies on.
    void run(documents::DocumentPrintDialog &dialog, const QString &from, const QString &to)
    {
        // FormShow comes before the range boxes are set.
        dialog.FormShow();
        dialog.ppReport1.printDateTime = printTime;
        dialog.wwDBLCFrom->setText(from);
        dialog.wwDBLCTo->setText(to);
        dialog.BitBtnPreviewClick();
    }

    // Returns the texts a named component printed, in page order across every page of the last
    // preview.
    QStringList texts(const QString &component) const { return lastPages().texts(component); }

    ::testing::AssertionResult matchesGolden(const QString &name) const
    {
        // Golden files are read from the source tree under tests/purchasing/golden.
        return testsupport::matchesGoldenFile(lastPages(), QStringLiteral(TOLVANE_SOURCE_DIR "/tests/purchasing/golden"),
                                              name);
    }
};

// The range P000001..P000002 gives two pages, one per document. Each page is numbered 1, because
// numbering restarts with every document.
TEST_F(PurchasePrint, VendorInvoicesPrintBothDiscountsEachOnAPageNumberedFromOne)
{
    TDlgNewPurchase dialog(context());
    // The title is checked before run(), so it comes from construction and not from FormShow.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Vendor Invoice"));
    run(dialog, QStringLiteral("P000001"), QStringLiteral("P000002"));
    // Each preview counts as one run, and the dialog names the document "Invoice".
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs.back().documentName, QStringLiteral("Invoice"));
    // 210 x 297 mm is A4, the paper that main sets for layouts which name no paper.
    EXPECT_EQ(lastPages().setup().paperMm, QSizeF(210, 297));
    EXPECT_EQ(lastPages().setup().marginsMm, QMarginsF(5, 5, 5, 5));
    EXPECT_TRUE(matchesGolden(QStringLiteral("vendor-invoices")));

    // Only the two lines of P000001 appear, because P000002 has no lines.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextAmount")), QStringList({"60.00", "47.25"}));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscountAmount")).first(), QStringLiteral("10.73"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscount1Rate")).first(), QStringLiteral("10.00 %"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscountAmount2")).first(), QStringLiteral("4.83"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscount2Rate")).first(), QStringLiteral("5.00 %"));
    // The balance 71.69 is traced in the seed: 107.25 - 10.73 - 4.83 - 20.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")).first(), QStringLiteral("71.69"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextVendorName")).first(), QStringLiteral("Birch Paper Mills"));
    // The empty P000002 still gets a page of its own.
    ASSERT_EQ(lastPages().pageCount(), 2);
    EXPECT_EQ(lastPages().page(0).number, 1);
    EXPECT_EQ(lastPages().page(1).number, 1);
}

// The return's calculated fields must match what the posting rules give, and a negative balance
// leaves both word fields empty.
TEST_F(PurchasePrint, PurchaseReturnFiguresAreThePostedOnesAndANegativeBalanceHasNoWords)
{
    // Expected title for the return dialog.
    TDlgPurchaseReturn dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Purchase Retrun Invoice"));
    run(dialog, QStringLiteral("VR000001"), QStringLiteral("VR000001"));
    EXPECT_TRUE(matchesGolden(QStringLiteral("purchase-return")));
    // 2 large of 12 and 6 small at 24.00.
    ASSERT_TRUE(dialog.taInvItem.active());
    // StrQty joins large and small as "2|6". AutoUnitQty writes them with their units as
    // "2BOX6PCS".
    dialog.taInvItem.first();
    EXPECT_DOUBLE_EQ(dialog.taInvItem.field(u"Amount").asFloat(), 60.0);
    EXPECT_EQ(dialog.taInvItem.field(u"StrQty").asString(), QStringLiteral("2|6"));
    EXPECT_EQ(dialog.taInvItem.field(u"AutoUnitQty").asString(), QStringLiteral("2BOX6PCS"));
    // The balance is 60 - 100 = -40, and neither the English nor the Chinese words field gets text
    // for it.
    EXPECT_DOUBLE_EQ(dialog.quInvoice.field(u"Balance").asFloat(), -40.0);
    EXPECT_EQ(dialog.quInvoice.field(u"InvoiceBalanceWord").asString(), QString());
    EXPECT_EQ(dialog.quInvoice.field(u"CInvoiceBalanceWord").asString(), QString());

    // The data module's own line of the same return computes the same figures.
    dm->taStock.open();
    // Opening the data module's stock, return and return-line tables and moving the header to
    // VR000001 lets the data module compute the same line.
    dm->taVR.open();
    dm->taVrItem.open();
    ASSERT_TRUE(dm->taVR.findKey({QStringLiteral("VR000001")}));
    // The data module's current return line must give the same amount as the dialog's first line,
    // which is 60.00.
    EXPECT_EQ(dm->taVrItem.field(u"Amount").asFloat(), dialog.taInvItem.field(u"Amount").asFloat());
}

// How the dialogs repair an empty or reversed range before printing.
TEST_F(PurchasePrint, AnEmptyToRunsToFifteenOrTwentyZAndAReversedRangeIsSwapped)
{
    TDlgNewPurchase dialog(context());
    // An empty To becomes fifteen 'z' characters, which sort above every seeded number, so the
    // range runs to the last invoice.
    run(dialog, QStringLiteral("P000001"), QString());
    EXPECT_EQ(dialog.FPrintTo, QString(15, QLatin1Char('z')));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P000001", "P000002"}));
    // An empty From stays empty. It sorts below every number, so To alone bounds the range and
    // only P000001 prints.
    run(dialog, QString(), QStringLiteral("P000001"));
    EXPECT_EQ(dialog.FPrintFrom, QString());
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P000001"}));
    // A From above To is swapped before printing.
    run(dialog, QStringLiteral("P000002"), QStringLiteral("P000001"));
    EXPECT_EQ(dialog.FPrintFrom, QStringLiteral("P000001"));
    EXPECT_EQ(dialog.FPrintTo, QStringLiteral("P000002"));

    TDlgPurchaseReturn returns(context());
    run(returns, QStringLiteral("VR000001"), QString());
    EXPECT_EQ(returns.FPrintTo, QString(15, QLatin1Char('z')));

    // The older dialog pads an empty To to twenty 'z' characters instead of fifteen.
    TDlgPurchase older(context());
    run(older, QStringLiteral("P000001"), QString());
    EXPECT_EQ(older.FPrintTo, QString(20, QLatin1Char('z')));
}

// The name stem is set by language and format. The newer and return dialogs start E for English, S
// for Simplified and C for Traditional, while the older dialog uses C for both Chinese languages.
// Computer form ends _P and company letter ends _L. RTM and Qr2 tell the engines apart.
TEST_F(PurchasePrint, TemplateNamesFollowLanguageAndFormat)
{
    const struct
    {
        lang::Language language;
        documents::PrintFormat format;
        const char *newer, *older, *returns;
    } cases[] = {
        {lang::Language::English, documents::PrintFormat::ComputerForm, "EPur_P.RTM", "EPur_P.Qr2", "EVr_P.RTM"},
        {lang::Language::SimplifiedChinese, documents::PrintFormat::CompanyLetter, "SPur_L.RTM", "CPur_L.Qr2",
         "SVr_L.RTM"},
        {lang::Language::TraditionalChinese, documents::PrintFormat::UserDefined, "CUserPur.RTM", "CUserPur.Qr2",
         "CUserVr.RTM"},
    };
    // All three dialogs are built again for each case, so each one takes that case's language.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.newer);
        lang::translator().setLanguage(c.language);
        TDlgNewPurchase newer(context());
        TDlgPurchase older(context());
        TDlgPurchaseReturn returns(context());
        // Each dialog previews once with the chosen format; the template name is checked
        // afterwards.
        for (documents::DocumentPrintDialog *d :
             std::initializer_list<documents::DocumentPrintDialog *>{&newer, &older, &returns}) {
            d->FormShow();
            d->setFormat(c.format);
            d->BitBtnPreviewClick();
        }
        EXPECT_EQ(newer.templateFileName(), QLatin1String(c.newer));
        EXPECT_EQ(older.templateFileName(), QLatin1String(c.older));
        EXPECT_EQ(returns.templateFileName(), QLatin1String(c.returns));
    }
    // The language belongs to the process-wide translator, so it is set back to English for the
    // tests that follow.
    lang::translator().setLanguage(lang::Language::English);
}

// A template saved as SPur_L.RTM in the data folder's Templates is used only for Simplified
// Chinese with the company-letter format. The other combinations keep the built-in layout, whose
// captions follow the language.
TEST_F(PurchasePrint, ATemplateInTheDataFolderIsUsedAndCaptionsFollowTheLanguage)
{
    runner.checkLayouts = false;   // the template's caption is wider than the built-in layout's
    // Templates is looked for inside the data folder of this test.
    const QString templates = QDir(folder->path()).filePath(QStringLiteral("Templates"));
    {
        // This dialog exists only to save an edited copy of the built-in layout. Its scope closes
        // before the dialog under test is made.
        TDlgNewPurchase source(context());
        source.ppReport1.find<report::Label>(QStringLiteral("ppLabelFrom"))->setText(QStringLiteral("Supplier:"));
        QDir().mkpath(templates);
        ASSERT_TRUE(source.ppReport1.saveTemplate(QDir(templates).filePath(QStringLiteral("SPur_L.RTM"))));
    }
    TDlgNewPurchase dialog(context());
    run(dialog, QStringLiteral("P000001"), QStringLiteral("P000001"));
    // English with the computer form does not match the saved file's name, so the built-in caption
    // still prints.
    EXPECT_EQ(texts(QStringLiteral("ppLabelFrom")), QStringList({"From:"}));
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    // Previewing again after a language change retranslates the built-in captions without building
    // the dialog again.
    dialog.BitBtnPreviewClick();
    EXPECT_EQ(texts(QStringLiteral("ppLabelInvoiceNo")), QStringList({"供應商發票編號："}));
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    dialog.setFormat(documents::PrintFormat::CompanyLetter);
    dialog.BitBtnPreviewClick();
    // Simplified Chinese with the company letter names SPur_L.RTM, so the saved caption prints.
    EXPECT_EQ(texts(QStringLiteral("ppLabelFrom")), QStringList({"Supplier:"}));
    lang::translator().setLanguage(lang::Language::English);
}

// F8 opens the designer only for a user with the Edit right under the number passed to grantEdit.
// Each dialog is tried with its own number.
TEST_F(PurchasePrint, DesignerNeedsTheEntryWindowsEditRight)
{
    for (double fid : {12000.0, 12050.0}) {
        SCOPED_TRACE(fid);
        // The user and the call count are reset on each pass, so the second dialog starts with no
        // right and a count of zero.
        CurrentUserID = QStringLiteral("CLERK");
        designerCalls = 0;
        std::unique_ptr<documents::DocumentPrintDialog> dialog;
        if (fid == 12000)
            dialog = std::make_unique<TDlgNewPurchase>(context());
        else
            dialog = std::make_unique<TDlgPurchaseReturn>(context());
        dialog->FormShow();
        EXPECT_EQ(dialog->ModifyVoucherFormat1->shortcut(), QKeySequence(Qt::Key_F8));
        // Without the right, the trigger shows NoRight and the designer is never called.
        messages.expect(QStringLiteral("NoRight"));
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 0);
        // Once CLERK has the Edit right under this dialog's number, the same trigger reaches the
        // designer.
        grantEdit(QStringLiteral("CLERK"), fid);
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 1);
        // SUPERVISOR was never granted anything and still reaches the designer.
        CurrentUserID = QStringLiteral("SUPERVISOR");
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 2);
    }
    // Every expected message was shown, once for each of the two dialogs.
    EXPECT_EQ(messages.pending(), 0);
}

// Both dialogs must leave the data module's tables open, positioned where they were, and with both
// invoices visible.
TEST_F(PurchasePrint, PrintingLeavesTheEntryWindowsTablesOpenAndOnItsInvoice)
{
    // Opening the tables and positioning on P000002 beforehand gives the state that the checks
    // after the prints compare against.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&dm->taCompany, &dm->taPurchase, &dm->taPurItem})
        ds->open();
    ASSERT_TRUE(dm->taPurchase.findKey({QStringLiteral("P000002")}));
    {
        // The newer and the older dialog both print the full range and then close, and each could
        // disturb the shared tables.
        TDlgNewPurchase newer(context());
        run(newer, QStringLiteral("P000001"), QStringLiteral("P000002"));
        newer.FormClose();
        TDlgPurchase older(context());
        run(older, QStringLiteral("P000001"), QStringLiteral("P000002"));
        // Checks that the older dialog produced at least one page.
        EXPECT_EQ(lastPages().pageCount() > 0, true);
        older.FormClose();
    }
    EXPECT_TRUE(dm->taCompany.active());
    EXPECT_TRUE(dm->taPurchase.active());
    EXPECT_TRUE(dm->taPurItem.active());
    // The header is still on P000002, and with two records it has no range left that hides one.
    EXPECT_EQ(dm->taPurchase.field(u"InvoiceNo").asString(), QStringLiteral("P000002"));
    EXPECT_EQ(dm->taPurchase.recordCount(), 2);
}

// Awkward lines posted through the data module's rules, as the entry windows post them, then printed: each
// printed line amount and discount is the posted one, and the printed amounts add up to the posted total.
// Half cents, thirds, a box with loose pieces, loose pieces of a boxed item, an item whose large unit
// holds 0, a line without an item, a foreign rate.
TEST_F(PurchasePrint, PrintedLineAmountsAreThePostedOnes)
{
    // A vendor kept apart from the seeded V001 takes all four documents posted here.
    execute(QStringLiteral("INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"Active\", \"CurrentBal\")"
                           " VALUES ('V009', 'Awkward Supplies', 1, 0)"));
    // S003 has 0 pieces per large unit. perLarge below counts 0 as 1, so 2 BAG + 1 is a quantity
    // of 3.
    execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ELargeUnit\", \"ESmallUnit\")"
                           " VALUES ('S003', 'Loose Nails', 0, 'BAG', 'PCS')"));
    // Every table the post rules read or write is opened, because these headers and lines are
    // posted through the data module and not inserted as rows.
    TdmMasterData &m = *dm;
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{
             &m.taPurchase, &m.taPurItem, &m.taVendor, &m.VendorSearch, &m.taTerms, &m.taStock, &m.StockSearch,
             &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taApJnl, &m.taVLastPrice, &m.taApUnpaid,
             &m.taPOItem, &m.taVR, &m.taVrItem})
        ds->open();

    // Each entry is a stock code, large qty, small qty, price and discount %. For example, the
    // first is S001 with 12 per box, so 1 large + 5 small is a quantity of 17.
    const struct
    {
        const char *code;
        double large, small, price, discount;
    } lines[] = {{"S001", 1, 5, 33.33, 12.5},  {"S001", 0, 7, 0.335, 0},     {"S002", 0, 3, 19.995, 33.33},
                 {"", 0, 3, 2.675, 7.5},       {"S003", 2, 1, 10.005, 2.5},  {"S001", 3, 0, 1234.565, 2.25},
                 {"S002", 0, 1, 0.005, 50},    {"S001", 2, 11, 7.77, 0.1}};
    // Looks up the pieces per large unit of the code, and uses 1 when the stock row holds 0.
    auto perLarge = [&](const QString &code) {
        const double q = m.taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("QtyPerLargeUnit")).toDouble();
        return q == 0 ? 1.0 : q;
    };
    // The printed amount texts ("#,0.00;(#,0.00)") as numbers.
    auto printed = [&](const char *component) {
        // Turns "(1,234.50)" into -1234.5: a leading parenthesis makes the value negative, and
        // commas and parentheses are removed before parsing.
        std::vector<double> values;
        for (QString text : texts(QLatin1String(component))) {
            const bool negative = text.startsWith(QLatin1Char('('));
            text.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
            values.push_back(negative ? -text.toDouble() : text.toDouble());
        }
        return values;
    };

    // The same lines go on an invoice and on a return, at rate 1 and at rate 7.8.
    const struct
    {
        const char *number;
        bool purchaseReturn;
        double rate;
    } documents[] = {{"P000010", false, 1}, {"P000011", false, 7.8}, {"VR000010", true, 1}, {"VR000011", true, 7.8}};
    for (const auto &d : documents) {
        SCOPED_TRACE(d.number);
        // The header and line tables are chosen together, so each document's lines post under its
        // own header.
        db::Table &header = d.purchaseReturn ? m.taVR : m.taPurchase;
        db::Table &items = d.purchaseReturn ? m.taVrItem : m.taPurItem;
        header.append();
        header.field(u"InvoiceNo").setString(QLatin1String(d.number));
        // The journal number is "AP" followed by the document number, which keeps it distinct for
        // each document.
        header.field(u"APJnlNo").setString(QStringLiteral("AP") + QLatin1String(d.number));
        header.field(u"InvoiceDate").setDate(QDate(2026, 3, 9));
        header.field(u"VendorCode").setString(QStringLiteral("V009"));
        header.field(u"CurCode").setString(QStringLiteral("HKD"));
        header.field(u"CurRate").setFloat(d.rate);
        std::vector<double> amounts, discounts, nets;
        for (const auto &l : lines) {
            const QString code = QLatin1String(l.code);
            items.append();
            items.field(u"InventoryCode").setString(code);
            items.field(u"LargeUnit").setString(QStringLiteral("BOX"));
            items.field(u"SmallUnit").setString(QStringLiteral("PCS"));
            items.field(u"LargeQty").setFloat(l.large);
            items.field(u"SmallQty").setFloat(l.small);
            // The quantity is large * per-large + small, and a line with no code counts 1 per
            // large. For example, S001 with 2 large and 11 small gives 2 * 12 + 11 = 35.
            items.field(u"Qty").setFloat(l.large * (code.isEmpty() ? 1 : perLarge(code)) + l.small);
            // The unit quantity is the large count when there is one, and otherwise the small
            // count.
            items.field(u"UnitQty").setFloat(l.large != 0 ? l.large : l.small);
            items.field(u"ForUnitPrice").setFloat(l.price);
            items.field(u"ItemDiscount").setFloat(l.discount);
            // Posting runs the data module's rules, which fill the amount, the discount amount and
            // the net amount read back below.
            items.post();
            amounts.push_back(items.field(u"Amount").asFloat());
            discounts.push_back(items.field(u"ItemDiscountAmount").asFloat());
            nets.push_back(items.field(u"NetItemAmount").asFloat());
        }
        // Posting the header makes its foreign total what the printed amounts must add up to.
        header.post();
        const double total = header.field(u"ForeignItemTotal").asFloat();

        std::unique_ptr<documents::DocumentPrintDialog> dialog;
        if (d.purchaseReturn)
            dialog = std::make_unique<TDlgPurchaseReturn>(context());
        else
            dialog = std::make_unique<TDlgNewPurchase>(context());
        // From and To are the same number, so only this document prints.
        run(*dialog, QLatin1String(d.number), QLatin1String(d.number));
        const std::vector<double> printedAmounts = printed("ppDBTextAmount");
        ASSERT_EQ(printedAmounts.size(), std::size(lines));
        double sum = 0;
        for (size_t i = 0; i < printedAmounts.size(); ++i) {
            SCOPED_TRACE(i);
            // Each printed amount must be the posted one to within 1e-9, which rules out a
            // print-side recalculation that rounds differently.
            EXPECT_NEAR(printedAmounts[i], amounts[i], 1e-9);
            // The net amount is compared only at rate 1.
            if (d.rate == 1) {
                EXPECT_NEAR(printedAmounts[i], nets[i], 1e-9);
            }
            sum += printedAmounts[i];
        }
        // The printed amounts must add up to the posted foreign total, to within 1e-6.
        EXPECT_NEAR(sum, total, 1e-6);
        const std::vector<double> printedDiscounts = printed("ppDBTextItemDiscountAmount");
        ASSERT_EQ(printedDiscounts.size(), discounts.size());
        for (size_t i = 0; i < discounts.size(); ++i)
            EXPECT_NEAR(printedDiscounts[i], discounts[i], 1e-9) << i;
        // The total is printed exactly once, and it is the posted total.
        EXPECT_EQ(printed("ppDBTextForeignItemTotal"), std::vector<double>({total}));
    }
}

// The older formats print the vendor invoice table as the data module declares it: every header and line
// field their layouts may name is one of its fields, and the balance prints in words (none when negative).
TEST_F(PurchasePrint, TheOlderDialogPrintsTheVendorInvoicesOwnFieldsAndItsBalanceInWords)
{
    dm->taStock.open();
    dm->taPurchase.open();
    dm->taPurItem.open();
    // The older formats list the fields each pipeline may name: index 0 holds the header's and
    // index 1 the lines'.
    const std::vector<report::PipelineFields> fields = report::legacyFields(report::LegacyFormat::Document::Purchase);
    for (int i : {0, 1}) {
        // The static_cast gives both arms of the conditional one type, DataSet&.
        db::DataSet &table = i == 0 ? static_cast<db::DataSet &>(dm->taPurchase) : dm->taPurItem;
        // The pipeline name must be the data module table's own name.
        EXPECT_EQ(fields[std::size_t(i)].pipeline, table.name());
        for (const QString &field : fields[std::size_t(i)].fields)
            EXPECT_NE(table.findField(field), nullptr) << field.toStdString();
    }

    const struct
    {
        double deposit;
        const char *words;
    } runs[] = {{20, "SEVENTY ONE DOLLARS  AND SIXTY NINE CENTS ONLY"}, {200, ""}};   // 200: a negative balance
    for (const auto &r : runs) {
        SCOPED_TRACE(r.deposit);
        // The deposit changes in the database for each run.
        execute(QStringLiteral("UPDATE \"purchase\" SET \"Deposit\" = :D WHERE \"InvoiceNo\" = 'P000001'"),
                {{QStringLiteral("D"), r.deposit}});
        // refresh() lets the data module's open header see the new deposit, because the older
        // dialog prints from those tables.
        dm->taPurchase.refresh();
        TDlgPurchase older(context());
        run(older, QStringLiteral("P000001"), QStringLiteral("P000001"));
        // A run with no words expects no text at all from ppBalanceWord, not an empty string.
        EXPECT_EQ(texts(QStringLiteral("ppBalanceWord")),
                  *r.words ? QStringList({QString::fromLatin1(r.words)}) : QStringList());
        older.FormClose();
    }
    // The words belong to the runs: the data module's own header has none again.
    ASSERT_TRUE(dm->taPurchase.findKey({QStringLiteral("P000001")}));
    // The data module's own header still has an empty BalanceWord after the runs.
    EXPECT_EQ(dm->taPurchase.field(u"BalanceWord").asString(), QString());
}

// An amount beyond what words can say prints its document with the words blank, as a cheque does, and
// the rest of the range still prints, in the newer and in the older dialog.
TEST_F(PurchasePrint, ABalanceBeyondWordsPrintsBlankWordsAndTheRestOfTheRange)
{
    // P000002 is set to 1,000,000,000 with no discounts and no deposit, so its balance is the
    // whole total.
    execute(QStringLiteral("UPDATE \"purchase\" SET \"ForeignItemTotal\" = 1000000000, \"ItemTotal\" = 1000000000,"
                           " \"DiscountRate\" = 0, \"DiscountAmount\" = 0, \"DiscountRate2\" = 0, \"DiscountAmount2\" = 0,"
                           " \"Deposit\" = 0 WHERE \"InvoiceNo\" = 'P000002'"));
    TDlgNewPurchase dialog(context());
    run(dialog, QStringLiteral("P000001"), QStringLiteral("P000002"));
    // A failure in the words must not become an exception or stop the range.
    ASSERT_TRUE(exceptions.errors.empty()) << exceptions.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P000001", "P000002"}));
    // Both balances still print as figures; only the words of P000002 are blank.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")), QStringList({"71.69", "1,000,000,000.00"}));
    // P000002 is found in the dialog's header query so its two word fields can be read.
    ASSERT_TRUE(dialog.quInvoice.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("P000002")}));
    EXPECT_EQ(dialog.quInvoice.field(u"InvoiceBalanceWord").asString(), QString());
    EXPECT_EQ(dialog.quInvoice.field(u"CInvoiceBalanceWord").asString(), QString());

    // These tables are opened because the older dialog prints from the data module's tables.
    dm->taStock.open();
    dm->taPurchase.open();
    dm->taPurItem.open();
    TDlgPurchase older(context());
    run(older, QStringLiteral("P000001"), QStringLiteral("P000002"));
    ASSERT_TRUE(exceptions.errors.empty()) << exceptions.errors.join(QLatin1Char('\n')).toStdString();
    // Only P000001 has words, even though both documents printed.
    EXPECT_EQ(texts(QStringLiteral("ppBalanceWord")), QStringList({"SEVENTY ONE DOLLARS  AND SIXTY NINE CENTS ONLY"}));
    EXPECT_EQ(lastPages().pageCount(), 2);
    older.FormClose();
}

// The prints are turned into PDF text and searched for figures and captions. The test is skipped
// when the PDF text tool is missing.
TEST_F(PurchasePrint, PdfsOfVendorInvoicesInEnglishAndChineseAReturnAndTheOlderDialog)
{
    if (!testsupport::havePdfText())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    // Writes the last pages to a named PDF in the temporary folder and returns the text extracted
    // from it.
    auto pdf = [&](const QString &name) {
        return testsupport::pdfText(lastPages(), out.filePath(name + QStringLiteral(".pdf")));
    };
    auto expectAll = [](const QString &text, const QStringList &wanted) {
        EXPECT_TRUE(testsupport::containsAll(text, wanted));
    };
    const QStringList figures{"Birch Paper Mills", "P000001", "2BOX6PCS", "60.00", "47.25", "107.25", "10.73", "4.83",
                              "71.69"};
    TDlgNewPurchase dialog(context());
    run(dialog, QStringLiteral("P000001"), QStringLiteral("P000001"));
    expectAll(pdf(QStringLiteral("en")), figures + QStringList{"Vendor Invoice No.:", "Total Disc. 2:", "Balance:"});
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    // Printing in Traditional Chinese replaces the last pages, and the same figures must appear in
    // the Chinese PDF.
    dialog.BitBtnPrintClick();
    expectAll(pdf(QStringLiteral("big5")), figures + QStringList{"供應商發票編號：", "總折扣 2：", "結餘："});
    lang::translator().setLanguage(lang::Language::English);

    TDlgPurchaseReturn returns(context());
    run(returns, QStringLiteral("VR000001"), QStringLiteral("VR000001"));
    // The return's negative balance prints in parentheses, as "(40.00)".
    expectAll(pdf(QStringLiteral("return")), {"VR000001", "2BOX6PCS", "60.00", "(40.00)"});

    // The older dialog prints the data module's own tables, as the vendor invoice window has them.
    dm->taStock.open();
    dm->taPurchase.open();
    TDlgPurchase older(context());
    run(older, QStringLiteral("P000001"), QStringLiteral("P000001"));
    // English with the default format chooses the computer-form Qr2 template.
    EXPECT_EQ(older.templateFileName(), QStringLiteral("EPur_P.Qr2"));
    // Printing leaves the data module's purchase table with no range set.
    EXPECT_FALSE(dm->taPurchase.hasRange());
    expectAll(pdf(QStringLiteral("older")), {"Vendor Invoice No.:", "P000001", "Birch Paper Mills", "60.00"});
}

// The engine's designer behind F8: a caption changed and saved into the data folder's Templates is what
// the next print of that format shows.
TEST_F(PurchasePrint, LayoutSavedInTheDesignerIsUsedByTheNextPrint)
{
    // An empty designer is set, so F8 opens the engine's designer dialog, which the modal runner
    // scripts here.
    runner.checkLayouts = false;   // the designed caption is wider than the built-in layout's
    reports::setReportDesigner({});
    CurrentUserID = QStringLiteral("SUPERVISOR");
    ui::ScriptedModalRunner modal;
    // Any dialog that the script does not expect fails the test.
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
        report::DesignerDocument &document = static_cast<report::ReportDesigner &>(window).document();
        const report::ComponentRef from = document.find(QStringLiteral("ppLabelFrom"));
        ASSERT_TRUE(from.isValid());
        // Both calls are expected to return false. The effect of the save is checked afterwards by
        // the file in Templates.
        EXPECT_FALSE(document.setComponentProperty(from, QStringLiteral("caption"), QStringLiteral("Supplier:")));
        EXPECT_FALSE(document.save());
    });
    {
        // The dialog closes at the end of this block, before the next dialog reads the saved
        // template.
        TDlgNewPurchase dialog(context());
        dialog.FormShow();
        dialog.ModifyVoucherFormat1->trigger();
        EXPECT_TRUE(modal.allShown());
    }
    // The designer saved under the English computer-form name, which the next print picks up.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder->path()).filePath(QStringLiteral("Templates/EPur_P.RTM"))));
    TDlgNewPurchase next(context());
    run(next, QStringLiteral("P000001"), QStringLiteral("P000001"));
    EXPECT_EQ(texts(QStringLiteral("ppLabelFrom")), QStringList({"Supplier:"}));
}

// Not the suite "Screenshot": the entry windows' screenshot test holds that name with its own fixture.
using PurchasePrintScreenshot = PurchasePrint;

// For each language, the newer invoice dialog is shown and its layout checked. In every language
// but English its captions must contain Chinese, and a screenshot is saved only when
// TOLVANE_SCREENSHOT_DIR is set.
TEST_F(PurchasePrintScreenshot, VendorInvoicePrintDialog)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        TDlgNewPurchase dialog(context());
        dialog.FormShow();
        dialog.wwDBLCFrom->setText(QStringLiteral("P000001"));
        dialog.wwDBLCTo->setText(QStringLiteral("P000001"));
        dialog.show();
        dialog.activateWindow();
        // Processing events lets the shown window lay itself out before it is checked.
        QApplication::processEvents();
        EXPECT_EQ(ui::checkLayout(dialog), QStringList());
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(dialog).join(QString())));
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(dialog, QString::fromLocal8Bit(folder), QStringLiteral("DlgNewPurchase-") + tag));
        }
        dialog.hide();
    }
    // The process-wide language is set back to English for the tests that follow.
    lang::translator().setLanguage(lang::Language::English);
}

} // namespace
