// What the print dialogs of documents with lines share (sales invoice, sales return, vendor invoice,
// purchase return): the header query over the documents of the range with its calculated amounts and the
// balance in English and Chinese words, the line table with its amounts and quantity texts and the stock
// item's quantity per large unit, the tables the header's codes look up (its party tables, salesman,
// payment method and term, currency) and the line's stock item, each with its pipeline, opened for a run
// and closed again by the dialog alone. The layout and the calculated figures are the document's.
#pragma once

#include "data/InvoiceCalc.h"
#include "documents/print/DocumentPrintDialog.h"
#include "documents/print/PartyTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"

#include <vector>

namespace documents {

struct LinedDocumentKind
{
    DocumentPrintSetup setup;
    const char *headerFile;                      // record layout and table: "invoice.db", "VR.db"
    const char *lineFile;                        // "invitem.db", "VRItem.db"
    const char *bases[3];                        // the formats' template bases: "Inv_P", "Inv_L", "UserInv"
    std::vector<PartyTable> parties;         // in pipeline order
    std::vector<const char *> extraAmounts = {}; // calculated header amounts besides the shared ones
};

class LinedDocumentPrintDialog : public DocumentPrintDialog
{
    Q_OBJECT
public:
    LinedDocumentPrintDialog(const reports::ReportContext &context, LinedDocumentKind kind, QWidget *parent);
    ~LinedDocumentPrintDialog() override;

    db::Query quInvoice{QStringLiteral("quInvoice")};
    db::DataSource dsInvoice{&quInvoice};
    db::Table taInvItem{QStringLiteral("taInvItem")};
    db::DataSource dsInvItem{&taInvItem};
    db::Table taStockMaster{QStringLiteral("taStockMaster")};
    db::Table taStaff{QStringLiteral("taStaff")};
    db::Table taMethods{QStringLiteral("taMethods")};
    db::Table taTerms{QStringLiteral("taTerms")};
    db::Table taCurrency{QStringLiteral("taCurrency")};
    db::Table taStock{QStringLiteral("taStock")};

    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), quInvoice};
    report::DataSetPipeline ppBDEPipelineInvItem{QStringLiteral("ppBDEPipelineInvItem"), taInvItem};
    report::DataSetPipeline ppBDEPipelineStaff{QStringLiteral("ppBDEPipelineStaff"), taStaff};
    report::DataSetPipeline ppBDEPipelineMethods{QStringLiteral("ppBDEPipelineMethods"), taMethods};
    report::DataSetPipeline ppBDEPipelineTerms{QStringLiteral("ppBDEPipelineTerms"), taTerms};
    report::DataSetPipeline ppBDEPipelineCurrency{QStringLiteral("ppBDEPipelineCurrency"), taCurrency};
    report::DataSetPipeline ppBDEPipelineStock{QStringLiteral("ppBDEPipelineStock"), taStock};
    report::DataSetPipeline ppBDEPipelineCompany;

    // The party tables in the kind's order, with their pipelines.
    db::Table &partyTable(int index) { return m_parties.table(index); }
    const report::DataSetPipeline &partyPipeline(int index) const { return m_parties.pipeline(index); }

    virtual void quInvoiceCalcFields(db::DataSet &dataSet) = 0;
    virtual void taInvItemCalcFields(db::DataSet &dataSet) = 0;

protected:
    // The header's shared figures and the balance in words; the local balance is the document's.
    void setHeaderFigures(db::DataSet &header, const data::SalesHeaderFigures &figures, double localBalance);
    // The built-in layout's start: the main section over the lines and the group of one document a page,
    // numbered from 1 (pushed into the main section by the caller once its bands are built).
    report::Group documentGroup();

    QString templateName(const QString &languageText) const override;
    void openData() override;
    void closeData() override;

private:
    LinedDocumentKind m_kind;
    PartyTables m_parties;
};

// The balance in words; a negative balance, or one beyond what words can say (1,000,000,000 and more),
// has none, so the line stays blank rather than print nonsense and the rest of the range still prints.
QString balanceWords(double balance, QString (*words)(double));

} // namespace documents
