#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::decode {

/// The text of a symbol's raw bytes when the symbol names no character set (no ECI).
/// Valid UTF-8 is read as UTF-8. Otherwise the bytes are read as GB18030, Shift_JIS and
/// ISO-8859-1 and each reading is weighed (plausibleTextScore). ZXing's own guess for such
/// bytes (Shift_JIS or ISO-8859-1, see zxingTextGuess) stands unless another reading scores
/// clearly higher: by more than 1.5 plus 0.35 for every byte above 7F. Without a guess the
/// highest score wins (GB18030, then Shift_JIS, then ISO-8859-1 on a tie). Byte validity
/// alone cannot decide: most Shift_JIS Japanese is also valid GBK (as rare characters), and
/// most GBK Chinese is also valid Shift_JIS (as half-width katakana).
///
/// When the bytes read in one of those character sets as exactly one of `knownTexts`
/// (what the other engine read from the same image), that text is taken instead, so
/// one symbol never gives two different texts.
QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts = {});

/// The character sets qrTextFromBytes weighs, in the order that wins a tie.
enum class TextCharset { Gb18030, ShiftJis, Latin1 };

/// How much the bytes read in `charset` look like ordinary text of the languages written
/// in it. Chinese (GB18030): the most frequent hanzi score highest, then the rest of
/// GB2312's first level, its second level and punctuation; GBK's extensions, user-defined
/// codes and four-byte sequences score down. Japanese (Shift_JIS): kana and JIS level-1
/// kanji score up; half-width katakana score up in runs, more with a voiced mark after a
/// kana that takes one or a long-vowel mark after a kana, and down for a mark after
/// anything else or a lone half-width kana. Western (ISO-8859-1): accented letters beside
/// plain letters score up, C1 controls, signs and lone accented letters down.
/// Bytes that break the character set's rules give nothing.
std::optional<double> plausibleTextScore(const QByteArray& bytes, TextCharset charset);

/// What ZXing-C++ reads bytes without an ECI as, when that is Shift_JIS or ISO-8859-1:
/// Shift_JIS for three non-ASCII characters in a row (half-width katakana or double-byte),
/// for a text whose only katakana are one pair, or where signs make a tenth of the bytes;
/// ISO-8859-1 otherwise. Nothing when the bytes are valid multibyte UTF-8 or fit neither.
std::optional<TextCharset> zxingTextGuess(const QByteArray& bytes);

} // namespace mazhou::decode
