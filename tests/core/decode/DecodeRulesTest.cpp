/*
 * Checks the text and geometry rules around the decoding engines, without decoding an image. One
 * group covers the words shown to the user: target names, the not-found texts, and how the
 * failures of two engines become one message. Another covers the results: how symbol names are
 * reduced to one spelling, how duplicates merge, and how raw QR bytes become text, with another
 * engine's reading as a hint. The last group decides which linear reads are believed, first by
 * their content alone and then by where they lie among the other symbols. Most tests run a table
 * whose row number or name appears in the failure message.
 */
#include "decode/DecodeRules.h"
#include "decode/PhantomSymbols.h"
#include "decode/QrText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;

namespace {

TEST(DecodeRules, TargetNamesLabelsAndNotFoundTexts)
{
    struct Case { DecodeTarget target; QString name; QString label; QString notFound; };
    const Case cases[] = {
        /*0*/ {DecodeTarget::All, u"all"_s, u"全部"_s, u"未识别到二维码或条码"_s},
        /*1*/ {DecodeTarget::QrCode, u"qrcode"_s, u"二维码"_s, u"未识别到二维码"_s},
        /*2*/ {DecodeTarget::Barcode, u"barcode"_s, u"条码"_s, u"未识别到条码"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(decodeTargetName(c.target), c.name);
        // The name must lead back to the same target, so the two functions have to change
        // together.
        EXPECT_EQ(decodeTargetFromName(c.name), c.target);
        EXPECT_EQ(decodeTargetLabel(c.target), c.label);
        EXPECT_EQ(notFoundText(c.target), c.notFound);
    }
    // Names match by exact case, and a name that is not known falls back to All instead of
    // failing.
    EXPECT_EQ(decodeTargetFromName(u"QRCODE"_s), DecodeTarget::All);
    EXPECT_EQ(decodeTargetFromName(u""_s), DecodeTarget::All);
}

TEST(DecodeRules, NormalizeDecodeErrorRecognisesNotFoundTexts)
{
    // A not-found phrase anywhere in the failure, in upper or lower case, replaces the whole text
    // by that of the requested target. Row 7 shows this for a message already combined from two
    // engines and worded for another target. Other texts, the empty one included, come back
    // unchanged.
    struct Case { QString failure; DecodeTarget target; QString expected; };
    const Case cases[] = {
        /*0*/ {u"NotFound"_s, DecodeTarget::Barcode, u"未识别到条码"_s},
        /*1*/ {u"Barcode NOT FOUND in image"_s, DecodeTarget::All, u"未识别到二维码或条码"_s},
        /*2*/ {u"not_found"_s, DecodeTarget::QrCode, u"未识别到二维码"_s},
        /*3*/ {u"No MultiFormat Readers were able to detect the code."_s, DecodeTarget::All, u"未识别到二维码或条码"_s},
        /*4*/ {u"Couldn't find enough finder patterns"_s, DecodeTarget::QrCode, u"未识别到二维码"_s},
        /*5*/ {u"couldnt find it"_s, DecodeTarget::QrCode, u"未识别到二维码"_s},
        /*6*/ {u"no barcode"_s, DecodeTarget::Barcode, u"未识别到条码"_s},
        /*7*/ {u"ZXing: x；WeChat: 未识别到二维码"_s, DecodeTarget::Barcode, u"未识别到条码"_s},
        /*8*/ {u"not\nfound"_s, DecodeTarget::All, u"未识别到二维码或条码"_s},  // ".?" takes a line break too
        /*9*/ {u"not  found"_s, DecodeTarget::All, u"not  found"_s},             // two characters are too many
        /*10*/ {u"图片加载失败"_s, DecodeTarget::All, u"图片加载失败"_s},
        /*11*/ {u""_s, DecodeTarget::All, u""_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(normalizeDecodeError(cases[i].failure, cases[i].target), cases[i].expected);
    }
    EXPECT_EQ(normalizeDecodeError(u"not found"_s), u"未识别到二维码"_s);  // qrcode by default
}

TEST(DecodeRules, CombineDecodeErrors)
{
    // Both engines merely found nothing: the plain text of the target.
    EXPECT_EQ(combineDecodeErrors(u"未识别到二维码或条码"_s, u"未识别到二维码"_s, DecodeTarget::All), u"未识别到二维码或条码"_s);
    // Each failure is normalized for the target before the two are compared, so differently worded
    // not-found messages still count as the same outcome.
    EXPECT_EQ(combineDecodeErrors(u"NotFound"_s, u"not found"_s, DecodeTarget::QrCode), u"未识别到二维码"_s);
    // Anything else shows both texts, joined by a full-width semicolon.
    EXPECT_EQ(combineDecodeErrors(u"NotFound"_s, u"模型加载失败"_s, DecodeTarget::All),
              u"ZXing: 未识别到二维码或条码；WeChat: 模型加载失败"_s);
    // Two equal failures are still listed once per engine; only the not-found case shrinks to a
    // single text.
    EXPECT_EQ(combineDecodeErrors(u"图片加载失败"_s, u"图片加载失败"_s, DecodeTarget::QrCode),
              u"ZXing: 图片加载失败；WeChat: 图片加载失败"_s);
}

TEST(DecodeRules, MergeDecodeResultKeepsTheFirstOfEachTypeAndContent)
{
    QList<DecodeResult> list = {{u"a"_s, u"qrcode"_s}};
    // Type and content both match the entry already there, so the list does not grow. The next two
    // calls differ in just one of the two and are appended in order.
    list = mergeDecodeResult(list, {u"a"_s, u"qrcode"_s});
    EXPECT_EQ(list.size(), 1);
    list = mergeDecodeResult(list, {u"a"_s, u"datamatrix"_s});
    list = mergeDecodeResult(list, {u"b"_s, u"qrcode"_s});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1], (DecodeResult{u"a"_s, u"datamatrix"_s}));
    EXPECT_EQ(list[2], (DecodeResult{u"b"_s, u"qrcode"_s}));
}

TEST(DecodeRules, SymbolTypeName)
{
    // The format decides and the identifier only stands in when the format is empty: "EAN-13" with
    // "]E0" gives ean13, while "]E0" alone gives e0. ASCII letters and digits are kept in lower
    // case, and the QR models share one name, but Micro QR and rMQR keep their own.
    struct Case { QString format; QString identifier; QString expected; };
    const Case cases[] = {
        /*0*/ {u"QRCode"_s, u"]Q1"_s, u"qrcode"_s},
        /*1*/ {u"QR Code Model 1"_s, {}, u"qrcode"_s},
        /*2*/ {u"QRCodeModel2"_s, {}, u"qrcode"_s},
        /*3*/ {u"Micro QR Code"_s, {}, u"microqrcode"_s},
        /*4*/ {u"rMQR Code"_s, {}, u"rmqrcode"_s},
        /*5*/ {u"DataMatrix"_s, {}, u"datamatrix"_s},
        /*6*/ {u"EAN-13"_s, u"]E0"_s, u"ean13"_s},
        /*7*/ {u"Code 128"_s, {}, u"code128"_s},
        /*8*/ {u"PDF417"_s, {}, u"pdf417"_s},
        /*9*/ {u""_s, u"]E0"_s, u"e0"_s},
        /*10*/ {u""_s, u""_s, u"unknown"_s},
        /*11*/ {u"-- ++"_s, {}, u"unknown"_s},
        /*12*/ {u"Ｑ码"_s, {}, u"unknown"_s},  // letters outside ASCII are dropped
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(symbolTypeName(cases[i].format, cases[i].identifier), cases[i].expected);
    }
}

// Which character sets beyond the Unicode ones and Latin-1 can be found by name depends on how Qt
// was built; the tests below need GB18030 and Shift_JIS.
QByteArray encoded(const char* charset, const QString& text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

TEST(QrText, GuessesTheCharacterSetOfRawBytes)
{
    EXPECT_EQ(qrTextFromBytes("hello"), u"hello"_s);
    EXPECT_EQ(qrTextFromBytes(u"中文内容"_s.toUtf8()), u"中文内容"_s);
    // The last character lies outside the basic plane: two UTF-16 units in the QString, four bytes
    // in GB18030.
    EXPECT_EQ(qrTextFromBytes(encoded("GB18030", u"生僻字𠀀"_s)), u"生僻字𠀀"_s);  // four-byte sequence
    // Each of these characters is one byte (C3 BD C4). Read as GBK, the first two would pair up
    // and the third would be left over, which rules that reading out.
    EXPECT_EQ(qrTextFromBytes(encoded("Shift_JIS", u"ﾃｽﾄ"_s)), u"ﾃｽﾄ"_s);  // an odd run of half-width katakana
    // E9 opens a longer sequence in UTF-8, GB18030 and Shift_JIS, and nothing follows it here, so
    // Latin-1 is what remains.
    EXPECT_EQ(qrTextFromBytes(QByteArray("caf\xe9", 4)), u"café"_s);
    EXPECT_EQ(qrTextFromBytes({}), QString());
}

TEST(QrText, PrefersTheTextTheOtherEngineRead)
{
    // Bytes that read as two plausible texts: the other engine's reading settles it.
    const QByteArray bytes = encoded("Shift_JIS", u"こんにちは世界"_s);
    // A hint counts only if the bytes can actually be read as that text, so "other" is passed over
    // and the second hint matches.
    EXPECT_EQ(qrTextFromBytes(bytes, {u"other"_s, u"こんにちは世界"_s}), u"こんにちは世界"_s);
    const QByteArray gbk = encoded("GB18030", u"中文"_s);
    // The GBK bytes D6 D0 CE C4 are also four valid half-width katakana in Shift_JIS. With that
    // reading as the hint it wins; with a hint that does not fit, the guess falls back to the
    // Chinese text.
    const QString asShiftJis = QStringDecoder("Shift_JIS").decode(gbk);
    EXPECT_EQ(qrTextFromBytes(gbk, {asShiftJis}), asShiftJis);
    EXPECT_EQ(qrTextFromBytes(gbk, {u"other"_s}), u"中文"_s);
}

TEST(PhantomSymbols, ItfLengthsNoLabelCarries)
{
    // For ITF the content must be digits only, even in number and at least six long: "1234" fails,
    // "123456" passes. The rule leaves other types alone.
    struct Case { QString type; QString content; bool plausible; };
    const Case cases[] = {
        /*0*/ {u"itf"_s, u"16"_s, false},
        /*1*/ {u"itf"_s, u"1234"_s, false},
        /*2*/ {u"itf"_s, u"12345"_s, false},          // odd: ITF holds digit pairs
        /*3*/ {u"itf"_s, u"1234567"_s, false},
        /*4*/ {u"itf"_s, u"123456"_s, true},
        /*5*/ {u"itf"_s, u"15400141288763"_s, true},  // ITF-14
        /*6*/ {u"itf"_s, u"12AB56"_s, false},
        /*7*/ {u"code128"_s, u"16"_s, true},          // other types: any length
    };
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(isPlausibleLinearText(cases[row].type, cases[row].content), cases[row].plausible) << "row " << row;
}

TEST(PhantomSymbols, LinearReadsInsideOrOverAnotherSymbol)
{
    const QPolygon qrArea({QPoint(100, 100), QPoint(300, 100), QPoint(300, 300), QPoint(100, 300)});
    // Builds a linear symbol as a strip four pixels high from x0 to x1, with the last field set to
    // mark it as linear; the QR code below has it unset.
    const auto linear = [](QString type, QString text, int x0, int x1, int y) {
        return LocatedSymbol{{std::move(text), std::move(type)}, QPolygon({QPoint(x0, y), QPoint(x1, y), QPoint(x1, y + 4), QPoint(x0, y + 4)}), true};
    };
    const LocatedSymbol qr{{u"批量内容 第29行"_s, u"qrcode"_s}, qrArea, false};
    const LocatedSymbol code128 = linear(u"code128"_s, u"LONG-CODE-128-TEXT"_s, 400, 700, 200);
    using V = SymbolVerdict;
    struct Case { QList<LocatedSymbol> symbols; QList<SymbolVerdict> verdicts; };
    // Lying wholly inside the QR code (100 to 300 both ways) drops a read however long it is, as
    // row 2 shows. In row 4 the strip from 280 to 420 only crosses the edge at 300, so the short
    // read is held for a second opinion. Row 5 gets the same verdict although it lies within the
    // other barcode's span, because that one is linear too.
    const Case cases[] = {
        /*0*/ {{qr, linear(u"itf"_s, u"16"_s, 150, 190, 200)}, {V::Keep, V::Drop}},                 // short ITF
        /*1*/ {{qr, linear(u"itf"_s, u"123456"_s, 150, 260, 200)}, {V::Keep, V::Drop}},             // inside the QR code
        /*2*/ {{qr, linear(u"code39"_s, u"ABCDEFGHIJ"_s, 120, 290, 150)}, {V::Keep, V::Drop}},      // long, but inside
        /*3*/ {{qr, code128}, {V::Keep, V::Keep}},                                                   // beside it
        /*4*/ {{qr, linear(u"codabar"_s, u"A12B"_s, 280, 420, 200)}, {V::Keep, V::NeedsSecond}},   // short, over its edge
        /*5*/ {{code128, linear(u"codabar"_s, u"A12B"_s, 500, 600, 201)}, {V::Keep, V::NeedsSecond}},  // over another barcode
        /*6*/ {{code128, code128}, {V::Keep, V::Keep}},                                              // one barcode read twice
        /*7*/ {{linear(u"ean8"_s, u"96385074"_s, 10, 90, 10), code128}, {V::Keep, V::Keep}},       // apart
        /*8*/ {{linear(u"itf"_s, u"123456"_s, 10, 90, 10)}, {V::Keep}},
    };
    // There is one verdict per symbol, in the order of the input, so the lists are compared whole.
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(judgeSymbols(cases[row].symbols), cases[row].verdicts) << "row " << row;
}

} // namespace
