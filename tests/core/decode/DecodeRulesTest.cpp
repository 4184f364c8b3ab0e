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
    EXPECT_EQ(qrTextFromBytes(encoded("GB18030", u"生僻字𠀀"_s)), u"生僻字𠀀"_s);  // four-byte sequence
    EXPECT_EQ(qrTextFromBytes(encoded("Shift_JIS", u"ﾃｽﾄ"_s)), u"ﾃｽﾄ"_s);  // an odd run of half-width katakana
    EXPECT_EQ(qrTextFromBytes(QByteArray("caf\xe9", 4)), u"café"_s);
    EXPECT_EQ(qrTextFromBytes({}), QString());
}

// Most Shift_JIS Japanese is also valid GBK, and most GBK Chinese also valid Shift_JIS: the
// reading that looks like ordinary text must win, for every text of each kind.
TEST(QrText, ChoosesThePlausibleReadingAmongGb18030ShiftJisAndLatin1)
{
    struct Case { const char* charset; QString text; };
    const Case cases[] = {
        // Chinese addresses and sentences (GBK, as many Chinese generators write them)
        {"GB18030", u"北京市朝阳区建国路88号"_s},
        {"GB18030", u"上海市浦东新区世纪大道100号环球金融中心"_s},
        {"GB18030", u"广东省深圳市南山区科技园南区"_s},
        {"GB18030", u"浙江省杭州市西湖区文三路478号华星时代广场A座"_s},
        {"GB18030", u"四川省成都市武侯区人民南路四段"_s},
        {"GB18030", u"收货人：张伟，电话：13800138000"_s},
        {"GB18030", u"中文内容"_s},
        {"GB18030", u"欢迎光临本店，扫码关注公众号领取优惠券。"_s},
        {"GB18030", u"产品批号：20261215-03 生产日期：2026年12月15日"_s},
        {"GB18030", u"江苏省南京市鼓楼区中山北路"_s},
        {"GB18030", u"湖北省武汉市洪山区珞喻路1037号"_s},
        {"GB18030", u"价格¥128元"_s},
        // Japanese with kana and kanji
        {"Shift_JIS", u"こんにちは世界"_s},
        {"Shift_JIS", u"東京都渋谷区道玄坂1丁目"_s},
        {"Shift_JIS", u"大阪府大阪市北区梅田３丁目"_s},
        {"Shift_JIS", u"ありがとうございます"_s},
        {"Shift_JIS", u"カタカナのテキスト"_s},
        {"Shift_JIS", u"日本語の文章です。"_s},
        {"Shift_JIS", u"株式会社サンプル　営業部"_s},
        {"Shift_JIS", u"お問い合わせはこちら"_s},
        // Western texts in Latin-1
        {"ISO-8859-1", u"café"_s},
        {"ISO-8859-1", u"Müller GmbH, Straße 12"_s},
        {"ISO-8859-1", u"Crème brûlée à la française"_s},
        {"ISO-8859-1", u"Señor Núñez, Año 2026"_s},
        {"ISO-8859-1", u"Ærøskøbing, Danmark"_s},
        {"ISO-8859-1", u"São Paulo, não"_s},
        {"ISO-8859-1", u"Größe: 10 × 20 cm"_s},
        {"ISO-8859-1", u"Prix spécial: 5,00 EUR"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray bytes = encoded(c.charset, c.text);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(qrTextFromBytes(bytes), c.text);
    }
}

TEST(QrText, PrefersTheTextTheOtherEngineRead)
{
    // Bytes that read as two plausible texts: the other engine's reading settles it.
    const QByteArray bytes = encoded("Shift_JIS", u"こんにちは世界"_s);
    EXPECT_EQ(qrTextFromBytes(bytes, {u"other"_s, u"こんにちは世界"_s}), u"こんにちは世界"_s);
    const QByteArray gbk = encoded("GB18030", u"中文"_s);
    const QString asShiftJis = QStringDecoder("Shift_JIS").decode(gbk);
    EXPECT_EQ(qrTextFromBytes(gbk, {asShiftJis}), asShiftJis);
    EXPECT_EQ(qrTextFromBytes(gbk, {u"other"_s}), u"中文"_s);
}

} // namespace
