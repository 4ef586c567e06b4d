/*
 * Writes test rows for the report tests in two ways. Clients, journal rows, open items and the
 * documents behind them go straight in with SQL. Invoices, receipts and vendor payments are
 * appended and posted through the data module's tables instead. While posting, PostingPorts swaps
 * the module's message, unit-price and document-window ports for local stubs and restores them
 * when destroyed; any message or question during posting fails the test. Also here are a loop that
 * shows a report dialog in every language, a runner for external tools and the golden-file
 * comparison.
 */
#include "ReportsFixture.h"

#include "tests/support/GoldenFile.h"

#include "data/DataModulePorts.h"
#include "platform/ui/LayoutReview.h"
#include "reports/ReportDialog.h"

#include <QApplication>

#include <QProcess>

namespace reportstest {

// Runs the base fixture's setup and returns at once if that setup failed fatally.
void ReportsTest::SetUp()
{
    ReportDialogTest::SetUp();
    if (HasFatalFailure())
        return;
}

void ReportsTest::addClient(const QString &code, const QString &name, double openingBal)
{
    // The one :O placeholder fills both OpeningBal and CurrentBal, so a new client's current
    // balance starts equal to its opening balance.
    execute(QStringLiteral("INSERT INTO \"client\" (\"ClientCode\", \"EName\", \"OpeningBal\", \"CurrentBal\")"
                           " VALUES (:C, :N, :O, :O)"),
            {{QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("O"), openingBal}});
}

void ReportsTest::addJournal(const QString &jnlNo, const QString &billNo, const QDate &date, const QString &client,
                             const QString &type, double dr, double cr)
{
    // Every row is HKD at rate 1, and the foreign totals reuse the :Dr and :Cr values, so local
    // and foreign amounts always match.
    execute(QStringLiteral("INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"VoucherType\","
                           " \"TotalDr\", \"TotalCr\", \"ForTotalDr\", \"ForTotalCr\", \"CurCode\", \"CurRate\")"
                           " VALUES (:J, :B, :D, :C, :T, :Dr, :Cr, :Dr, :Cr, 'HKD', 1)"),
            {{QStringLiteral("J"), jnlNo}, {QStringLiteral("B"), billNo}, {QStringLiteral("D"), date},
             {QStringLiteral("C"), client}, {QStringLiteral("T"), type}, {QStringLiteral("Dr"), dr},
             {QStringLiteral("Cr"), cr}});
}

void ReportsTest::addOpenItem(const OpenItem &item)
{
    // Currency is fixed at HKD at rate 1. When the item leaves the foreign total or foreign paid
    // unset, value_or falls back to the local figure.
    execute(QStringLiteral("INSERT INTO \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"DueDate\","
                           " \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"DiscountAmount\","
                           " \"DiscountAmount2\", \"CurCode\", \"CurRate\", \"Type\")"
                           " VALUES (:I, :C, :D, :U, :T, :FT, :P, :FP, :D1, :D2, 'HKD', 1, :Y)"),
            {{QStringLiteral("I"), item.invoiceNo}, {QStringLiteral("C"), item.client},
             {QStringLiteral("D"), item.invoiceDate}, {QStringLiteral("U"), item.dueDate},
             {QStringLiteral("T"), item.itemTotal}, {QStringLiteral("FT"), item.foreignItemTotal.value_or(item.itemTotal)},
             {QStringLiteral("P"), item.paid}, {QStringLiteral("FP"), item.forPaid.value_or(item.paid)},
             {QStringLiteral("D1"), item.discountAmount}, {QStringLiteral("D2"), item.discountAmount2},
             {QStringLiteral("Y"), item.type}});
}

void ReportsTest::seedAgingItems(const QString &client, const QDate &day)
{
    // n numbers the items within one call in the order of the calls below, so for client A001 the
    // invoices are A001-1, A001-2 and so on.
    int n = 0;
    // Each item's date is 100 days before the day unless `dated` is given. The due date is a
    // QVariant so that it can be a QDate or an ISO text with a time part.
    auto item = [&](const QVariant &due, double total, double paid = 0, QVariant dated = {}) {
        addOpenItem({QStringLiteral("%1-%2").arg(client).arg(++n), client,
                     dated.isValid() ? dated : QVariant(day.addDays(-100)), due, total, paid});
    };
    item(day, 1);                                                     // current
    item(day.addDays(5), 2);                                          // current
    item(day.addDays(-1), 4);                                         // 1-30
    // These due dates are ISO date texts followed by a time, as another program may store them,
    // rather than plain QDates.
    item(day.addDays(-30).toString(Qt::ISODate) + "T18:30:00", 8);   // 1-30, late on its day
    item(day.addDays(-31).toString(Qt::ISODate) + "T09:00:00", 16);  // 31-60
    item(day.addDays(-60), 32);                                       // 31-60
    item(day.addDays(-61), 64);                                       // 61-90
    item(day.addDays(-90), 128);                                      // 61-90
    item(day.addDays(-91), 256);                                      // over 90
    item(day.addDays(-200), 100, 40);                                 // over 90, part paid
    item(day.addDays(-10), 1024, 1024);                               // settled: nothing
    // The fourth argument overrides the usual date of 100 days earlier with the day after `day`.
    item(day.addDays(20), 512, 0, day.addDays(1));                    // dated after the day
}

namespace {

// Stands in for the message port during posting. Any message shown or question asked records a
// non-fatal test failure with the key and argument joined, and every question is answered no.
// text() returns the key unchanged.
struct UnexpectedMessages : MessagePort
{
    void show(Kind, const QString &key, const QString &argument) override
    {
        ADD_FAILURE() << "message while posting: " << (key + argument).toStdString();
    }
    bool ask(Kind, const QString &key, const QString &argument) override
    {
        ADD_FAILURE() << "question while posting: " << (key + argument).toStdString();
        return false;
    }
    QString text(const QString &key) override { return key; }
};

struct ListPrices : UnitPricePort
{
    // Answers no whenever posting asks whether to take the last price.
    bool askTakeLastPrice(db::Field &, db::Field &) override { return false; }
};

// The invoice window's rate: the company's currency at 1.
struct InvoiceWindow : DocumentWindowPort
{
    // Keeps a reference to the header table, which must outlive this object.
    explicit InvoiceWindow(db::Table &header) : invoice(header) {}
    void ApplyCurrencyRate() override
    {
        // Whenever posting asks the window to apply the rate, the header's currency and rate are
        // overwritten with HKD and 1.
        invoice.field(u"CurCode").setString(QStringLiteral("HKD"));
        invoice.field(u"CurRate").setFloat(1);
    }
    void focusPartnerLookup() override {}
    void focusLineGridColumn(int) override {}
    db::Table &invoice;
};

} // namespace

void ReportsTest::postInvoices(const std::vector<PostedInvoice> &invoices)
{
    // Reference rows come first: no tax, the HKD currency, a 30-day term and stock item S1 with
    // 100000 on hand.
    execute(QStringLiteral("UPDATE \"company\" SET \"TaxType\" = 'N'"));
    execute(QStringLiteral("INSERT INTO \"currency\" (\"CurCode\", \"CurRate\") VALUES ('HKD', 1)"));
    execute(QStringLiteral("INSERT INTO \"terms\" (\"TermsCode\", \"PaymentDays\") VALUES ('30 DAYS', 30)"));
    // This UPDATE has no WHERE, so it changes only clients that already exist. Clients must
    // therefore be added before this call to get the term, currency, active flag and zero credit
    // limit.
    execute(QStringLiteral("UPDATE \"client\" SET \"PaymentTerm\" = '30 DAYS', \"CurCode\" = 'HKD', \"PayType\" = '1',"
                           " \"Active\" = 1, \"CreditLtd\" = 0"));
    execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\","
                           " \"StockOnHand\", \"ESmallUnit\") VALUES ('S1', 'Pens', 0, 1, 100000, 'PCS')"));
    // The stubs live in this frame. PostingPorts is declared after them, so it is destroyed first,
    // putting the module's own ports back after the tables are closed.
    UnexpectedMessages messages;
    ListPrices prices;
    InvoiceWindow window(dm->taInvoice);
    PostingPorts ports(*dm, &messages, &prices, &window);
    TdmMasterData &m = *dm;
    // These tables are opened before the first append and closed again after the last invoice.
    const std::vector<db::DataSet *> tables{&m.taInvoice, &m.taInvItem, &m.taClient,   &m.ClientSearch, &m.taTerms,
                                            &m.taStock,   &m.StockSearch, &m.taStockJnl, &m.taTax,      &m.taCompany,
                                            &m.taCurrency, &m.taArJnl,  &m.taLastPrice, &m.taArUnpaid, &m.taSoItem};
    for (db::DataSet *table : tables)
        table->open();
    for (const PostedInvoice &invoice : invoices) {
        db::Table &header = dm->taInvoice;
        // For each invoice, the header is appended and filled, then one line is appended: one PCS
        // of S1 at the invoice amount. The line is posted before the header.
        header.append();
        header.field(u"InvoiceNo").setString(invoice.invoiceNo);
        // The journal number is the invoice number with AR in front, so I000010 gives ARI000010.
        header.field(u"ARJnlNo").setString(QStringLiteral("AR") + invoice.invoiceNo);
        header.field(u"InvoiceDate").setDate(invoice.date);
        header.field(u"CurCode").setString(QStringLiteral("HKD"));
        header.field(u"CurRate").setFloat(1);
        header.field(u"ClientCode").setString(invoice.client);
        db::Table &line = dm->taInvItem;
        line.append();
        line.field(u"InventoryCode").setString(QStringLiteral("S1"));
        line.field(u"SmallUnit").setString(QStringLiteral("PCS"));
        line.field(u"SmallQty").setFloat(1);
        line.field(u"Qty").setFloat(1);
        line.field(u"UnitQty").setFloat(1);
        line.field(u"Unit").setString(QStringLiteral("PCS"));
        line.field(u"ForUnitPrice").setFloat(invoice.amount);
        line.post();
        header.post();
    }
    for (db::DataSet *table : tables)
        table->close();
}

