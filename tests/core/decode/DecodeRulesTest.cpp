#include "decode/DecodeRules.h"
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
        EXPECT_EQ(decodeTargetFromName(c.name), c.target);
        EXPECT_EQ(decodeTargetLabel(c.target), c.label);
        EXPECT_EQ(notFoundText(c.target), c.notFound);
    }
    EXPECT_EQ(decodeTargetFromName(u"QRCODE"_s), DecodeTarget::All);
    EXPECT_EQ(decodeTargetFromName(u""_s), DecodeTarget::All);
}

TEST(DecodeRules, NormalizeDecodeErrorRecognisesNotFoundTexts)
{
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
    EXPECT_EQ(combineDecodeErrors(u"NotFound"_s, u"not found"_s, DecodeTarget::QrCode), u"未识别到二维码"_s);
    // Anything else shows both texts, joined by a full-width semicolon.
    EXPECT_EQ(combineDecodeErrors(u"NotFound"_s, u"模型加载失败"_s, DecodeTarget::All),
              u"ZXing: 未识别到二维码或条码；WeChat: 模型加载失败"_s);
    EXPECT_EQ(combineDecodeErrors(u"图片加载失败"_s, u"图片加载失败"_s, DecodeTarget::QrCode),
              u"ZXing: 图片加载失败；WeChat: 图片加载失败"_s);
}

TEST(DecodeRules, MergeDecodeResultKeepsTheFirstOfEachTypeAndContent)
{
    QList<DecodeResult> list = {{u"a"_s, u"qrcode"_s}};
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

QByteArray encoded(const char* charset, const QString& text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

TEST(QrText, GuessesTheCharacterSetOfRawBytes)
{
    EXPECT_EQ(qrTextFromBytes("hello"), u"hello"_s);
    EXPECT_EQ(qrTextFromBytes(u"中文内容"_s.toUtf8()), u"中文内容"_s);
    EXPECT_EQ(qrTextFromBytes(encoded("GB18030", u"中文内容"_s)), u"中文内容"_s);
    EXPECT_EQ(qrTextFromBytes(encoded("GB18030", u"生僻字𠀀"_s)), u"生僻字𠀀"_s);  // four-byte sequence
    // An odd run of half-width katakana breaks GB18030's rules: Shift_JIS.
    EXPECT_EQ(qrTextFromBytes(encoded("Shift_JIS", u"ﾃｽﾄ"_s)), u"ﾃｽﾄ"_s);
    // Bytes no multi-byte set accepts: ISO-8859-1.
    EXPECT_EQ(qrTextFromBytes(QByteArray("caf\xe9", 4)), u"café"_s);
    EXPECT_EQ(qrTextFromBytes({}), QString());
}

TEST(QrText, PrefersTheTextTheOtherEngineRead)
{
    // Shift_JIS kanji bytes also follow GB18030's rules; ZXing's reading settles it.
    const QByteArray bytes = encoded("Shift_JIS", u"こんにちは世界"_s);
    EXPECT_NE(qrTextFromBytes(bytes), u"こんにちは世界"_s);
    EXPECT_EQ(qrTextFromBytes(bytes, {u"other"_s, u"こんにちは世界"_s}), u"こんにちは世界"_s);
    EXPECT_EQ(qrTextFromBytes(encoded("GB18030", u"中文"_s), {u"other"_s}), u"中文"_s);
}

} // namespace
