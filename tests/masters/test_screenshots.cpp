// The company information, the customer, vendor, salesman and stock item files for the screenshot command, each page with a filed record, in the three
// languages: nothing clipped, no caption cut short, Chinese glyphs present; saved when
// TOLVANE_SCREENSHOT_DIR is set.
#include "CodeTableFixture.h"

#include "masters/TfmClient.h"
#include "masters/TfmCompany.h"
#include "masters/TfmStaff.h"
#include "masters/TfmStock.h"
#include "masters/TfmVendor.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBImage.h"
#include <QPainter>

#include <QTabWidget>

namespace {

class Screenshot : public masterstest::CodeTableTest {
protected:
    Screenshot()
    {
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar')");
        for (const char* table : {"client", "vendor"})
            execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\", \"CName\", \"EAdd1\", \"Tel1\", \"CurCode\", "
                                   "\"PayType\", \"Active\", \"CurrentBal\", \"OpeningBal\", \"CreditLtd\", \"CreateDate\") "
                                   "values ('A0001', 'Harbour Trading Company', '海港貿易公司', '1 Harbour Road', "
                                   "'2345 6789', 'HKD', '2', 1, 1250.5, 0, 20000, '2026-03-10')")
                        .arg(QLatin1String(table),
                             QLatin1String(table == QLatin1String("client") ? "ClientCode" : "VendorCode")));
        execute("insert into \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"CurCode\", "
                "\"ForeignItemTotal\", \"ForPaid\") values ('I000001', 'A0001', '2026-03-01', 'HKD', 1250.5, 0)");
    }

    // Each page of `tabs` in turn, or the window as it stands without them.
    void review(QWidget& window, const QString& name, QTabWidget* tabs = nullptr)
    {
        if (!tabs)
            return reviewScreenshots(window, name);
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            reviewScreenshots(window, name + QLatin1Char('-') + tabs->widget(page)->objectName());
        }
    }
};

TEST_F(Screenshot, CustomerFileEachPage)
{
    TfmClient window(dm);
    // The Active box holds the focus on the first page, so its mark shows in the picture.
    showActive(window);
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    window.DBCheckBoxActive->setFocus(Qt::TabFocusReason);
    review(window, QStringLiteral("fmClient"), window.PageControl1);
}

TEST_F(Screenshot, VendorFileEachPage)
{
    TfmVendor window(dm);
    review(window, QStringLiteral("fmVendor"), window.PageControl1);
}

TEST_F(Screenshot, SalesmanFile)
{
    execute("insert into \"Staff\" (\"StaffCode\", \"Name\", \"CName\", \"Sex\", \"Tel\", \"CreateDate\") "
            "values ('A0001', 'Peter Chan', '陳大文', 'M', '2345 6789', '2026-03-10')");
    TfmStaff window(dm);
    review(window, QStringLiteral("fmStaff"));
}

// A company name typed to the field's whole width shows whole.
TEST_F(Screenshot, CompanyInformation)
{
    execute("update \"company\" set \"EName\" = 'Harbour Trading and Stationery Supplies Co Limited', "
            "\"CName\" = '海港貿易及文具供應有限公司', \"EAdd1\" = '1 Harbour Road', \"EAdd2\" = 'Wan Chai', "
            "\"EAdd3\" = 'Hong Kong', \"TeleNo\" = '2345 6789'");
    TfmCompany window(dm);
    review(window, QStringLiteral("fmCompany"));
}

TEST_F(Screenshot, StockFileEachPage)
{
    execute("insert into \"stock\" (\"StockCode\", \"EName\", \"CName\", \"ELargeUnit\", \"ESmallUnit\", "
            "\"QtyPerLargeUnit\", \"SellPrice\", \"LargeSellPrice\", \"StockOnHand\", \"Active\", \"StockType\", "
            "\"Type\", \"CreateDate\") values ('A0001', 'Ball pens', '原子筆', 'BOX', 'PCS', 12, 10, 110, 40, 1, 'P', "
            "'EAN_13', '2026-03-10')");
    // A stored picture, so the page that shows it is reviewed with one.
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(40, 30, 80, 60, Qt::darkBlue);
    const QByteArray jpeg = ui::DBImage::encode(picture, "JPEG");
    ASSERT_FALSE(jpeg.isEmpty());
    execute("update \"stock\" set \"StockPhoto\" = :photo where \"StockCode\" = 'A0001'", {{"photo", jpeg}});
    TfmStock window(dm);
    review(window, QStringLiteral("fmStock"), window.PageControl1);
}

}  // namespace