namespace {

// One side of the payment windows: the tables a payment writes, its header, lines and open items.
struct PaymentTables
{
    // tables lists what is opened and closed around the posting. header, lines and openItems are
    // references into the module, so a PaymentTables must not outlive it. partnerField names the
    // header's customer or vendor column.
    std::vector<db::DataSet *> tables;
    db::Table &header, &lines, &openItems;
    const char16_t *partnerField;
};

// Posts receipts and vendor payments the same way, with the side choosing the tables and the
// partner column. The port swap and the open/close order match postInvoices.
void postPayments(TdmMasterData &module, const PaymentTables &side, const std::vector<ReportsTest::PostedReceipt> &payments)
{
    UnexpectedMessages messages;
    ListPrices prices;
    // Here the window stub writes HKD at rate 1 into this side's payment header, not into the
    // invoice table.
    InvoiceWindow window(side.header);
    PostingPorts ports(module, &messages, &prices, &window);
    for (db::DataSet *table : side.tables)
        table->open();
    for (const ReportsTest::PostedReceipt &payment : payments) {
        db::Table &header = side.header;
        header.append();
        header.field(u"JnlNo").setString(payment.jnlNo);
        header.field(u"JnlDate").setDate(payment.date);
        header.field(u"CurCode").setString(QStringLiteral("HKD"));
        header.field(side.partnerField).setString(payment.client);
        header.field(u"ChequeNo").setString(payment.chequeNo);
        header.field(u"Memo").setString(payment.memo);
        db::Table &line = side.lines;
        // Each allocation becomes one line, so a payment with no allocations saves a header with
        // no lines.
        for (const auto &[invoice, pay] : payment.allocations) {
            line.append();
            line.field(u"InvoiceNo").setString(invoice);
            line.field(u"DiscountRate").setFloat(0);
            line.field(u"DiscountAmount").setFloat(0);
            line.field(u"JnlCurRate").setFloat(1);
            // Choosing the open item copies its figures.
            if (side.openItems.findKey({invoice}))
                for (const char16_t *name : {u"ItemTotal", u"ForeignItemTotal", u"CurCode", u"CurRate", u"Paid", u"ForPaid"})
                    line.field(name).setValue(side.openItems.field(name).value());
            // Pay is written after any copied figures. When findKey finds no open item for the
            // invoice, nothing is copied and the line keeps only what was set above.
            line.field(u"Pay").setFloat(pay);
            line.post();
        }
        // The header is posted only after all of its lines have been posted.
        header.post();
    }
    for (db::DataSet *table : side.tables)
        table->close();
}

} // namespace

