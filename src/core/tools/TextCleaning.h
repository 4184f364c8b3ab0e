#pragma once

#include "tools/TextExtraction.h"
#include "tools/ToolNotice.h"

#include <QString>

namespace mazhou::tools {

/// Cleaning works on lines; extraction mines the text for items.
enum class TextMode { Clean, Extract };

/// Options of the text tool (defaults as the page starts).
struct TextToolOptions {
    TextMode mode = TextMode::Clean;
    bool trimLines = true;
    bool removeEmptyLines = true;
    bool deduplicateLines = false;
    bool sortLines = false;
    QString find;                       // plain text, letter case significant; empty = none
    QString replace;
    ExtractKind extractKind = ExtractKind::Phones;
};

/// The outcome of processing.
struct TextToolResult {
    QString output;                     // lines joined with LF
    qsizetype inputLines = 0;           // parts of the input split at LF or CR LF
    qsizetype outputLines = 0;          // LF-separated parts of output; 0 when it is empty
    qsizetype matches = 0;              // extracted items; 0 when cleaning
    qsizetype characters = 0;           // length of output in UTF-16 code units
};

/// Cleans or extracts. Cleaning applies, in this order: trim every line; find →
/// replace within lines; drop blank lines; keep the first of equal lines; sort
/// stably in zh-CN collation (Chinese in pinyin order). Never fails; linear in
/// the input apart from the sort.
TextToolResult processText(const QString& input, const TextToolOptions& options);

/// The text tool's badge: "<n> 行" (success) when there is output, else "待输入".
ToolBadge textToolsBadge(const TextToolResult& result);

} // namespace mazhou::tools
