/*
 * Wraps QCommandLineParser with help and version options; process handles parse errors, help,
 * version and positional-argument counts, printing to stdout or stderr.
 */
#include "platform/sys/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace sys {

namespace {

void printTo(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine::CommandLine(const QString& description)
{
    parser_.setApplicationDescription(description);
    parser_.addHelpOption();
    parser_.addVersionOption();
}

void CommandLine::addPositional(const QString& name, const QString& description, const QString& syntax)
{
    parser_.addPositionalArgument(name, description, syntax);
}

// Returns an exit status when the program should stop: 0 after help or version text, or
// errorStatus after an error printed with the help text. nullopt means the arguments are
// acceptable. With maximum 2 and three positionals, the one at index 2 is named.
std::optional<int> CommandLine::process(const QStringList& arguments, int minimum, int maximum, int errorStatus)
{
    const auto refuse = [&](const QString& error) {
        printTo(stderr, error + QStringLiteral("\n\n") + parser_.helpText());
        return errorStatus;
    };
    if (!parser_.parse(arguments))
        return refuse(parser_.errorText());
    if (parser_.isSet(QStringLiteral("help"))) {
        printTo(stdout, parser_.helpText());
        return 0;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        printTo(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    const qsizetype count = parser_.positionalArguments().size();
    if (count < minimum)
        return refuse(QStringLiteral("Missing argument."));
    if (count > maximum)
        return refuse(QStringLiteral("Unexpected argument: %1").arg(parser_.positionalArguments().at(maximum)));
    return std::nullopt;
}

// Scans the raw arguments for a help or version switch, stopping at "--", after which everything
// is positional.
bool asksOnlyForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

} // namespace sys