void ReportsTest::postReceipts(const std::vector<PostedReceipt> &receipts)
{
    TdmMasterData &m = *dm;
    // Customer side: the receipt tables, the client tables, the company and both unpaid tables are
    // opened, and the partner column is ClientCode.
    postPayments(m,
                 {{&m.taArPay, &m.taARPayItem, &m.taClient, &m.ClientSearch, &m.taCompany, &m.taArUnpaid, &m.taUnpayInv},
                  m.taArPay, m.taARPayItem, m.taArUnpaid, u"ClientCode"},
                 receipts);
}

void ReportsTest::postVendorPayments(const std::vector<PostedReceipt> &payments)
{
    TdmMasterData &m = *dm;
    // Vendor side: the payment tables, the vendor tables, the company and both unpaid tables are
    // opened, and the partner column is VendorCode.
    postPayments(m,
                 {{&m.taApPay, &m.taApPayItem, &m.taVendor, &m.VendorSearch, &m.taCompany, &m.taApUnpaid, &m.taUnPayApInv},
                  m.taApPay, m.taApPayItem, m.taApUnpaid, u"VendorCode"},
                 payments);
}

// March 2026 is the period of most tests.
//   A001 Alder Trading    opening 1,000.00; February invoice 200.00 (brought forward 1,200.00);
//                         March: invoice on the 1st, sales return, receipt allocated to two invoices,
//                         invoice on the 31st; April invoice after the period.
//   A002 Birch Co         opening 5,000.00, never traded.
//   B001 Cedar Inc        no opening; in March only a row with zero debit and credit.
//   C001 長江貿易公司       opening -50.25; a March invoice of 88.80.
void ReportsTest::seedJournal()
{
    // One company, 01, with HKD as its currency.
    execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"CurCode\") VALUES ('01', 'Tolvane Sample Trading', 'HKD')"));
    addClient(QStringLiteral("A001"), QStringLiteral("Alder Trading Ltd"), 1000);
    addClient(QStringLiteral("A002"), QStringLiteral("Birch Co"), 5000);
    addClient(QStringLiteral("B001"), QStringLiteral("Cedar Inc"), 0);
    addClient(QStringLiteral("C001"), QStringLiteral("長江貿易公司"), -50.25);

    // BillNo ties each journal row to its document. VoucherType is In for invoices, SR for the
    // sales return and PM for the receipt.
    addJournal(QStringLiteral("AR000001"), QStringLiteral("I000001"), QDate(2026, 2, 20), QStringLiteral("A001"), QStringLiteral("In"), 200, 0);
    addJournal(QStringLiteral("AR000002"), QStringLiteral("I000002"), QDate(2026, 3, 1), QStringLiteral("A001"), QStringLiteral("In"), 1250.5, 0);
    addJournal(QStringLiteral("AR000003"), QStringLiteral("R000001"), QDate(2026, 3, 5), QStringLiteral("A001"), QStringLiteral("SR"), 0, 150.25);
    addJournal(QStringLiteral("AR000004"), QStringLiteral("PM000001"), QDate(2026, 3, 10), QStringLiteral("A001"), QStringLiteral("PM"), 0, 800);
    addJournal(QStringLiteral("AR000005"), QStringLiteral("I000003"), QDate(2026, 3, 31), QStringLiteral("A001"), QStringLiteral("In"), 99.99, 0);
    addJournal(QStringLiteral("AR000006"), QStringLiteral("I000004"), QDate(2026, 4, 2), QStringLiteral("A001"), QStringLiteral("In"), 10, 0);
    addJournal(QStringLiteral("AR000007"), QStringLiteral("I000005"), QDate(2026, 3, 12), QStringLiteral("B001"), QStringLiteral("In"), 0, 0);
    addJournal(QStringLiteral("AR000008"), QStringLiteral("I000006"), QDate(2026, 3, 15), QStringLiteral("C001"), QStringLiteral("In"), 88.8, 0);

    // The documents behind the rows; the reports read only the journal.
    for (auto [no, client, date, total] : {std::tuple{"I000001", "A001", QDate(2026, 2, 20), 200.0},
                                           std::tuple{"I000002", "A001", QDate(2026, 3, 1), 1250.5},
                                           std::tuple{"I000003", "A001", QDate(2026, 3, 31), 99.99}})
        execute(QStringLiteral("INSERT INTO \"invoice\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\")"
                               " VALUES (:I, :C, :D, :T)"),
                {{QStringLiteral("I"), no}, {QStringLiteral("C"), client}, {QStringLiteral("D"), date},
                 {QStringLiteral("T"), total}});
    // The sales return and delivery note rows are written with text dates in ISO form.
    execute(QStringLiteral("INSERT INTO \"SR\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\")"
                           " VALUES ('R000001', 'A001', '2026-03-05', 150.25)"));
    execute(QStringLiteral("INSERT INTO \"DN\" (\"DNNo\", \"ClientCode\", \"DNDate\")"
                           " VALUES ('D000001', 'A001', '2026-03-06')"));
    // Receipt AR000004's 800 credit is split into 200 for I000001 and 600 for I000002, and the two
    // allocations add up to 800.
    for (auto [item, invoice, pay] : {std::tuple{1, "I000001", 200.0}, std::tuple{2, "I000002", 600.0}})
        execute(QStringLiteral("INSERT INTO \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"JnlDate\")"
                               " VALUES ('AR000004', :N, :I, :P, '2026-03-10')"),
                {{QStringLiteral("N"), item}, {QStringLiteral("I"), invoice}, {QStringLiteral("P"), pay}});
}

