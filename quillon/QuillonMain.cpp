/*
 * Runs Quillon once the command line is parsed. It requires exactly two arguments, the first a
 * known language tag, and prints translation load problems to stderr without stopping. It then
 * checks the data folder and shows the format window modally.
 */
#include "quillon/QuillonMain.h"

#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "quillon/TfmQuillon.h"

#include <QFileInfo>

#include <cstdio>

int runQuillon(const QStringList &arguments, const QString &programFolder, const QString &configFolder)
{
    const std::optional<lang::Language> language =
        arguments.size() == 2 ? lang::languageFromTag(arguments[0]) : std::nullopt;
    if (!language) {
        std::fputs("usage: quillon <English|BIG5|GB> <data folder>\n", stderr);
        return 2;
    }
    // Load problems are only printed; the program goes on with whatever translations loaded.
    for (const QString &problem : lang::translator().load(programFolder, configFolder))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    lang::translator().setLanguage(*language);
    const QString dataFolder = arguments[1];
    if (!QFileInfo(dataFolder).isDir()) {
        ui::messages().error(LANG_KEY_IN("TfmQuillon", "DataFolderMissing"), dataFolder);
        return 1;
    }
    // The absolute path keeps later template lookups independent of the current directory.
    TfmQuillon window(arguments[0], QFileInfo(dataFolder).absoluteFilePath(), programFolder);
    ui::showModal(window);
    return 0;
}
