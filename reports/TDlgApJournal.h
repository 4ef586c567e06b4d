// The payables journal report (DlgApJournal): the receivables journal over the vendors and ApJnl. A
// vendor's opening balance is what the firm owed him, so it opens as a negative (bracketed) balance;
// choosing a From vendor leaves the To vendor alone.
#pragma once

#include "reports/TDlgARJournal.h"

class TDlgApJournal : public TDlgARJournal
{
    Q_OBJECT
public:
    explicit TDlgApJournal(const reports::ReportContext &context, QWidget *parent = nullptr);

    // The vendor names of the shared members.
    db::Query &quVendor = quClient;
    db::Table &taVendor = taClient;
    db::DataSource &dsVendor = dsClient;
    db::Query &quApJnl = quArJnl;
    db::DataSource &dsApJnl = dsArJnl;
    report::DataSetPipeline &ppBDEPipelineVendor = ppBDEPipelineCustomer;
    report::DataSetPipeline &ppBDEPipelineApJnl = ppBDEPipelineArJnl;
};

namespace reports {
// The combos choose a range of vendors from the data module's taVendor, opened only when closed.
ReportDialogSetup vendorRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                   const lang::Key &caption);
}
