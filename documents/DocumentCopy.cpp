/*
 * Copies a chosen source document into a header being added. copyDocument refuses any other state
 * with a message and db::Abort, opens the source's window-local tables, lets the clerk pick a
 * source in a lookup dialog, then asks to confirm using the source's number. It copies the header
 * fields, then appends, fills and posts each accepted source line. It closes the local tables only
 * after a confirmed copy. LocalCopySource::make builds such a source once from localTable: headers
 * with a computed balance, and their lines as a detail.
 */
#include "documents/DocumentCopy.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/lang/Translator.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QValidator>

namespace documents {

namespace {

// The search text of a lookup dialog typed in capitals.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The text is upper-cased in place and always accepted, so the validator never rejects
        // typing.
        input = input.toUpper();
        return Acceptable;
    }
};

void copyFields(db::DataSet& to, const db::DataSet& from, const CopiedFields& fields)
{
    // Fields are set in list order, so a later field's rules see the earlier ones already set.
    for (const CopiedField& f : fields)
        to.field(f.to).setValue(from.field(f.from).value());
}

bool chosen(QWidget* window, const CopySource& source)
{
    ui::LookupDialog dialog(source.documents, ui::parseColumnList(lang::text(source.columns)), window);
    dialog.setObjectName(source.dialogName);
    dialog.setPointSize(10);
    if (source.upperCaseSearch)
        dialog.edSearch->setValidator(new UpperCase(dialog.edSearch));
    return dialog.execute();
}

}  // namespace

double copiedForeignUnitPrice(double localPrice, double foreignPrice, double sourceRate, double rate)
{
    // Example: local price 100 at source rate 2 and new rate 4 gives 25. With equal rates, or a
    // new rate of 0, the source's foreign price is kept, so there is never a division by zero.
    return sourceRate != rate && rate != 0 ? localPrice / rate : foreignPrice;
}

bool copyDocument(QWidget* window, db::DataSet& header, db::DataSet& lines, const CopySource& source)
{
    if (header.state() != db::State::Insert) {
        ui::messages().error(LANG_KEY("CantCopy"));
        throw db::Abort();
    }
    // These are opened before the dialog because it browses them.
    for (db::DataSet* table : source.ownTables)
        table->open();
    if (!chosen(window, source))
        return false;   // the sources stay open for the next copy
    const db::DataSet& document = *source.documents->dataSet();
    // Answering No also returns before anything is written, and the local tables stay open.
    if (!ui::messages().ask(ui::MessageKind::Information, source.question, document.field(source.numberField).asString()))
        return false;

    copyFields(header, document, source.headerFields);
    // This is read after the header fields are copied, so a copied CurRate is the rate used for
    // the lines.
    const double rate = header.field(u"CurRate").asFloat();
    const double sourceRate = document.field(u"CurRate").asFloat();
    db::DataSet& from = *source.lines;
    for (from.first(); !from.eof(); from.next()) {
        if (source.takesLine && !source.takesLine(from))
            continue;
        lines.append();
        copyFields(lines, from, source.lineFields);
        if (source.fillLine)
            source.fillLine(lines, from);
        // This is set after copyFields and fillLine, so it overrides any foreign price either of
        // them wrote.
        lines.field(u"ForUnitPrice")
            .setFloat(copiedForeignUnitPrice(from.field(u"UnitPrice").asFloat(), from.field(u"ForUnitPrice").asFloat(),
                                             sourceRate, rate));
        lines.post();
    }
    // Tables are closed in the reverse of their opening order.
    for (auto it = source.ownTables.rbegin(); it != source.ownTables.rend(); ++it)
        (*it)->close();
    return true;
}

std::unique_ptr<db::Table> localTable(TdmMasterData& dm, const QString& name, const QString& fileName,
                                      const QString& indexFields)
{
    auto table = std::make_unique<db::Table>(name);
    table->setDatabase(&dm.dsOndrel);
    table->setTableName(fileName);
    dm.declareFields(*table, fileName);
    table->setIndexFields(indexFields);
    return table;
}

void LocalCopySource::make(TdmMasterData& dm, const QString& table, const QString& file, const QString& key,
                           const QString& linesTable, const QString& linesFile, const QString& linesIndex)
{
    // A second call leaves the existing tables as they are.
    if (documents)
        return;
    documents = localTable(dm, table, file, key);
    documents->onCalcFields = [](db::DataSet& ds) {
        const auto amount = [&ds](const char16_t* name) { return ds.field(name).asFloat(); };
        ds.field(u"Balance").setFloat(data::salesHeaderFigures({amount(u"ForeignItemTotal"), amount(u"DiscountAmount"),
                                                                amount(u"DiscountAmount2"), amount(u"Deposit")})
                                          .balance);
    };
    source = std::make_unique<db::DataSource>(documents.get());
    lines = localTable(dm, linesTable, linesFile, linesIndex);
    // This needs `source`, which must exist first. The lines follow the current header row on
    // `key`.
    lines->setMaster(source.get(), key);
}

}  // namespace documents
