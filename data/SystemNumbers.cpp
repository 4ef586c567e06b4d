/*
 * Takes and gives back document numbers on the one counter row. editCounters retries the edit
 * every 50 ms while another copy holds the lock, and giveBackCounter rolls a counter back only
 * when it still holds the successor, checked both before and under the lock.
 */
#include "data/SystemNumbers.h"

#include "data/CodeIncrement.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"

#include <QDeadlineTimer>
#include <QThread>

namespace data {

void editCounters(db::Table& numbers)
{
    QDeadlineTimer patience(1000);
    for (;;) {
        numbers.refresh();
        numbers.first();
        try {
            numbers.edit();
            return;
        } catch (const db::DatabaseError& e) {
            // A fault other than a lock is raised at once, and so is a lock still held after 1000
            // ms.
            if (e.code() != db::DatabaseError::RecordLocked || patience.hasExpired())
                throw;
        }
        QThread::msleep(50);
    }
}

void giveBackCounter(db::Table& numbers, const QString& counter, const QString& number)
{
    if (counter.isEmpty() || number.isEmpty())
        return;
    const QString next = IncrementCode(number, documentNumberLength);
    numbers.refresh();
    numbers.first();
    if (numbers.field(counter).asString() != next)
        return;
    editCounters(numbers);   // reads the counters again under the lock
    if (numbers.field(counter).asString() != next) {
        numbers.cancel();
        return;
    }
    numbers.field(counter).setString(number);
    numbers.post();
}

}  // namespace data
