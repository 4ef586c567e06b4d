// A number edit with a calculator (the Adrock calculator edit): shows its value in its display format,
// reads back whatever it shows ("(2.00)" is -2), and opens a calculator with Alt+Down or F4 whose
// result it takes. Text that is not a number shows the bad-number text and keeps the focus.
#pragma once

#include <QLineEdit>

class QFrame;

namespace ui {

class CalcEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget *parent = nullptr);

    double value() const;   // 0 for empty or unreadable text
    void setValue(double value);
    bool isValid() const;   // the text reads as a number
    // Text that is neither empty nor a number: shows the bad-number text, keeps the focus, false.
    bool checkNumber();
    void setDisplayFormat(const QString &format);
    QString displayFormat() const { return m_format; }
    void setBadNumberText(const QString &text) { m_badNumberText = text; }

    void showCalculator();
    QLineEdit *calculatorDisplay() const { return m_display; }
    // Presses a calculator key: digits, ".", "+", "-", "*", "/", "=", "C", "OK".
    void pressCalculatorKey(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void buildCalculator();
    void applyPending();
    // The display shows results in the general format ("5e-06"); the number itself is kept, since
    // that text is not one a user types and would not read back.
    void showOnDisplay(double value);

    QString m_format = QStringLiteral("#,##0.00;(#,##0.00)");
    QString m_badNumberText = QStringLiteral("is not a number that can be recognised!\n\nPlease re-enter the number again.");
    QFrame *m_calculator = nullptr;
    QLineEdit *m_display = nullptr;
    double m_accumulator = 0;
    double m_shown = 0;   // the number on the display
    QString m_pending;
    bool m_startNew = true;
    bool m_reporting = false;   // the message box takes the focus: one message per refusal
};

} // namespace ui
