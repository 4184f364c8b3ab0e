/*
 * Turns an encoder's refusal into one coded Chinese sentence. translateZintError strips zint's
 * numbered prefix, tries the rule table from top to bottom and hands the first accepted match to
 * encoderError, which puts the final message together. The sentence builders in the table fill in
 * the label, the expected length or the allowed characters from lookups keyed by encoder id. Since
 * the first match wins, the order of the table is part of its meaning. gs1CheckDigit stands apart
 * as plain arithmetic with no shared state.
 */
#include "render/barcode/EncoderMessages.h"

#include "render/SymbologyCatalog.h"

#include <QRegularExpression>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Decides which encoders may use the GS1 rules in translateZintError, and which get the bracket
// example from allowedCharacters. An id not listed here has its faults explained by the general
// rules instead.
bool isGs1Encoder(QStringView bcid)
{
    return bcid == u"gs1-128"_s || bcid == u"databarexpanded"_s || bcid == u"gs1datamatrix"_s
           || bcid == u"gs1qrcode"_s;
}

/// One rule of the table: a pattern over zint's text (its "Error NNN: " removed) and
/// the error name and sentence it becomes. `sentence` gets the match and the encoder id.
struct ZintRule {
    // Searched for anywhere in the text unless it starts with "^", so an unanchored pattern also
    // catches its words in the middle of a longer message.
    QRegularExpression pattern;
    // A "GS1" prefix has two effects: translateZintError skips most such rules for other encoders,
    // and encoderError leaves the encoder id out of the error name.
    QString name;
    std::function<QString(const QRegularExpressionMatch&, QStringView)> sentence;
};

QString fixed(const QString& text, const QRegularExpressionMatch&, QStringView)
{
    return text;
}

// Fits a constant sentence to the signature of ZintRule::sentence. The lambda holds its own copy
// of the text, so it stays valid for as long as the static table does.
std::function<QString(const QRegularExpressionMatch&, QStringView)> say(const QString& text)
{
    return [text](const QRegularExpressionMatch& match, QStringView bcid) { return fixed(text, match, bcid); };
}

