// The vendor invoice and purchase return print dialogs (DlgNewPurchase, DlgPurchaseReturn): the
// documents of a number range in the chosen format, one document per page with its own page numbers,
// templates <C|S|E>Pur_P.RTM, Pur_L.RTM, UserPur.RTM resp. Vr_P.RTM, Vr_L.RTM, UserVr.RTM, the designer
// behind the entry window's Edit right. Both read the documents afresh from the database, so the entry
// window's own tables (and the document it stands on) are left as they are; the amounts are the ones the
// posting computes.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "sales/DocumentPrintDialog.h"

class QWidget;

namespace purchasing {

struct PurchaseDocumentKind
{
    sales::DocumentPrintSetup setup;
    const char *headerFile;  // "purchase.db", "VR.db"
    const char *lineFile;    // "PurItem.db", "VRItem.db"
    const char *bases[3];    // "Pur_P", "Pur_L", "UserPur"
};

class PurchaseDocumentPrintDialog : public sales::DocumentPrintDialog
{
    Q_OBJECT
public:
    PurchaseDocumentPrintDialog(const reports::ReportContext &context, PurchaseDocumentKind kind, QWidget *parent);
    ~PurchaseDocumentPrintDialog() override;

    db::Query quInvoice{QStringLiteral("quInvoice")};
    db::DataSource dsInvoice{&quInvoice};
    db::Table taInvItem{QStringLiteral("taInvItem")};
    db::DataSource dsInvItem{&taInvItem};
    db::Table taStockMaster{QStringLiteral("taStockMaster")};
    db::Table taVendor{QStringLiteral("taVendor")};
    db::Table taStaff{QStringLiteral("taStaff")};
    db::Table taMethods{QStringLiteral("taMethods")};
    db::Table taTerms{QStringLiteral("taTerms")};
    db::Table taCurrency{QStringLiteral("taCurrency")};
    db::Table taStock{QStringLiteral("taStock")};

    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), quInvoice};
    report::DataSetPipeline ppBDEPipelineInvItem{QStringLiteral("ppBDEPipelineInvItem"), taInvItem};
    report::DataSetPipeline ppBDEPipelineVendor{QStringLiteral("ppBDEPipelineVendor"), taVendor};
    report::DataSetPipeline ppBDEPipelineStaff{QStringLiteral("ppBDEPipelineStaff"), taStaff};
    report::DataSetPipeline ppBDEPipelineMethods{QStringLiteral("ppBDEPipelineMethods"), taMethods};
    report::DataSetPipeline ppBDEPipelineTerms{QStringLiteral("ppBDEPipelineTerms"), taTerms};
    report::DataSetPipeline ppBDEPipelineCurrency{QStringLiteral("ppBDEPipelineCurrency"), taCurrency};
    report::DataSetPipeline ppBDEPipelineStock{QStringLiteral("ppBDEPipelineStock"), taStock};
    report::DataSetPipeline ppBDEPipelineCompany;

    void quInvoiceCalcFields(db::DataSet &dataSet);
    void taInvItemCalcFields(db::DataSet &dataSet);

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void closeData() override;

private:
    void buildReport();

    PurchaseDocumentKind m_kind;
};

// The captions of the built-in layout: this section first, then the sales documents' captions.
QString purchasePrintCaption(const QString &caption);

// The print commands of the vendor invoice (the newer or the older dialog by New Format) and of the
// purchase return: the dialog is owned by the entry window, shown modally, released when it closes.
void PrintVendorInvoice(QWidget *owner, const reports::ReportContext &context);
void PrintPurchaseReturn(QWidget *owner, const reports::ReportContext &context);

} // namespace purchasing

class TDlgNewPurchase : public purchasing::PurchaseDocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double ownerFunction = 12000;
    explicit TDlgNewPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);
};

class TDlgPurchaseReturn : public purchasing::PurchaseDocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double ownerFunction = 12050;
    explicit TDlgPurchaseReturn(const reports::ReportContext &context, QWidget *parent = nullptr);
};
