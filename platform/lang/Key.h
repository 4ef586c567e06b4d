// How code names a text of a language file. Every key the program uses is written through one of
// the macros below, never as a bare string: the key-coverage test reads the sources for these
// macros and checks that the shipped language file holds each key in all three languages.
#pragma once

namespace lang {

// The language file a key lives in: ondrel.Lan for the program, corsal.Lan for the cheque form.
enum class Catalog { Main, Cheque };

inline constexpr const char *messagesSection = "Messages";

struct Key {
    Catalog catalog;
    const char *section;
    const char *name;
};

} // namespace lang

// A message key of ondrel.Lan ("NoRight", "PeriodLocked", ...). The "" pastes make sure the
// arguments are string literals, which is what the coverage test can read.
#define LANG_KEY(name) (::lang::Key{::lang::Catalog::Main, ::lang::messagesSection, "" name ""})
// A key of another section of ondrel.Lan: a window class ("TMainForm") or "Buttons".
#define LANG_KEY_IN(section, name) (::lang::Key{::lang::Catalog::Main, "" section "", "" name ""})
// A key of corsal.Lan, the cheque form's language file.
#define CHEQUE_KEY_IN(section, name) (::lang::Key{::lang::Catalog::Cheque, "" section "", "" name ""})
