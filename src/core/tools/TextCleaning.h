#pragma once

#include "tools/TextExtraction.h"
#include "tools/ToolNotice.h"

#include <QString>
#include <atomic>
#include <optional>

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
    bool useRegex = false;              // `find` is a regular expression; `replace` may name its groups ($1 …)
    ExtractKind extractKind = ExtractKind::Phones;
    QString extractPattern;             // the regular expression of ExtractKind::Custom
};

/// The outcome of processing.
struct TextToolResult {
    QString output;                     // lines joined with LF
    qsizetype inputLines = 0;           // parts of the input split at LF or CR LF
    qsizetype outputLines = 0;          // LF-separated parts of output; 0 when it is empty
    qsizetype matches = 0;              // extracted items; 0 when cleaning
    qsizetype characters = 0;           // length of output in UTF-16 code units
    std::optional<QString> error;       // "正则表达式无效：…": nothing was processed
};

/// Cleans or extracts. Cleaning applies, in this order: trim every line; find →
/// replace within lines; drop blank lines; keep the first of equal lines; sort
/// stably in zh-CN collation (Chinese in pinyin order). Never fails; linear in
/// the input apart from the sort (and the user's own pattern). With `useRegex` every match
/// of `find` in a line is replaced (see replaceMatches); a custom extraction lists every
/// match of `extractPattern`. A pattern that does not compile gives no output and `error`.
/// Once `stop` reads true the work ends early with an incomplete result, to be dropped.
TextToolResult processText(const QString& input, const TextToolOptions& options,
                           const std::atomic_bool* stop = nullptr);

/// The text tool's badge: "<n> 行" (success) when there is output, else "待输入".
ToolBadge textToolsBadge(const TextToolResult& result);

} // namespace mazhou::tools
