/*
 * Builds the older invoice and purchase formats in code: a fixed table of six formats, their file
 * names, the field lists per document and a whole built-in layout per format. namesOf picks the
 * pipeline and field names that differ between invoices and purchases. Both legacyFields and
 * legacyLayout draw on it, so the field list and the layout name the same pipelines. legacyLayout
 * stacks one document group (header band, detail lines, footer band) over a page footer, with
 * every position measured against the page's printable width in millimetres.
 */
#include "platform/report/designer/LegacyFormats.h"

namespace report {

namespace {

// Display masks. Amounts get thousands separators and two decimals, with negatives in parentheses;
// rates get two decimals and a percent sign.
constexpr char amountFormat[] = "#,0.00;(#,0.00)";
constexpr char rateFormat[] = "0.00 %";

// Copies Latin-1 literals into a QStringList, keeping their order and any duplicates.
QStringList fields(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

// The names that differ between the two document types; all of them are pipeline names, field
// names or a caption.
struct Names
{
    QString header, lines, party, partyCode, documentCaption;
    QString balanceWord;   // the header's field of the balance in English words
};

// Any document other than Invoice gets the purchase names.
Names namesOf(LegacyFormat::Document document)
{
    if (document == LegacyFormat::Document::Invoice)
        return {QStringLiteral("taInvoice"), QStringLiteral("taInvItem"), QStringLiteral("taClient"),
                QStringLiteral("ClientCode"), QStringLiteral("Invoice No.:"), QStringLiteral("InvoiceBalanceWord")};
    return {QStringLiteral("taPurchase"), QStringLiteral("taPurItem"), QStringLiteral("taVendor"),
            QStringLiteral("VendorCode"), QStringLiteral("Vendor Invoice No.:"), QStringLiteral("BalanceWord")};
}

// Fills the letterhead from the taCompany pipeline. EName sits at y 0 (6 high, bold, 14 pt), CName
// at 6, the three address lines at 11, 15 and 19, and a rule at 24. The letterhead therefore ends
// at 25, inside the 26 that letterheadHeight reserves.
void addLetterhead(Band &band, double width)
{
    const QString company = QStringLiteral("taCompany");
    DBText &name = band.addDBText(QStringLiteral("ppCompanyName"), {0, 0, width, 6}, company, QStringLiteral("EName"));
    name.font.pointSize = 14;
    name.font.bold = true;
    name.alignment = Qt::AlignHCenter;
    band.addDBText(QStringLiteral("ppCompanyCName"), {0, 6, width, 5}, company, QStringLiteral("CName"))
        .alignment = Qt::AlignHCenter;
    double y = 11;
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"}) {
        // Component names drop the field's first letter, so "EAdd1" gives "ppCompanyAdd1".
        band.addDBText(QStringLiteral("ppCompany") + QLatin1String(field).mid(1), {0, y, width, 4}, company,
                       QLatin1String(field))
            .alignment = Qt::AlignHCenter;
        y += 4;
    }
    band.add<Shape>(QStringLiteral("ppLetterheadLine"), {0, y + 1, width, 1}).form = Shape::Form::HorizontalLine;
}

// The height the letterhead takes above the document's own heading.
constexpr double letterheadHeight = 26;

} // namespace

const std::vector<LegacyFormat> &legacyFormats()
{
    using D = LegacyFormat::Document;
    // A function-local static, built once on first use. findLegacyFormat returns pointers into it,
    // which stay valid for the rest of the program.
    static const std::vector<LegacyFormat> formats = {
        {"Inv_P", D::Invoice, LANG_KEY_IN("ReportDesigner", "Format.Inv_P")},
        {"Inv_L", D::Invoice, LANG_KEY_IN("ReportDesigner", "Format.Inv_L")},
        {"UserInv", D::Invoice, LANG_KEY_IN("ReportDesigner", "Format.UserInv")},
        {"Pur_P", D::Purchase, LANG_KEY_IN("ReportDesigner", "Format.Pur_P")},
        {"Pur_L", D::Purchase, LANG_KEY_IN("ReportDesigner", "Format.Pur_L")},
        {"UserPur", D::Purchase, LANG_KEY_IN("ReportDesigner", "Format.UserPur")},
    };
    return formats;
}

const LegacyFormat *findLegacyFormat(const QString &base)
{
    // The match ignores case, so "inv_p" finds "Inv_P". An unknown base gives nullptr.
    for (const LegacyFormat &format : legacyFormats())
        if (base.compare(QLatin1String(format.base), Qt::CaseInsensitive) == 0)
            return &format;
    return nullptr;
}

QChar legacyLetter(const QString &languageText)
{
    // The comparison is exact, so "english" or an empty text also gives C.
    return languageText == QLatin1String("English") ? QLatin1Char('E') : QLatin1Char('C');
}

QString legacyFileName(const QString &languageText, const LegacyFormat &format)
{
    // For example, "English" with Inv_L gives "EInv_L.Qr2"; any other language text gives
    // "CInv_L.Qr2".
    return legacyLetter(languageText) + QLatin1String(format.base) + QStringLiteral(".Qr2");
}

std::vector<PipelineFields> legacyFields(LegacyFormat::Document document)
{
    const Names names = namesOf(document);
    const bool invoice = document == LegacyFormat::Document::Invoice;
    // The common header list is built first. The party code then goes in at index 2, right after
    // InvoiceNo and InvoiceDate, and the balance-word field ends the list. A purchase header thus
    // starts InvoiceNo, InvoiceDate, VendorCode, Contact. Invoices append four more fields.
    QStringList header = fields({"InvoiceNo", "InvoiceDate", "Contact", "CurCode", "PONo", "ShipVia", "Saleman",
                                 "PaymentMethod", "PaymentTerm", "ForeignItemTotal", "DiscountRate",
                                 "DiscountAmount", "DiscountRate2", "DiscountAmount2", "Deposit", "Balance",
                                 "InvoiceMemo"});
    header.insert(2, names.partyCode);
    header << names.balanceWord;
    if (invoice)
        header << fields({"ClientEName", "InvoiceCBalanceWord", "TelNo", "DueDate"});
    // The taCompany pipeline is offered for both documents, with the same seven fields as the
    // party pipeline.
    return {{names.header, header},
            {names.lines, fields({"Marks", "InventoryCode", "InventoryName", "AutoUnitQty", "StrQty", "ForUnitPrice",
                                  "ItemDiscount", "ItemDiscountAmount", "Amount"})},
            {names.party, fields({"EName", "CName", "EAdd1", "EAdd2", "EAdd3", "Tel1", "Fax1"})},
            {QStringLiteral("taCompany"), fields({"EName", "CName", "EAdd1", "EAdd2", "EAdd3", "Tel1", "Fax1"})}};
}

Layout legacyLayout(const LegacyFormat &format)
{
    const Names names = namesOf(format.document);
    // Only Inv_L and Pur_L count as letters. The user-defined formats get the computer-form
    // layout, so UserInv also prints on the 210 x 178 page.
    const bool letter = QLatin1String(format.base).endsWith(QLatin1String("_L"));
    const bool invoice = format.document == LegacyFormat::Document::Invoice;

    Layout layout;
    // The invoice's computer form is the continuous 210 x 178 mm stationery; the letter and every
    // vendor invoice print on A4.
    layout.page = invoice && !letter ? PageSetup::custom(210, 178) : PageSetup::a4();
    layout.page.marginsMm = QMarginsF(5, 5, 5, 5);   // where most printers can still print
    layout.page.documentName = QStringLiteral("Invoice");
    // Columns that start at 156, 168 or 176 take width minus their x, so they always end at the
    // right edge.
    const double width = layout.page.printableSizeMm().width();

    layout.main.pipeline = names.lines;
    // Each document begins on a new page and restarts its page numbering.
    Group document(QStringLiteral("grpDocument"), names.header, QStringLiteral("InvoiceNo"));
    document.newPage = true;
    document.resetPageNumber = true;
    // The header starts 58 high, because its lowest object, the column rule at top+56 with height
    // 1, ends at 57. With the letterhead the band grows to 84, and every header object moves down
    // by 26 through top.
    Band &head = document.header = Band(QStringLiteral("ppGroupHeaderBand1"), 58);
    double top = 0;
    if (letter) {
        addLetterhead(head, width);
        head.height += letterheadHeight;
        top = letterheadHeight;
    }
    // The right side holds each caption at x 120 and its value from 156. The left side stacks the
    // party block in rows of 5, from top to top+35.
    head.addLabel(QStringLiteral("ppLabelDocumentNo"), {120, top, 35, 5}, names.documentCaption);
    head.addDBText(QStringLiteral("ppInvoiceNo"), {156, top, width - 156, 5}, names.header, QStringLiteral("InvoiceNo"));
    head.addLabel(QStringLiteral("ppLabelDate"), {120, top + 5, 35, 5}, QStringLiteral("Date:"));
    head.addDBText(QStringLiteral("ppInvoiceDate"), {156, top + 5, width - 156, 5}, names.header, QStringLiteral("InvoiceDate"));
    head.addLabel(QStringLiteral("ppLabelParty"), {0, top, 20, 5}, invoice ? QStringLiteral("To:") : QStringLiteral("From:"));
    head.addDBText(QStringLiteral("ppPartyName"), {20, top, 95, 5}, names.party, QStringLiteral("EName"));
    head.addDBText(QStringLiteral("ppPartyCode"), {20, top + 5, 40, 5}, names.header, names.partyCode);
    head.addDBText(QStringLiteral("ppPartyAdd1"), {20, top + 10, 95, 5}, names.party, QStringLiteral("EAdd1"));
    head.addDBText(QStringLiteral("ppPartyAdd2"), {20, top + 15, 95, 5}, names.party, QStringLiteral("EAdd2"));
    head.addDBText(QStringLiteral("ppPartyAdd3"), {20, top + 20, 95, 5}, names.party, QStringLiteral("EAdd3"));
    head.addLabel(QStringLiteral("ppLabelTel"), {0, top + 25, 20, 5}, QStringLiteral("Tel.:"));
    head.addDBText(QStringLiteral("ppPartyTel"), {20, top + 25, 40, 5}, names.party, QStringLiteral("Tel1"));
    head.addLabel(QStringLiteral("ppLabelFax"), {62, top + 25, 12, 5}, QStringLiteral("Fax:"));
    head.addDBText(QStringLiteral("ppPartyFax"), {74, top + 25, 40, 5}, names.party, QStringLiteral("Fax1"));
    head.addLabel(QStringLiteral("ppLabelAttn"), {0, top + 30, 20, 5}, QStringLiteral("Attn.:"));
    head.addDBText(QStringLiteral("ppContact"), {20, top + 30, 95, 5}, names.header, QStringLiteral("Contact"));

    // The row of boxes: order number, ship via, salesman, payment method and term.
    const std::pair<const char *, const char *> boxes[] = {{"P.O. No.", "PONo"},
                                                           {"Ship Via", "ShipVia"},
                                                           {"Prepared by", "Saleman"},
                                                           {"Payment Method", "PaymentMethod"},
                                                           {"Payment Terms", "PaymentTerm"}};
    // Five equal boxes span the width; with a width of 200 each is 40 wide. Each box is 11 high at
    // top+37, with its caption at +0.5 and its value at +5.5, both inset 1 on each side.
    const double boxWidth = width / 5;
    for (int i = 0; i < 5; ++i) {
        const double x = i * boxWidth;
        const QString field = QLatin1String(boxes[i].second);
        // For PONo this gives the names "ppBoxPONo", "ppLabelPONo" and "ppPONo".
        head.add<Shape>(QStringLiteral("ppBox") + field, {x, top + 37, boxWidth, 11});
        head.addLabel(QStringLiteral("ppLabel") + field, {x + 1, top + 37.5, boxWidth - 2, 4.5},
                      QLatin1String(boxes[i].first));
        head.addDBText(QStringLiteral("pp") + field, {x + 1, top + 42.5, boxWidth - 2, 5}, names.header, field);
    }
    // The titles sit at top+50. Their x ranges match the detail fields below, with a gap of 1
    // between columns: Item 0–25, name 26–100, quantity 101–126, price 127–152, discount 153–175,
    // amount 176 to the edge.
    const std::tuple<const char *, const char *, double, double> columns[] = {{"ppTitleItem", "Item", 0, 25},
                                                                              {"ppTitleName", "Stock Name/Description", 26, 74},
                                                                              {"ppTitleQty", "Quantity", 101, 25},
                                                                              {"ppTitlePrice", "Unit Price", 127, 25},
                                                                              {"ppTitleDiscount", "Discount", 153, 22},
                                                                              {"ppTitleAmount", "Amount", 176, width - 176}};
    for (const auto &[name, caption, x, w] : columns) {
        Label &title = head.addLabel(QLatin1String(name), {x, top + 50, w, 5}, QLatin1String(caption));
        title.font.bold = true;
        // Titles from the Quantity column onwards are right-aligned, like the numbers under them.
        if (x >= 101)
            title.alignment = Qt::AlignRight;
    }
    head.add<Shape>(QStringLiteral("ppColumnLine"), {0, top + 56, width, 1}).form = Shape::Form::HorizontalLine;

    // The main pipeline is the lines pipeline, and each line gets one detail row 5 high.
    Band &detail = layout.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    detail.addDBText(QStringLiteral("ppMarks"), {0, 0, 25, 5}, names.lines, QStringLiteral("Marks"));
    detail.addDBText(QStringLiteral("ppInventoryName"), {26, 0, 74, 5}, names.lines, QStringLiteral("InventoryName"));
    // Quantity has an empty mask; the three money columns share amountFormat. All four are
    // right-aligned.
    const std::tuple<const char *, const char *, double, double, const char *> numbers[] = {
        {"ppAutoUnitQty", "AutoUnitQty", 101, 25, ""},
        {"ppForUnitPrice", "ForUnitPrice", 127, 25, amountFormat},
        {"ppItemDiscountAmount", "ItemDiscountAmount", 153, 22, amountFormat},
        {"ppAmount", "Amount", 176, width - 176, amountFormat}};
    for (const auto &[name, field, x, w, mask] : numbers)
        detail.addDBText(QLatin1String(name), {x, 0, w, 5}, names.lines, QLatin1String(field), QLatin1String(mask))
            .alignment = Qt::AlignRight;

    // The footer is 40 high. The total rule sits at 0, the five total rows at 1, 6, 11, 16 and 21,
    // the memo at the left from 1 to 11, and the balance in words across the full width at 27.
    Band &foot = document.footer = Band(QStringLiteral("ppGroupFooterBand1"), 40);
    foot.add<Shape>(QStringLiteral("ppTotalLine"), {120, 0, width - 120, 1}).form = Shape::Form::HorizontalLine;
    const std::tuple<const char *, const char *, const char *, const char *> totals[] = {
        {"Total Amount:", "CurCode", "", "ForeignItemTotal"},
        {"Total Disc. 1:", "DiscountRate", rateFormat, "DiscountAmount"},
        {"Total Disc. 2:", "DiscountRate2", rateFormat, "DiscountAmount2"},
        {"Deposit:", "CurCode", "", "Deposit"},
        {"Balance:", "CurCode", "", "Balance"}};
    for (int row = 0; row < 5; ++row) {
        // Each row places the caption at 120, a middle field at 150 (the currency code, or a
        // discount rate in rateFormat) and the amount from 168. The rows are named "ppLabelTotal1"
        // to "5", "ppTotalInfo1" to "5", and "pp" plus the amount field, such as
        // "ppDiscountAmount".
        const auto &[caption, middle, middleFormat, amount] = totals[row];
        const double y = 1 + row * 5;
        const QString suffix = QString::number(row + 1);
        foot.addLabel(QStringLiteral("ppLabelTotal") + suffix, {120, y, 30, 5}, QLatin1String(caption));
        foot.addDBText(QStringLiteral("ppTotalInfo") + suffix, {150, y, 18, 5}, names.header, QLatin1String(middle),
                       QLatin1String(middleFormat))
            .alignment = Qt::AlignRight;
        foot.addDBText(QStringLiteral("pp") + QLatin1String(amount), {168, y, width - 168, 5}, names.header,
                       QLatin1String(amount), QLatin1String(amountFormat))
            .alignment = Qt::AlignRight;
    }
    DBMemo &memo = foot.add<DBMemo>(QStringLiteral("ppInvoiceMemo"), {0, 1, 115, 10});
    memo.pipeline = names.header;
    memo.field = QStringLiteral("InvoiceMemo");
    // The result is "ppInvoiceBalanceWord" for invoices and "ppBalanceWord" for purchases.
    foot.addDBText(QStringLiteral("pp") + names.balanceWord, {0, 27, width, 5}, names.header, names.balanceWord);
    // Moved into the layout only after its bands are filled. head and foot refer into the local
    // group, so they must not be used after this move.
    layout.main.groups.push_back(std::move(document));

    // The page footer is 6 high. "Page:" sits from width-30 to width-18, and a system variable,
    // left at its default setting, fills the last 18.
    layout.pageFooter.height = 6;
    layout.pageFooter.addLabel(QStringLiteral("ppLabelPage"), {width - 30, 0, 12, 5}, QStringLiteral("Page:"));
    layout.pageFooter.add<SystemVariable>(QStringLiteral("ppPageNo"), {width - 18, 0, 18, 5});
    return layout;
}

} // namespace report
