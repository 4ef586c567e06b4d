/*
 * Records each document operation in an append-only log and checks a database against it after a
 * crash. AckLogWriter writes one space-separated line per event: an intent before the operation,
 * then an ack or a refusal. readLog parses only complete lines from a byte offset and moves the
 * offset past them. Expectations folds the entries into promised states per document, with at most
 * one unfinished intent pending. settle compares the actual states with those promises, excuses a
 * pending intent that did land, and clears the pending intent.
 */
#include "tests/reliability/AckLog.h"

#include "tests/reliability/DocumentStates.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace reliability {

AckLogWriter::AckLogWriter(const QString& path) : file_(path)
{
    // The file is opened for append and unbuffered, so each line reaches the file in a single
    // write. Failing to open throws instead of running a test with no log.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw std::runtime_error(("cannot append to " + path).toStdString());
}

void AckLogWriter::intent(int step, const QString& kind, const QString& op, const QString& number, const QString& state)
{
    write("intent", step, kind, op, number, state);
}

void AckLogWriter::ack(int step, const QString& kind, const QString& op, const QString& number, const QString& state)
{
    write("ack", step, kind, op, number, state);
}

void AckLogWriter::refused(int step, const QString& kind, const QString& op, const QString& number, const QString& state)
{
    write("refused", step, kind, op, number, state);
}

void AckLogWriter::write(const char* tag, int step, const QString& kind, const QString& op, const QString& number,
                         const QString& state)
{
    // One write per line: a kill leaves whole lines and at most one cut short at the end.
    const QByteArray line = QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                                .arg(QLatin1String(tag)).arg(step).arg(kind, op, number, state).toUtf8();
    // A short write or a failed flush throws, because an event missing from the log would later
    // read as a broken promise.
    if (file_.write(line) != line.size() || !file_.flush())
        throw std::runtime_error("the acknowledgement log cannot be written");
}

// Returns nothing and leaves the offset unchanged when the file cannot be opened or the offset
// cannot be reached.
std::vector<LogEntry> readLog(const QString& path, qint64& offset)
{
    std::vector<LogEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return entries;
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    // Only text that ends in a newline is parsed. A tail cut short by a kill stays unread until a
    // later call finds it finished.
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const QStringList f = QString::fromUtf8(bytes.mid(start, end - start)).split(QLatin1Char(' '));
        // Fields are split on single spaces, so a kind, number or state that contains a space
        // produces more than six fields and throws like any other bad line.
        if (f.size() != 6 || (f[0] != QLatin1String("intent") && f[0] != QLatin1String("ack") && f[0] != QLatin1String("refused")))
            throw std::runtime_error(("malformed acknowledgement line: " + f.join(QLatin1Char(' '))).toStdString());
        entries.push_back({f[0] == QLatin1String("ack"), f[0] == QLatin1String("refused"), f[1].toInt(), f[2], f[3], f[4], f[5]});
    }
    // The offset advances only past the last newline. For example, at offset 0 with 40 bytes and
    // the last newline at byte 29, the offset becomes 30 and the last 10 bytes are read again next
    // time.
    offset += start;
    return entries;
}

// A refusal drops the pending intent. A new intent replaces it, so only the latest one is kept. An
// ack counts, clears the pending intent and makes its state the promise for that document's key.
void Expectations::take(const std::vector<LogEntry>& entries)
{
    for (const LogEntry& e : entries) {
        if (e.refused) {
            pending_.reset();
            continue;
        }
        if (!e.ack) {
            pending_ = e;
            continue;
        }
        ++acks_;
        pending_.reset();
        known_[documentKey(e.kind, e.number)] = e.state;
    }
}

// Every key that is either promised or present is checked, and a key missing on either side counts
// as absentState.
QStringList Expectations::settle(const std::map<QString, QString>& actual)
{
    QStringList problems;
    const QString pendingKey = pending_ ? documentKey(pending_->kind, pending_->number) : QString();
    QSet<QString> keys;
    for (const auto& [key, state] : known_)
        keys.insert(key);
    for (const auto& [key, state] : actual)
        keys.insert(key);
    for (const QString& key : keys) {
        const auto a = actual.find(key);
        const QString now = a == actual.end() ? absentState : a->second;
        const auto k = known_.find(key);
        const QString promised = k == known_.end() ? absentState : k->second;
        if (now == promised)
            continue;
        // A mismatch is excused only on the pending document, and only when it already holds the
        // state the unfinished intent was heading for.
        if (pending_ && pendingKey == key && now == pending_->state)
            continue;
        problems << QStringLiteral("document %1 is %2, acknowledged as %3%4")
                        .arg(key, now, promised,
                             pending_ && pendingKey == key ? QStringLiteral(" (or %1 unfinished)").arg(pending_->state)
                                                                    : QString());
    }
    // If nothing is wrong and the pending intent did land, its state becomes the promise. The
    // pending intent is cleared either way.
    if (pending_ && problems.isEmpty()) {
        const auto a = actual.find(pendingKey);
        const QString now = a == actual.end() ? absentState : a->second;
        if (now == pending_->state)
            known_[pendingKey] = now;
    }
    pending_.reset();
    return problems;
}

}  // namespace reliability
