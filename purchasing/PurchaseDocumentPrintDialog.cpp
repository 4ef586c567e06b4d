/*
 * Builds the built-in report layout of vendor invoices and purchase returns, and the dialogs that
 * print them. The constructor hands the base dialog its setup, header and line files, template
 * bases and one vendor table, then buildReport lays out a group per document: letterhead, vendor
 * block, number and date column, a row of five boxes, line columns and a footer of totals. The two
 * calc-field handlers fill the header and line figures as each record is read. PrintVendorInvoice
 * and PrintPurchaseReturn pick the dialog class and run it modally.
 */
#include "purchasing/PurchaseDocumentPrintDialog.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "documents/print/DocumentPrintLayout.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/ui/ModalRunner.h"
#include "purchasing/TDlgPurchase.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include <memory>

namespace purchasing {

using namespace report;

namespace {

// The language-file section that purchasePrintCaption looks in first.
constexpr const char *captionSection = "PurchaseDocumentPrint";
// The height of one text row, in the same millimetre units as the page; most vertical steps below
// are multiples of it.
constexpr double row = 4.5;

double num(const db::DataSet &dataSet, const char *field)
{
    // Reads a numeric field of the data set's current record as a double.
    return dataSet.field(QString::fromLatin1(field)).asFloat();
}

lang::Key caption(const char *text)
{
    return lang::Key{lang::Catalog::Main, captionSection, text};
}

const QString amountFormat = reports::amountFormat;
const QString rateFormat = QStringLiteral("0.00 %");

// The caption comes from `section`'s own "Caption". The range labels, format label, format-modify
// command and number lookup columns come from TDlgNewPurchase's section, InvoiceNo is the number
// field of the range, and fid is passed through.
documents::DocumentPrintSetup setupOf(const char *formName, const char *section, db::DataSource *source, double fid)
{
    return {QLatin1String(formName),
            lang::Key{lang::Catalog::Main, section, "Caption"},
            LANG_KEY_IN("TDlgNewPurchase", "LabelFrom.Caption"),
            LANG_KEY_IN("TDlgNewPurchase", "LabelTo.Caption"),
            LANG_KEY_IN("TDlgNewPurchase", "LabelFormat.Caption"),
            LANG_KEY_IN("TDlgNewPurchase", "ModifyVoucherFormat1.Caption"),
            source,
            QStringLiteral("InvoiceNo"),
            LANG_KEY_IN("TDlgNewPurchase", "Lookup.Columns"),
            fid};
}

template <class Dialog>
void showPrintDialog(QWidget *owner, const reports::ReportContext &context)
{
    // The dialog is made by the factory with the entry window as parent, and the close handler
    // ignores both the dialog and its result.
    ui::runModalWindow([&] { return std::make_unique<Dialog>(context, owner); }, [](Dialog &, int) {},
                       ui::crHourGlass);
}

} // namespace

QString purchasePrintCaption(const QString &text)
{
    const lang::Translator &translator = lang::translator();
    // Looks up `text` itself as a key of the section, in the translator's current language.
    const QString translated = translator.store(lang::Catalog::Main)
                                   .text(QString::fromLatin1(captionSection), text, translator.language());
    // A translation equal to the key counts as missing, so an untranslated "From:" falls to
    // documents::printCaption("From:").
    return translated == text ? documents::printCaption(text) : translated;
}

PurchaseDocumentPrintDialog::PurchaseDocumentPrintDialog(const reports::ReportContext &context,
                                                         PurchaseDocumentKind kind, QWidget *parent)
    : LinedDocumentPrintDialog(context,
                               {kind.setup,
                                kind.headerFile,
                                kind.lineFile,
                                {kind.bases[0], kind.bases[1], kind.bases[2]},
                                {{"taVendor", "ppBDEPipelineVendor", "VENDOR.DB", "VendorCode", "VendorCode"}}},
                               parent),
      taVendor(partyTable(0))
{
    // Runs after the base and taVendor are set up, because the layout reads the names of their
    // pipelines.
    buildReport();
}

void PurchaseDocumentPrintDialog::quInvoiceCalcFields(db::DataSet &ds)
{
    // The header figures come from the shared sales calculation, fed the six stored amounts in the
    // order that calculation takes them.
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, "ForeignItemTotal"), num(ds, "DiscountAmount"), num(ds, "DiscountAmount2"), num(ds, "Deposit"),
         num(ds, "CurRate"), num(ds, "ItemTotal")});
    setHeaderFigures(ds, f, f.localBalance);
}

void PurchaseDocumentPrintDialog::taInvItemCalcFields(db::DataSet &ds)
{
    // The posting's own line figures, so a printed amount is the posted one; the data module's line
    // discount of the moment is its entry window's and is kept.
    TdmMasterData &dm = *context().dataModule;
    const money::Scaled kept = dm.CalcItemDiscount;
    // Both text quantity fields are cleared before the data module's calculation runs on this
    // record.
    for (const char *field : {"StrQty", "AutoUnitQty"})
        ds.field(QString::fromLatin1(field)).setString(QString());
    dm.taPurItemCalcFields(ds);
    dm.CalcItemDiscount = kept;
}

