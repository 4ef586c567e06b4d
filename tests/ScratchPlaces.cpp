// Linked into every test program: before main, the places the program would read and write outside the
// build (sys::userSettingsFolder, sys::defaultDataFolder, sys::windowStateFolder, sys::systemSettingsFolder)
// and the program folder point into the build, so that no test touches the user's own files or the
// system's. A test that needs its own places sets them for itself (testsupport::ScopedEnvironment).
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool placed = [] {
    const QByteArray home = TOLVANE_TEST_HOME;
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("TOLVANE_ETC_DIR", home + "/etc");
    qputenv("TOLVANE_PROGRAM_DIR", TOLVANE_PROGRAM_FOLDER);
    return true;
}();

}  // namespace
