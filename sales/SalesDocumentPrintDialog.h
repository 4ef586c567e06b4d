// The invoice and sales-return print dialogs: the shared data of the printed documents with lines, their
// customer and ship-to customer, the header's figures (the net profit besides) and lines as the posting
// computes them, and the built-in layout: one document per group on a new page with its own page numbers,
// lines, and a footer whose figures add up (total, both discounts, deposit, balance) with the balance in
// English and Chinese words. 210 x 178 mm, margins 5 mm all round.
#pragma once

#include "documents/print/LinedDocumentPrintDialog.h"

namespace sales {

struct SalesDocumentKind
{
    documents::DocumentPrintSetup setup;
    const char *headerFile;     // record layout and table: "invoice.db", "SR.db"
    const char *lineFile;       // "invitem.db", "SRItem.db"
    lang::Key title;            // the layout's title
    QString documentName;       // the print job
    const char *bases[3];       // the formats' template bases: "Inv_P", "Inv_L", "UserInv"
};

class SalesDocumentPrintDialog : public documents::LinedDocumentPrintDialog
{
    Q_OBJECT
public:
    SalesDocumentPrintDialog(const reports::ReportContext &context, SalesDocumentKind kind, QWidget *parent);

    // The customer and the ship-to customer of the header.
    db::Table &taClient;
    db::Table &taShipTo;

    void quInvoiceCalcFields(db::DataSet &dataSet) override;
    void taInvItemCalcFields(db::DataSet &dataSet) override;

private:
    void buildReport();

    SalesDocumentKind m_kind;
};

} // namespace sales
