/*
 * Wraps a line edit holding a number, shown through money::formatFloat with m_format, and a pop-up
 * calculator that is built on first use. The calculator keeps an accumulator, a pending operator
 * and the number on its display (m_shown). Each operator key first applies the pending operator
 * and then becomes the new one, "=" only applies, and "OK" also writes the result into the edit.
 * When the focus leaves the edit, readable text is shown again in the display format; unreadable
 * text gets one error message and takes the focus back.
 */
#include "platform/ui/CalcEdit.h"

#include "platform/money/FormatFloat.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFrame>
#include <QStyle>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace ui {

CalcEdit::CalcEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(25);
    setAlignment(Qt::AlignRight);
    setText(QStringLiteral("0"));
    // The arrow at the trailing end opens the same calculator as Alt+Down or F4.
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &CalcEdit::showCalculator);
}

double CalcEdit::value() const
{
    return money::parseFloat(text()).value_or(0.0);
}

bool CalcEdit::isValid() const
{
    return money::parseFloat(text()).has_value();
}

void CalcEdit::setValue(double value)
{
    setText(money::formatFloat(value, m_format));
}

void CalcEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    // Only readable text is reformatted; unreadable text would read as 0 and be replaced by "0".
    if (isValid())
        setValue(value());
}

void CalcEdit::buildCalculator()
{
    // A Qt::Popup frame closes when the user clicks outside it, so the calculator needs no close
    // button.
    m_calculator = new QFrame(this, Qt::Popup);
    m_calculator->setObjectName(QStringLiteral("Calculator"));
    m_calculator->setFrameShape(QFrame::Panel);
    auto *grid = new QGridLayout(m_calculator);
    m_display = new QLineEdit(m_calculator);
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    grid->addWidget(m_display, 0, 0, 1, 4);
    const char *keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ".", "=", "+"};
    for (int i = 0; i < 16; ++i) {
        auto *button = new QPushButton(QLatin1String(keys[i]), m_calculator);
        button->setAutoDefault(false);
        const QString key = QLatin1String(keys[i]);
        connect(button, &QPushButton::clicked, this, [this, key] { pressCalculatorKey(key); });
        // The 16 keys fill rows 1 to 4, four to a row: key 6 ("6") goes to row 1 + 6/4 = 2, column
        // 6%4 = 2.
        grid->addWidget(button, 1 + i / 4, i % 4);
    }
    for (const auto &[key, column] : {std::pair{QStringLiteral("C"), 0}, std::pair{QStringLiteral("OK"), 2}}) {
        auto *button = new QPushButton(key, m_calculator);
        button->setAutoDefault(false);
        // Captured by copy: a structured binding cannot be captured by name before clang 16.
        connect(button, &QPushButton::clicked, this, [this, text = key] { pressCalculatorKey(text); });
        // "C" spans columns 0 and 1 of row 5, "OK" columns 2 and 3.
        grid->addWidget(button, 5, column, 1, 2);
    }
}

void CalcEdit::showCalculator()
{
    if (isReadOnly())
        return;
    if (!m_calculator)
        buildCalculator();
    // Each opening starts a new sum from the edit's value, and the first digit typed replaces that
    // value.
    m_accumulator = 0;
    m_pending.clear();
    m_startNew = true;
    showOnDisplay(value());
    m_calculator->adjustSize();
    // Opens at the right bottom of the edit.
    m_calculator->move(mapToGlobal(QPoint(width() - m_calculator->width(), height())));
    m_calculator->show();
}

void CalcEdit::showOnDisplay(double value)
{
    m_shown = value;
    m_display->setText(QString::number(value, 'g', 15));
}

void CalcEdit::applyPending()
{
    const double shown = m_shown;
    // With no pending operator the result is the shown number, so "=" alone keeps it.
    double result = shown;
    if (m_pending == QLatin1String("+"))
        result = m_accumulator + shown;
    else if (m_pending == QLatin1String("-"))
        result = m_accumulator - shown;
    else if (m_pending == QLatin1String("*"))
        result = m_accumulator * shown;
    else if (m_pending == QLatin1String("/"))
        result = shown == 0 ? NAN : m_accumulator / shown;
    // Division by zero and overflow both become 0: 5 / 0 = shows 0.
    m_accumulator = std::isfinite(result) ? result : 0;
    showOnDisplay(m_accumulator);
    m_pending.clear();
}

void CalcEdit::pressCalculatorKey(const QString &key)
{
    if (!m_calculator)
        buildCalculator();
    if (key.size() == 1 && (key.at(0).isDigit() || key == QLatin1String("."))) {
        // After an operator, "=" or "C", a digit starts a new number instead of extending the
        // shown one.
        QString shown = m_startNew ? QString() : m_display->text();
        if (key == QLatin1String(".") && shown.contains(QLatin1Char('.')))
            return;
        // A leading "0" is replaced by a digit, but "." keeps it: "0" then "7" shows "7", and "0"
        // then "." shows "0.".
        m_display->setText(shown == QLatin1String("0") && key != QLatin1String(".") ? key : shown + key);
        m_shown = money::parseFloat(m_display->text()).value_or(0.0);   // typed digits always read
        m_startNew = false;
    } else if (key == QLatin1String("C")) {
        m_accumulator = 0;
        m_pending.clear();
        showOnDisplay(0);
        m_startNew = true;
    } else if (key == QLatin1String("=") || key == QLatin1String("OK")) {
        applyPending();
        m_startNew = true;
        if (key == QLatin1String("OK")) {
            setValue(m_shown);
            // setText emits no textEdited, so the signal is sent here to let listeners treat the
            // result as typed.
            Q_EMIT textEdited(text());
            m_calculator->hide();
            setFocus(Qt::PopupFocusReason);
        }
    } else {
        // Sums are worked left to right with no precedence: 2 + 3 * 4 = gives 20, because "*"
        // first turns 2 + 3 into 5.
        applyPending();
        m_pending = key;
        m_startNew = true;
    }
}

void CalcEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_F4) {
        showCalculator();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CalcEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving for the calculator is not treated as an exit, and empty text is left as it is.
    if (event->reason() == Qt::PopupFocusReason || text().trimmed().isEmpty())
        return;
    if (checkNumber())
        setValue(value());
}

bool CalcEdit::checkNumber()
{
    if (text().trimmed().isEmpty() || isValid())
        return true;
    // The message box takes the focus, which leaves the edit again and calls this method again;
    // that inner call returns false without showing a second message.
    if (m_reporting)
        return false;
    m_reporting = true;
    messages().showFixed(MessageKind::Error, text() + QLatin1Char(' ') + m_badNumberText);
    m_reporting = false;
    // The focus comes back on the next pass of the event loop, after the focus change in progress
    // is done.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    return false;
}

} // namespace ui
