/*
 * Runs the customer information report from the client table opened directly, not from a query.
 * The constructor gives the layout to buildContactList with four extra labelled fields and opens
 * no data. openData opens the table, limits it to the chosen code range and moves to its first
 * record before printing.
 */
#include "reports/TDlgClientInformation.h"

#include "data/dmMData.h"
#include "reports/ContactList.h"

using namespace reports;

TDlgClientInformation::TDlgClientInformation(const ReportContext &context, QWidget *parent)
    : ReportDialog(context,
                   customerRangeSetup(context, QStringLiteral("DlgClientInformation"),
                                      QStringLiteral("TDlgClientInformation"),
                                      LANG_KEY_IN("TDlgClientInformation", "Caption")),
                   parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    taClient.setDatabase(&context.dataModule->dsOndrel);
    taClient.setTableName(QStringLiteral("client.DB"));
    // The index is ClientCode, the field that the run range in openData is given in.
    taClient.setIndexFields(QStringLiteral("ClientCode"));
    ppReport1.addPipeline(ppBDEPipelineCustomer);
    ppReport1.addPipeline(ppBDEPipelineCompany);
    buildContactList(ppReport1, ppBDEPipelineCompany.name(),
                     LANG_KEY_IN("ReportCaptions", "Customer Information Report"), ppBDEPipelineCustomer.name(),
                     QStringLiteral("ClientCode"),
                     {{"ppLabelClass", LANG_KEY_IN("ReportCaptions", "Class:"), "Class"},
                      {"ppLabelSalesman", LANG_KEY_IN("ReportCaptions", "Salesman:"), "Salesman"},
                      {"ppLabelCurCode", LANG_KEY_IN("ReportCaptions", "Currency:"), "CurCode"},
                      {"ppLabelShipTo", LANG_KEY_IN("ReportCaptions", "Ship To:"), "ShipTo"}});
}

TDlgClientInformation::~TDlgClientInformation()
{
    closeData();
}

void TDlgClientInformation::openData()
{
    // Reopened at each run: the list shows the customer records of the moment.
    taClient.close();
    taClient.open();
    // Each bound is a one-field key holding a customer code.
    setRunRange(taClient, {FPrintFrom}, {FPrintTo});
    // The report starts on the first record inside the range.
    taClient.first();
}

void TDlgClientInformation::closeData()
{
    taClient.close();
}
