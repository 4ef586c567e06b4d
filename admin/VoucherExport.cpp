/*
 * Turns one day's documents into zero-sum voucher lines and writes them to a fixed-width text
 * file. The mapping of eight kinds of amount to main, department and sub codes lives in a single
 * table row, which readMapping and saveMapping access by the field names in kindNames. exportDay
 * first refuses a mapping whose kinds would share a main account within one voucher. It then
 * collects the lines, stores them in toacjnl in one transaction, reads them back in key order and
 * writes each one as an 85-byte record plus CR LF through QSaveFile, reporting progress per
 * record.
 */
#include "admin/VoucherExport.h"

#include "data/DataUpgrade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/money/Cents.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace voucher_export {

namespace {

const QString mappingTable = QStringLiteral("Qarv");
const QString linesTable = QStringLiteral("toacjnl");

struct KindNames {
    const char* main;
    const char* dept;
    const char* sub;
    const char* defaultMain;
};

// Indexed by size_t(Kind), so the entries follow the enum's order; the last column is the main
// account a new mapping starts with.
constexpr KindNames kindNames[kindCount] = {
    {"SalesMain", "SalesDept", "SalesSub", "4101"},
    {"ARMain", "ArDept", "ArSub", "1101"},
    {"DepositMain", "DepositDept", "DepositSub", "1001"},
    {"DiscountMain", "DiscountDept", "DiscountSub", "4103"},
    {"PurMain", "PurDept", "PurSub", "5101"},
    {"ApMain", "ApDept", "ApSub", "2101"},
    {"PurDiscMain", "PurDiscDept", "PurDiscSub", "5103"},
    {"PaymentMain", "PaymentDept", "PaymentSub", "1001"},
};

// The kinds that can meet in one voucher: a sales invoice, a vendor invoice, a receipt, a payment.
const std::vector<std::vector<Kind>> voucherKinds = {
    {Kind::Sales, Kind::Deposit, Kind::Discount, Kind::Ar},
    {Kind::Purchase, Kind::Payment, Kind::PurchaseDiscount, Kind::Ap},
    {Kind::Deposit, Kind::Ar},
    {Kind::Payment, Kind::Ap},
};

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// The reading program takes the file byte by byte: a CR or LF would start a new record and a
// multi-byte character would shift every column after it.
QByteArray fixedText(const QString& text, int width)
{
    QByteArray out;
    out.reserve(width);
    for (const QChar c : text) {
        // Text longer than the field is cut: a 25-character voucher number keeps its first 20.
        if (out.size() == width)
            break;
        const char16_t u = c.unicode();
        out += u < 0x20 || u == 0x7f ? ' ' : u > 0x7e ? '?' : char(u);
    }
    // Shorter text is padded on the right with spaces; leftJustified does not cut, since the loop
    // has already done that.
    return out.leftJustified(width, ' ');
}

}  // namespace

std::array<QString, 3> accountFields(Kind kind)
{
    const KindNames& n = kindNames[size_t(kind)];
    return {QString::fromLatin1(n.main), QString::fromLatin1(n.dept), QString::fromLatin1(n.sub)};
}

Mapping defaultMapping()
{
    Mapping m;
    for (int k = 0; k < kindCount; ++k)
        m.accounts[k] = {QString::fromLatin1(kindNames[k].defaultMain), QStringLiteral("00"), QStringLiteral("0000")};
    return m;
}

void ensureTables(db::Database& database, const QString& definitionFile)
{
    if (database.tableExists(mappingTable) && database.tableExists(linesTable))
        return;
    data::addMissingScriptParts(database, definitionFile, nullptr);
}

bool readMapping(db::Database& database, Mapping& mapping)
{
    db::Query q;
    q.setDatabase(&database);
    // Only the first row in Co order is read; any further rows play no part.
    q.setSql(QStringLiteral("SELECT * FROM \"Qarv\" ORDER BY \"Co\""));
    q.open();
    const bool found = !q.eof();
    if (found)
        for (int k = 0; k < kindCount; ++k) {
            const std::array<QString, 3> f = accountFields(Kind(k));
            mapping.accounts[k] = {q.field(f[0]).asString(), q.field(f[1]).asString(), q.field(f[2]).asString()};
        }
    q.close();
    return found;
}