void PurchaseDocumentPrintDialog::buildReport()
{
    documents::setDocumentPage(ppReport1, PageSetup::a4(), QStringLiteral("Invoice"));
    // Every caption of the built-in layout goes through purchasePrintCaption.
    ppReport1.translate = purchasePrintCaption;
    ppReport1.page.marginsMm = documents::documentMarginsMm;
    // Right-hand fields are sized against this width; for a width of 190, the number column's
    // values get 190 − 156 = 34.
    const double width = ppReport1.page.printableSizeMm().width();
    const QString header = ppBDEPipelineInvoice.name();
    const QString lines = ppBDEPipelineInvItem.name();
    const QString vendor = partyPipeline(0).name();

    Section &main = ppReport1.main;
    // Each document on a new page with its own page numbers.
    Group document = documentGroup();

    Band &head = document.header = Band(QStringLiteral("ppGroupHeaderBand1"), 0);
    // The letterhead gives back the y below it, where both the vendor block and the right-hand
    // column start.
    double y = documents::addLetterhead(head, ppBDEPipelineCompany.name(), width);
    const double top = y;
    reports::addCaption(head, QStringLiteral("ppLabelFrom"), {0, y, 14, row}, caption("From:"));
    head.addDBText(QStringLiteral("ppDBTextVendorName"), {14, y, 96, row}, vendor, QStringLiteral("EName"));
    // `y += row` steps down one row before placing the field, so the code lands under the name,
    // and the three address lines follow the same way.
    head.addDBText(QStringLiteral("ppDBTextVendorCode"), {14, y += row, 40, row}, header, QStringLiteral("VendorCode"));
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"})
        head.addDBText(QStringLiteral("ppDBTextVendor") + QLatin1String(field), {14, y += row, 96, row}, vendor,
                       QLatin1String(field));
    y += row;
    documents::addCaptionedField(head, QStringLiteral("Tel"), 0, y, 14, 40, caption("Tel.:"), vendor,
                                 QStringLiteral("Tel1"));
    documents::addCaptionedField(head, QStringLiteral("Fax"), 56, y, 12, 40, caption("Fax:"), vendor,
                                 QStringLiteral("Fax1"));
    documents::addCaptionedField(head, QStringLiteral("Attn"), 0, y += row, 14, 96, caption("Attn.:"), header,
                                 QStringLiteral("Contact"));

    // The right column starts at x 118, with 38 for captions and the rest of the width for values.
    // The y it gives back is where the currency row goes.
    const double right = documents::addCaptionedColumn(
        head, 118, top, 38, width - 156, header,
        {{"InvoiceNo", caption("Vendor Invoice No.:"), "InvoiceNo"}, {"InvoiceDate", caption("Date:"), "InvoiceDate"}});
    documents::addCaptionedField(head, QStringLiteral("Currency"), 118, right, 38, width - 156, caption("Currency:"),
                                 ppBDEPipelineCurrency.name(), QStringLiteral("EName"));
    // The Attn. row sits at top + 27 (name, code, three address lines, Tel), so unless the right
    // column runs longer, the boxes start at top + 31.5 + 3 = top + 34.5.
    y = std::max(y + row, right + row) + 3;   // below the Attn. row and the currency

    // The row of boxes: P.O., shipping, who prepared it, payment method and terms.
    const struct
    {
        const char *name;
        const char *caption;
        const char *field;
    } boxes[] = {{"PONo", "P.O. No.", "PONo"},
                 {"ShipVia", "Ship Via", "ShipVia"},
                 {"Saleman", "Prepared by", "Saleman"},
                 {"PaymentMethod", "Payment Method", "PaymentMethod"},
                 {"PaymentTerm", "Payment Terms", "PaymentTerm"}};
    // The five boxes share the printable width equally.
    const double boxWidth = width / 5;
    double x = 0;
    for (const auto &b : boxes) {
        // Each box is two rows plus 1 high: a caption row and a value row, each set 0.5 below its
        // row line.
        auto &box = head.add<Shape>(QStringLiteral("ppShape") + QLatin1String(b.name), {x, y, boxWidth, 2 * row + 1});
        box.form = Shape::Form::Rectangle;
        reports::addCaption(head, QStringLiteral("ppLabelBox") + QLatin1String(b.name), {x + 1, y + 0.5, boxWidth - 2, row},
                            caption(b.caption), Qt::AlignHCenter);
        head.addDBText(QStringLiteral("ppDBTextBox") + QLatin1String(b.name), {x + 1, y + row + 0.5, boxWidth - 2, row},
                       header, QLatin1String(b.field))
            .alignment = Qt::AlignHCenter;
        x += boxWidth;
    }
    // Past the boxes (2 rows + 1) with 3 more of space before the line column headings.
    y += 2 * row + 4;

    // Each column gives its caption, x, width, field and optional format. The last column
    // stretches to the printable width.
    documents::addLineColumns(ppReport1, head, y, width, lines, 110,
                              {{caption("Item"), 0, 28, "Marks", nullptr},
                               {caption("Stock Name/Description"), 29, 80, "InventoryName", nullptr},
                               {caption("Quantity"), 110, 26, "AutoUnitQty", nullptr},
                               {caption("Unit Price"), 137, 22, "ForUnitPrice", &amountFormat},
                               {caption("Discount"), 160, 18, "ItemDiscountAmount", &amountFormat},
                               {caption("Amount"), 179, width - 179, "Amount", &amountFormat}});

    // Total, both discounts with their own rates, deposit and balance.
    Band &foot = document.footer = Band(QStringLiteral("ppGroupFooterBand1"), 0);
    // A rule over the totals only, from x 118 to the right edge, at 0.5 from the band's top.
    foot.add<Shape>(QStringLiteral("ppLineTotal"), {118, 0.5, width - 118, 0}).form = Shape::Form::HorizontalLine;
    const struct
    {
        const char *name;
        const char *caption;
        const char *rateField;   // else the currency
        const char *amountField;
    } totals[] = {{"Total", "Total Amount:", nullptr, "ForeignItemTotal"},
                  {"Discount1", "Total Disc. 1:", "DiscountRate", "DiscountAmount"},
                  {"Discount2", "Total Disc. 2:", "DiscountRate2", "DiscountAmount2"},
                  {"Deposit", "Deposit:", nullptr, "Deposit"},
                  {"Balance", "Balance:", nullptr, "Balance"}};
    // The totals start at 1.5, just under the rule.
    double fy = 1.5;
    for (const auto &t : totals) {
        reports::addCaption(foot, QStringLiteral("ppLabel") + QLatin1String(t.name), {118, fy, 26, row},
                            caption(t.caption));
        // Object names end in Rate or CurCode, e.g. "ppDBTextDiscount1Rate" and
        // "ppDBTextTotalCurCode". Rows without a rate field show the currency code in that spot,
        // unformatted.
        foot.addDBText(QStringLiteral("ppDBText%1%2").arg(QLatin1String(t.name), t.rateField ? u"Rate" : u"CurCode"),
                       {144, fy, 20, row}, header, QLatin1String(t.rateField ? t.rateField : "CurCode"),
                       t.rateField ? rateFormat : QString())
            .alignment = Qt::AlignRight;
        foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(t.amountField), {165, fy, width - 165, row}, header,
                       QLatin1String(t.amountField), amountFormat)
            .alignment = Qt::AlignRight;
        fy += row;
    }
    // The memo sits left of the totals, starting level with the first total row.
    auto &memo = foot.add<DBMemo>(QStringLiteral("ppDBMemoInvoiceMemo"), {0, 1.5, 112, row});
    memo.pipeline = header;
    memo.field = QStringLiteral("InvoiceMemo");
    // Five rows leave fy at 1.5 + 5 × 4.5 = 24, so the footer is 26 high.
    foot.height = fy + 2;
    // The group goes into the report only after its header and footer are complete.
    main.groups.push_back(std::move(document));

    documents::addPageNumberFooter(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void PrintVendorInvoice(QWidget *owner, const reports::ReportContext &context)
{
    // The global NewFormat flag picks the newer or the older vendor invoice dialog.
    if (NewFormat)
        showPrintDialog<TDlgNewPurchase>(owner, context);
    else
        showPrintDialog<TDlgPurchase>(owner, context);
}

void PrintPurchaseReturn(QWidget *owner, const reports::ReportContext &context)
{
    showPrintDialog<TDlgPurchaseReturn>(owner, context);
}

} // namespace purchasing

TDlgNewPurchase::TDlgNewPurchase(const reports::ReportContext &context, QWidget *parent)
    : PurchaseDocumentPrintDialog(context,
                                  {purchasing::setupOf("DlgNewPurchase", "TDlgNewPurchase",
                                                       &context.dataModule->dsPurchase, ownerFunction),
                                   "purchase.db", "PurItem.db", {"Pur_P", "Pur_L", "UserPur"}},
                                  parent)
{
}

// Same layout as the vendor invoice; only the section, data source, files and template bases
// differ.
TDlgPurchaseReturn::TDlgPurchaseReturn(const reports::ReportContext &context, QWidget *parent)
    : PurchaseDocumentPrintDialog(context,
                                  {purchasing::setupOf("DlgPurchaseReturn", "TDlgPurchaseReturn",
                                                       &context.dataModule->dsVR, ownerFunction),
                                   "VR.db", "VRItem.db", {"Vr_P", "Vr_L", "UserVr"}},
                                  parent)
{
}
