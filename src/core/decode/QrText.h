#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::decode {

/// The text of a symbol's raw bytes when the symbol names no character set (no ECI).
/// Valid UTF-8 is read as UTF-8. Otherwise the bytes are read as GB18030, Shift_JIS and
/// ISO-8859-1, and the most plausible reading wins (plausibleTextScore; GB18030, then
/// Shift_JIS, then ISO-8859-1 on a tie). Byte validity alone cannot decide: most Shift_JIS
/// Japanese is also valid GBK (as rare characters) and most GBK Chinese is also valid
/// Shift_JIS (as half-width katakana).
///
/// When the bytes read in one of those character sets as exactly one of `knownTexts`
/// (what the other engine read from the same image), that text is taken instead, so
/// one symbol never gives two different texts.
QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts = {});

/// The character sets qrTextFromBytes weighs, in the order that wins a tie.
enum class TextCharset { Gb18030, ShiftJis, Latin1 };

/// How much the bytes read in `charset` look like ordinary text: common characters
/// (GB2312's hanzi and punctuation; kana and common kanji; accented letters inside words)
/// score up, rare or odd ones (GBK extensions, half-width katakana, C1 controls) score
/// down. Bytes that break the character set's rules give nothing.
std::optional<double> plausibleTextScore(const QByteArray& bytes, TextCharset charset);

} // namespace mazhou::decode
