/*
 * Prints the delivery notes whose numbers fall in the chosen range. The constructor points quDN at
 * that range, links the note lines, the driver, the stock records and the two parties as detail
 * tables, registers every pipeline with ppReport1 and then builds the built-in layout. openData
 * sets the range on the query and opens the master before its details, and closeData closes them
 * in the reverse order. The destructor and openData both call closeData first, so a reprint or a
 * closed dialog leaves no data set open. templateName picks one of three template bases by the
 * selected format.
 */
#include "sales/TDlgDNote.h"

#include "data/dmMData.h"
#include "documents/print/DocumentPrintData.h"
#include "documents/print/DocumentPrintLayout.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

using namespace report;

namespace {

// Gathers the dialog's captions, the delivery-note lookup source with its key field DNNo, the
// lookup columns and the owner function that the designer right is checked against.
documents::DocumentPrintSetup deliveryNoteSetup(const reports::ReportContext &context)
{
    return {QStringLiteral("DlgDNote"),
            LANG_KEY_IN("TDlgDNote", "Caption"),
            LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"),
            LANG_KEY_IN("ReportDialog", "LabelTo.Caption"),
            LANG_KEY_IN("TDlgDNote", "LabelFormat.Caption"),
            LANG_KEY_IN("TDlgDNote", "ModifyVoucherFormat1.Caption"),
            &context.dataModule->dsDN,
            QStringLiteral("DNNo"),
            LANG_KEY_IN("DocumentPrint", "DNLookup.Columns"),
            TDlgDNote::ownerFunction};
}

// The quantity column and the footer total both use this format, so they print alike: thousands
// separators and at most two decimals, e.g. 1234.5 prints as 1,234.5.
const QString qtyFormat = QStringLiteral("#,0.##");

} // namespace

