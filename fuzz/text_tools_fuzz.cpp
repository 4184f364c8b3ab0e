// The text tool on any text with options chosen by the first byte: cleaning (trim, find and
// replace, blank and repeated lines, pinyin sort) or extraction (phones, e-mail, web addresses).
#include "FuzzSupport.h"

#include "tools/TextCleaning.h"

MAZHOU_FUZZ_START_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mazhou::tools;
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const QString text = QString::fromUtf8(mazhou::fuzz::bytesOf(data + 1, size - 1));
    TextToolOptions options;
    options.mode = flags & 1 ? TextMode::Extract : TextMode::Clean;
    options.trimLines = flags & 2;
    options.removeEmptyLines = flags & 4;
    options.deduplicateLines = flags & 8;
    options.sortLines = flags & 16;
    options.extractKind = ExtractKind((flags >> 5) % 3);
    // The first line, when asked, is what to find; the second what to put in its place.
    if (flags & 128) {
        options.find = text.section(u'\n', 0, 0);
        options.replace = text.section(u'\n', 1, 1);
    }
    const TextToolResult result = processText(text, options);
    if (result.characters != result.output.size() || (result.output.isEmpty() != (result.outputLines == 0)))
        std::abort();
    return 0;
}
