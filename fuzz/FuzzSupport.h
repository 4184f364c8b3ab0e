#pragma once

// Shared start-up of the fuzz targets: one Qt application on the offscreen platform (image
// plugins, fonts and collation need it), made once before the first input. As in the program,
// .xls files are read by libfreexl in a helper process (this executable, started with the
// helper's argument, which LLVMFuzzerInitialize sees before libFuzzer reads its flags):
// libfreexl corrupts memory on damaged files, and that must cost only the file.
#include <QByteArray>
#include <QGuiApplication>

#include "workbook/XlsIsolation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace mazhou::fuzz {

inline void startQt(int* argc_, char*** argv_)
{
    if (mazhou::workbook::isXlsWorkerInvocation(*argc_, *argv_))
        std::exit(mazhou::workbook::runXlsWorker());
    static int argc = 1;
    static char name[] = "mazhou-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

/// The input as bytes, without a copy.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace mazhou::fuzz

#define MAZHOU_FUZZ_START_QT                                      \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)  \
    {                                                             \
        mazhou::fuzz::startQt(argc, argv);                        \
        return 0;                                                 \
    }