void saveMapping(db::Database& database, const Mapping& mapping)
{
    // Eight kinds times three fields give 24 names, parameters and assignments, each parameter
    // named like its field.
    QStringList names, assignments, params;
    QVariantMap values;
    for (int k = 0; k < kindCount; ++k) {
        const std::array<QString, 3> f = accountFields(Kind(k));
        const Account& a = mapping.accounts[k];
        const QString parts[3] = {a.main, a.dept, a.sub};
        for (int i = 0; i < 3; ++i) {
            names << quoted(f[i]);
            params << u':' + f[i];
            assignments << quoted(f[i]) + QStringLiteral(" = :") + f[i];
            values.insert(f[i], parts[i]);
        }
    }
    Mapping stored;
    // The one row is updated whatever its key: a row saved without one must still keep its codes.
    if (readMapping(database, stored))
        database.execute(QStringLiteral("UPDATE \"Qarv\" SET ") + assignments.join(u", "), values);
    else
        database.execute(QStringLiteral("INSERT INTO \"Qarv\" (%1) VALUES (%2)").arg(names.join(u", "), params.join(u", ")),
                         values);
}

std::vector<Conflict> conflicts(const Mapping& mapping)
{
    std::vector<Conflict> found;
    // Within each voucher group every pair of kinds is compared on the main code only. The default
    // mapping shows this: Deposit and Payment start with the same main code but never share a
    // group, so they make no conflict.
    for (const std::vector<Kind>& kinds : voucherKinds)
        for (size_t i = 0; i < kinds.size(); ++i)
            for (size_t j = i + 1; j < kinds.size(); ++j) {
                const QString main = mapping[kinds[i]].main;
                // Deposit with Ar, and Payment with Ap, each occur in two groups; this check lists
                // such a pair once, from the first group that finds it.
                const bool known = std::any_of(found.begin(), found.end(), [&](const Conflict& c) {
                    return c.first == kinds[i] && c.second == kinds[j];
                });
                if (!known && main == mapping[kinds[j]].main)
                    found.push_back({kinds[i], kinds[j], main});
            }
    return found;
}

