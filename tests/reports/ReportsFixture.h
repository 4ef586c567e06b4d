// A data module on a freshly installed data folder with a company, customers and their receivables
// journal seeded as rows (invoices, a sales return, a receipt with its allocations, a delivery note and
// opening balances), the user's rights checked, a report runner that keeps the generated pages instead
// of showing them, and a designer stub. Every test starts English, on its own copy of the folder.
#pragma once

#include "tests/support/ReportDialogTest.h"

#include "platform/lang/Translator.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DocumentWindowPort;
class MessagePort;
class TdmMasterData;
class UnitPricePort;

namespace reports {
class ReportDialog;
}

namespace reportstest {

class ReportsTest : public testsupport::ReportDialogTest
{
protected:
    void SetUp() override;

    // The rows every report test reads (see the .cpp for the figures).
    void seedJournal();
    void addClient(const QString &code, const QString &name, double openingBal);
    void addJournal(const QString &jnlNo, const QString &billNo, const QDate &date, const QString &client,
                    const QString &type, double dr, double cr);

    // An open item as the posting rules leave it; the foreign amounts default to the local ones.
    struct OpenItem
    {
        QString invoiceNo;
        QString client;
        QVariant invoiceDate; // a QDate, or a text with a time part as another program may store it
        QVariant dueDate;
        double itemTotal = 0;
        double paid = 0;
        QString type = QStringLiteral("In");
        std::optional<double> foreignItemTotal = std::nullopt;
        std::optional<double> forPaid = std::nullopt;
        double discountAmount = 0;
        double discountAmount2 = 0;
    };
    void addOpenItem(const OpenItem &item);
    // Open items of a customer due around `day`, each amount a power of two so that every band's sum
    // shows which items it took: current 1+2 (due on the day, five days later), 1-30 days 4+8 (the
    // 30th late on its day), 31-60 16+32, 61-90 64+128, over 90 256 and 100 less 40 paid; a settled
    // 1,024 adds nothing, and a 512 dated after the day (due 20 days later) counts only where no date
    // limits the items.
    void seedAgingItems(const QString &client, const QDate &day);

    // Invoices entered through the data module as the invoice window enters them: a header for the
    // customer (terms 30 days) and one line of one piece at `amount`, posted; the window's tables are
    // closed again afterwards, as the window closes them. Writes the invoice, its journal row, its open
    // item and the customer's balance.
    struct PostedInvoice
    {
        QString invoiceNo;
        QString client;
        QDate date;
        double amount;
    };
    void postInvoices(const std::vector<PostedInvoice> &invoices);

public:
    // Receipts entered through the data module as the receipt window enters them: the header with its
    // customer, cheque and memo, then one line per allocation, each choosing its open item (its figures
    // copied) and typing the payment; then the header saved. Writes the receipt's journal row, its
    // allocation rows, the open items' paid amounts and the customer's balance.
    struct PostedReceipt
    {
        QString jnlNo;
        QString client;
        QDate date;
        QString chequeNo;
        QString memo;
        std::vector<std::pair<QString, double>> allocations; // invoice number, payment
    };

protected:
    void postReceipts(const std::vector<PostedReceipt> &receipts);
    // Vendor payments the same way, `client` naming the vendor.
    void postVendorPayments(const std::vector<PostedReceipt> &payments);
};

// A dialog shown in each language as the screenshot command renders it: its layout checked, Chinese
// captions in the Chinese languages, the picture saved as <name>-<language> when TOLVANE_SCREENSHOT_DIR
// names a folder; `check` looks at the shown dialog. English again afterwards.
void expectScreenshotsInEveryLanguage(const std::function<std::unique_ptr<reports::ReportDialog>()> &make,
                                      const QString &name,
                                      const std::function<void(reports::ReportDialog &)> &check = {});

// The data module's posting ports replaced while a test posts documents, put back afterwards.
class PostingPorts
{
public:
    PostingPorts(TdmMasterData &module, MessagePort *messages, UnitPricePort *unitPrice, DocumentWindowPort *window);
    ~PostingPorts();
    PostingPorts(const PostingPorts &) = delete;
    PostingPorts &operator=(const PostingPorts &) = delete;

private:
    TdmMasterData &m_module;
    MessagePort *m_messages;
    UnitPricePort *m_unitPrice;
    DocumentWindowPort *m_window;
};

// The standard output of a tool (pdftotext, pdfinfo); empty when it fails.
QString toolOutput(const QString &program, const QStringList &arguments);

// Compares the page text with tests/reports/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

} // namespace reportstest
