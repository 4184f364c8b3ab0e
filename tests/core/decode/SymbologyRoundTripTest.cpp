// Symbols written by zint (an independent writer) read back through decodeImage: the reader
// options (Codabar start/stop kept, Code 39 extended mode, no optional checksum, plain text) and
// the type names of ZXing-C++ 3.1's formats.
#include "decode/Decoding.h"
#include "support/TestSupport.h"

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

} // namespace
