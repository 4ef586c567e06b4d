// Runs a check when the user leaves a field (the exit event of a control): after the typing went into
// the field, and only when the user moved on (Tab, Shift+Tab, a click, a mnemonic), not when the focus
// went to the Cancel button (which throws the typing away), to another window (a message box, say) or
// was moved by the program. The check runs guarded: an abort ends it silently.
#pragma once

#include <functional>

class QObject;
class QWidget;

void onFocusLeft(QWidget* control, QObject* context, std::function<void()> check);
