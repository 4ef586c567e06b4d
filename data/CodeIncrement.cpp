/*
 * IncrementCode treats the digits scattered through a code as one number and writes it back into
 * their places, NextFreeCode steps that until a code is not taken, and TrimBlanks strips spaces at
 * both ends.
 */
#include "data/CodeIncrement.h"

#include <QSet>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString IncrementCode(const QString& code, int maxLength, QChar operation)
{
    QString digits;
    for (QChar c : code) {
        if (isDigit(c))
            digits.append(c);
    }
    QString number = digits;
    if (operation == u'+') {
        qsizetype i = number.size() - 1;
        // Carry from the right: digits 99 become 00, then a 1 is prepended.
        for (; i >= 0 && number[i] == u'9'; --i)
            number[i] = u'0';
        if (i >= 0)
            number[i] = QChar(number[i].unicode() + 1);
        else
            number.prepend(u'1');
    } else if (number.isEmpty()) {
        number = QStringLiteral("0"); // no digits spell 0, which still takes one place
    }

    QString result;
    // A carry past the last digit goes in front only if the code has room: A9B9 becomes 1A0B0 with
    // maxLength 5 and wraps to A0B0 with 4.
    if (number.size() > digits.size()) {
        if (code.size() + 1 <= maxLength)
            result.append(number[0]);
        number.remove(0, 1);
    }
    qsizetype next = 0;
    for (QChar c : code)
        result.append(isDigit(c) ? number[next++] : c);
    return result;
}

QString NextFreeCode(const QString& code, int maxLength, const std::function<bool(const QString&)>& taken)
{
    QSet<QString> passed{code};
    QString next = code;
    for (;;) {
        next = IncrementCode(next, maxLength);
        // A wrapped sequence returns to a code already seen; the empty string then means no free
        // code.
        if (passed.contains(next))
            return {};
        if (!taken(next))
            return next;
        passed.insert(next);
    }
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only spaces are trimmed, not tabs or line breaks.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}
