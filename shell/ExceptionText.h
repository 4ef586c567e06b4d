// The texts of the application's exception handler: fixed English, not message keys, so that a
// database fault reads the same whatever the language. Empty for the silent abort.
#pragma once

#include <QString>
#include <exception>

QString exceptionText(const std::exception& error);
