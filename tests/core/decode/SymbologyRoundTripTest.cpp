// Symbols written by zint (an independent writer) read back through decodeImage: the reader
// options (Codabar start/stop kept, Code 39 extended mode, no optional checksum, plain text) and
// the type names of ZXing-C++ 3.1's formats.
#include "config/GeneratorConfig.h"
#include "decode/Decoding.h"
#include "render/CodeImage.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;

namespace {

TEST(SymbologyRoundTrip, ZintSymbolsReadBackWithTheirTypeNames)
{
    struct Case { QString zintType; QString data; QString type; QString text; };
    const Case cases[] = {
        /*0*/ {u"CODABAR"_s, u"A123456B"_s, u"codabar"_s, u"A123456B"_s},  // start and stop characters kept
        /*1*/ {u"EXCODE39"_s, u"Mazhou+1"_s, u"code39extended"_s, u"Mazhou+1"_s},  // extended mode: lower case
        /*2*/ {u"CODE128"_s, u"Code-128ok"_s, u"code128"_s, u"Code-128ok"_s},
        /*3*/ {u"CODE93"_s, u"CODE93X"_s, u"code93"_s, u"CODE93X"_s},
        /*4*/ {u"C25INTER"_s, u"12345678"_s, u"itf"_s, u"12345678"_s},     // no check digit demanded
        /*5*/ {u"DBAR_EXP"_s, u"[10]12A"_s, u"databarexpanded"_s, u"1012A"_s},  // plain text: no parentheses
        /*6*/ {u"DATAMATRIX"_s, u"datamatrix 2026"_s, u"datamatrix"_s, u"datamatrix 2026"_s},
        /*7*/ {u"PDF417"_s, u"pdf417 text"_s, u"pdf417"_s, u"pdf417 text"_s},
        /*8*/ {u"AZTEC"_s, u"aztec 2026"_s, u"aztec"_s, u"aztec 2026"_s},
        /*9*/ {u"MICROQR"_s, u"12345"_s, u"microqrcode"_s, u"12345"_s},
        /*10*/ {u"MAXICODE"_s, u"maxi2026"_s, u"maxicode"_s, u"maxi2026"_s},
        /*11*/ {u"EANX"_s, u"0012345678905"_s, u"ean13"_s, u"0012345678905"_s},  // leading 0: still EAN-13, 13 digits
        /*12*/ {u"DBAR_OMN"_s, u"0950110153001"_s, u"databaromni"_s, u"0109501101530010"_s},
        /*13*/ {u"RMQR"_s, u"rmqr2026"_s, u"rmqrcode"_s, u"rmqr2026"_s},
        /*14*/ {u"TELEPEN"_s, u"telepen"_s, u"telepenalpha"_s, u"telepen"_s},
        /*15*/ {u"CODE39"_s, u"ABC-123"_s, u"code39"_s, u"ABC-123"_s},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zintType.toStdString());
        const QString png = dir.filePath(c.zintType + u".png"_s);
        ASSERT_EQ(QProcess::execute(u"zint"_s, {u"-b"_s, c.zintType, u"-d"_s, c.data, u"--scale=3"_s,
                                                u"--whitesp=10"_s, u"--vwhitesp=10"_s, u"-o"_s, png}), 0);
        EXPECT_EQ(decodeImage(mazhou::test::readFileBytes(png), DecodeTarget::All),
                  (QList<DecodeResult>{{c.text, c.type}}));
    }
}

// A linear reader scanning the modules of a 2-D symbol now and then finds a short valid
// barcode in them (two ITF digits in a QR code): what we render gives its one symbol only.
TEST(SymbologyRoundTrip, RenderedTwoDimensionalSymbolsGiveNoExtraResult)
{
    struct Kind { const char16_t* id; QString type; };
    const Kind kinds[] = {
        {u"qrcode", u"qrcode"_s}, {u"datamatrix", u"datamatrix"_s}, {u"pdf417", u"pdf417"_s}, {u"azteccode", u"aztec"_s},
    };
    // Contents like those of a batch: numbered texts, addresses, links, digits, codes.
    const auto content = [](int n) -> QString {
        switch (n % 6) {
        case 0: return u"批量内容 第%1行 https://example.com/item/%1"_s.arg(n);
        case 1: return u"%1"_s.arg(6901234500000LL + n * 7919LL);
        case 2: return u"https://example.com/p?id=%1&s=%2"_s.arg(n).arg(n * 31 % 97);
        case 3: return u"SN-%1-%2"_s.arg(n, 5, 10, QChar(u'0')).arg(QChar(u'A' + n % 26));
        case 4: return u"收货地址：上海市第%1号仓库 %2件"_s.arg(n).arg(n % 9 + 1);
        default: return u"Lot %1 / %2 kg / OK"_s.arg(n * 13).arg(n % 50);
        }
    };
    constexpr int kPerKind = 60;
    const mazhou::config::GeneratorConfig defaults = mazhou::config::defaultGeneratorConfig();
    QList<mazhou::host::ImageFileItem> images;
    QHash<QString, DecodeResult> expected;
    // The batch rows of QR codes first: rows 29 and 44 of these gave two ITF digits beside the QR code.
    const auto batchRow = [](int n) { return u"批量内容 第%1行 https://example.com/item/%1"_s.arg(n); };
    for (const Kind& kind : kinds) {
        const bool qr = kind.type == u"qrcode";
        for (int n = 1 - (qr ? kPerKind : 0); n <= kPerKind; ++n) {
            const QString text = n <= 0 ? batchRow(n + kPerKind) : content(n);
            const mazhou::Result<QByteArray> png =
                mazhou::render::renderCodeImage({n + kPerKind, text, text}, mazhou::render::findSymbology(kind.id), defaults);
            ASSERT_TRUE(png) << png.error().toStdString();
            const QString name = QString::fromUtf16(kind.id) + u'-' + QString::number(n + kPerKind);
            images.append({name, name + u".png"_s, *png});
            expected.insert(name, {text, kind.type});
        }
    }
    const mazhou::Result<QList<RawDecodeResult>> rows = decodeFiles(images, DecodeTarget::All);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), images.size());
    for (const RawDecodeResult& row : *rows) {
        EXPECT_FALSE(row.error) << row.filename.toStdString() << ": " << row.error.value_or(QString()).toStdString();
        EXPECT_EQ((DecodeResult{row.content, row.type}), expected.value(row.filename))
            << row.filename.toStdString() << " gave " << row.type.toStdString() << " " << row.content.toStdString();
    }
}

TEST(SymbologyRoundTrip, RealItfLabelsStillRead)
{
    struct Case { const char16_t* id; QString data; QString text; };
    const Case cases[] = {
        /*0*/ {u"itf14", u"1540014128876"_s, u"15400141288763"_s},  // ITF-14 with its check digit added
        /*1*/ {u"itf14", u"15400141288763"_s, u"15400141288763"_s},
        /*2*/ {u"interleaved2of5", u"123456"_s, u"123456"_s},        // the shortest ITF a label carries
        /*3*/ {u"interleaved2of5", u"00123457"_s, u"00123457"_s},
    };
    const mazhou::config::GeneratorConfig defaults = mazhou::config::defaultGeneratorConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const mazhou::Result<QByteArray> png = mazhou::render::renderCodeImage({1, c.data, c.data}, mazhou::render::findSymbology(c.id), defaults);
        ASSERT_TRUE(png) << png.error().toStdString();
        EXPECT_EQ(decodeImage(*png, DecodeTarget::All), (QList<DecodeResult>{{c.text, u"itf"_s}}));
    }
}

} // namespace
