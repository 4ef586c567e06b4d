#include "admin/Wipe.h"

#include "data/dmMData.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/MessageService.h"

#include <QVariantMap>

namespace {

// Names as the catalogue holds them; the engine compares them without regard to case.
const QStringList emptiedByEmptying{
    QStringLiteral("invoice"),  QStringLiteral("invitem"),  QStringLiteral("purchase"), QStringLiteral("PurItem"),
    QStringLiteral("stockjnl"), QStringLiteral("stockadj"), QStringLiteral("ARJNL"),    QStringLiteral("ApJnl"),
    QStringLiteral("lastpric"), QStringLiteral("VLastPri"), QStringLiteral("DN"),       QStringLiteral("DNItem"),
    QStringLiteral("SR"),       QStringLiteral("SRItem"),   QStringLiteral("VR"),       QStringLiteral("VRItem"),
};

const QStringList emptiedByClearing{
    QStringLiteral("invoice"),  QStringLiteral("invitem"),  QStringLiteral("purchase"), QStringLiteral("PurItem"),
    QStringLiteral("stockjnl"), QStringLiteral("Arunpay"),  QStringLiteral("ApUnpay"),  QStringLiteral("stockadj"),
    QStringLiteral("ARJNL"),    QStringLiteral("ApJnl"),    QStringLiteral("ARPAID"),   QStringLiteral("ApPaid"),
    QStringLiteral("aropen"),   QStringLiteral("ApOpen"),   QStringLiteral("lastpric"), QStringLiteral("VLastPri"),
    QStringLiteral("SR"),       QStringLiteral("SRItem"),   QStringLiteral("VR"),       QStringLiteral("VRItem"),
    QStringLiteral("DN"),       QStringLiteral("DNItem"),   QStringLiteral("client"),   QStringLiteral("vendor"),
    QStringLiteral("stock"),    QStringLiteral("Staff"),    QStringLiteral("pmethods"), QStringLiteral("systemno"),
    QStringLiteral("company"),  QStringLiteral("terms"),    QStringLiteral("tax"),      QStringLiteral("currency"),
};

// The emptying's statements in their order: three ledger tables, the balance rows, the open items but
// the openings, the allocations, then the orders and the two voucher files.
const QStringList namedByEmptying{
    QStringLiteral("JNL"),     QStringLiteral("GL"),      QStringLiteral("GLITEM"), QStringLiteral("ACBAL"),
    QStringLiteral("Arunpay"), QStringLiteral("ApUnpay"), QStringLiteral("ARPAID"), QStringLiteral("ApPaid"),
    QStringLiteral("po"),      QStringLiteral("poitem"),  QStringLiteral("SO"),     QStringLiteral("soitem"),
    QStringLiteral("EV"),      QStringLiteral("EVItem"),  QStringLiteral("IV"),     QStringLiteral("IVItem"),
};

const QStringList namedByClearing{
    QStringLiteral("GL"),     QStringLiteral("GLITEM"), QStringLiteral("ACBAL"), QStringLiteral("acchart"),
    QStringLiteral("PERIOD"), QStringLiteral("JNL"),    QStringLiteral("User"),  QStringLiteral("Right"),
    QStringLiteral("SO"),     QStringLiteral("soitem"), QStringLiteral("po"),    QStringLiteral("poitem"),
    QStringLiteral("Class"),  QStringLiteral("EV"),     QStringLiteral("EVItem"), QStringLiteral("IV"),
    QStringLiteral("IVItem"),
};

const QString openingPeriod = QStringLiteral("00");
const QString openingType = QStringLiteral("Opening");

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void deleteAll(db::Database& database, const QString& table)
{
    database.execute(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
}

// Every open item of `table` but the openings.
void deleteAllButOpenings(db::Database& database, const QString& table)
{
    database.execute(QStringLiteral("DELETE FROM %1 WHERE \"Type\" IS NULL OR \"Type\" <> :Type").arg(quoted(table)),
                     {{QStringLiteral("Type"), openingType}});
}

// An opening open item's paid amounts as its opening row has them: the receipts or payments allocated
// to it since have just been deleted.
void restoreOpeningPaid(db::Database& database, const QString& openItems, const QString& openings)
{
    const QString row = QStringLiteral("FROM %1 o WHERE o.\"InvoiceNo\" = %2.\"InvoiceNo\"").arg(quoted(openings), quoted(openItems));
    database.execute(QStringLiteral("UPDATE %1 SET \"Paid\" = (SELECT COALESCE(o.\"Paid\", 0) %2), "
                                    "\"ForPaid\" = (SELECT COALESCE(o.\"ForPaid\", 0) %2) "
                                    "WHERE \"Type\" = :Type AND EXISTS (SELECT 1 %2)")
                         .arg(quoted(openItems), row),
                     {{QStringLiteral("Type"), openingType}});
}

}  // namespace

QStringList Wipe::emptiedTables(Kind kind)
{
    return kind == Kind::EmptyTransactions ? emptiedByEmptying : emptiedByClearing;
}

QStringList Wipe::statementTables(Kind kind)
{
    return kind == Kind::EmptyTransactions ? namedByEmptying : namedByClearing;
}

bool Wipe::confirm()
{
    const bool emptying = kind_ == Kind::EmptyTransactions;
    ui::MessageService& boxes = ui::messages();
    if (!boxes.ask(ui::MessageKind::Warning, emptying ? LANG_KEY("ClearAllTransation") : LANG_KEY("ClearAllData")))
        return false;
    return boxes.ask(ui::MessageKind::Warning, emptying ? LANG_KEY("ClearAllTransation2") : LANG_KEY("ClearAllData2"));
}

bool Wipe::run()
{
    try {
        wipe();
        if (openAccountStart)
            setUpPeriods();
    } catch (const db::DatabaseError& error) {
        ui::messages().showFixed(ui::MessageKind::Plain, error.message());
        return false;
    } catch (const db::Abort&) {
        return false;
    }
    return true;
}

void Wipe::wipe()
{
    db::Database& database = dm_.dsOndrel;
    db::Transaction transaction(database);
    for (const QString& table : emptiedTables(kind_))
        database.emptyTable(table);
    if (kind_ == Kind::EmptyTransactions)
        emptyTransactions();
    else
        clearData();
    transaction.commit();
}

void Wipe::emptyTransactions()
{
    db::Database& database = dm_.dsOndrel;
    for (const QString& table : namedByEmptying) {
        if (table == QLatin1String("ACBAL")) {
            // Period "00" keeps the opening balances; every later period loses its movements.
            database.execute(QStringLiteral("UPDATE \"ACBAL\" SET \"CurrentBal\" = 0 "
                                            "WHERE \"Period\" IS NULL OR \"Period\" <> :Period"),
                             {{QStringLiteral("Period"), openingPeriod}});
        } else if (table == QLatin1String("Arunpay") || table == QLatin1String("ApUnpay")) {
            deleteAllButOpenings(database, table);
        } else {
            deleteAll(database, table);
        }
    }
    keepOpeningsConsistent();
    dm_.ResetClientBalances();
    dm_.ResetVendorBalances();
    dm_.ResetStockOnHand();
}

void Wipe::keepOpeningsConsistent()
{
    db::Database& database = dm_.dsOndrel;
    const QVariantMap opening{{QStringLiteral("Period"), openingPeriod}};
    // Without a journal an account's balance is its opening, b: the YTD balance of its row "00", or the
    // chart's Opening when it has no such row. Every later period runs at b, and so does the chart.
    const QString openingOf = QStringLiteral(
        "(SELECT o.\"YTDBal\" FROM \"ACBAL\" o WHERE o.\"AccountCode\" = %1.\"AccountCode\" AND o.\"Period\" = :Period)");
    database.execute(QStringLiteral("UPDATE \"ACBAL\" SET \"YTDBal\" = COALESCE(%1, (SELECT c.\"Opening\" FROM \"acchart\" c "
                                    "WHERE c.\"AccountCode\" = \"ACBAL\".\"AccountCode\"), 0) "
                                    "WHERE \"Period\" IS NULL OR \"Period\" <> :Period")
                         .arg(openingOf.arg(quoted(QStringLiteral("ACBAL")))),
                     opening);
    database.execute(QStringLiteral("UPDATE \"acchart\" SET \"CurrentBal\" = COALESCE(%1, \"Opening\", 0)")
                         .arg(openingOf.arg(quoted(QStringLiteral("acchart")))),
                     opening);
    restoreOpeningPaid(database, QStringLiteral("Arunpay"), QStringLiteral("aropen"));
    restoreOpeningPaid(database, QStringLiteral("ApUnpay"), QStringLiteral("ApOpen"));
    // The deleted orders take their quantities with them; straight to the table, so that no change event
    // of the openings moves anything else.
    database.execute(QStringLiteral("UPDATE \"stock\" SET \"StockOnOrder\" = COALESCE(\"SOOpening\", 0), "
                                    "\"StockOnPurchase\" = COALESCE(\"POOpening\", 0)"));
}

void Wipe::clearData()
{
    db::Database& database = dm_.dsOndrel;
    for (const QString& table : namedByClearing)
        deleteAll(database, table);
}

void Wipe::setUpPeriods()
{
    db::Table& company = dm_.taCompany;
    struct Close {
        db::Table& table;
        ~Close()
        {
            try {
                if (table.isEditing())
                    table.cancel();
                table.close();
            } catch (...) {
                // Closing a table that failed to open has nothing to give back.
            }
        }
    } close{company};
    company.open();
    company.first();
    // On the empty company table of a clearing this starts the new row.
    company.edit();
    openAccountStart();
}
