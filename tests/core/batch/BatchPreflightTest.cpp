// The pre-flight of batch rows: each row encoded as the run encodes it, nothing drawn or written.
#include "batch/BatchPreflight.h"
#include "batch/BatchRun.h"
#include "render/QrEncoder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;
using Tone = render::ContentCheck::Tone;
using render::QrEcc;

namespace {

// Changes nothing but the error correction level, so cases that share a type and content can
// differ only through it.
config::GeneratorConfig withEcc(const QString& level)
{
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    config.qrEcc = level;
    return config;
}

} // namespace

TEST(BatchPreflight, SaysWhyARowWillFailInTheEncodersWords)
{
    // One row's input and the verdict expected for it; `text` is the short form, compared exactly.
    // `ecc` matters to the QR rows, while the linear ones just carry M.
    struct Case {
        const char16_t* type;
        QString content;
        QString ecc;
        Tone tone;
        QString text;
    };
    // The numbers in front match the row index printed on failure, so keep them in step when
    // inserting a case. Several cases sit in pairs on either side of a limit, such as 5596 and
    // 5597 digits at level M. Length is counted in UTF-8 bytes for Chinese: 800 characters take
    // 2,400 bytes, over the 2,331 of M but under the 2,953 of L.
    const std::vector<Case> cases{
        /* 0*/ {u"qrcode", u"https://example.com/a"_s, u"M"_s, Tone::Ok, u"可生成"_s},
        /* 1*/ {u"qrcode", QString(8000, u'8'), u"M"_s, Tone::Fail, u"内容过长：QR Code 最多 5596 位数字"_s},
        /* 2*/ {u"qrcode", QString(5596, u'8'), u"M"_s, Tone::Ok, u"可生成"_s}, // exactly full
        /* 3*/ {u"qrcode", QString(5597, u'8'), u"M"_s, Tone::Fail, u"内容过长：QR Code 最多 5596 位数字"_s},
        /* 4*/ {u"qrcode", QString(3392, u'A'), u"M"_s, Tone::Fail, u"内容过长：QR Code 最多 3391 个大写字母或数字"_s},
        /* 5*/ {u"qrcode", QString(800, u'中'), u"M"_s, Tone::Fail, u"内容过长：QR Code 最多 2331 字节"_s},
        /* 6*/ {u"qrcode", QString(800, u'中'), u"L"_s, Tone::Ok, u"可生成"_s}, // 2,400 bytes fit at L
        /* 7*/ {u"qrcode", QString(1300, u'x'), u"H"_s, Tone::Fail, u"内容过长：QR Code 最多 1273 字节"_s},
        /* 8*/ {u"qrcode", QString(1273, u'x'), u"H"_s, Tone::Ok, u"可生成"_s},
        /* 9*/ {u"qrcode", QString(2953, u'x'), u"L"_s, Tone::Ok, u"可生成"_s},
        /*10*/ {u"qrcode", QString(2954, u'x'), u"L"_s, Tone::Fail, u"内容过长：QR Code 最多 2953 字节"_s},
        /*11*/ {u"qrcode", QString(1663, u'x'), u"Q"_s, Tone::Ok, u"可生成"_s},
        /*12*/ {u"qrcode", QString(1664, u'x'), u"Q"_s, Tone::Fail, u"内容过长：QR Code 最多 1663 字节"_s},
        /*13*/ {u"code128", u"中文商品"_s, u"M"_s, Tone::Fail, u"Code 128 不能编码中文字符"_s},
        /*14*/ {u"code128", u"CODE128-123456"_s, u"M"_s, Tone::Ok, u"可生成"_s},
        /*15*/ {u"code128", QString(200, u'A'), u"M"_s, Tone::Fail, u"内容太长"_s},
        /*16*/ {u"ean13", u"5901234123458"_s, u"M"_s, Tone::Fail, u"EAN-13 的校验位应为 7"_s},
        /*17*/ {u"ean13", u"5901234123457"_s, u"M"_s, Tone::Ok, u"可生成"_s},
        // The encoder takes it; the advice stands.
        /*18*/ {u"interleaved2of5", u"123"_s, u"M"_s, Tone::Warn, u"建议偶数位"_s},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        const render::ContentCheck check = render::preflightContent(c.content, render::findSymbology(c.type), withEcc(c.ecc));
        EXPECT_EQ(check.tone, c.tone) << "row " << row << ": " << check.fullText().toStdString();
        EXPECT_EQ(check.text, c.text) << "row " << row << ": " << check.fullText().toStdString();
        // A failing row also carries a longer `detail`, which must contain the short text and add
        // something to it.
        if (c.tone == Tone::Fail) {
            EXPECT_TRUE(check.detail.contains(c.text) && check.detail.size() > c.text.size()) << "row " << row; // the whole reason
        }
    }
}

TEST(BatchPreflight, TheQrCapacityCheckAgreesWithTheEncoderOnMixedContent)
{
    // Runs of digits, capitals and Chinese make the encoder mix segment modes; around each
    // level's limit the check must say what encoding the symbol says.
    const QString unit = u"ORDER-20240305-001234，数量 3 箱；"_s;
    for (const QrEcc ecc : {QrEcc::Low, QrEcc::Medium, QrEcc::Quartile, QrEcc::High}) {
        // The step of 29 is also the length of `unit`, so each text is a number of whole units
        // plus one more character: 900 is 31 × 29 + 1. Changing `unit` changes where the texts are
        // cut.
        for (qsizetype length = 900; length <= 3000; length += 29) {
            // The division rounds down, so one more repeat is added before cutting: for 900, 32
            // repeats give 928 characters, trimmed to 900.
            const QString text = unit.repeated(length / unit.size() + 1).left(length);
            // A real encoding is the reference here; the cheaper check is compared with it and not
            // with a table of capacities.
            const bool fits = render::encodeQrSymbol(text, ecc).has_value();
            EXPECT_EQ(render::checkQrFits(text, ecc).has_value(), fits) << "level " << int(ecc) << ", " << length << " characters";
        }
    }
}