QRegularExpression rx(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

/// Every encoder message in one place: the GS1 faults first, then the faults of
/// content in any symbology, then the option faults, then the catch-all.
const std::vector<ZintRule>& rules()
{
    // Specific patterns must stay above the general ones they overlap with. "AI (01) position 14:
    // Invalid check digit '5', expecting '4'" matches both of the first two rules and must meet
    // the check digit rule first; "Invalid AI (99)" must meet the unknown AI rule before the bare
    // "^Invalid AI". The table is built once, on the first call.
    static const std::vector<ZintRule> table = {
        // GS1: check digit, AI value, length, unknown AI, structure, characters.
        {rx(uR"(^AI \((\d+)\) position \d+: Invalid check digit '(.)', expecting '(.)')"_s), u"GS1badCheckDigit"_s,
         [](const QRegularExpressionMatch& m, QStringView) {
             // The captures are AI, typed digit, expected digit, while the sentence names the
             // expected digit before the typed one; hence the order 1, 3, 2.
             return u"应用标识符 (%1) 的校验位应为 %2，输入的是 %3；请改正最后一位。"_s.arg(m.captured(1), m.captured(3),
                                                                                   m.captured(2));
         }},
        {rx(uR"(^AI \((\d+)\) position (\d+))"_s), u"GS1badValue"_s,
         [](const QRegularExpressionMatch& m, QStringView) {
             return u"应用标识符 (%1) 的数据从第 %2 位起不符合该标识符的格式（如日期须为 YYMMDD、数量须为数字），请改正这一段。"_s
                 .arg(m.captured(1), m.captured(2));
         }},
        {rx(uR"(^Invalid data length for AI \((\d+)\))"_s), u"GS1badLength"_s,
         [](const QRegularExpressionMatch& m, QStringView) {
             return u"应用标识符 (%1) 的数据长度不对，请按该标识符规定的位数填写（如 (01) 为 14 位数字）。"_s.arg(m.captured(1));
         }},
        {rx(uR"(^Invalid AI \((\d+)\))"_s), u"GS1unknownAI"_s,
         [](const QRegularExpressionMatch& m, QStringView) {
             return u"(%1) 不是有效的 GS1 应用标识符，请检查括号里的编号（如 (01)、(10)、(17)）。"_s.arg(m.captured(1));
         }},
        {rx(u"^Invalid AI"_s), u"GS1badAIStructure"_s,
         say(u"应用标识符须为括号中的 2 到 4 位数字，例如 (01)、(10)、(3103)。"_s)},
        {rx(u"^Data does not start with an AI"_s), u"GS1badAIStructure"_s,
         say(u"GS1 内容须以括号中的应用标识符开头，例如 (01)09521234543213(10)ABC123。"_s)},
        {rx(u"^(Malformed AI|Found nested brackets)"_s), u"GS1badAIStructure"_s,
         say(u"GS1 内容的括号不成对，请把每个应用标识符写成 (01) 这样的形式，数据中不要再出现括号。"_s)},
        {rx(u"^Empty data field"_s), u"GS1badValue"_s,
         say(u"有应用标识符后面没有数据，请在每个括号后填写它的值。"_s)},
        {rx(u"(by GS1|in GS1 mode|^Extended ASCII characters are not supported|^Control characters are not supported)"_s),
         u"GS1badCharacter"_s, say(u"GS1 数据只能包含 ASCII 可打印字符（字母、数字和常用符号），请去掉汉字、全角符号和控制字符。"_s)},

        // Any symbology: check digit, add-on, empty, too long, wrong length, characters.
        {rx(uR"(check digit '(.)'(?: \(position \d+\))?, expecting '(.)')"_s), u"badCheckDigit"_s,
         [](const QRegularExpressionMatch& m, QStringView bcid) {
             // The position group does not capture, so capture 1 is the typed digit and capture 2
             // the expected one.
             return u"%1 的校验位应为 %2，输入的是 %3；请改正最后一位，或不输入校验位由程序计算。"_s.arg(
                 encoderLabel(bcid), m.captured(2), m.captured(1));
         }},
        {rx(u"^Invalid add-on"_s), u"badAddOn"_s,
         say(u"附加码须为 2 或 5 位数字，写在主码后面，用空格或 + 隔开（如 5901234123457 12）。"_s)},
        {rx(uR"("X" not allowed in ISBN-13)"_s), u"badCharacter"_s,
         say(u"13 位 ISBN 只能由数字组成，X 只能出现在 10 位 ISBN 的末位。"_s)},
        {rx(u"^No input data"_s), u"empty"_s, say(u"内容为空，请输入要编码的内容。"_s)},
        {rx(uR"((?:too long|too many)(?:[^(]*\((\d+) (?:symbol )?character)?)"_s), u"tooLong"_s,
         [](const QRegularExpressionMatch& m, QStringView bcid) {
             // The limit is optional in the pattern: "too long (80 characters" captures 80 and
             // adds the bracketed maximum, while a plain "too long" leaves capture 1 unset and the
             // sentence goes without it. This rule has to precede the length rule below, whose
             // "^Input length" would also take a text such as "Input length 90 too long".
             const QString most = m.hasCaptured(1) ? u"（最多 %1 个字符）"_s.arg(m.captured(1)) : QString();
             return u"内容太长，%1 放不下%2，请缩短内容或换用容量更大的码制。"_s.arg(encoderLabel(bcid), most);
         }},
        {rx(u"(wrong length|^Input length|too short|^Invalid length)"_s), u"badLength"_s,
         [](const QRegularExpressionMatch&, QStringView bcid) {
             // Encoders without an entry in expectedLengthText, such as code128, get the general
             // advice to check the length.
             const QString length = expectedLengthText(bcid);
             return length.isEmpty() ? u"%1 的内容长度不对，请检查位数。"_s.arg(encoderLabel(bcid))
                                     : u"%1 需要 %2。"_s.arg(encoderLabel(bcid), length);
         }},
        {rx(u"(Invalid character|Invalid UTF-8|^Does not begin with|^Does not end with|^Cannot contain|Non-numeric)"_s),
         u"badCharacter"_s,
         [](const QRegularExpressionMatch&, QStringView bcid) {
             // An empty phrase means that no character set is listed for this encoder, so the
             // sentence only asks to remove the offending characters.
             const QString allowed = allowedCharacters(bcid);
             return allowed.isEmpty() ? u"%1 无法编码内容中的某些字符，请去掉它们。"_s.arg(encoderLabel(bcid))
                                      : u"%1 只能输入%2，请去掉其他字符。"_s.arg(encoderLabel(bcid), allowed);
         }},

        // Options typed under 自定义参数 that do not fit the content.
        {rx(u"(too small|too large|^Specified symbol size|^Specified width)"_s), u"badSize"_s,
         say(u"所选尺寸放不下这段内容，请换更大的尺寸，或去掉自定义参数中的 version、rows、columns。"_s)},
        {rx(u"error correction level"_s), u"badECLevel"_s,
         say(u"这个纠错等级不适用于所选尺寸，请换一个纠错等级或尺寸。"_s)},
        {rx(u"(Primary Mes|postcode|country code|Invalid Maxi)"_s), u"badMode"_s,
         say(u"MaxiCode 的模式 2 和 3 需要承运数据（邮编、国家代码、服务类别），普通内容请用模式 4。"_s)},
        {rx(u"(out of range|^Rows parameter|^Columns parameter)"_s), u"badOption"_s,
         say(u"自定义参数中有取值超出范围，请检查 rows、columns、version 等参数。"_s)},
    };
    return table;
}

} // namespace

