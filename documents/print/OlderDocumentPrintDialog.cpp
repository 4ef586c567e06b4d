/*
 * Prints documents through the older layouts on the entry window's own tables. For a run, the
 * header table is narrowed to the From..To range and the balance words are hooked into its calc
 * fields; afterRun restores both. Pipeline names come from the document's legacy field list by
 * place. The constructor opens the datasets listed in openedWithHeader when the header is closed
 * and remembers which it opened, so closeData closes just those. m_ranged pairs openData with
 * afterRun.
 */
#include "documents/print/OlderDocumentPrintDialog.h"

#include "data/dmMData.h"
#include "documents/print/DocumentPrintData.h"

namespace documents {

namespace {

// The pipeline a document's older layouts read by its place: header, lines, party, company.
QString pipelineName(report::LegacyFormat::Document document, std::size_t place)
{
    return report::legacyFields(document).at(place).pipeline;
}

} // namespace

void BalanceWordsForRun::attach(db::DataSet &header, std::vector<Words> words)
{
    // Detaching first makes a second attach restore the original handler instead of wrapping the
    // wrapper.
    detach();
    m_header = &header;
    m_calcFields = header.onCalcFields;
    // The saved handler runs first, then each Words field gets the Balance in its words.
    header.onCalcFields = [this, words = std::move(words)](db::DataSet &ds) {
        if (m_calcFields)
            m_calcFields(ds);
        const double balance = ds.field(u"Balance").asFloat();
        for (const Words &w : words)
            ds.field(w.field).setString(balanceWords(balance, w.words));
    };
}

void BalanceWordsForRun::detach()
{
    // With nothing attached, nothing is restored, so repeated detach calls do no harm.
    if (!m_header)
        return;
    m_header->onCalcFields = std::move(m_calcFields);
    m_calcFields = nullptr;
    m_header = nullptr;
}

OlderDocumentPrintDialog::OlderDocumentPrintDialog(const reports::ReportContext &context, OlderDocumentKind kind,
                                                   QWidget *parent)
    : DocumentPrintDialog(context, kind.setup, parent),
      taParty(pipelineName(kind.document, 2)),
      ppHeader(pipelineName(kind.document, 0), *kind.header),
      ppLines(pipelineName(kind.document, 1), *kind.lines),
      ppParty(pipelineName(kind.document, 2), taParty),
      ppCompany(pipelineName(kind.document, 3), context.dataModule->taCompany),
      m_kind(std::move(kind))
{
    // The party table follows the entry window's lookup source, using partyKey as the field name
    // on both sides.
    linkTables(&context.dataModule->dsOndrel,
               {{&taParty, m_kind.partyFile, m_kind.partyKey, m_kind.setup.lookupSource, m_kind.partyKey}});
    ppLines.master = &ppHeader;
    ppLines.skipWhenNoRecords = false;
    for (report::Pipeline *p : std::initializer_list<report::Pipeline *>{&ppHeader, &ppLines, &ppParty, &ppCompany})
        ppReport1.addPipeline(*p);
    // Only when the header is closed; each dataset in the list that is still closed is opened and
    // remembered.
    if (!m_kind.header->active())
        for (db::DataSet *ds : m_kind.openedWithHeader)
            if (!ds->active()) {
                ds->open();
                m_opened.push_back(ds);
            }
}

OlderDocumentPrintDialog::~OlderDocumentPrintDialog()
{
    // afterRun restores the header's range and calc handler before the dialog's tables close.
    afterRun();
    closeData();
}

const report::LegacyFormat &OlderDocumentPrintDialog::chosenFormat() const
{
    // The combo index picks the base, and the format found under it is dereferenced without a
    // check.
    return *report::findLegacyFormat(QLatin1String(m_kind.bases[int(format())]));
}

QString OlderDocumentPrintDialog::templateName(const QString &languageText) const
{
    return report::legacyFileName(languageText, chosenFormat());
}

void OlderDocumentPrintDialog::openData()
{
    db::Table &header = *m_kind.header;
    // The format's own built-in layout prints when its file is missing.
    static_cast<report::Layout &>(ppReport1) = report::legacyLayout(chosenFormat());
    ppReport1.translate = m_kind.translate;
    ppReport1.keepAsBuiltIn();
    m_words.attach(header, m_kind.words);
    // Saves the header's current InvoiceNo before the range moves it, so afterRun can return to
    // it; an empty header saves none.
    m_startDocument = header.isEmpty() ? QString() : header.field(u"InvoiceNo").asString();
    header.setRange({FPrintFrom}, {FPrintTo});
    m_ranged = true;
    if (!m_kind.lines->active())
        m_kind.lines->open();
    if (!taParty.active())
        taParty.open();
}

void OlderDocumentPrintDialog::afterRun()
{
    // Returns early when openData set no range, for example when readRange threw, or on a second
    // call.
    if (!m_ranged)
        return;
    m_ranged = false;
    m_words.detach();
    db::Table &header = *m_kind.header;
    if (header.active()) {
        header.cancelRange();
        // The entry window stays on the document it showed.
        if (!m_startDocument.isEmpty())
            header.findKey({m_startDocument});
    }
}

void OlderDocumentPrintDialog::closeData()
{
    taParty.close();
    // Closes in reverse opening order.
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        (*it)->close();
    m_opened.clear();
}

} // namespace documents
