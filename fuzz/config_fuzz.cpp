// The configuration file reader and normaliser on any text: a complete settings record whose
// every value is acceptable (it survives a write and a second read unchanged), or a message.
#include "FuzzSupport.h"

#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"

#include <QDateTime>

MAZHOU_FUZZ_START_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mazhou::config;
    static const GeneratorConfig defaults = defaultGeneratorConfig();
    const auto read = readConfigFileText(mazhou::fuzz::bytesOf(data, size), defaults);
    if (!read) {
        if (read.error().isEmpty())
            std::abort();
        return 0;
    }
    // What was taken in is normal: exporting and reading it again changes nothing.
    const QByteArray exported = configFileText(*read, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const auto again = readConfigFileText(exported, defaults);
    if (!again || generatorConfigToJson(*again).toJson(OrderedJson::Layout::Compact) != generatorConfigToJson(*read).toJson(OrderedJson::Layout::Compact))
        std::abort();
    return 0;
}