QString encoderError(QStringView bcid, QStringView errorName, const QString& sentence)
{
    // BWIPP names errors after the encoder ("ean8badLength"), GS1 ones after GS1.
    const QString name = errorName.startsWith(u"GS1"_s) || bcid.isEmpty() ? errorName.toString()
                                                                           : bcid.toString() + errorName.toString();
    // Both values go in with a single arg call, so a "%1" or "%2" inside the sentence is kept as
    // text and not filled in.
    return u"bwipp.%1: %2"_s.arg(name, sentence);
}

QString encoderLabel(QStringView bcid)
{
    for (const SymbologyDef& entry : symbologyCatalog()) {
        // Entries of other kinds are passed over, and the first entry with this id supplies the
        // label, so the catalog order decides when several entries share one encoder.
        if (entry.kind == SymbologyKind::Bwip && entry.encoderId() == bcid)
            return entry.label;
    }
    return bcid.toString();
}

// An empty result is a signal, not an error: translateZintError then falls back to a sentence
// without a length.
QString expectedLengthText(QStringView bcid)
{
    if (bcid == u"ean13"_s)
        return u"12 或 13 位数字（13 位时末位为校验位）"_s;
    if (bcid == u"ean8"_s)
        return u"7 或 8 位数字（8 位时末位为校验位）"_s;
    if (bcid == u"upca"_s)
        return u"11 或 12 位数字（12 位时末位为校验位）"_s;
    if (bcid == u"upce"_s)
        return u"6、7 或 8 位数字（7、8 位时首位为数制 0 或 1，8 位时末位为校验位）"_s;
    if (bcid == u"itf14"_s)
        return u"13 或 14 位数字（14 位时末位为校验位）"_s;
    if (bcid == u"databaromni"_s || bcid == u"databarlimited"_s)
        return u"(01) 加 14 位数字，或 13/14 位数字"_s;
    if (bcid == u"isbn"_s)
        return u"10 或 13 位（不计短横线，如 978-7-111-12345-6）"_s;
    if (bcid == u"issn"_s)
        return u"8 位（如 1234-567X）"_s;
    return {};
}