Lines collectLines(db::Database& database, const Mapping& mapping, QDate day)
{
    Lines out;
    auto add = [&](const QString& voucher, QDate date, const QString& description, Kind kind, double amount) {
        // A zero amount makes no line: a sales invoice without deposit or discount gives just its
        // Sales and Ar lines.
        if (amount != 0)
            out.lines.push_back({voucher, date, mapping[kind], description, amount});
    };
    // Every row any of the four queries returns counts as a document, including a journal row
    // later skipped for a zero total.
    auto run = [&](const QString& sql, const std::function<void(db::Query&)>& each) {
        db::Query q;
        q.setDatabase(&database);
        q.setSql(sql);
        q.setParam(QStringLiteral("InvDate"), day);
        q.open();
        for (; !q.eof(); q.next()) {
            ++out.documents;
            each(q);
        }
        q.close();
    };

    // Deposit and discount are brought to cents before the balance is taken, so every voucher adds up
    // to 0.00 also at a foreign rate.
    struct Figures {
        double total, deposit, discount, balance;
    };
    auto figures = [](db::Query& q) {
        Figures f;
        f.total = money::cents(q.field(u"ItemTotal").asFloat());
        f.deposit = money::cents(q.field(u"Deposit").asFloat());
        f.discount = money::cents(q.field(u"TotalDiscount").asFloat());
        f.balance = money::cents(f.total - f.deposit - f.discount);
        return f;
    };
    // Deposit and discount are multiplied by the document's CurRate, or by 1 when it is empty,
    // while ItemTotal is taken as stored; null amounts count as 0.
    const QString documents = QStringLiteral(
        "SELECT \"InvoiceNo\", \"%1\" AS \"VoucherNo\", \"InvoiceDate\", "
        "COALESCE(\"Deposit\", 0) * COALESCE(\"CurRate\", 1) AS \"Deposit\", COALESCE(\"ItemTotal\", 0) AS \"ItemTotal\", "
        "(COALESCE(\"DiscountAmount\", 0) + COALESCE(\"DiscountAmount2\", 0)) * COALESCE(\"CurRate\", 1) AS \"TotalDiscount\" "
        "FROM \"%2\" WHERE \"InvoiceDate\" = :InvDate ORDER BY \"InvoiceNo\"");
    run(documents.arg(QStringLiteral("ARJnlNo"), QStringLiteral("invoice")), [&](db::Query& q) {
        const Figures f = figures(q);
        const QString voucher = q.field(u"VoucherNo").asString();
        const QDate date = q.field(u"InvoiceDate").asDate();
        const QString invoice = q.field(u"InvoiceNo").asString();
        // Sales are credited and the rest debited. Total 100.00, deposit 30.00 and discount 5.00
        // give Sales -100.00, Deposit 30.00, Discount 5.00 and Ar 65.00, which sum to zero.
        add(voucher, date, invoice, Kind::Sales, -f.total);
        add(voucher, date, invoice, Kind::Deposit, f.deposit);
        add(voucher, date, invoice, Kind::Discount, f.discount);
        add(voucher, date, invoice, Kind::Ar, f.balance);
    });
    run(documents.arg(QStringLiteral("APJnlNo"), QStringLiteral("purchase")), [&](db::Query& q) {
        const Figures f = figures(q);
        const QString voucher = q.field(u"VoucherNo").asString();
        const QDate date = q.field(u"InvoiceDate").asDate();
        const QString invoice = q.field(u"InvoiceNo").asString();
        // The mirror of a sales invoice: the purchase is debited, and payment, purchase discount
        // and Ap are credited.
        add(voucher, date, invoice, Kind::Purchase, f.total);
        add(voucher, date, invoice, Kind::Payment, -f.deposit);
        add(voucher, date, invoice, Kind::PurchaseDiscount, -f.discount);
        add(voucher, date, invoice, Kind::Ap, -f.balance);
    });
    const QString journal = QStringLiteral(
        "SELECT \"JnlNo\", \"BillNo\", \"JnlDate\", COALESCE(\"%1\", 0) AS \"Total\" FROM \"%2\" "
        "WHERE \"VoucherType\" = 'PM' AND \"JnlDate\" = :InvDate ORDER BY \"JnlNo\"");
    // `sign` sets the direction: a 50.00 receipt from ARJNL gives Deposit +50.00 and Ar -50.00,
    // and a 50.00 payment from ApJnl gives Payment -50.00 and Ap +50.00.
    auto payments = [&](const char* total, const char* table, Kind cash, Kind partner, double sign) {
        run(journal.arg(QLatin1StringView(total), QLatin1StringView(table)), [&](db::Query& q) {
            const double amount = money::cents(q.field(u"Total").asFloat());
            if (amount == 0)
                return;
            const QString voucher = q.field(u"JnlNo").asString();
            const QDate date = q.field(u"JnlDate").asDate();
            const QString bill = q.field(u"BillNo").asString();
            add(voucher, date, bill, cash, sign * amount);
            add(voucher, date, bill, partner, -sign * amount);
        });
    };
    payments("TotalCr", "ARJNL", Kind::Deposit, Kind::Ar, 1);
    payments("TotalDr", "ApJnl", Kind::Payment, Kind::Ap, -1);
    return out;
}

