/*
 * Salesman commission dialog on TwoListReport. It adds a rate edit and a base combo to the form
 * and takes its queries from the salesman helpers in TDlgSalesmanSales. Both document queries get
 * a calculated Commission field. The layout is then built, and the header's lower items move down
 * to make room for a rate row. openData checks the typed rate and keeps it in m_rate; calcRow
 * computes each row's commission from m_rate and the chosen base; bindReport writes the rate and
 * base into the header.
 */
#include "reports/TDlgSalesmanCommission.h"

#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"
#include "reports/TDlgSalesmanSales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <stdexcept>

using namespace reports;

namespace {

const TwoListData lists{"quStaff", "taStaff", "STAFF.DB", "StaffCode", "StaffCode", "quInvoice", "quSR"};

const lang::Key rateKey = LANG_KEY_IN("TDlgSalesmanCommission", "LabelRate.Caption");
// baseKeys and baseFields share their index: combo item i shows baseKeys[i], and the commission
// reads baseFields[i], so the two lists must keep the same order.
const lang::Key baseKeys[] = {LANG_KEY_IN("TDlgSalesmanCommission", "cbComBase.Amount"),
                              LANG_KEY_IN("TDlgSalesmanCommission", "cbComBase.GrossProfit"),
                              LANG_KEY_IN("TDlgSalesmanCommission", "cbComBase.TotalCost")};
const char16_t *const baseFields[] = {u"NetAmount", u"NetProfit", u"TotalCost"};

} // namespace

TDlgSalesmanCommission::TDlgSalesmanCommission(const ReportContext &context, QWidget *parent)
    : TwoListReport(context,
                    salesmanSetup(context, QStringLiteral("DlgSalesmanCommission"),
                                  QStringLiteral("TDlgSalesmanCommission"),
                                  LANG_KEY_IN("TDlgSalesmanCommission", "Caption")),
                    salesSide(), lists, parent)
{
    EditRate = new QLineEdit(this);
    EditRate->setObjectName(QStringLiteral("EditRate"));
    // Up to three digits, an optional point and up to two decimals.
    EditRate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), EditRate));
    addFieldRow(EditRate, QStringLiteral("LabelRate"), rateKey);
    cbComBase = new QComboBox(this);
    cbComBase->setObjectName(QStringLiteral("cbComBase"));
    cbComBase->setEditable(false);
    // Three placeholder items; their texts are set in retranslate from baseKeys.
    for (int i = 0; i < 3; ++i)
        cbComBase->addItem(QString());
    addFieldRow(cbComBase, QStringLiteral("LabelBase"), LANG_KEY_IN("TDlgSalesmanCommission", "LabelBase.Caption"));

    quMaster.setSql(salesmanMasterSql());
    quDocuments.setSql(salesmanDocumentsSql(side, side.header, false));
    quReturns.setSql(salesmanDocumentsSql(side, side.returnHeader, true));
    using K = db::FieldKind;
    // Invoices and returns get identical fields, so one layout serves both lists. Commission is
    // calculated rather than read from SQL.
    for (db::Query *list : {&quDocuments, &quReturns}) {
        declareListFields(*list, {{"InvoiceDate", K::Date}, {"InvoiceNo", K::String}, {side.partyCode, K::String},
                                  {"ItemTotal", K::Float}, {"Saleman", K::String}, {"TotalDiscountAmount", K::Float},
                                  {"NetAmount", K::Float}, {"TotalCost", K::Float}, {"NetProfit", K::Float},
                                  {"Paid", K::Float}});
        list->addField(QStringLiteral("Commission"), K::Float, 0, db::FieldRole::Calculated);
    }

    const QRectF number{0, 0, 24, 5}, date{25, 0, 20, 5}, client{46, 0, 28, 5}, net{75, 0, 26, 5}, cost{102, 0, 24, 5},
        profit{127, 0, 24, 5}, commission{152, 0, 24, 5}, paid{177, 0, 25, 5};
    TwoListLayout layout{LANG_KEY_IN("ReportCaptions", "Salesman Commission Report"),
                         report::PageSetup::letter(),
                         "StaffCode",
                         "Name",
                         {{"InvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
                          {"InvoiceDate", LANG_KEY_IN("ReportCaptions", "Date"), date},
                          {side.partyCode, LANG_KEY_IN("ReportCaptions", "Customer Code"), client},
                          {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), net, amountFormat, Qt::AlignRight},
                          {"TotalCost", LANG_KEY_IN("ReportCaptions", "Total Cost"), cost, amountFormat, Qt::AlignRight},
                          {"NetProfit", LANG_KEY_IN("ReportCaptions", "Gross Profit"), profit, amountFormat, Qt::AlignRight},
                          {"Commission", LANG_KEY_IN("ReportCaptions", "Commission"), commission, amountFormat,
                           Qt::AlignRight},
                          {"Paid", LANG_KEY_IN("ReportCaptions", "Paid"), paid, amountFormat, Qt::AlignRight}},
                         {{"NetAmount", net}, {"TotalCost", cost}, {"NetProfit", profit}, {"Commission", commission},
                          {"Paid", paid}},
                         nullptr,
                         side.documentList,
                         LANG_KEY_IN("ReportCaptions", "Sales Return Invoice"),
                         LANG_KEY_IN("ReportCaptions", "Individual Sub-Total:"),
                         LANG_KEY_IN("ReportCaptions", "Total Sales:"),
                         LANG_KEY_IN("ReportCaptions", "Total Sales Return:"),
                         LANG_KEY_IN("ReportCaptions", "Total Net Sales:")};
    layout.keepGroupTogether = true;
    buildTwoListLayout(layout);
    // Without a band of this name the report has no rate row.
    report::Band *header = ppReport1.findBand(QStringLiteral("ppHeaderBand1"));
    if (header) {
        // The rate and its base on a row of their own below the print range: beside it they run into
        // the currency.
        constexpr double rateTop = 22, rateRow = 6;
        // Every header item at or below 22 moves down 6 and the band grows by 6, which opens an
        // empty row at 22 for the rate.
        for (const auto &component : header->items)
            if (component->rect.top() >= rateTop)
                component->rect.translate(0, rateRow);
        header->height += rateRow;
        reports::addCaption(*header, QStringLiteral("ppLabelRateCaption"), {0, rateTop, 30, 5},
                            LANG_KEY_IN("ReportCaptions", "Commission Rate:"));
        // Left without text here; bindReport fills it for each run.
        header->add<report::Label>(QStringLiteral("ppLabelCommissionRate"), {31, rateTop, 120, 5});
    }
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
    retranslate();
}

