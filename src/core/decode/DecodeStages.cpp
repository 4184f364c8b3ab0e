/*
 * Reads one image with up to three engines and merges what they find into one list or one failure.
 * decodeByStages sets the order and weighs the outcomes, while LocalStageRunner does the reading
 * in this process. The runner keeps the picture and the areas of ZXing's symbols between calls, so
 * loadImage comes first, and the ZXing stage must run before the WeChat stage for its symbols to
 * be painted out.
 */
#include "decode/DecodeStages.h"

#include "decode/DecodeRules.h"
#include "decode/EngineModule.h"
#include "decode/QrText.h"
#include "decode/SymbolMask.h"
#include "decode/WeChatEngine.h"
#include "decode/ZbarEngine.h"
#include "decode/ZxingEngine.h"

using namespace Qt::StringLiterals;

namespace mazhou::decode {

QString decoderCrashedText()
{
    return u"解码组件在读取这张图片时意外退出，图片已跳过"_s;
}

namespace {

QStringList qrTexts(const QList<DecodeResult>& symbols)
{
    QStringList texts;
    for (const DecodeResult& symbol : symbols) {
        if (symbol.type == u"qrcode")
            texts.append(symbol.content);
    }
    return texts;
}

// Gives a text only for a stage that never finished; an ordinary failure yields nullopt and is
// weighed separately.
std::optional<QString> crashOf(const StageOutcome& outcome)
{
    if (!outcome.crashed)
        return std::nullopt;
    return outcome.failure.value_or(decoderCrashedText());
}


} // namespace

Result<QList<DecodeResult>> decodeByStages(DecodeStageRunner& runner, DecodeTarget target)
{
    if (Result<void> loaded = runner.loadImage(); !loaded)
        return fail(loaded.error());

    const StageOutcome zxing = runner.runStage(DecodeStage::Zxing, target);
    std::optional<QString> crash = crashOf(zxing);
    QList<DecodeResult> results = zxing.crashed ? QList<DecodeResult>{} : zxing.symbols;

    // A short linear read over another symbol stands only when a second reader sees it too.
    std::optional<StageOutcome> zbar;
    // zbar runs early here, and its outcome is kept so that the fallback below need not run it
    // again.
    if (!zxing.crashed && !zxing.unconfirmed.isEmpty()) {
        zbar = runner.runStage(DecodeStage::Zbar, target);
        for (const DecodeResult& symbol : zxing.unconfirmed) {
            // Both type and content must be equal: an "ean13" read is not confirmed by the same
            // digits under another type.
            if (!zbar->crashed && zbar->symbols.contains(symbol))
                results = mergeDecodeResult(results, symbol);
        }
    }

    std::optional<StageOutcome> weChat;
    if (target != DecodeTarget::Barcode) {
        weChat = runner.runStage(DecodeStage::WeChat, target);
        // The first crash is the one reported; a later one counts only when none came before.
        crash = crash ? crash : crashOf(*weChat);
        if (!weChat->crashed && !weChat->failure) {
            const QString text = qrTextFromBytes(weChat->weChatBytes, qrTexts(results));
            if (!text.isEmpty())
                results = mergeDecodeResult(results, {text, u"qrcode"_s});
        }
    }
    // One symbol is enough for success: crashes and failures of other stages are then dropped.
    if (!results.isEmpty())
        return results;

    // Neither engine read anything: zbar has a look.
    if (!zbar)
        zbar = runner.runStage(DecodeStage::Zbar, target);
    // This also covers an early zbar run that confirmed nothing: ZXing's doubtful read is gone,
    // but a different symbol zbar saw still counts.
    if (!zbar->crashed && !zbar->symbols.isEmpty()) {
        for (const DecodeResult& symbol : zbar->symbols)
            results = mergeDecodeResult(results, symbol);
        return results;
    }
    crash = crash ? crash : crashOf(*zbar);
    if (crash)
        return fail(*crash);
    // A broken installation must never read as "nothing here".
    for (const StageOutcome* stage : {weChat ? &*weChat : static_cast<const StageOutcome*>(nullptr), static_cast<const StageOutcome*>(&*zbar)}) {
        // The WeChat entry is null for the Barcode target, where that stage does not run.
        if (stage && stage->moduleUnavailable)
            return fail(stage->failure.value_or(QString()));
    }
    if (weChat) {
        // A stage that ended with neither symbols nor a failure text counts as having found
        // nothing.
        const QString zxingFailure = zxing.failure.value_or(notFoundText(target));
        return fail(combineDecodeErrors(zxingFailure, weChat->failure.value_or(notFoundText(DecodeTarget::QrCode)), target));
    }
    return fail(notFoundText(target));
}

LocalStageRunner::LocalStageRunner(QByteArray bytes)
    : m_source([bytes = std::move(bytes)] { return loadDecodePicture(bytes); })
{
}

// Can be called once per runner, since the source is dropped after use. Old state is cleared
// first, so a failed load leaves an empty picture and no areas.
Result<void> LocalStageRunner::loadImage()
{
    m_picture = {};
    m_zxingAreas.clear();
    Result<DecodePicture> picture = m_source();
    m_source = nullptr;  // an image file's bytes are not needed once its picture is read
    if (!picture)
        return fail(picture.error());
    m_picture = std::move(*picture);
    return {};
}

StageOutcome LocalStageRunner::runStage(DecodeStage stage, DecodeTarget target)
{
    StageOutcome outcome;
    switch (stage) {
    case DecodeStage::WeChat: {
        // The module is checked before the detector, so the outcome tells a module that did not
        // load from a detector that alone is unavailable.
        if (Result<DecodeEngines*> module = decodeEngines(); !module) {
            outcome.failure = module.error();
            outcome.detectorUnavailable = true;
            outcome.moduleUnavailable = true;
            return outcome;
        }
        if (Result<void> ready = weChatDetectorStatus(); !ready) {
            outcome.failure = ready.error();
            outcome.detectorUnavailable = true;
            return outcome;
        }
        // Symbols ZXing read are painted out: the detector looks for a QR code ZXing missed.
        // A large photo comes already shrunk (made while it was read), and in grey levels:
        // the detector turns colour into the same grey first anyway.
        const QImage view = m_picture.detectorGrey().view();
        if (view.isNull()) {
            outcome.failure = u"无法创建图片画布"_s;
            return outcome;
        }
        // The areas come from ZXing's read of the full-size grey levels, while the view may be the
        // shrunk one, so withoutSymbols gets both. With no areas the view is read as it is.
        Result<QByteArray> raw = readWeChatBytes(m_zxingAreas.isEmpty() ? view : withoutSymbols(view, m_picture.grey, m_zxingAreas));
        if (raw)
            outcome.weChatBytes = *raw;
        else
            outcome.failure = raw.error();
        return outcome;
    }
    case DecodeStage::Zbar:
        // Any failure of readZbar is reported as an unavailable module; finding nothing has to
        // arrive as an empty list.
        if (Result<QList<DecodeResult>> read = readZbar(m_picture.grey, target)) {
            outcome.symbols = *read;
        } else {
            outcome.failure = read.error();
            outcome.moduleUnavailable = true;
        }
        return outcome;
    case DecodeStage::Zxing: break;
    }
    // Emptied before each read, so the detector never gets areas left from an earlier run.
    m_zxingAreas.clear();
    Result<QList<DecodeResult>> read = readZxing(m_picture.grey, target, &m_zxingAreas, &outcome.unconfirmed);
    if (read)
        outcome.symbols = *read;
    else
        outcome.failure = read.error();
    return outcome;
}

} // namespace mazhou::decode