QByteArray record(const Line& line)
{
    // An invalid date gives a blank field; a valid one fills 8 of the 9 bytes, such as 03/05/24,
    // followed by a space.
    const QString date = line.voucherDate.isValid() ? line.voucherDate.toString(QStringLiteral("MM/dd/yy")) : QString();
    // Widths 20 + 9 + 5 + 3 + 5 + 27 + 16 make the 85 bytes of recordWidth. The amount has two
    // decimals, so -1234.5 is written as -1234.50 and padded to 16.
    QByteArray r = fixedText(line.voucherNo, 20) + fixedText(date, 9) + fixedText(line.account.main, 5)
                   + fixedText(line.account.dept, 3) + fixedText(line.account.sub, 5) + fixedText(line.description, 27)
                   + fixedText(QString::number(line.amount, 'f', 2), 16);
    return r + "\r\n";
}

QString fileName(QDate day) { return day.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".Txt"); }

QString exportFolder(const db::Database& database)
{
    return database.onServer() ? QDir::currentPath() : database.path();
}

Result exportDay(db::Database& database, const Mapping& mapping, QDate day, const QString& folder,
                 const Progress& progress)
{
    Result result;
    result.filePath = QDir(folder).filePath(fileName(day));
    result.conflicts = conflicts(mapping);
    // A conflicting mapping stops the run before toacjnl is touched.
    if (!result.conflicts.empty()) {
        result.outcome = Outcome::MappingConflict;
        return result;
    }
    const Lines collected = collectLines(database, mapping, day);

    // Emptied outside the transaction and before the NoData check, so a day without documents
    // still leaves toacjnl empty.
    database.emptyTable(linesTable);
    {
        db::Transaction transaction(database);
        const QString insert = QStringLiteral(
            "INSERT INTO \"toacjnl\" (\"VoucherNo\", \"VoucherDate\", \"MainAc\", \"DeptCode\", \"SubAc\", \"Description\", "
            "\"Amount\") VALUES (:v, :d, :m, :dc, :s, :t, :a)");
        for (const Line& l : collected.lines)
            database.execute(insert, {{"v", l.voucherNo}, {"d", l.voucherDate}, {"m", l.account.main},
                                      {"dc", l.account.dept}, {"s", l.account.sub}, {"t", l.description},
                                      {"a", l.amount}});
        transaction.commit();
    }
    // Only a day whose queries returned no rows is NoData; rows with nothing but zero amounts
    // still count, and they give an empty file with Completed.
    if (collected.documents == 0) {
        result.outcome = Outcome::NoData;
        return result;
    }

    db::Query q;
    q.setDatabase(&database);
    // The file follows this sort by voucher, date and main account, not the order in which the
    // lines were made.
    q.setSql(QStringLiteral("SELECT * FROM \"toacjnl\" ORDER BY \"VoucherNo\", \"VoucherDate\", \"MainAc\""));
    q.open();
    const int total = int(collected.lines.size());
    QSaveFile file(result.filePath);
    // A folder standing at the file's path fails before anything is opened.
    bool ok = !QFileInfo(result.filePath).isDir() && file.open(QIODevice::WriteOnly);
    int written = 0;
    for (; ok && !q.eof(); q.next()) {
        const Line l{q.field(u"VoucherNo").asString(), q.field(u"VoucherDate").asDate(),
                     {q.field(u"MainAc").asString(), q.field(u"DeptCode").asString(), q.field(u"SubAc").asString()},
                     q.field(u"Description").asString(), q.field(u"Amount").asFloat()};
        // Each record must be written whole, 85 bytes plus CR LF; a short write ends the loop with
        // ok false.
        ok = file.write(record(l)) == recordWidth + 2;
        // Progress is optional; it gets the count written so far against the collected line count.
        if (progress)
            progress(++written, total);
    }
    q.close();
    // cancelWriting drops the temporary file, so an earlier export of that day stays in place when
    // the writing or the commit fails.
    if (!ok || !file.commit()) {
        file.cancelWriting();
        result.outcome = Outcome::FileInvalid;
        return result;
    }
    result.outcome = Outcome::Completed;
    return result;
}

}  // namespace voucher_export