TDlgDNote::TDlgDNote(const reports::ReportContext &context, QWidget *parent)
    : DocumentPrintDialog(context, deliveryNoteSetup(context), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    quDN.setDatabase(database);
    reports::declareTableFields(quDN, "DN.db");
    // Both bounds are inclusive. Ordering by DNNo keeps each note's rows together, which the DNNo
    // group in buildReport needs so that each note starts its own page.
    quDN.setSql(QStringLiteral(
        "select * from \"DN\" where \"DNNo\" between :PrintFrom and :PrintTo order by \"DNNo\""));

    // Each entry links a detail table to a master source on the named fields. Lines follow the
    // note by DNNo, the staff record follows the note's Driver, and the stock record follows each
    // line's InventoryCode through dsDNItem rather than the note.
    documents::linkTables(database, {{&taDNItem, "DNItem.db", "DNNo;ItemNo", &dsDN, "DNNo"},
                                     {&taStaff, "STAFF.DB", "StaffCode", &dsDN, "Driver"},
                                     {&taStock, "STOCK.DB", "StockCode", &dsDNItem, "InventoryCode"}});
    parties.link(database, &dsDN);
    // The line pipeline follows the note pipeline. Because skipWhenNoRecords is false, a note with
    // no lines still prints its header and footer.
    ppBDEPipelineDNItem.master = &ppBDEPipelineDN;
    ppBDEPipelineDNItem.skipWhenNoRecords = false;
    ppReport1.addPipeline(ppBDEPipelineDN);
    ppReport1.addPipeline(ppBDEPipelineDNItem);
    parties.addPipelines(ppReport1);
    // All three are available to templates. Of the three, the built-in layout below reads only the
    // company pipeline, for the letterhead.
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineStaff, &ppBDEPipelineStock, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgDNote::~TDlgDNote()
{
    closeData();
}

QString TDlgDNote::templateName(const QString &languageText) const
{
    // format() is used directly as an index, so its values must stay 0 to 2 in the order of these
    // three bases.
    static const char *const bases[] = {"DN_P", "DN_L", "UserDN"};
    return report::templateFileName(languageText, QLatin1String(bases[int(format())]));
}

void TDlgDNote::openData()
{
    // Closing first lets the same dialog run again for a new range, because the new parameters
    // only apply when the query is opened again.
    closeData();
    quDN.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quDN.setParam(QStringLiteral("PrintTo"), FPrintTo);
    // The query is opened first and the tables linked to it afterwards. This is the reverse of
    // closeData.
    quDN.open();
    taDNItem.open();
    parties.open();
    taStaff.open();
    taStock.open();
}

void TDlgDNote::closeData()
{
    // Details are closed before their masters, the reverse of openData.
    taStock.close();
    taStaff.close();
    parties.close();
    taDNItem.close();
    quDN.close();
}

void TDlgDNote::buildReport()
{
    // Replaces the main section with the built-in layout, measured in millimetres on an A4 page.
    // It consists of a DNNo group whose header holds the letterhead, the title, the addresses, the
    // note's fields and the column captions; a detail band with one row per note line; and a group
    // footer with the total quantity and the memo.
    documents::setDocumentPage(ppReport1, PageSetup::a4(), QStringLiteral("Delivery Note"));
    ppReport1.page.marginsMm = documents::documentMarginsMm;
    // Printable width after the margins. Every right-hand element is sized against it, so the
    // layout follows the page.
    const double width = ppReport1.page.printableSizeMm().width();
    const QString note = ppBDEPipelineDN.name();
    const QString items = ppBDEPipelineDNItem.name();
    const QString client = parties.pipeline(0).name();

    Section &main = ppReport1.main;
    // Resetting the section keeps bands from an earlier build out of this one.
    main = Section();
    main.pipeline = items;
    Group group(QStringLiteral("ppGroup1"), note, QStringLiteral("DNNo"));
    // Each note starts on a new page and numbers its pages from 1.
    group.newPage = true;
    group.resetPageNumber = true;
    Band &head = group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 0);
    // Each add helper returns the next free y, so header elements stack downward. The header's
    // height is set only at the end, from the last y used.
    double y = documents::addLetterhead(head, ppBDEPipelineCompany.name(), width);
    y = documents::addTitle(head, y, width, LANG_KEY_IN("DocumentPrint", "Delivery Note"));
    // Remembered so that the right-hand column starts level with the address block.
    const double top = y;
    y = documents::addCustomerAddress(head, y, note, client, note, QString(), {"ShipAdd1", "ShipAdd2", "ShipAdd3"});
    documents::addCaptionedField(head, QStringLiteral("ShipTel"), 0, y, 20, 40,
                                 LANG_KEY_IN("DocumentPrint", "Tel. No.:"), note, QStringLiteral("ShipTel"));
    // y += 4.5 puts Attn. one 4.5 mm row below Tel. No.
    documents::addCaptionedField(head, QStringLiteral("Attn"), 0, y += 4.5, 20, 90,
                                 LANG_KEY_IN("DocumentPrint", "Attn.:"), note, QStringLiteral("Contact"));
    // Captions start at x 118 and are 36 mm wide, so values start at 154 and take width - 154,
    // which ends them at the right margin. For example, with a 200 mm width the values are 46 mm
    // wide.
    const double right = documents::addCaptionedColumn(
        head, 118, top, 36, width - 154, note,
        {{"DNNo", LANG_KEY_IN("DocumentPrint", "Delivery Note No.:"), "DNNo"},
         {"DNDate", LANG_KEY_IN("DocumentPrint", "Date:"), "DNDate"},
         {"InvoiceNo", LANG_KEY_IN("DocumentPrint", "Invoice No:"), "InvoiceNo"},
         {"PoNo", LANG_KEY_IN("DocumentPrint", "P.O. No.:"), "PoNo"},
         {"ShipVia", LANG_KEY_IN("DocumentPrint", "Ship Via:"), "ShipVia"},
         {"Driver", LANG_KEY_IN("DocumentPrint", "Driver:"), "Driver"}});
    // The column captions go 6 mm below whichever block ends lower, the address or the right-hand
    // column.
    y = std::max(y, right) + 6;

    const struct
    {
        lang::Key caption;
        double x, w;
        const char *field;
    } columns[] = {{LANG_KEY_IN("DocumentPrint", "Marks"), 0, 28, "Marks"},
                   {LANG_KEY_IN("DocumentPrint", "Stock Code"), 29, 30, "InventoryCode"},
                   {LANG_KEY_IN("DocumentPrint", "Description"), 60, 90, "InventoryName"},
                   {LANG_KEY_IN("DocumentPrint", "Quantity"), 151, 30, "Qty"},
                   {LANG_KEY_IN("DocumentPrint", "Unit"), 183, width - 183, "SmallUnit"}};
    main.detail = Band(QStringLiteral("ppDetailBand1"), 4.5);
    int n = 0;
    for (const auto &c : columns) {
        // Only Qty is numeric. It is right-aligned and formatted with qtyFormat, and the other
        // columns are left-aligned with no format.
        const bool number = QLatin1String(c.field) == QLatin1String("Qty");
        reports::addCaption(head, QStringLiteral("ppLabelColumn%1").arg(++n), {c.x, y, c.w, 4.5}, c.caption,
                            number ? Qt::AlignRight : Qt::AlignLeft)
            .font.bold = true;
        main.detail
            .addDBText(QStringLiteral("ppDBText") + QLatin1String(c.field), {c.x, 0, c.w, 4.5}, items,
                       QLatin1String(c.field), number ? qtyFormat : QString())
            .alignment = number ? Qt::AlignRight : Qt::AlignLeft;
    }
    // The rule sits just under the captions, and the header ends 1 mm below it.
    head.add<Shape>(QStringLiteral("ppLineColumns"), {0, y + 5, width, 0}).form = Shape::Form::HorizontalLine;
    head.height = y + 6;

    Band &foot = group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 0);
    foot.add<Shape>(QStringLiteral("ppLineTotal"), {120, 0.5, width - 120, 0}).form = Shape::Form::HorizontalLine;
    reports::addCaption(foot, QStringLiteral("ppLabelTotalQty"), {120, 1.5, 30, 4.5},
                        LANG_KEY_IN("DocumentPrint", "Total Qty:"));
    // The sum of Qty over the note lines. resetGroup restarts it at each new DNNo, so every note
    // shows only its own total.
    auto &total = foot.add<DBCalc>(QStringLiteral("ppDBCalcTotalQty"), {151, 1.5, 30, 4.5});
    total.pipeline = items;
    total.field = QStringLiteral("Qty");
    total.resetGroup = group.name;
    total.displayFormat = qtyFormat;
    total.alignment = Qt::AlignRight;
    // The memo is 112 mm wide, so it ends before the total caption at x 120.
    auto &memo = foot.add<DBMemo>(QStringLiteral("ppDBMemoDNMemo"), {0, 1.5, 112, 4.5});
    memo.pipeline = note;
    memo.field = QStringLiteral("DNMemo");
    foot.height = 8;
    // head and foot refer into group, so the group is moved into the section only after both bands
    // are complete.
    main.groups.push_back(std::move(group));

    documents::addPageNumberFooter(ppReport1);
    ppReport1.keepAsBuiltIn();
}
