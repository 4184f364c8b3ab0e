#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mazhou::workbook {

// A number format code taken apart: sections, each a list of tokens.

enum class TokenKind {
    Literal,      // text shown as it is
    Digit,        // 0 # ?
    Point,        // decimal point
    Comma,        // thousands separator or scaling
    Percent,
    Exponent,     // E+ / E- (text holds "+" or "-")
    Slash,        // fraction bar
    General,      // the word General inside a section
    TextAt,       // @
    DatePart,     // y m d h s, elapsed [h] [m] [s], weekday aaa; text holds the code in lower case
    AmPm,         // AM/PM, A/P, 上午/下午; text holds the code as written
    SubSecond,    // .0 .00 .000 after seconds; text holds the zeros
};

/// One piece of a section: a literal, a placeholder or a date part.
struct Token {
    TokenKind kind;
    QString text;
};

/// A section's [condition], such as [>100].
struct Condition {
    QString op; // "<", "<=", ">", ">=", "=", "<>"
    double operand = 0;

    /// True when `value` meets the condition.
    bool holds(double value) const;
};

/// One section of a format code; `isDate` when it shows a date or time, `hasText` when it holds @.
struct Section {
    QList<Token> tokens;
    std::optional<Condition> condition;
    bool isDate = false;
    bool hasText = false;
};

/// Splits a format code at the semicolons that are not quoted, escaped or bracketed.
QStringList splitSections(const QString& code);

/// True when a section shows a date or a time: it has a date letter, or an elapsed [h] [m] [s],
/// outside quotes, escapes and the words General and AM/PM.
bool looksLikeDate(const QString& section);

/// Every section of `code`, tokenised.
QList<Section> parseFormat(const QString& code);

} // namespace mazhou::workbook
