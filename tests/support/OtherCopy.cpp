/*
 * Runs a second copy of the program as a child process and gives the parent its two hooks.
 * runOtherCopy sets the copy's user and re-save mode, builds an OtherCopy on the data folder and
 * says READY. It then reads one command per line, runs it and says its answer, until an empty line
 * or quit. OtherCopy owns its own data module, wired to Ports, which answers every question Yes
 * and keeps the key of the last box shown so that a refusal can report it. Before each command the
 * idle datasets are refreshed to see what other copies saved, and any failure abandons all edits
 * and change logs so that the next command starts clean.
 */
#include "tests/support/OtherCopy.h"

#include "admin/Invariants.h"
#include "data/DataModulePorts.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DatabaseError.h"
#include "platform/sys/Clock.h"
#include "tests/support/RandomDocuments.h"

#include <QScopeGuard>
#include <QStringList>

namespace testsupport {

namespace {

using Party = TdmMasterData::Party;

// The windows' side of the data module: a box is remembered for the answer, a question is answered Yes.
struct Ports : MessagePort, MasterWindowPort {
    // Only the key is kept; it becomes the text after REFUSED when a save aborts.
    void show(Kind, const QString& key, const QString&) override { shown = key; }
    bool ask(Kind, const QString&, const QString&) override { return true; }
    QString text(const QString& key) override { return key; }
    // The party giveOpening has set, reported as the code the party window shows.
    QString codeText() const override { return partyCode; }

    QString shown, partyCode;
};

class OtherCopy {
public:
    explicit OtherCopy(const QString& dataFolder)
    {
        dm.connectDataFolder(dataFolder);
        dm.messages = &ports;
        dm.masterWindow = &ports;
        // The same dataset can come from more than one set or list; the active check below opens
        // each of them once.
        for (TdmMasterData::Document d : {TdmMasterData::Document::ArPay, TdmMasterData::Document::ApPay,
                                          TdmMasterData::Document::Invoice, TdmMasterData::Document::Purchase})
            for (db::DataSet* ds : dm.applySet(d))
                tables.push_back(ds);
        for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&dm.taCompany, &dm.taCurrency, &dm.taClient, &dm.taVendor,
                                                                   &dm.taClientOpening, &dm.taVendorOpening,
                                                                   &dm.taClientOpeningUnpaid, &dm.taVendorOpeningUnpaid,
                                                                   &dm.ClientSearch, &dm.VendorSearch, &dm.taStock,
                                                                   &dm.StockSearch, &dm.taTax, &dm.taTerms})
            tables.push_back(ds);
        for (db::DataSet* ds : tables)
            if (!ds->active())
                ds->open();
    }

    // What the command did, or why it was refused.
    QString run(const QStringList& words)
    {
        // Datasets in edit or with unapplied changes are left as they are.
        for (db::DataSet* ds : tables)
            if (ds->state() == db::State::Browse && !ds->updatesPending())
                ds->refresh();
        ports.shown.clear();
        try {
            if (words.size() == 4 && (words[0] == u"receipt" || words[0] == u"payment"))
                pay(words[0] == u"receipt", words[1], words[2], words[3].toDouble());
            else if (words.size() == 4 && words[0] == u"move")
                move(words[1] == u"customer", words[2], words[3]);
            else if (words.size() == 5 && words[0] == u"opening")
                giveOpening(words[1] == u"customer", words[2], words[3], words[4].toDouble());
            else
                return QStringLiteral("UNKNOWN ") + words.join(QLatin1Char(' '));
            return QStringLiteral("SAVED");
        } catch (const db::Abort&) {
            // shown was cleared above, so an abort that showed no box answers "REFUSED " alone.
            abandon();
            return QStringLiteral("REFUSED ") + ports.shown;
        } catch (const std::exception& e) {
            abandon();
            return QStringLiteral("REFUSED ") + QString::fromLocal8Bit(e.what());
        }
    }

private:
    void pay(bool customer, const QString& party, const QString& invoice, double amount)
    {
        db::Table& h = customer ? dm.taArPay : dm.taApPay;
        db::Table& line = customer ? dm.taARPayItem : dm.taApPayItem;
        h.append();
        // This copy's payment numbers run OC0001, OC0002 and so on, and a refused save still uses
        // up its number.
        h.field(u"JnlNo").setString(QStringLiteral("OC%1").arg(++payments, 4, 10, QLatin1Char('0')));
        h.field(u"JnlDate").setDate(sys::today());
        h.field(u"CurCode").setString(QStringLiteral("HKD"));
        h.field(customer ? u"ClientCode" : u"VendorCode").setString(party);
        line.append();
        // An invoice not among the open items leaves the line with only its number, zero discounts
        // and rate 1.
        chooseOpenItem(line, customer ? dm.taArUnpaid : dm.taApUnpaid, invoice);
        line.field(u"Pay").setFloat(amount);
        // The line goes into the new header before the header itself is posted.
        line.post();
        h.post();
    }

