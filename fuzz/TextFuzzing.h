#pragma once
// For the fuzz targets whose readers lay out or measure text (the RTF reader,
// and the drawing readers, which measure a link's length label): a Qt
// application for the fonts, started before the first input. Include it in
// the target's one source.

#include <QGuiApplication>

namespace qvx::fuzzing {

// Kept to the end of the process: destroying it from an exit handler, after
// Qt's own statics and the fuzzer's teardown, crashes inside Qt.
inline QGuiApplication* gApp = nullptr;

}  // namespace qvx::fuzzing

// Fontconfig keeps the caches of the fonts it loaded to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qvx::fuzzing::gApp = new QGuiApplication(*argc, *argv);
    return 0;
}
