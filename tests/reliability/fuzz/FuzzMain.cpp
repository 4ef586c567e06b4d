// The libFuzzer entry point of one fuzz target, built only in the fuzz build (cmake/Fuzz.cmake), where
// TOLVANE_FUZZ_TARGET names the target's function (tests/support/Fuzzing.h).
#include "tests/support/Fuzzing.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Pictures (the cursors' frames) need a GUI application; no screen is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::TOLVANE_FUZZ_TARGET(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
