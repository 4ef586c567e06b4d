// The vendor invoice and purchase return print dialogs (DlgNewPurchase, DlgPurchaseReturn): the
// documents of a number range in the chosen format, one document per page with its own page numbers,
// templates <C|S|E>Pur_P.RTM, Pur_L.RTM, UserPur.RTM resp. Vr_P.RTM, Vr_L.RTM, UserVr.RTM, the designer
// behind the entry window's Edit right. Both read the documents afresh from the database, so the entry
// window's own tables (and the document it stands on) are left as they are; the amounts are the ones the
// posting computes.
#pragma once

#include "documents/print/LinedDocumentPrintDialog.h"

class QWidget;

namespace purchasing {

struct PurchaseDocumentKind
{
    documents::DocumentPrintSetup setup;
    const char *headerFile;  // "purchase.db", "VR.db"
    const char *lineFile;    // "PurItem.db", "VRItem.db"
    const char *bases[3];    // "Pur_P", "Pur_L", "UserPur"
};

class PurchaseDocumentPrintDialog : public documents::LinedDocumentPrintDialog
{
    Q_OBJECT
public:
    PurchaseDocumentPrintDialog(const reports::ReportContext &context, PurchaseDocumentKind kind, QWidget *parent);

    // The vendor of the header.
    db::Table &taVendor;

    void quInvoiceCalcFields(db::DataSet &dataSet) override;
    void taInvItemCalcFields(db::DataSet &dataSet) override;

private:
    void buildReport();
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
