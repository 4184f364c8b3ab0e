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
    std::map<std::pair<DecodeStage, bool>, StageOutcome> script;  // (stage, singleSymbol) → outcome
    QList<std::pair<DecodeStage, bool>> calls;

    Result<void> loadImage() override { return load; }
    StageOutcome runStage(DecodeStage stage, DecodeTarget, bool singleSymbol) override
    {
        calls.append({stage, singleSymbol});
        const auto found = script.find({stage, singleSymbol});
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

TEST(DecodeStages, StageOrderPerTarget)
{
    using S = DecodeStage;
    struct Case { DecodeTarget target; QList<std::pair<S, bool>> calls; };
    const Case cases[] = {
        /*0*/ {DecodeTarget::All, {{S::ZxingMain, false}, {S::WeChat, false}, {S::ZxingDataBar, false},
                                   {S::ZxingMainInverted, false}, {S::ZxingDataBarInverted, false}}},
        /*1*/ {DecodeTarget::QrCode, {{S::ZxingMain, false}, {S::WeChat, false}, {S::ZxingMainInverted, false}}},
        /*2*/ {DecodeTarget::Barcode, {{S::ZxingMain, false}, {S::ZxingDataBar, false}, {S::ZxingMainInverted, false},
                                       {S::ZxingDataBarInverted, false}}},
    };
    for (const Case& c : cases) {
        ScriptedRunner runner;
        EXPECT_FALSE(decodeByStages(runner, c.target).has_value());
        EXPECT_EQ(runner.calls, c.calls) << int(c.target);
    }
}

TEST(DecodeStages, ZxingFirstThenTheDetectorWhenItsTextIsNew)
{
    ScriptedRunner runner;
    runner.script[{DecodeStage::ZxingMain, false}] = symbols({kEan, kQr});
    runner.script[{DecodeStage::WeChat, false}] = weChatRead(kQr.content.toUtf8());
    EXPECT_EQ(decodeByStages(runner, DecodeTarget::All), (QList<DecodeResult>{kEan, kQr}));
    // Nothing found by ZXing: the inverted passes ran, the detector's symbol stands alone.
    ScriptedRunner alone;
    alone.script[{DecodeStage::WeChat, false}] = weChatRead("only the detector");
    EXPECT_EQ(decodeByStages(alone, DecodeTarget::QrCode), (QList<DecodeResult>{{u"only the detector"_s, u"qrcode"_s}}));
    EXPECT_TRUE(alone.calls.contains(std::pair{DecodeStage::ZxingMainInverted, false}));
    // Found on the negative.
    ScriptedRunner negative;
    negative.script[{DecodeStage::ZxingMainInverted, false}] = symbols({kQr});
    EXPECT_EQ(decodeByStages(negative, DecodeTarget::All), (QList<DecodeResult>{kQr}));
}

TEST(DecodeStages, DetectorBytesAreReadAsZxingReadTheSameCode)
{
    QStringEncoder shiftJis("Shift_JIS");
    const QString japanese = u"こんにちは世界"_s;
    ScriptedRunner runner;
    runner.script[{DecodeStage::ZxingMain, false}] = symbols({{japanese, u"qrcode"_s}});
    runner.script[{DecodeStage::WeChat, false}] = weChatRead(shiftJis.encode(japanese));
    EXPECT_EQ(decodeByStages(runner, DecodeTarget::QrCode), (QList<DecodeResult>{{japanese, u"qrcode"_s}}));
}

TEST(DecodeStages, FailureTexts)
{
    // Both engines found nothing.
    ScriptedRunner nothing;
    EXPECT_EQ(decodeByStages(nothing, DecodeTarget::All).error(), u"未识别到二维码或条码"_s);
    // The detector could not be built: both texts.
    ScriptedRunner noDetector;
    noDetector.script[{DecodeStage::WeChat, false}] = failed(u"二维码识别模型加载失败"_s);
    EXPECT_EQ(decodeByStages(noDetector, DecodeTarget::QrCode).error(), u"ZXing: 未识别到二维码；WeChat: 二维码识别模型加载失败"_s);
    // A failing detector never hides ZXing's symbols.
    noDetector.script[{DecodeStage::ZxingMain, false}] = symbols({kQr});
    EXPECT_EQ(decodeByStages(noDetector, DecodeTarget::QrCode), (QList<DecodeResult>{kQr}));
    // For barcodes every ZXing failure ends as the not-found text.
    ScriptedRunner readerError;
    readerError.script[{DecodeStage::ZxingMain, false}] = failed(u"条码识别出错：maximum image width/height is 65535"_s);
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
    // The DataBar pass takes the helper down: the other engines' symbols are kept.
    ScriptedRunner dataBar;
    dataBar.script[{DecodeStage::ZxingMain, false}] = symbols({kEan});
    dataBar.script[{DecodeStage::WeChat, false}] = weChatRead(kQr.content.toUtf8());
    dataBar.script[{DecodeStage::ZxingDataBar, false}] = crashed();
    EXPECT_EQ(decodeByStages(dataBar, DecodeTarget::All), (QList<DecodeResult>{kEan, kQr}));

    // Nothing else found: the image's text says what happened, whatever the target,
    // and the crashed pass is not tried again on the negative.
    for (DecodeTarget target : {DecodeTarget::All, DecodeTarget::Barcode}) {
        ScriptedRunner only;
        only.script[{DecodeStage::ZxingDataBar, false}] = crashed();
        EXPECT_EQ(decodeByStages(only, target).error(), decoderCrashedText());
        EXPECT_FALSE(only.calls.contains(std::pair{DecodeStage::ZxingDataBarInverted, false}));
    }

    // A main pass crashing wanting every symbol is retried wanting one; the DataBar pass
    // (one symbol already) is not retried.
    ScriptedRunner retried;
    retried.script[{DecodeStage::ZxingMain, false}] = crashed();
    retried.script[{DecodeStage::ZxingMain, true}] = symbols({kEan});
    retried.script[{DecodeStage::ZxingDataBar, false}] = crashed();
    EXPECT_EQ(decodeByStages(retried, DecodeTarget::Barcode), (QList<DecodeResult>{kEan}));
    EXPECT_FALSE(retried.calls.contains(std::pair{DecodeStage::ZxingDataBar, true}));

    // The detector crashing is reported too when nothing was found.
    ScriptedRunner detector;
    detector.script[{DecodeStage::WeChat, false}] = crashed();
    EXPECT_EQ(decodeByStages(detector, DecodeTarget::QrCode).error(), decoderCrashedText());
}

} // namespace
