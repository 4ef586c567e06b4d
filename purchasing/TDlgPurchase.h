// The older vendor invoice print dialog (DlgPurchase), used while the settings entry New Format is not
// "Yes": it prints the data module's own vendor invoice table over a key range of invoice numbers in the
// older formats (<E|C>Pur_P.Qr2, Pur_L.Qr2, UserPur.Qr2, designed with Quillon); without a file the
// format's built-in layout prints. It has no designer command.
#pragma once

#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "sales/DocumentPrintDialog.h"
#include "sales/LinedDocumentPrintDialog.h"

#include <vector>

class TDlgPurchase : public sales::DocumentPrintDialog
{
    Q_OBJECT
public:
    explicit TDlgPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgPurchase() override;

    // The vendor of the data module's current vendor invoice, for the layouts' vendor fields.
    db::Table taVendor{QStringLiteral("taVendor")};

    report::DataSetPipeline ppPurchase;
    report::DataSetPipeline ppPurItem;
    report::DataSetPipeline ppVendor{QStringLiteral("taVendor"), taVendor};
    report::DataSetPipeline ppCompany;

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void afterRun() override;
    void closeData() override;

private:
    std::vector<db::DataSet *> m_opened;   // what the dialog opened, closed again when it closes
    sales::BalanceWordsForRun m_words;
    QString m_startInvoice;
    bool m_ranged = false;
};
