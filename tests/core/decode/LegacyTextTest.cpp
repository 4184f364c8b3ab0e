// Texts written into QR codes in a legacy character set without an ECI, as many Chinese and
// Japanese generators still write them: the bytes alone must give back the text. Each row is
// made into a QR code by qrencode from its raw bytes (an independent writer) and read back.
#include "decode/Decoding.h"
#include "decode/QrText.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;

namespace {

struct Case { const char* charset; QString text; };

// Most Shift_JIS Japanese is also valid GBK and most GBK Chinese also valid Shift_JIS, and both
// are valid Latin-1: the reading that looks like ordinary text must win, for every row.
const Case kCases[] = {
    // Chinese addresses, labels and sentences (GBK, as many Chinese generators write them)
    /*0*/ {"GB18030", u"北京市朝阳区建国路88号"_s},
    /*1*/ {"GB18030", u"上海市浦东新区世纪大道100号环球金融中心"_s},
    /*2*/ {"GB18030", u"广东省深圳市南山区科技园南区"_s},
    /*3*/ {"GB18030", u"浙江省杭州市西湖区文三路478号华星时代广场A座"_s},
    /*4*/ {"GB18030", u"四川省成都市武侯区人民南路四段"_s},
    /*5*/ {"GB18030", u"收货人：张伟，电话：13800138000"_s},
    /*6*/ {"GB18030", u"中文内容"_s},
    /*7*/ {"GB18030", u"欢迎光临本店，扫码关注公众号领取优惠券。"_s},
    /*8*/ {"GB18030", u"产品批号：20261215-03 生产日期：2026年12月15日"_s},
    /*9*/ {"GB18030", u"江苏省南京市鼓楼区中山北路"_s},
    /*10*/ {"GB18030", u"湖北省武汉市洪山区珞喻路1037号"_s},
    /*11*/ {"GB18030", u"价格¥128元"_s},
    /*12*/ {"GB18030", u"你好"_s},
    /*13*/ {"GB18030", u"微信支付"_s},
    /*14*/ {"GB18030", u"订单号：A20261217001"_s},
    /*15*/ {"GB18030", u"保质期至2027年6月30日"_s},
    /*16*/ {"GB18030", u"生僻字𠀀"_s},  // a four-byte sequence
    /*17*/ {"GB18030", u"中文"_s},      // four bytes that are also four half-width katakana
    /*18*/ {"GB18030", u"北京"_s},
    // Japanese with full-width kana and kanji
    /*19*/ {"Shift_JIS", u"こんにちは世界"_s},
    /*20*/ {"Shift_JIS", u"東京都渋谷区道玄坂1丁目"_s},
    /*21*/ {"Shift_JIS", u"大阪府大阪市北区梅田３丁目"_s},
    /*22*/ {"Shift_JIS", u"ありがとうございます"_s},
    /*23*/ {"Shift_JIS", u"カタカナのテキスト"_s},
    /*24*/ {"Shift_JIS", u"日本語の文章です。"_s},
    /*25*/ {"Shift_JIS", u"株式会社サンプル　営業部"_s},
    /*26*/ {"Shift_JIS", u"お問い合わせはこちら"_s},
    // Japanese with half-width katakana: voiced marks, long vowels, with and without kanji
    /*27*/ {"Shift_JIS", u"ｶﾀｶﾅﾃﾞｰﾀ ｻﾝﾌﾟﾙ"_s},
    /*28*/ {"Shift_JIS", u"ﾊﾞｰｺｰﾄﾞ読取ﾃｽﾄ"_s},
    /*29*/ {"Shift_JIS", u"ｶﾌﾞｼｷｶﾞｲｼｬ ｻﾝﾌﾟﾙ"_s},
    /*30*/ {"Shift_JIS", u"ﾔﾏﾀﾞ ﾀﾛｳ 様"_s},
    /*31*/ {"Shift_JIS", u"東京ﾀﾜｰ"_s},
    /*32*/ {"Shift_JIS", u"ﾃﾞﾝﾜ 03-1234-5678"_s},
    /*33*/ {"Shift_JIS", u"品番:ABC-123 ｻｲｽﾞ:M"_s},
    /*34*/ {"Shift_JIS", u"ｼｮｳﾋﾝｺｰﾄﾞ 4901234567894"_s},
    /*35*/ {"Shift_JIS", u"価格 ￥1,980 ｾﾞｲｺﾐ"_s},
    /*36*/ {"Shift_JIS", u"ﾎﾟｲﾝﾄ5倍"_s},
    // short half-width words of three to six characters
    /*37*/ {"Shift_JIS", u"ｺﾝﾆﾁﾊ"_s},
    /*38*/ {"Shift_JIS", u"ﾃｽﾄ"_s},
    /*39*/ {"Shift_JIS", u"ｶﾒﾗ"_s},
    /*40*/ {"Shift_JIS", u"ﾊﾟﾝ"_s},
    /*41*/ {"Shift_JIS", u"ｺｰﾋｰ"_s},
    /*42*/ {"Shift_JIS", u"ｶﾀｶﾅ"_s},
    /*43*/ {"Shift_JIS", u"ﾗｰﾒﾝ"_s},
    /*44*/ {"Shift_JIS", u"ｻｸﾗ"_s},
    /*45*/ {"Shift_JIS", u"ｱｲｽｸﾘｰﾑ"_s},
    // Western texts in Latin-1
    /*46*/ {"ISO-8859-1", u"café"_s},
    /*47*/ {"ISO-8859-1", u"Müller GmbH, Straße 12"_s},
    /*48*/ {"ISO-8859-1", u"Crème brûlée à la française"_s},
    /*49*/ {"ISO-8859-1", u"Señor Núñez, Año 2026"_s},
    /*50*/ {"ISO-8859-1", u"Ærøskøbing, Danmark"_s},
    /*51*/ {"ISO-8859-1", u"São Paulo, não"_s},
    /*52*/ {"ISO-8859-1", u"Größe: 10 × 20 cm"_s},
    /*53*/ {"ISO-8859-1", u"Prix spécial: 5,00 EUR"_s},
    /*54*/ {"ISO-8859-1", u"Grüße aus Köln"_s},
    /*55*/ {"ISO-8859-1", u"ÉCOLE"_s},
    /*56*/ {"ISO-8859-1", u"Übung"_s},
};

QByteArray encoded(const char* charset, const QString& text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

TEST(LegacyText, EachFamilyReadsBackFromItsBytesAndThroughTheDecoder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<mazhou::host::ImageFileItem> images;
    for (std::size_t row = 0; row < std::size(kCases); ++row) {
        const Case& c = kCases[row];
        SCOPED_TRACE("row " + std::to_string(row) + ": " + c.text.toStdString());
        const QByteArray bytes = encoded(c.charset, c.text);
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_FALSE(QString::fromUtf8(bytes).toUtf8() == bytes) << "the row must not be valid UTF-8";
        EXPECT_EQ(qrTextFromBytes(bytes), c.text);

        // The same bytes in a QR code of qrencode's (8-bit mode, no ECI).
        const QString png = dir.filePath(u"row%1.png"_s.arg(row));
        QProcess qrencode;
        qrencode.start(u"qrencode"_s, {u"-8"_s, u"-s"_s, u"4"_s, u"-o"_s, png});
        ASSERT_TRUE(qrencode.waitForStarted());
        qrencode.write(bytes);
        qrencode.closeWriteChannel();
        ASSERT_TRUE(qrencode.waitForFinished());
        ASSERT_EQ(qrencode.exitCode(), 0);
        images.append({QString::number(row), png, mazhou::test::readFileBytes(png)});
    }

    const mazhou::Result<QList<RawDecodeResult>> rows = decodeFiles(images, DecodeTarget::All);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), qsizetype(std::size(kCases)));
    for (const RawDecodeResult& read : *rows) {
        const Case& c = kCases[read.filename.toUInt()];
        EXPECT_EQ(read.content, c.text) << "row " << read.filename.toStdString();
        EXPECT_EQ(read.type, u"qrcode"_s) << "row " << read.filename.toStdString();
    }
}

TEST(LegacyText, ZxingsGuessForBytesWithoutAnEci)
{
    struct Guess { QByteArray bytes; std::optional<TextCharset> charset; };
    const Guess cases[] = {
        /*57*/ {"plain ascii", TextCharset::Latin1},
        /*1*/ {encoded("Shift_JIS", u"ｺﾝﾆﾁﾊ"_s), TextCharset::ShiftJis},       // three katakana in a row
        /*2*/ {encoded("GB18030", u"中文"_s), TextCharset::ShiftJis},           // the same bytes to ZXing
        /*3*/ {encoded("ISO-8859-1", u"café"_s), TextCharset::Latin1},          // a lead byte at the end
        /*4*/ {encoded("ISO-8859-1", u"10°C"_s), TextCharset::ShiftJis},        // a sign in a tenth of the bytes
        /*5*/ {u"中文"_s.toUtf8(), std::nullopt},                                // UTF-8
        /*6*/ {QByteArray("\x95\x32\xFF", 3), std::nullopt},                    // neither
    };
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(zxingTextGuess(cases[row].bytes), cases[row].charset) << "row " << row;
}

} // namespace
