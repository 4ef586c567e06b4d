/*
 * Prints one mailing label per customer from the data module's shared customer table. labelSetup
 * opens that table only when it is closed. The constructor builds a fixed layout whose single
 * detail band is as high as the printable page, so each customer fills one label. openData narrows
 * the shared table to the code range and rewinds it before the run.
 */
#include "reports/TDlgClientLabel.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

#include <QAction>

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup labelSetup(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientLabel"),
                                                 QStringLiteral("TDlgClientLabel"),
                                                 LANG_KEY_IN("TDlgClientLabel", "Caption"));
    // The same rule as the other customer dialogs: a table already opened elsewhere is left as it
    // is.
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

} // namespace

TDlgClientLabel::TDlgClientLabel(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, labelSetup(context), parent),
      ppBDEPipelineCustomer(QStringLiteral("ppBDEPipelineCustomer"), context.dataModule->taClient)
{
    // Only the action's object name changes; the header's ModifyReportFormat1 is a reference to
    // this same pointer.
    ModifyVoucherFormat1->setObjectName(QStringLiteral("ModifyReportFormat1"));
    ppReport1.addPipeline(ppBDEPipelineCustomer);

    // One label a page: no header, no footer, no company.
    ppReport1.page = PageSetup::custom(88.9, 38);
    ppReport1.page.marginsMm = QMarginsF(5, 5, 5, 5);   // where most printers can still print
    ppReport1.page.documentName = QStringLiteral("Customer Mailing Label");
    ppReport1.pageHeader = Band(QStringLiteral("pageHeader"));
    ppReport1.pageFooter = Band(QStringLiteral("pageFooter"));
    const QString customer = ppBDEPipelineCustomer.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = customer;
    const QSizeF printable = ppReport1.page.printableSizeMm();
    // The band takes the full printable height, so the next customer starts a new label.
    main.detail = Band(QStringLiteral("ppDetailBand1"), printable.height());
    Band &label = main.detail;
    label.addDBText(QStringLiteral("ppDBTextEName"), {0, 0, printable.width(), 5}, customer, QStringLiteral("EName"))
        .font.bold = true;
    // The lines step by 5.5: the name at 0, the address lines at 5.5, 11 and 16.5, and the Attn
    // line at 22, ending at 27.
    double top = 5.5;
    for (const char *line : {"EAdd1", "EAdd2", "EAdd3"}) {
        label.addDBText(QStringLiteral("ppDBText") + QLatin1String(line), {0, top, printable.width(), 5}, customer,
                        QString::fromLatin1(line));
        top += 5.5;
    }
    addCaption(label, QStringLiteral("ppLabelAttn"), {0, top, 12, 5}, LANG_KEY_IN("ReportCaptions", "Attn:"));
    // The contact starts at 13, one past the 12-wide caption, and fills the rest of the line.
    label.addDBText(QStringLiteral("ppDBTextContact1"), {13, top, printable.width() - 13, 5}, customer,
                    QStringLiteral("Contact1"));
    ppReport1.keepAsBuiltIn();
}

void TDlgClientLabel::openData()
{
    db::Table &clients = context().dataModule->taClient;
    // Opened only when closed, so a table that is already open is not reopened.
    if (!clients.active())
        clients.open();
    setRunRange(clients, {FPrintFrom}, {FPrintTo});
    clients.first();
}
