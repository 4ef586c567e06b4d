// The page of the two customer statements: a frame around the page; the company's name, address,
// telephone and fax; "STATEMENT"; "To:" with the customer's name, address, telephone and fax; "Issue
// Date:" with ppLabelPrintRange, "Currency:" with the company's currency and, where asked, "Page:"; the
// column captions under a rule. Each customer starts a new page and restarts its numbering.
#pragma once

#include "reports/ReportLayout.h"

namespace reports {

struct StatementLayout
{
    QString companyPipeline;
    QString customerPipeline;
    QString groupPipeline;      // the traversed pipeline whose ClientCode breaks the group; the customer's when empty
    bool pageNumber = true;
    std::vector<ColumnCaption> columns;
};

// Sets the page, the frame, the page header and the customer group (one per ClientCode, new page, page
// numbers restarting), whose bands the dialog fills.
report::Group &buildStatementLayout(report::Report &report, const StatementLayout &layout);

} // namespace reports