// The phrase is inserted directly after "只能输入" in translateZintError, so a new one has to read as
// the object of that verb. Empty selects the general sentence.
QString allowedCharacters(QStringView bcid)
{
    static const QString digits = u"数字 0-9"_s;
    if (bcid == u"ean13"_s || bcid == u"ean8"_s || bcid == u"upca"_s || bcid == u"upce"_s || bcid == u"itf14"_s
        || bcid == u"interleaved2of5"_s || bcid == u"msi"_s || bcid == u"databaromni"_s
        || bcid == u"databarlimited"_s)
        return digits;
    if (bcid == u"isbn"_s || bcid == u"issn"_s)
        return u"数字、短横线和末位的 X"_s;
    if (bcid == u"code39"_s || bcid == u"code93"_s)
        return u"数字、大写字母 A-Z、空格和 - . $ / + % 这些符号（小写字母请改成大写，或改用 Code 128）"_s;
    if (bcid == u"code93ext"_s || bcid == u"code128"_s)
        return u"ASCII 字符（字母、数字、常用符号）"_s;
    if (bcid == u"rationalizedCodabar"_s)
        return u"数字和 - $ : / . + 这些符号，并以起止符 A、B、C 或 D 开头和结尾（如 A123456B）"_s;
    if (bcid == u"code11"_s)
        return u"数字和短横线"_s;
    if (isGs1Encoder(bcid))
        return u"括号中的应用标识符加数据，如 (01)09521234543213(10)ABC123"_s;
    return {};
}

QString translateZintError(QStringView bcid, const QString& zintText)
{
    // The prefix has to go before matching, because many patterns are anchored with "^": "Error
    // 284: Invalid character in data" is tested as "Invalid character in data".
    static const QRegularExpression prefix(u"^(?:Error|Warning) \\d+: "_s);
    QString text = zintText;
    text.remove(prefix);
    for (const ZintRule& rule : rules()) {
        const QRegularExpressionMatch match = rule.pattern.match(text);
        if (!match.hasMatch())
            continue;
        const bool gs1Rule = rule.name.startsWith(u"GS1"_s);
        // For an encoder outside isGs1Encoder the search goes on below the GS1 rules. With
        // databaromni, "AI (01) position 14: Invalid check digit '5', expecting '4'" therefore
        // ends at the general check digit rule, as "bwipp.databaromnibadCheckDigit".
        // GS1badCharacter is exempt and is accepted for every encoder.
        if (gs1Rule && !isGs1Encoder(bcid) && rule.name != u"GS1badCharacter"_s)
            continue;
        return encoderError(bcid, rule.name, rule.sentence(match, bcid));
    }
    // Reached when no rule accepts the text, including an empty one, so the caller gets a sentence
    // in every case.
    return encoderError(bcid, u"encodeFailed"_s,
                        u"%1 无法编码这段内容，请检查内容的字符和长度。"_s.arg(encoderLabel(bcid)));
}

// Expects the characters 0 to 9 only, since nothing is checked here; an empty view gives 0. For
// 0952123454321 the weighted sum is 77, so the check digit is 10 - 7 = 3, as in 09521234543213.
int gs1CheckDigit(QStringView digitsWithoutCheck)
{
    int sum = 0;
    int weight = 3;
    // Starting at the right ties weight 3 to the last digit whatever the length, so leading zeros
    // do not change the result.
    for (qsizetype i = digitsWithoutCheck.size() - 1; i >= 0; --i) {
        sum += (digitsWithoutCheck[i].unicode() - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer remainder turns the 10 that a sum divisible by ten would give into 0.
    return (10 - sum % 10) % 10;
}

} // namespace mazhou::render
