// The customer file's financial page with its opening balance and open items, and both opening dialogs
// with a party's openings, for the screenshot command in the three languages: nothing clipped, no caption
// cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "CodeTableFixture.h"

#include "masters/TfmClient.h"
#include "masters/TfmClientOpening.h"
#include "masters/TfmVendorOpening.h"

#include <QTabWidget>

namespace {

// Fixture that seeds one party with an opening balance and open items on both the customer and the
// vendor side.
class OpeningScreenshot : public masterstest::CodeTableTest {
protected:
    OpeningScreenshot()
    {
        // A company on HKD and a USD rate of 7.8 give the foreign-currency item its local amounts.
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar'), "
                "('USD', 7.8, 'US Dollar')");
        // The same party code A0001 and names go into both the client and vendor files; the key
        // column name comes from partyKey.
        for (const char* table : {"client", "vendor"})
            execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\", \"CName\", \"CurCode\", \"PayType\", "
                                   "\"Active\", \"CurrentBal\", \"OpeningBal\", \"CreditLtd\", \"CreateDate\") "
                                   "values ('A0001', 'Harbour Trading Company', '海港貿易公司', 'HKD', '1', 1, 490, "
                                   "490, 20000, '2026-03-10')")
                        .arg(QLatin1String(table), QLatin1String(partyKey(table))));
        // Each of the four item tables gets two items for A0001: one in HKD, and one in USD at 7.8
        // where 50 foreign is 390 local and 10 foreign paid is 78 local.
        const struct {
            const char* table;
            const char* party;
        } files[] = {{"aropen", "ClientCode"}, {"Arunpay", "ClientCode"}, {"ApOpen", "VendorCode"}, {"ApUnpay", "VendorCode"}};
        for (const auto& f : files)
            execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"InvoiceDate\", \"DueDate\", \"CurCode\", "
                                   "\"CurRate\", \"ForeignItemTotal\", \"ItemTotal\", \"ForPaid\", \"Paid\") values "
                                   "('OB2025-001', 'A0001', '2025-12-31', '2026-01-31', 'HKD', 1, 100, 100, 0, 0), "
                                   "('OB2025-002', 'A0001', '2025-12-31', '2026-02-28', 'USD', 7.8, 50, 390, 10, 78)")
                        .arg(QLatin1String(f.table), QLatin1String(f.party)));
    }
    // Any table name other than "client" maps to VendorCode.
    static const char* partyKey(const char* table)
    {
        return QLatin1String(table) == QLatin1String("client") ? "ClientCode" : "VendorCode";
    }
    // Filters the openings to A0001 while the screenshots are taken, then removes the filter so
    // later users of the shared table see every row again.
    void reviewDialog(OpeningDialog& dialog, db::Table& openings, const char* party, const QString& name)
    {
        openings.setFilterConditions({{QLatin1String(party), db::FieldCompare::Equal, QStringLiteral("A0001")}});
        openings.setFiltered(true);
        reviewScreenshots(dialog, name);
        openings.setFiltered(false);
        openings.clearFilter();
    }
};

TEST_F(OpeningScreenshot, CustomerFinancialPageAndBothOpeningDialogs)
{
    TfmClient window(dm);
    // The financial page is made current so it is the page captured.
    window.PageControl1->setCurrentWidget(window.tsFinancial);
    reviewScreenshots(window, QStringLiteral("fmClient-openings"));
    {
        TfmClientOpening dialog(dm);
        reviewDialog(dialog, dm.taClientOpening, "ClientCode", QStringLiteral("fmClientOpening"));
    }
    dm.taVendorOpening.open();
    TfmVendorOpening dialog(dm);
    reviewDialog(dialog, dm.taVendorOpening, "VendorCode", QStringLiteral("fmVendorOpening"));
}

}  // namespace
