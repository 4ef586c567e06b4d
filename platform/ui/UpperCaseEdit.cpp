/*
 * Builds a named line edit whose validator upper-cases the text on every change, with a length cap
 * and an optional password echo.
 */
#include "platform/ui/UpperCaseEdit.h"

#include <QValidator>

namespace ui {

namespace {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Upper-cases in place and always answers Acceptable, so no keystroke is refused; the
        // length cap is left to setMaxLength.
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

QLineEdit* upperCaseEdit(QWidget* parent, const char* name, int maxLength, Echo echo) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // The validator is parented to the edit and goes with it.
    edit->setValidator(new UpperCaseValidator(edit));
    if (echo == Echo::Password) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace ui