void TDlgSalesmanCommission::retranslate()
{
    TwoListReport::retranslate();
    // Returns while the combo is not yet created, so only the base class's texts are set.
    if (!cbComBase)
        return;
    for (int i = 0; i < 3; ++i)
        cbComBase->setItemText(i, lang::text(baseKeys[i]));
}

// Rate 0 on the first base, net amount.
void TDlgSalesmanCommission::showDefaults()
{
    EditRate->setText(QStringLiteral("0"));
    cbComBase->setCurrentIndex(0);
}

void TDlgSalesmanCommission::openData()
{
    // A rate that does not read as a number is refused before any query opens. The point is the decimal
    // point whatever the locale.
    bool ok = false;
    // The validator still accepts partial input such as an empty field or "." and both fail here.
    // "12." reads as 12 and "7.5" as 7.5.
    const double rate = EditRate->text().trimmed().toDouble(&ok);
    if (!ok) {
        EditRate->setFocus(Qt::OtherFocusReason);
        EditRate->selectAll();
        throw std::runtime_error(QStringLiteral("'%1' is not a valid number for %2")
                                     .arg(EditRate->text(), lang::text(rateKey))
                                     .toStdString());
    }
    // Stored only once the rate is valid and before any query opens, so every calculated row of
    // the run uses this rate.
    m_rate = rate;
    TwoListReport::openData();
}

void TDlgSalesmanCommission::bindReport()
{
    TwoListReport::bindReport();
    if (auto *label = ppReport1.find<report::Label>(QStringLiteral("ppLabelCommissionRate")))
        label->setText(EditRate->text() + QStringLiteral("% ") + cbComBase->currentText());
}

void TDlgSalesmanCommission::quInvoiceCalcFields(db::DataSet &row)
{
    // An index of -1, meaning no selection, is clamped to 0, net amount, so the field lookup never
    // leaves the array.
    const int base = std::clamp(cbComBase->currentIndex(), 0, 2);
    // The rate is a percentage: 7.5 on a NetAmount of 2000 gives 7.5 × 2000 × 0.01 = 150.
    row.field(u"Commission").setFloat(m_rate * row.field(baseFields[base]).asFloat() * 0.01);
}
