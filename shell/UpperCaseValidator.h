// Turns typing into upper case, as the logon's and the password dialogs' edits do.
#pragma once

#include <QValidator>

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