    // As the invoice window saves an edit of the invoice's (vendor invoice's) customer (vendor), under its lock.
    void move(bool customer, const QString& invoice, const QString& party)
    {
        db::Table& h = customer ? dm.taInvoice : dm.taPurchase;
        if (!h.findKey({invoice}))
            throw std::runtime_error("no such invoice");
        h.holdRecordLock();
        // The lock is released when the function leaves, also when the edit or post throws.
        const auto release = qScopeGuard([&] { h.releaseRecordLock(); });
        h.edit();
        h.field(customer ? u"ClientCode" : u"VendorCode").setString(party);
        h.post();
    }

    // As the party window saves an opening typed into its dialog: the party's opening balance follows.
    void giveOpening(bool customer, const QString& party, const QString& number, double amount)
    {
        const Party side = customer ? Party::Client : Party::Vendor;
        db::Table& partyRow = customer ? dm.taClient : dm.taVendor;
        db::Table& openings = customer ? dm.taClientOpening : dm.taVendorOpening;
        if (!partyRow.findKey({party}))
            throw std::runtime_error("no such party");
        // Set before the edit so that the module reads this party through codeText while saving.
        ports.partyCode = party;
        partyRow.edit();
        openings.append();
        openings.field(u"InvoiceNo").setString(number);
        openings.field(u"InvoiceDate").setDate(sys::today());
        openings.field(u"CurCode").setString(QStringLiteral("HKD"));
        openings.field(u"CurRate").setFloat(1);
        openings.field(u"ForeignItemTotal").setFloat(amount);
        openings.post();
        // Summed after the new opening is posted, so the balance includes it.
        partyRow.field(u"OpeningBal").setFloat(dm.openingBalanceOf(side, party).toDouble());
        // The party row is posted inside CommitOpeningBalances, which takes the post as a
        // callback.
        dm.CommitOpeningBalances(side, [&] { partyRow.post(); });
    }

    // As a window leaves refused work: everything in edit cancelled, every change log discarded.
    void abandon()
    {
        // Edits are cancelled first, then the change logs of the four documents and the opening
        // logs of both sides are discarded.
        for (db::DataSet* ds : tables)
            if (ds->isEditing())
                ds->cancel();
        for (TdmMasterData::Document d : {TdmMasterData::Document::ArPay, TdmMasterData::Document::ApPay,
                                          TdmMasterData::Document::Invoice, TdmMasterData::Document::Purchase})
            dm.discardDocument(d);
        dm.DiscardOpeningBalances(Party::Client);
        dm.DiscardOpeningBalances(Party::Vendor);
    }

    TdmMasterData dm;
    Ports ports;
    std::vector<db::DataSet*> tables;
    int payments = 0;
};

}  // namespace

std::unique_ptr<ChildProcess> startOtherCopy(const QString& dataFolder)
{
    auto other = std::make_unique<ChildProcess>(QStringList{otherCopyRole, dataFolder});
    // Anything other than READY as the first line, including an empty one, stops the test with
    // what was read.
    if (const QString first = other->readLine(); first != u"READY")
        throw std::runtime_error(("the other copy did not start: " + first).toStdString());
    return other;
}

QStringList invariantFindings(db::Database& database)
{
    QStringList out;
    for (const invariants::Finding& f : invariants::check(database, PeriodCount))
        out << f.text();
    return out;
}

int runOtherCopy(const QString& dataFolder)
{
    CurrentUserID = QStringLiteral("OTHER");
    ResaveMode = false;
    OtherCopy copy(dataFolder);
    say(QStringLiteral("READY"));
    for (;;) {
        const QString command = hear();
        // Either an empty command or quit ends the copy with exit code 0.
        if (command.isEmpty() || command == u"quit")
            return 0;
        // SkipEmptyParts keeps repeated spaces from shifting the words.
        say(copy.run(command.split(QLatin1Char(' '), Qt::SkipEmptyParts)));
    }
}

}  // namespace testsupport
