#include "decode/QrText.h"

#include <QStringDecoder>
#include <optional>

namespace mazhou::decode {

namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// GB18030: ASCII; two bytes 81–FE + 40–7E/80–FE; four bytes 81–FE 30–39 81–FE 30–39.
bool followsGb18030(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
        } else if (b[i] == 0x80 || b[i] == 0xFF || i + 1 >= n) {
            return false;
        } else if (inRange(b[i + 1], 0x30, 0x39)) {
            if (i + 3 >= n || !inRange(b[i + 2], 0x81, 0xFE) || !inRange(b[i + 3], 0x30, 0x39))
                return false;
            i += 4;
        } else if (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFE)) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// Shift_JIS: ASCII, half-width katakana A1–DF, two bytes 81–9F/E0–FC + 40–7E/80–FC.
bool followsShiftJis(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80 || inRange(b[i], 0xA1, 0xDF)) {
            ++i;
        } else if ((inRange(b[i], 0x81, 0x9F) || inRange(b[i], 0xE0, 0xFC)) && i + 1 < n
                   && (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFC))) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The bytes read in one character set, or nothing when they break its rules.
std::optional<QString> readAs(const QByteArray& bytes, const char* charset)
{
    const QByteArrayView name(charset);
    if (name == "GB18030" && !followsGb18030(bytes))
        return std::nullopt;
    if (name == "Shift_JIS" && !followsShiftJis(bytes))
        return std::nullopt;
    QStringDecoder decoder(charset, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || (name != "ISO-8859-1" && name != "UTF-8" && text.contains(QChar::ReplacementCharacter)))
        return std::nullopt;
    return text;
}

constexpr const char* kCharsets[] = {"UTF-8", "GB18030", "Shift_JIS", "ISO-8859-1"};

} // namespace

QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts)
{
    if (!knownTexts.isEmpty()) {
        for (const char* charset : kCharsets) {
            const std::optional<QString> text = readAs(bytes, charset);
            if (text && knownTexts.contains(*text))
                return *text;
        }
    }
    for (const char* charset : kCharsets) {
        if (std::optional<QString> text = readAs(bytes, charset))
            return *text;
    }
    return QString::fromLatin1(bytes);
}

} // namespace mazhou::decode
