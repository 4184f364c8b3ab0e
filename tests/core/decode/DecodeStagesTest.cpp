// How the stages of one image combine, with a scripted runner in place of the engines.
#include "decode/DecodeStages.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
using mazhou::Result;

namespace {

// Answers each stage from a script; a stage missing from the script finds nothing.
class ScriptedRunner final : public DecodeStageRunner {
public:
    Result<void> load = {};
    std::map<DecodeStage, StageOutcome> script;
    QList<DecodeStage> calls;

    Result<void> loadImage() override { return load; }
    StageOutcome runStage(DecodeStage stage, DecodeTarget) override
    {
        calls.append(stage);
        const auto found = script.find(stage);
        if (found != script.end())
            return found->second;
        StageOutcome nothing;
        if (stage == DecodeStage::WeChat)
            nothing.failure = u"未识别到二维码"_s;
        return nothing;
    }
};

StageOutcome symbols(QList<DecodeResult> list) { StageOutcome o; o.symbols = std::move(list); return o; }
StageOutcome weChatRead(QByteArray bytes) { StageOutcome o; o.weChatBytes = std::move(bytes); return o; }
StageOutcome failed(QString text) { StageOutcome o; o.failure = std::move(text); return o; }
StageOutcome crashed() { StageOutcome o; o.failure = decoderCrashedText(); o.crashed = true; return o; }

const DecodeResult kQr{u"https://example.com"_s, u"qrcode"_s};
const DecodeResult kEan{u"5901234123457"_s, u"ean13"_s};

TEST(DecodeStages, StageOrderPerTargetAndZbarOnlyWhenNothingWasFound)
{
    using S = DecodeStage;
    struct Case { DecodeTarget target; bool zxingFinds; QList<S> calls; };
    const Case cases[] = {
        /*0*/ {DecodeTarget::All, false, {S::Zxing, S::WeChat, S::Zbar}},
        /*1*/ {DecodeTarget::QrCode, false, {S::Zxing, S::WeChat, S::Zbar}},
        /*2*/ {DecodeTarget::Barcode, false, {S::Zxing, S::Zbar}},
        // The detector runs also when ZXing found something; zbar does not.
        /*3*/ {DecodeTarget::All, true, {S::Zxing, S::WeChat}},
        /*4*/ {DecodeTarget::Barcode, true, {S::Zxing}},
    };
    for (const Case& c : cases) {
        ScriptedRunner runner;
        if (c.zxingFinds)
            runner.script[S::Zxing] = symbols({kEan});
        EXPECT_EQ(decodeByStages(runner, c.target).has_value(), c.zxingFinds);
        EXPECT_EQ(runner.calls, c.calls) << int(c.target);
    }
    // Only the detector read something: zbar stays out too.
    ScriptedRunner detector;
    detector.script[S::WeChat] = weChatRead("only the detector");
    EXPECT_EQ(decodeByStages(detector, DecodeTarget::QrCode), (QList<DecodeResult>{{u"only the detector"_s, u"qrcode"_s}}));
    EXPECT_FALSE(detector.calls.contains(S::Zbar));
}

TEST(DecodeStages, ZxingFirstThenTheDetectorWhenItsTextIsNew)
{
    ScriptedRunner runner;
    runner.script[DecodeStage::Zxing] = symbols({kEan, kQr});
    runner.script[DecodeStage::WeChat] = weChatRead(kQr.content.toUtf8());
    EXPECT_EQ(decodeByStages(runner, DecodeTarget::All), (QList<DecodeResult>{kEan, kQr}));
}

TEST(DecodeStages, ZbarsSymbolsWhenTheOthersFoundNothing)
{
    ScriptedRunner runner;
    runner.script[DecodeStage::Zbar] = symbols({kEan, kEan});
    EXPECT_EQ(decodeByStages(runner, DecodeTarget::Barcode), (QList<DecodeResult>{kEan}));
}

TEST(DecodeStages, AShortReadOverAnotherSymbolNeedsZbarToReadItToo)
{
    const DecodeResult shortRead{u"A12B"_s, u"codabar"_s};
    struct Case { QList<DecodeResult> zbarReads; QList<DecodeResult> expected; };
    const Case cases[] = {
        /*0*/ {{}, {kQr}},                       // ZXing alone: dropped
        /*1*/ {{kEan}, {kQr}},                   // zbar read something else
        /*2*/ {{shortRead}, {kQr, shortRead}},   // both read it
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        ScriptedRunner runner;
        StageOutcome zxing = symbols({kQr});
        zxing.unconfirmed = {shortRead};
        runner.script[DecodeStage::Zxing] = zxing;
        runner.script[DecodeStage::Zbar] = symbols(cases[row].zbarReads);
        EXPECT_EQ(decodeByStages(runner, DecodeTarget::All), cases[row].expected) << "row " << row;
        EXPECT_EQ(runner.calls.count(DecodeStage::Zbar), 1) << "row " << row;
    }
    // Nothing else found and the read not confirmed: zbar's own symbols, read once.
    ScriptedRunner alone;
    StageOutcome zxing;
    zxing.unconfirmed = {shortRead};
    alone.script[DecodeStage::Zxing] = zxing;
    alone.script[DecodeStage::Zbar] = symbols({kEan});
    EXPECT_EQ(decodeByStages(alone, DecodeTarget::Barcode), (QList<DecodeResult>{kEan}));
    EXPECT_EQ(alone.calls, (QList<DecodeStage>{DecodeStage::Zxing, DecodeStage::Zbar}));
}

TEST(DecodeStages, DetectorBytesAreReadAsZxingReadTheSameCode)
{
    QStringEncoder shiftJis("Shift_JIS");
    const QString japanese = u"こんにちは世界"_s;
    ScriptedRunner runner;
    runner.script[DecodeStage::Zxing] = symbols({{japanese, u"qrcode"_s}});
    runner.script[DecodeStage::WeChat] = weChatRead(shiftJis.encode(japanese));
    EXPECT_EQ(decodeByStages(runner, DecodeTarget::QrCode), (QList<DecodeResult>{{japanese, u"qrcode"_s}}));
}

TEST(DecodeStages, FailureTexts)
{
    // No engine found anything.
    ScriptedRunner nothing;
    EXPECT_EQ(decodeByStages(nothing, DecodeTarget::All).error(), u"未识别到二维码或条码"_s);
    // The detector could not be built: both texts.
    ScriptedRunner noDetector;
    noDetector.script[DecodeStage::WeChat] = failed(u"二维码识别模型加载失败"_s);
    EXPECT_EQ(decodeByStages(noDetector, DecodeTarget::QrCode).error(), u"ZXing: 未识别到二维码；WeChat: 二维码识别模型加载失败"_s);
    // A failing detector never hides ZXing's symbols.
    noDetector.script[DecodeStage::Zxing] = symbols({kQr});
    EXPECT_EQ(decodeByStages(noDetector, DecodeTarget::QrCode), (QList<DecodeResult>{kQr}));
    // For barcodes every ZXing failure ends as the not-found text.
    ScriptedRunner readerError;
    readerError.script[DecodeStage::Zxing] = failed(u"条码识别出错：maximum image width/height is 65535"_s);
    EXPECT_EQ(decodeByStages(readerError, DecodeTarget::Barcode).error(), u"未识别到条码"_s);
    // An image that cannot be loaded fails the same way for every target, and no stage runs.
    for (DecodeTarget target : {DecodeTarget::All, DecodeTarget::QrCode, DecodeTarget::Barcode}) {
        ScriptedRunner broken;
        broken.load = std::unexpected(u"图片加载失败"_s);
        EXPECT_EQ(decodeByStages(broken, target).error(), u"图片加载失败"_s);
        EXPECT_TRUE(broken.calls.isEmpty());
    }
}

TEST(DecodeStages, ACrashCostsOnlyTheStageThatCrashed)
{
    // ZXing takes the helper down: the detector's symbol is kept.
    ScriptedRunner zxing;
    zxing.script[DecodeStage::Zxing] = crashed();
    zxing.script[DecodeStage::WeChat] = weChatRead(kQr.content.toUtf8());
    EXPECT_EQ(decodeByStages(zxing, DecodeTarget::All), (QList<DecodeResult>{kQr}));

    // Nothing else found: the image's text says what happened, whatever the target.
    for (DecodeTarget target : {DecodeTarget::All, DecodeTarget::Barcode}) {
        ScriptedRunner only;
        only.script[DecodeStage::Zxing] = crashed();
        EXPECT_EQ(decodeByStages(only, target).error(), decoderCrashedText());
    }
    // zbar still reads what the crashed engines left.
    ScriptedRunner rescued;
    rescued.script[DecodeStage::Zxing] = crashed();
    rescued.script[DecodeStage::Zbar] = symbols({kEan});
    EXPECT_EQ(decodeByStages(rescued, DecodeTarget::Barcode), (QList<DecodeResult>{kEan}));

    // The detector crashing is reported too when nothing was found.
    ScriptedRunner detector;
    detector.script[DecodeStage::WeChat] = crashed();
    EXPECT_EQ(decodeByStages(detector, DecodeTarget::QrCode).error(), decoderCrashedText());
}

} // namespace
