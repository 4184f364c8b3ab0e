// Segment choice and the encoder's versions, levels and errors.
#include "render/QrEncoder.h"
#include "render/QrSegments.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>

using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

QString modesOf(const std::vector<QrSegmentPlan>& segments)
{
    QString modes;
    for (const QrSegmentPlan& segment : segments)
        modes += segment.mode == QrMode::Numeric ? u'N' : segment.mode == QrMode::Alphanumeric ? u'A' : u'B';
    return modes;
}

qrcodegen::QrCode::Ecc libraryLevel(QrEcc ecc)
{
    using E = qrcodegen::QrCode::Ecc;
    const E levels[] = {E::LOW, E::MEDIUM, E::QUARTILE, E::HIGH};
    return levels[static_cast<int>(ecc)];
}

} // namespace

TEST(QrSegments, RunsGetTheCheapestModes)
{
    struct Case {
        QString text;
        QString modes;
        QStringList parts;
    };
    const Case cases[] = {
        // 1: a long digit run inside text is cheaper in numeric mode
        {u"hello 1234567890123456 world"_s, u"BNB"_s, {u"hello "_s, u"1234567890123456"_s, u" world"_s}},
        // 2: a short one is not: switching costs more than it saves
        {u"abc12345def"_s, u"B"_s, {u"abc12345def"_s}},
        // 3: digits between alphanumerics
        {u"ABC-12345678901234567890-XYZ"_s, u"ANA"_s, {u"ABC-"_s, u"12345678901234567890"_s, u"-XYZ"_s}},
        // 4: few digits join the alphanumeric segment
        {u"SN:A1B2C3D4E5F6G7H8"_s, u"A"_s, {u"SN:A1B2C3D4E5F6G7H8"_s}},
        // 5: Chinese text with a digit run
        {u"订单号 2024123456789012 已发货"_s, u"BNB"_s, {u"订单号 "_s, u"2024123456789012"_s, u" 已发货"_s}},
        // 6: digits only, alphanumerics only, bytes only
        {u"12345678901234567890"_s, u"N"_s, {u"12345678901234567890"_s}},
        {u"HELLO WORLD"_s, u"A"_s, {u"HELLO WORLD"_s}},
        {u"码舟"_s, u"B"_s, {u"码舟"_s}},
        // 7: an emoji (a surrogate pair) stays whole in its byte run
        {u"A😀1"_s, u"B"_s, {u"A😀1"_s}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<QrSegmentPlan> segments = chooseQrSegments(cases[i].text, QrEcc::Medium);
        EXPECT_EQ(modesOf(segments), cases[i].modes) << "case " << i + 1;
        QStringList parts;
        for (const QrSegmentPlan& segment : segments)
            parts << segment.text;
        EXPECT_EQ(parts, cases[i].parts) << "case " << i + 1;
    }
}

TEST(QrSegments, CountWidthsComeFromTheOwnModeVersion)
{
    // 700 digits then "x": written one segment per run it needs version ≥ 10 at L,
    // where byte counts take 16 bits and numeric 12. The digits stay numeric.
    const QString text = QString(700, u'7') + u"x"_s;
    const std::vector<QrSegmentPlan> segments = chooseQrSegments(text, QrEcc::Low);
    EXPECT_EQ(modesOf(segments), u"NB"_s);
    EXPECT_EQ(qrSegmentsTotalBits(segments, 10), 4 + 12 + 2334 + 4 + 16 + 8);
}

TEST(QrSegments, CapacitiesMatchTheStandardAndTheLibrary)
{
    // Data codewords from ISO/IEC 18004 Table 7.
    EXPECT_EQ(qrDataCapacityBits(1, QrEcc::Low), 19 * 8);
    EXPECT_EQ(qrDataCapacityBits(1, QrEcc::High), 9 * 8);
    EXPECT_EQ(qrDataCapacityBits(10, QrEcc::Medium), 216 * 8);
    EXPECT_EQ(qrDataCapacityBits(40, QrEcc::Low), 2956 * 8);
    EXPECT_EQ(qrDataCapacityBits(40, QrEcc::High), 1276 * 8);

    // The most bytes that fit: the library accepts them in exactly that version, not one more.
    for (const int version : {1, 2, 6, 7, 9, 10, 26, 27, 32, 40}) {
        for (const QrEcc ecc : {QrEcc::Low, QrEcc::Medium, QrEcc::Quartile, QrEcc::High}) {
            const int bytes = (qrDataCapacityBits(version, ecc) - 4 - qrCountBits(QrMode::Byte, version)) / 8;
            const auto segment = [](int n) {
                return std::vector{qrcodegen::QrSegment::makeBytes(std::vector<std::uint8_t>(size_t(n), 'a'))};
            };
            EXPECT_EQ(qrcodegen::QrCode::encodeSegments(segment(bytes), libraryLevel(ecc), version, version, 0, false)
                          .getVersion(),
                      version);
            EXPECT_THROW(qrcodegen::QrCode::encodeSegments(segment(bytes + 1), libraryLevel(ecc), version, version, 0, false),
                         qrcodegen::data_too_long)
                << "version " << version << " level " << int(ecc);
        }
    }
}

TEST(QrEncoder, FailsWithTheMessagesOfTheProgram)
{
    EXPECT_EQ(encodeQrSymbol(QString(), QrEcc::Medium).error(), u"No input text"_s);
    const QString tooBig = u"The amount of data is too big to be stored in a QR Code"_s;
    EXPECT_EQ(encodeQrSymbol(QString(2954, u'a'), QrEcc::Low).error(), tooBig);
    EXPECT_EQ(encodeQrSymbol(QString(1274, u'a'), QrEcc::High).error(), tooBig);
    EXPECT_EQ(encodeQrSymbol(QString(7090, u'1'), QrEcc::Low).error(), tooBig);
    EXPECT_EQ(encodeQrSymbol(QString(100000, u'z'), QrEcc::Low).error(), tooBig);

    // The largest contents still fit, in version 40, at the level asked for.
    EXPECT_EQ(encodeQrSymbol(QString(2953, u'a'), QrEcc::Low)->version, 40);
    EXPECT_EQ(encodeQrSymbol(QString(7089, u'1'), QrEcc::Low)->version, 40);
    EXPECT_EQ(encodeQrSymbol(QString(1273, u'a'), QrEcc::High)->version, 40);
}

TEST(QrEncoder, NeverRaisesTheLevel)
{
    // "HELLO" fits version 1 even at H; at L the symbol must still be L: the format
    // information's level bits (mask-independent after unmasking) tell. A symbol at L
    // differs from one at H for the same text.
    const QrSymbol low = *encodeQrSymbol(u"HELLO"_s, QrEcc::Low);
    const QrSymbol high = *encodeQrSymbol(u"HELLO"_s, QrEcc::High);
    EXPECT_EQ(low.version, 1);
    EXPECT_EQ(high.version, 1);
    // Format bits 0 and 1 (modules (8,0) and (8,1) … read along row 8): decode the level.
    const auto level = [](const QrSymbol& symbol) {
        int bits = 0;
        for (int i = 0; i <= 5; ++i)
            bits |= symbol.isDark(i, 8) << i;
        bits |= symbol.isDark(7, 8) << 6;
        bits |= symbol.isDark(8, 8) << 7;
        bits |= symbol.isDark(8, 7) << 8;
        for (int i = 9; i < 15; ++i)
            bits |= symbol.isDark(8, 14 - i) << i;
        return ((bits ^ 0x5412) >> 13) & 3; // 1 = L, 0 = M, 3 = Q, 2 = H
    };
    EXPECT_EQ(level(low), 1);
    EXPECT_EQ(level(high), 2);
    EXPECT_EQ(level(*encodeQrSymbol(u"HELLO"_s, QrEcc::Medium)), 0);
    EXPECT_EQ(level(*encodeQrSymbol(u"HELLO"_s, QrEcc::Quartile)), 3);
}

TEST(QrEncoder, LevelLettersFallBackToMedium)
{
    EXPECT_EQ(qrEccFromText(u"L"_s), QrEcc::Low);
    EXPECT_EQ(qrEccFromText(u"M"_s), QrEcc::Medium);
    EXPECT_EQ(qrEccFromText(u"Q"_s), QrEcc::Quartile);
    EXPECT_EQ(qrEccFromText(u"H"_s), QrEcc::High);
    EXPECT_EQ(qrEccFromText(u"h"_s), QrEcc::Medium);
    EXPECT_EQ(qrEccFromText(QString()), QrEcc::Medium);
}

// Versions chosen by an independent encoder, the npm `qrcode` package 1.5.4, for the
// cases of bench/render/segment_cases.json (bench/render/reference_versions.js prints them).
TEST(QrEncoder, VersionsMatchAnIndependentEncoder)
{
    struct Case {
        QString text;
        int repeat;
        QrEcc ecc;
        int referenceVersion;
    };
    const Case cases[] = {
        /*  1 */ {u"https://example.com/item/000001"_s, 1, QrEcc::Medium, 3},
        /*  2 */ {u"HELLO WORLD"_s, 1, QrEcc::Quartile, 1},
        /*  3 */ {u"12345678901234567890"_s, 1, QrEcc::High, 2},
        /*  4 */ {u"ABC-12345678901234567890-XYZ"_s, 1, QrEcc::Medium, 2},
        /*  5 */ {u"hello 1234567890123456 world"_s, 1, QrEcc::Low, 2},
        /*  6 */ {u"订单号 2024123456789012 已发货"_s, 1, QrEcc::Medium, 3},
        /*  7 */ {u"码舟"_s, 1, QrEcc::High, 1},
        /*  8 */ {u"WIFI:T:WPA;S:MyNet;P:pa55word;;"_s, 1, QrEcc::Medium, 3},
        /*  9 */ {u"TEL:+8613800138000"_s, 1, QrEcc::Low, 1},
        /* 10 */ {u"a1b2c3d4e5f6"_s, 1, QrEcc::Medium, 1},
        /* 11 */ {u"abc12345def"_s, 1, QrEcc::Medium, 1},
        /* 12 */ {u"INV2024-000123/PART:77 qty 9000000001"_s, 1, QrEcc::Quartile, 3},
        /* 13 */ {u"https://example.com/?id=12345678901234567890123456789012"_s, 1, QrEcc::Low, 3},
        /* 14 */ {u"0123456789"_s, 100, QrEcc::Medium, 16},
        /* 15 */ {u"Lorem ipsum dolor sit amet 12345, "_s, 30, QrEcc::Medium, 26},
        /* 16 */ {u"中文内容测试 ABC 123456 "_s, 40, QrEcc::Low, 25},
        /* 17 */ {u"SN:A1B2C3D4E5F6G7H8"_s, 1, QrEcc::High, 2},
        /* 18 */ {u"price: 1999.00 CNY"_s, 1, QrEcc::Medium, 2},
        /* 19 */ {u"MECARD:N:Zhang,San;TEL:13800138000;EMAIL:zs@example.com;;"_s, 1, QrEcc::Quartile, 5},
        /* 20 */ {u"12345678901234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, 1, QrEcc::Low, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString text = cases[i].text.repeated(cases[i].repeat);
        const mazhou::Result<QrSymbol> symbol = encodeQrSymbol(text, cases[i].ecc);
        ASSERT_TRUE(symbol.has_value()) << "case " << i + 1;
        EXPECT_EQ(symbol->version, cases[i].referenceVersion)
            << "case " << i + 1 << ": modes " << modesOf(chooseQrSegments(text, cases[i].ecc)).toStdString();
    }
}
