// The log of one run over a folder with a finding in every check, in test texts that show each key and
// where its argument goes, against the golden file (TOLVANE_UPDATE_GOLDEN=1 rewrites it).
#include "AuditorFixture.h"

#include <QFile>

namespace {

// Each key gets the English text "key[%s]", so the golden log shows which message was sent and
// what filled it: ClientOpening sent with C1 would read ClientOpening[C1].
const char* const auditorKeys[] = {
    "ClientOpening", "VendorOpening", "ClientOpening1", "ClientOpening2", "ClientOpening3", "ClientOpeningNo",
    "VendorOpeningNo", "AddClientOpenInvoice", "AddVendorOpenInvoice", "DelArUnPaidInvoice",
    "ClientOpeningCompleted", "VendorOpeningCompleted", "JnlGlItem", "JnlNo", "DelJnlGlItem", "JnlGlItemCompleted",
    "GlJnlItem", "AddGlItem", "GlItemJnlCompleted", "StockJnl", "CheckStockJnl", "DelStockJnl", "StockJnlCompleted",
    "InvPayment", "RecalInvPayment", "InvPaymentCompleted", "ClientBal", "RecalClientCode", "ClientBalCompleted",
    "PurPayment", "RecalPurPayment", "PurPaymentCompleted", "VendorBal", "RecalVendorCode", "VendorBalCompleted",
    "CalStockBal", "RecalStockCode", "CalStockBalCompleted", "CalAccountCode", "RecalAccountCode",
    "CalAccountCodeCompleted", "Completed",
};

class AuditorLogTest : public admintest::AuditorTest {
protected:
    // The overlay has to be on disk before the texts are reloaded, because loading reads both the
    // shipped folder and the user's config folder, and the user's texts win.
    AuditorLogTest()
    {
        // The user's own texts win over the shipped ones: each key shows as itself, its argument in brackets.
        QFile overlay(QDir(config.path()).filePath(QStringLiteral("ondrel.Lan")));
        // A failed open is only recorded here, so the constructor still goes on to load the texts.
        EXPECT_TRUE(overlay.open(QIODevice::WriteOnly));
        QByteArray text = "[Messages]\n";
        for (const char* key : auditorKeys)
            text += QByteArray(key) + "\n    English = \"" + key + "[%s]\"\n";
        overlay.write(text);
        overlay.close();
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
    }
    ~AuditorLogTest() override
    {
        // The translator is shared by every test in the process, so the overlay is removed and the
        // texts reloaded; later tests then see the shipped texts again.
        QFile::remove(QDir(config.path()).filePath(QStringLiteral("ondrel.Lan")));
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
    }
};

TEST_F(AuditorLogTest, ARunWithAFindingInEveryCheckLogsItsHeadingsFindingsSectionsAndStatusAsTheGoldenFile)
{
    // One set of rows arranged so that every check has something to report, which puts each
    // heading, finding and section into the log.
    insert("client", {{"ClientCode", "C1"}});
    insert("vendor", {{"VendorCode", "V1"}});
    insert("aropen", {{"InvoiceNo", "OP1"}, {"ClientCode", "C1"}, {"ItemTotal", 10}, {"ForeignItemTotal", 10}, {"CurRate", 1}});
    openItem("OP9", "C1", 40, 0, "Opening");
    insert("ApOpen", {{"InvoiceNo", "VOP1"}, {"VendorCode", "V1"}, {"ItemTotal", 70}, {"ForeignItemTotal", 70}, {"CurRate", 1}});
    openItem("VOP9", "V1", 20, 0, "Opening", true);
    insert("GL", {{"VoucherNo", "V1"}, {"VoucherDate", "2026-02-14"}});
    insert("GLITEM", {{"VoucherNo", "V1"}, {"ItemNo", 1}, {"AccountCode", "1001"}, {"Period", "02"}, {"Dr", 50}});
    insert("JNL", {{"JnlNo", "V9"}, {"ItemNo", 1}, {"AccountCode", "1101"}, {"Period", "02"}, {"Dr", 5}, {"VoucherType", "Gl"}});
    insert("stock", {{"StockCode", "S1"}});
    insert("stockjnl", {{"BillNo", "I2"}, {"ItemNo", 1}, {"Reason", "Invoice"}, {"InventoryCode", "S1"}, {"Qty", 1}});
    insert("acchart", {{"AccountCode", "1001"}});

    QStringList lines;
    QStringList statuses;
    // The callbacks are a log line sink, a status sink and an empty third one.
    Auditor auditor(dm, {[&](const QString& line) { lines << line; },
                         [&](const QString& text) {
                             // A status is kept only once, in the order it first appears, so the
                             // golden file does not depend on how often a status is repeated.
                             if (!text.isEmpty() && !statuses.contains(text))
                                 statuses << text;
                         },
                         {}});
    // Ticks the journal check so its findings are part of the golden log as well.
    auditor.cbJnl = true;
    auditor.run();
    // The expected file layout: a "# log" header and the lines, then a "# status" header and the
    // statuses, ending in a newline.
    const QByteArray actual = (QStringLiteral("# log\n") + lines.join(u'\n') + QStringLiteral("\n# status\n")
                               + statuses.join(u'\n') + u'\n')
                                  .toUtf8();
    const QString path = QStringLiteral(TOLVANE_SOURCE_DIR "/tests/admin/golden/auditor-log.txt");
    // With the variable set to 1 the golden file is rewritten from this run first, so the
    // comparison below passes and the change shows up in the file itself.
    if (qEnvironmentVariableIntValue("TOLVANE_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The comparison is made as QString so that a failure prints readable text.
    EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(golden.readAll()));
}

}  // namespace
