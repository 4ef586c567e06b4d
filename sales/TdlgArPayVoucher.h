// The customer-receipt print dialog (dlgArPayVoucher): the receipts (receivables-journal rows of type
// "PM") of a journal-number range with the invoices each settled (none for a payment on account) and
// the total payment, on the default paper. Its template <C|S|E>Receipt.RTM is chosen once, at show; the
// designer needs the Edit right on 15000 or SUPERVISOR.
#pragma once

#include "documents/print/DocumentPrintDialog.h"
#include "documents/print/PartyTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"

class TdlgArPayVoucher : public documents::DocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double designerFunction = 15000;
    explicit TdlgArPayVoucher(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TdlgArPayVoucher() override;

    db::Query quArPay{QStringLiteral("quArPay")};
    db::DataSource dsArPay{&quArPay};
    db::Table taARPayItem{QStringLiteral("taARPayItem")};
    // The customer of the receipts, with its pipeline.
    documents::PartyTables parties{{documents::clientParty}};
    db::Table &taClient = parties.table(0);

    report::DataSetPipeline ppBDEPipelineArPay{QStringLiteral("ppBDEPipelineArPay"), quArPay};
    report::DataSetPipeline ppBDEPipelineArPayItem{QStringLiteral("ppBDEPipelineArPayItem"), taARPayItem};
    report::DataSetPipeline ppBDEPipelineCompany;

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void closeData() override;

private:
    void buildReport();
};
