#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace mazhou::tools {

/// The rules of a batch rename. Numbers are held as entered (within their ranges);
/// `computeNewName` truncates them.
struct RenameRules {
    QString prefix;
    QString suffix;
    QString find;                 // plain text, letter case significant; empty = no replacing
    QString replace;
    bool useRegex = false;        // `find` is a regular expression, `replace` may name its groups ($1 …)
    bool addNumber = false;
    double startNumber = 1;       // 0–999999; numbering starts at its whole part
    double numberDigits = 3;      // 1–8; zero padding width
    bool preserveExtension = true;
};

/// A name split at its last ".": {stem, extension with its dot}. Without a "."
/// or when the only "." is the first character, the whole name is the stem.
/// A name ending in "." has the extension ".".
struct SplitName {
    QString stem;
    QString extension;
};
SplitName splitExtension(const QString& name);

/// The renamer's own file-name cleaning (not the host's sanitising): the nine
/// characters < > : " / \ | ? * and U+0000–U+001F become "_" (U+007F–U+009F
/// stay), white space and then "." are removed at both ends, a reserved device
/// name (CON, PRN, AUX, NUL, COM1–9, LPT1–9, any case) gets "_" appended, and at
/// most 120 code points are kept. An empty result stays empty.
QString cleanFileName(const QString& text);

/// Why the rules' regular expression cannot be used ("正则表达式无效：…"), or nothing
/// when the rules take `find` as plain text, leave it empty, or hold a valid pattern.
std::optional<QString> renamePatternError(const RenameRules& rules);

/// The new name of the file at `path`, at 0-based `index` in the selection:
/// prefix + (stem or whole name, with find → replace, with "_" + zero-padded
/// number) + suffix (+ the old extension when kept), cleaned by cleanFileName. With
/// `useRegex`, every match of `find` is replaced (see replaceMatches); an invalid pattern
/// gives an empty name.
QString computeNewName(const QString& path, qsizetype index, const RenameRules& rules);

/// The same with the rules' pattern compiled once for many names (`pattern` is used only
/// with `useRegex`, and must then be valid).
QString computeNewName(const QString& path, qsizetype index, const RenameRules& rules,
                       const QRegularExpression& pattern);

/// A rule number typed into a field: trimmed empty text reads as 0, text that is
/// no number gives nothing (the rule keeps its value), any number is limited to
/// [min, max]. So "12.7" stays 12.7, and "" for the digits becomes 1.
std::optional<double> ruleNumberFromText(const QString& text, double min, double max);

} // namespace mazhou::tools