// Stores the module's current three ports in the members before replacing them, so the destructor
// can restore exactly those. Copying is deleted, so the restore happens once.
PostingPorts::PostingPorts(TdmMasterData &module, MessagePort *messages, UnitPricePort *unitPrice,
                           DocumentWindowPort *window)
    : m_module(module), m_messages(module.messages), m_unitPrice(module.unitPrice), m_window(module.documentWindow)
{
    module.messages = messages;
    module.unitPrice = unitPrice;
    module.documentWindow = window;
}

PostingPorts::~PostingPorts()
{
    // The ports saved at construction go back whatever the test set in between.
    m_module.messages = m_messages;
    m_module.unitPrice = m_unitPrice;
    m_module.documentWindow = m_window;
}

void expectScreenshotsInEveryLanguage(const std::function<std::unique_ptr<reports::ReportDialog>()> &make,
                                      const QString &name, const std::function<void(reports::ReportDialog &)> &check)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    // For each language, the translator is switched and a fresh dialog is built by make, shown,
    // made active and given one round of events before the checks. SCOPED_TRACE tags every failure
    // with the language.
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        std::unique_ptr<reports::ReportDialog> dialog = make();
        dialog->FormShow();
        dialog->show();
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog.get());
        QApplication::processEvents();
        // checkLayout returns the problems it found, and only an empty list passes.
        EXPECT_EQ(ui::checkLayout(*dialog), QStringList());
        // Every language other than English is expected to put Chinese text in the dialog's
        // captions.
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(*dialog).join(QString())));
        }
        if (check)
            check(*dialog);
        // A screenshot is saved only when TOLVANE_SCREENSHOT_DIR is set and not empty, with the
        // file name built from the name and the language tag.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(*dialog, QString::fromLocal8Bit(folder), name + QLatin1Char('-') + tag));
        }
        // The dialog is hidden and closed with done(0) before the unique_ptr destroys it at the
        // end of the iteration.
        dialog->hide();
        dialog->done(0);
    }
    // English is set again after the last language, whichever language the loop ended on.
    lang::translator().setLanguage(lang::Language::English);
}

QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // A tool that fails to start, runs longer than 30 seconds or exits with a non-zero code yields
    // an empty string, the same as a tool that prints nothing.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name)
{
    // Golden files are looked up under tests/reports/golden in the source tree compiled in as
    // TOLVANE_SOURCE_DIR.
    return testsupport::matchesGoldenFile(model, QStringLiteral(TOLVANE_SOURCE_DIR "/tests/reports/golden"), name);
}

} // namespace reportstest
