// What the invoice and the sales-return print dialogs share: the header query over the documents of the
// range with its calculated amounts and the balance in English and Chinese words, the line table with
// its amounts and quantity texts, the tables the header and lines look up (customer, ship-to customer,
// salesman, payment method and term, currency, stock item), and the built-in layout: one document per
// group on a new page with its own page numbers, lines, and a footer whose figures add up (total, both
// discounts, deposit, balance). 210 x 178 mm, margins 1 mm left and right, 5 mm at the top.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "sales/DocumentPrintDialog.h"

namespace sales {

struct SalesDocumentKind
{
    DocumentPrintSetup setup;
    const char *headerFile;     // record layout and table: "invoice.db", "SR.db"
    const char *lineFile;       // "invitem.db", "SRItem.db"
    lang::Key title;            // the layout's title
    QString documentName;       // the print job
    const char *bases[3];       // the formats' template bases: "Inv_P", "Inv_L", "UserInv"
};

class SalesDocumentPrintDialog : public DocumentPrintDialog
{
    Q_OBJECT
public:
    SalesDocumentPrintDialog(const reports::ReportContext &context, SalesDocumentKind kind, QWidget *parent);
    ~SalesDocumentPrintDialog() override;

    db::Query quInvoice{QStringLiteral("quInvoice")};
    db::DataSource dsInvoice{&quInvoice};
    db::Table taInvItem{QStringLiteral("taInvItem")};
    db::DataSource dsInvItem{&taInvItem};
    db::Table taStockMaster{QStringLiteral("taStockMaster")};
    db::Table taClient{QStringLiteral("taClient")};
    db::Table taShipTo{QStringLiteral("taShipTo")};
    db::Table taStaff{QStringLiteral("taStaff")};
    db::Table taMethods{QStringLiteral("taMethods")};
    db::Table taTerms{QStringLiteral("taTerms")};
    db::Table taCurrency{QStringLiteral("taCurrency")};
    db::Table taStock{QStringLiteral("taStock")};

    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), quInvoice};
    report::DataSetPipeline ppBDEPipelineInvItem{QStringLiteral("ppBDEPipelineInvItem"), taInvItem};
    report::DataSetPipeline ppBDEPipelineClient{QStringLiteral("ppBDEPipelineClient"), taClient};
    report::DataSetPipeline ppBDEPipelineShipTo{QStringLiteral("ppBDEPipelineShipTo"), taShipTo};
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

    SalesDocumentKind m_kind;
};

} // namespace sales