TEST(BatchPreflight, ARowFailsInTheRunExactlyWhenThePreflightSaysSoWithTheSameReason)
{
    // The same rows go through three symbologies, so a row that suits one can fail in another: the
    // Chinese name cannot be encoded in Code 128, and the first EAN has 8 where the check digit
    // should be 7.
    const QList<BatchRow> mixed{{2, u"ok"_s, u"https://example.com/x"_s},       {3, u"digits"_s, QString(6000, u'9')},
                                {4, u"chinese"_s, u"中文商品名称"_s},              {5, u"long"_s, QString(2500, u'x')},
                                {6, u"check"_s, u"5901234123458"_s},              {7, u"ean"_s, u"5901234123457"_s},
                                {8, u"letters"_s, u"CODE-128"_s}};
    for (const char16_t* type : {u"qrcode", u"code128", u"ean13"}) {
        const render::SymbologyDef& symbology = render::findSymbology(type);
        const config::GeneratorConfig config = config::defaultGeneratorConfig();
        const QList<render::ContentCheck> checks = preflightRows(mixed, symbology, config, 2);

        BatchRun run(mixed, symbology, config, u"/unused"_s);
        run.setSaveFunction([](const QString&, const QList<host::ImagePayload>& images) -> Result<host::SaveResult> {
            return host::SaveResult{images.size(), {}};
        });
        const BatchOutcome outcome = run.run();
        QStringList expected;
        QStringList failed;
        for (qsizetype i = 0; i < mixed.size(); ++i) {
            // Collected in row order, with the full `detail` and not the short text.
            if (checks[i].tone == Tone::Fail)
                expected << mixed[i].id + u": "_s + checks[i].detail;
        }
        for (const BatchFailure& failure : outcome.failures)
            failed << failure.id + u": "_s + failure.reason;
        // Compares the lists as a whole, so the run must report the same rows, with the same
        // reasons, in the same order as the pre-flight.
        EXPECT_EQ(failed, expected) << QString::fromUtf16(type).toStdString();
        EXPECT_FALSE(expected.isEmpty()) << QString::fromUtf16(type).toStdString(); // every type has rows that fail
    }
}

TEST(BatchPreflight, ChecksArriveInChunksFirstRowsFirstAndStopWhenCancelled)
{
    QList<BatchRow> rows;
    // Every seventh row, from index 3 on, holds 3,000 bytes. That exceeds the 2,953 a QR Code
    // takes even at level L, so these rows fail whichever level the default configuration has.
    for (int i = 0; i < 1000; ++i)
        rows.append({i + 1, u"r%1"_s.arg(i), i % 7 == 3 ? QString(3000, u'x') : u"https://example.com/%1"_s.arg(i)});
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");

    std::mutex lock;
    // Filled with pending checks up front, so that the callback can tell a row already reported
    // from one still waiting.
    QList<render::ContentCheck> reported(rows.size(), render::pendingContentCheck());
    QList<qsizetype> firsts;
    const QList<render::ContentCheck> checks = preflightRows(rows, qr, config::defaultGeneratorConfig(), 3,
                                                             [&](qsizetype first, const QList<render::ContentCheck>& chunk) {
                                                                 // Guards `reported` and `firsts`, which the callback
                                                                 // changes, in case chunks arrive from several
                                                                 // threads at once.
                                                                 std::lock_guard guard(lock);
                                                                 firsts.append(first);
                                                                 for (qsizetype k = 0; k < chunk.size(); ++k) {
                                                                     // `first` is the index of the chunk's first row, so
                                                                     // entry k belongs to row first + k. If that row is
                                                                     // no longer pending, it has been reported twice.
                                                                     EXPECT_EQ(reported[first + k].tone, Tone::Pending);
                                                                     reported[first + k] = chunk[k];
                                                                 }
                                                             });
    // Read without the lock, which relies on all callbacks having finished once preflightRows
    // returns.
    EXPECT_EQ(reported, checks); // every row reported once, as returned
    EXPECT_TRUE(firsts.contains(0));
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(checks[i].tone, i % 7 == 3 ? Tone::Fail : Tone::Ok) << "row " << i;

    // Already true before the call, so no row may be checked and each one returned must still be
    // pending. The flag is passed by address and has to outlive the call.
    const std::atomic<bool> cancelled = true;
    const QList<render::ContentCheck> none = preflightRows(rows, qr, config::defaultGeneratorConfig(), 2, {}, &cancelled);
    EXPECT_TRUE(std::ranges::all_of(none, [](const render::ContentCheck& check) { return check.tone == Tone::Pending; }));
    EXPECT_TRUE(preflightRows({}, qr, config::defaultGeneratorConfig()).isEmpty());
}

TEST(BatchPreflight, SummaryTellsProgressThenTheFailingRows)
{
    EXPECT_EQ(preflightSummaryText(0, 0, 0), QString());
    // While rows remain, only the progress is shown; the 3 failures found so far are held back
    // until the count reaches the total, as in the next line.
    EXPECT_EQ(preflightSummaryText(64, 500, 3), u"预检中 64/500"_s);
    EXPECT_EQ(preflightSummaryText(500, 500, 3), u"3 行无法生成"_s);
    EXPECT_EQ(preflightSummaryText(500, 500, 0), u"全部可生成"_s);
}
