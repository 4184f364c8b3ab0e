#include "decode/QrText.h"

#include <QStringDecoder>
#include <array>

namespace mazhou::decode {

namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }
bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

const unsigned char* bytesOf(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

// GB18030: ASCII; two bytes 81–FE + 40–7E/80–FE; four bytes 81–FE 30–39 81–FE 30–39.
// GB2312's hanzi (B0–F7 + A1–FE) and its punctuation and symbols (A1–A9 + A1–FE) are what
// ordinary Chinese text is made of; everything else (GBK's and GB18030's extensions) is rare.
std::optional<double> gb18030Score(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();
    double score = 0;
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
        } else if (b[i] == 0x80 || b[i] == 0xFF || i + 1 >= n) {
            return std::nullopt;
        } else if (inRange(b[i + 1], 0x30, 0x39)) {
            if (i + 3 >= n || !inRange(b[i + 2], 0x81, 0xFE) || !inRange(b[i + 3], 0x30, 0x39))
                return std::nullopt;
            score -= 3;
            i += 4;
        } else if (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFE)) {
            const bool gb2312Trail = inRange(b[i + 1], 0xA1, 0xFE);
            if (gb2312Trail && inRange(b[i], 0xB0, 0xD7))
                score += 2;    // level-1 hanzi: the 3,755 common characters
            else if (gb2312Trail && inRange(b[i], 0xD8, 0xF7))
                score += 1;    // level-2 hanzi
            else if (gb2312Trail && inRange(b[i], 0xA1, 0xA9))
                score += 1;    // full-width punctuation, digits, letters, symbols
            else
                score -= 2;    // GBK extension: rare characters
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return score;
}

// Shift_JIS: ASCII, half-width katakana A1–DF, two bytes 81–9F/E0–FC + 40–7E/80–FC.
// Hiragana (82 9F–F1), katakana (83 40–96), punctuation (81) and JIS level-1 kanji (88 9F–98 72)
// are ordinary Japanese; half-width katakana and the rest are rare in today's texts.
std::optional<double> shiftJisScore(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();
    double score = 0;
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
        } else if (inRange(b[i], 0xA1, 0xDF)) {
            score -= 0.75;  // half-width katakana
            ++i;
        } else if ((inRange(b[i], 0x81, 0x9F) || inRange(b[i], 0xE0, 0xFC)) && i + 1 < n
                   && (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFC))) {
            const unsigned lead = b[i];
            const unsigned code = lead << 8 | b[i + 1];
            if ((lead == 0x82 && inRange(b[i + 1], 0x9F, 0xF1)) || (lead == 0x83 && inRange(b[i + 1], 0x40, 0x96)))
                score += 2;    // kana
            else if (lead == 0x81 || (lead == 0x82 && b[i + 1] < 0x9F))
                score += 1;    // punctuation, full-width digits and letters
            else if (code >= 0x889F && code <= 0x9872)
                score += 1.5;  // level-1 kanji
            else if (code >= 0x989F && code <= 0xEAA4)
                score += 0.5;  // level-2 kanji
            else
                score -= 2;
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return score;
}

// ISO-8859-1 reads any bytes; accented letters beside plain letters are Western words,
// C1 controls (80–9F) are never text, and signs (A0–BF) or runs of accented letters
// without a plain letter beside them are unusual.
double latin1Score(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();
    const auto isLetter = [](unsigned char c) { return isAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); };
    double score = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] < 0x80)
            continue;
        if (b[i] < 0xA0)
            score -= 3;
        else if (b[i] < 0xC0)
            score -= 1;
        else if ((i > 0 && isAsciiLetter(b[i - 1])) || (i + 1 < n && isAsciiLetter(b[i + 1])))
            score += 1.5;
        else if ((i > 0 && isLetter(b[i - 1])) || (i + 1 < n && isLetter(b[i + 1])))
            score += 0.25;
        else
            score -= 1;
    }
    return score;
}

const char* charsetName(TextCharset charset)
{
    switch (charset) {
    case TextCharset::Gb18030: return "GB18030";
    case TextCharset::ShiftJis: return "Shift_JIS";
    case TextCharset::Latin1: break;
    }
    return "ISO-8859-1";
}

std::optional<QString> decodeStrict(const QByteArray& bytes, const char* name)
{
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The bytes read in `charset`, or nothing when they break its rules.
std::optional<QString> readAs(const QByteArray& bytes, TextCharset charset)
{
    if (!plausibleTextScore(bytes, charset))
        return std::nullopt;
    std::optional<QString> text = decodeStrict(bytes, charsetName(charset));
    if (text && charset != TextCharset::Latin1 && text->contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

constexpr std::array kCharsets = {TextCharset::Gb18030, TextCharset::ShiftJis, TextCharset::Latin1};

} // namespace

std::optional<double> plausibleTextScore(const QByteArray& bytes, TextCharset charset)
{
    switch (charset) {
    case TextCharset::Gb18030: return gb18030Score(bytes);
    case TextCharset::ShiftJis: return shiftJisScore(bytes);
    case TextCharset::Latin1: break;
    }
    return latin1Score(bytes);
}

QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts)
{
    const std::optional<QString> utf8 = decodeStrict(bytes, "UTF-8");
    if (!knownTexts.isEmpty()) {
        if (utf8 && knownTexts.contains(*utf8))
            return *utf8;
        for (TextCharset charset : kCharsets) {
            const std::optional<QString> text = readAs(bytes, charset);
            if (text && knownTexts.contains(*text))
                return *text;
        }
    }
    if (utf8)
        return *utf8;

    std::optional<QString> best;
    double bestScore = 0;
    for (TextCharset charset : kCharsets) {
        const std::optional<double> score = plausibleTextScore(bytes, charset);
        if (!score || (best && *score <= bestScore))
            continue;
        if (std::optional<QString> text = readAs(bytes, charset)) {
            best = std::move(text);
            bestScore = *score;
        }
    }
    return best.value_or(QString::fromLatin1(bytes));
}

} // namespace mazhou::decode
