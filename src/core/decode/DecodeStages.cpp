#include "decode/DecodeStages.h"

#include "decode/DecodeRules.h"
#include "decode/QrText.h"
#include "decode/WeChatEngine.h"
#include "decode/ZxingEngine.h"

using namespace Qt::StringLiterals;

namespace mazhou::decode {

QString decoderCrashedText()
{
    return u"解码组件在读取这张图片时意外退出，图片已跳过"_s;
}

namespace {

// The ZXing side of one image: its symbols and, when it found none, why.
struct ZxingSide {
    QList<DecodeResult> symbols;
    std::optional<QString> readerError;  // the reader reported an error (not merely nothing found)
    std::optional<QString> crash;

    // Runs a ZXing stage; a crash of a main pass is retried once wanting a single symbol
    // (the DataBar passes want one already). Returns
    // whether the stage finished without error (so its inverted twin is worth running).
    bool run(DecodeStageRunner& runner, DecodeStage stage, DecodeTarget target)
    {
        StageOutcome outcome = runner.runStage(stage, target, false);
        const bool dataBar = stage == DecodeStage::ZxingDataBar || stage == DecodeStage::ZxingDataBarInverted;
        if (outcome.crashed && !dataBar)
            outcome = runner.runStage(stage, target, true);
        if (outcome.crashed) {
            crash = crash.value_or(outcome.failure.value_or(decoderCrashedText()));
            return false;
        }
        if (outcome.failure) {
            readerError = readerError.value_or(*outcome.failure);
            return false;
        }
        symbols += outcome.symbols;
        return true;
    }
};

QStringList qrTexts(const QList<DecodeResult>& symbols)
{
    QStringList texts;
    for (const DecodeResult& symbol : symbols) {
        if (symbol.type == u"qrcode")
            texts.append(symbol.content);
    }
    return texts;
}

} // namespace

Result<QList<DecodeResult>> decodeByStages(DecodeStageRunner& runner, DecodeTarget target)
{
    if (Result<void> loaded = runner.loadImage(); !loaded)
        return fail(loaded.error());

    ZxingSide zxing;
    const bool mainFinished = zxing.run(runner, DecodeStage::ZxingMain, target);

    // The QR detector runs before the DataBar pass, the stage most likely to crash.
    std::optional<StageOutcome> weChat;
    if (target != DecodeTarget::Barcode)
        weChat = runner.runStage(DecodeStage::WeChat, target, false);

    bool dataBarFinished = false;
    if (zxingPassApplies(ZxingPass::DataBar, target))
        dataBarFinished = zxing.run(runner, DecodeStage::ZxingDataBar, target);

    // Light symbols on a dark ground: read the negative when nothing was found.
    if (zxing.symbols.isEmpty() && mainFinished)
        zxing.run(runner, DecodeStage::ZxingMainInverted, target);
    if (zxing.symbols.isEmpty() && dataBarFinished)
        zxing.run(runner, DecodeStage::ZxingDataBarInverted, target);

    QList<DecodeResult> results = zxing.symbols;
    std::optional<QString> crash = zxing.crash;
    if (weChat && weChat->crashed)
        crash = crash.value_or(weChat->failure.value_or(decoderCrashedText()));

    if (weChat && !weChat->crashed && !weChat->failure) {
        const QString text = qrTextFromBytes(weChat->weChatBytes, qrTexts(zxing.symbols));
        if (!text.isEmpty())
            results = mergeDecodeResult(results, {text, u"qrcode"_s});
    } else if (weChat && results.isEmpty() && !crash) {
        const QString zxingFailure = zxing.readerError.value_or(notFoundText(target));
        return fail(combineDecodeErrors(zxingFailure, weChat->failure.value_or(notFoundText(DecodeTarget::QrCode)), target));
    }

    if (results.isEmpty())
        return fail(crash.value_or(notFoundText(target)));
    return results;
}

Result<void> LocalStageRunner::loadImage()
{
    Result<QImage> rgb = loadDecodeImage(m_bytes);
    if (!rgb)
        return fail(rgb.error());
    m_rgb = std::move(*rgb);
    m_luminance.reset();
    return {};
}

const LuminanceImage& LocalStageRunner::luminance()
{
    if (!m_luminance)
        m_luminance = LuminanceImage::fromRgb(m_rgb);
    return *m_luminance;
}

StageOutcome LocalStageRunner::runStage(DecodeStage stage, DecodeTarget target, bool singleSymbol)
{
    StageOutcome outcome;
    if (stage == DecodeStage::WeChat) {
        if (Result<void> ready = weChatDetectorStatus(); !ready) {
            outcome.failure = ready.error();
            outcome.detectorUnavailable = true;
            return outcome;
        }
        Result<QByteArray> raw = readWeChatBytes(m_rgb);
        if (raw)
            outcome.weChatBytes = *raw;
        else
            outcome.failure = raw.error();
        return outcome;
    }

    const bool inverted = stage == DecodeStage::ZxingMainInverted || stage == DecodeStage::ZxingDataBarInverted;
    const bool dataBar = stage == DecodeStage::ZxingDataBar || stage == DecodeStage::ZxingDataBarInverted;
    Result<QList<DecodeResult>> read =
        readZxingPass(luminance(), target, {dataBar ? ZxingPass::DataBar : ZxingPass::Main, inverted, singleSymbol});
    if (read)
        outcome.symbols = *read;
    else
        outcome.failure = read.error();
    return outcome;
}

} // namespace mazhou::decode
