// The command line of the three programs: --help and --version, and each program's positional
// arguments, through QCommandLineParser. --help and --version answer on standard output and end the
// program with status 0 before it makes anything; a wrong command line is named on standard error with
// the usage. A program that only answers them needs no display: makeApplication gives it a plain
// QCoreApplication.
//
//   sys::CommandLine commandLine(QStringLiteral("Trading accounts."));
//   commandLine.addPositional(QStringLiteral("datafolder"), QStringLiteral("..."), QStringLiteral("[datafolder]"));
//   auto app = sys::makeApplication<QApplication>(argc, argv);
//   if (const std::optional<int> status = commandLine.process(app->arguments(), 0, 1)) return *status;
//   const QStringList arguments = commandLine.positional();
#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <optional>

namespace sys {

class CommandLine {
public:
    explicit CommandLine(const QString& description);

    void addPositional(const QString& name, const QString& description, const QString& syntax);

    // Parses `arguments` (the program first). Returns the status to end with at once: 0 after --help or
    // --version, `errorStatus` after an unknown option or a count of positional arguments outside
    // [minimum, maximum]; nothing when the program is to run.
    std::optional<int> process(const QStringList& arguments, int minimum, int maximum, int errorStatus = 1);

    // The positional arguments as given: relative paths stay relative to the caller's folder.
    QStringList positional() const { return parser_.positionalArguments(); }

private:
    QCommandLineParser parser_;
};

// True when the command line asks for --help or --version, which need no window.
bool asksOnlyForText(int argc, char** argv);

// The program's application object: a QCoreApplication when the command line only asks for text (so
// that `tolvane --version` answers without a display), else the given kind.
template <class Application>
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    if (asksOnlyForText(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    return std::make_unique<Application>(argc, argv);
}

} // namespace sys
