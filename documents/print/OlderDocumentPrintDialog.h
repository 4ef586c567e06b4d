// The older print dialogs of the invoice and the vendor invoice (DlgInvoice, DlgPurchase), used while the
// settings entry New Format is not "Yes": they print the data module's own header table over a key range
// of document numbers in the older formats, whose templates carry the ".Qr2" names (<E|C>Inv_P.Qr2 ...,
// designed with Quillon); without a file the format's built-in layout prints. The header's party is
// looked up by a table of the dialog's own; the header's tables are opened only when no window holds
// them open, and closed again. After a run the entry window stands on the document it stood on. They
// have no designer command.
#pragma once

#include "documents/print/DocumentPrintDialog.h"
#include "documents/print/LinedDocumentPrintDialog.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/designer/LegacyFormats.h"

#include <functional>
#include <vector>

namespace documents {

// The older dialogs print the data module's own header, whose calculated fields leave the words of its
// balance empty: for a run they are added after the header's own figures, and taken off again after it.
class BalanceWordsForRun
{
public:
    struct Words
    {
        const char16_t *field;
        QString (*words)(double);
    };
    ~BalanceWordsForRun() { detach(); }
    void attach(db::DataSet &header, std::vector<Words> words);
    void detach();

private:
    db::DataSet *m_header = nullptr;
    std::function<void(db::DataSet &)> m_calcFields;
};

struct OlderDocumentKind
{
    DocumentPrintSetup setup;                     // its lookup source is the header's
    report::LegacyFormat::Document document;      // the formats and the pipelines their layouts read
    const char *bases[3];                         // "Inv_P", "Inv_L", "UserInv"
    db::Table *header;                            // the data module's header and lines
    db::Table *lines;
    const char *partyFile;                        // "CLIENT.DB"
    const char *partyKey;                         // its key, the header's field of the same name
    std::vector<db::DataSet *> openedWithHeader;  // opened with the header when no window has it open
    std::vector<BalanceWordsForRun::Words> words; // the header's balance in words, for the runs
    QString (*translate)(const QString &);        // the layouts' captions
};

class OlderDocumentPrintDialog : public DocumentPrintDialog
{
    Q_OBJECT
public:
    OlderDocumentPrintDialog(const reports::ReportContext &context, OlderDocumentKind kind, QWidget *parent);
    ~OlderDocumentPrintDialog() override;

    // The party of the data module's current document, for the layouts' party fields.
    db::Table taParty;

    report::DataSetPipeline ppHeader;
    report::DataSetPipeline ppLines;
    report::DataSetPipeline ppParty;
    report::DataSetPipeline ppCompany;

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void afterRun() override;
    void closeData() override;

private:
    const report::LegacyFormat &chosenFormat() const;

    OlderDocumentKind m_kind;
    std::vector<db::DataSet *> m_opened;   // what the dialog opened, closed again when it closes
    BalanceWordsForRun m_words;
    QString m_startDocument;
    bool m_ranged = false;
};

} // namespace documents
