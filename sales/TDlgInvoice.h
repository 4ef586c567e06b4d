// The older invoice print dialog (DlgInvoice), used while the settings entry New Format is not "Yes":
// it prints the data module's own invoice table over a key range of invoice numbers in the older
// formats, whose templates carry the ".Qr2" names (<E|C>Inv_P.Qr2, Inv_L.Qr2, UserInv.Qr2) and are
// designed with Quillon; without a file the format's built-in layout prints. It has no designer command.
#pragma once

#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "sales/DocumentPrintDialog.h"
#include "sales/LinedDocumentPrintDialog.h"

#include <vector>

class TDlgInvoice : public sales::DocumentPrintDialog
{
    Q_OBJECT
public:
    explicit TDlgInvoice(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgInvoice() override;

    // The customer of the data module's current invoice, for the layouts' customer fields.
    db::Table taClient{QStringLiteral("taClient")};

    report::DataSetPipeline ppInvoice;
    report::DataSetPipeline ppInvItem;
    report::DataSetPipeline ppClient{QStringLiteral("taClient"), taClient};
    report::DataSetPipeline ppCompany;

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void afterRun() override;
    void closeData() override;

private:
    void openPostingTables();

    std::vector<db::DataSet *> m_opened;   // what the dialog opened, closed again when it closes
    sales::BalanceWordsForRun m_words;
    QString m_startInvoice;
    bool m_ranged = false;
};
