// The posting driver's promises, one line each, appended and flushed before and after every save:
//   intent <step> <kind> <op> <number> <state>     the save is about to start
//   ack    <step> <kind> <op> <number> <state>     the save is done and reported as done
//   refused <step> <kind> <op> <number> <state>    the save was refused whole: nothing of it is there
// <state> is what the document looks like in the tables afterwards ("-" for absent, after a delete),
// in the form DocumentStates.h gives, so the parent can compare it with what it reads back after a kill.
#pragma once

#include <QFile>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace reliability {

inline const QString absentState = QStringLiteral("-");

struct LogEntry {
    bool ack = false;   // false: intent, or refused
    bool refused = false;
    int step = 0;
    QString kind, op, number, state;
};

class AckLogWriter {
public:
    explicit AckLogWriter(const QString& path);
    void intent(int step, const QString& kind, const QString& op, const QString& number, const QString& state);
    void ack(int step, const QString& kind, const QString& op, const QString& number, const QString& state);
    void refused(int step, const QString& kind, const QString& op, const QString& number, const QString& state);

private:
    void write(const char* tag, int step, const QString& kind, const QString& op, const QString& number,
               const QString& state);
    QFile file_;
};

// The entries written since `offset` (a byte position, moved past what was read). A line cut short by a
// kill is not an entry and stays unread.
std::vector<LogEntry> readLog(const QString& path, qint64& offset);

// What the parent knows of every document: the state of its last acknowledged save, and the one save
// that may have been under way when the driver died. After each kill, every document must be in its
// acknowledged state, or in the state of that unfinished save.
class Expectations {
public:
    void take(const std::vector<LogEntry>& entries);
    // Compares with the documents the tables hold (documentKey -> state, DocumentStates.h) and returns
    // what disagrees; then the unfinished save is settled: taken as done when the tables show it,
    // dropped otherwise.
    QStringList settle(const std::map<QString, QString>& actual);
    const LogEntry* unfinished() const { return pending_ ? &*pending_ : nullptr; }
    int acknowledged() const { return acks_; }

private:
    std::map<QString, QString> known_;   // documentKey -> state of its last acknowledged save
    std::optional<LogEntry> pending_;
    int acks_ = 0;
};

}  // namespace reliability
