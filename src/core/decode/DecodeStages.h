#pragma once

// One image is read in stages, one engine each, so that an engine that takes its process
// down costs only its own stage: what the other stages found is kept.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/DecodeTypes.h"
#include "decode/ZxingEngine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <functional>
#include <optional>

namespace mazhou::decode {

/// The stages in the order they run.
enum class DecodeStage : quint8 {
    Zxing,   ///< ZXing-C++, every format of the target
    WeChat,  ///< the QR detector (targets all and qrcode)
    Zbar,    ///< zbar, only when the other two found nothing
};
inline constexpr int kDecodeStageCount = 3;

/// The text of an image whose decoding took its helper process down.
QString decoderCrashedText();

/// What one stage gave.
struct StageOutcome {
    QList<DecodeResult> symbols;      ///< ZXing and zbar: the symbols read, in the reader's order
    QList<DecodeResult> unconfirmed;  ///< ZXing: short linear reads overlapping another symbol
    QByteArray weChatBytes;           ///< WeChat stage: the raw bytes of the QR code read
    std::optional<QString> failure;   ///< the engine's failure text ("未识别到二维码", a detector error …)
    bool crashed = false;             ///< the stage never finished: its process died or hung
    bool detectorUnavailable = false; ///< WeChat stage: the detector could not be built
    bool moduleUnavailable = false;   ///< WeChat and zbar: the decoding module did not load (`failure` says why)
};

/// Runs the stages of one image somewhere.
class DecodeStageRunner {
public:
    virtual ~DecodeStageRunner() = default;
    /// Decodes the image file; fails with loadDecodeImage's texts.
    virtual Result<void> loadImage() = 0;
    /// Runs one stage on the loaded image.
    virtual StageOutcome runStage(DecodeStage stage, DecodeTarget target) = 0;
};

/// Reads one image through `runner` and combines the stages into the image's results:
/// ZXing's symbols in the reader's order, then the QR detector's one symbol when it is new
/// (its bytes read as ZXing read the same QR code, when ZXing did); zbar's symbols only when
/// neither found anything. ZXing's unconfirmed reads count only when zbar reads them too.
/// Fails with:
///  - the load failure ("图片加载失败" …), the same for every target;
///  - decoderCrashedText() (or a time-out text) when nothing was found and a stage crashed;
///  - the module's failure ("无法加载解码组件：…") when nothing was found and the decoding
///    module could not be loaded, so that a broken installation never reads as "nothing here";
///  - combineDecodeErrors(…) when both engines failed, notFoundText(target) otherwise.
Result<QList<DecodeResult>> decodeByStages(DecodeStageRunner& runner, DecodeTarget target);

/// Runs the stages in this process (what a helper process does for each image).
class LocalStageRunner final : public DecodeStageRunner {
public:
    /// Makes the picture to read; fails with the text the image's row shows.
    using PictureSource = std::function<Result<DecodePicture>()>;

    /// Reads an image file (loadDecodePicture).
    explicit LocalStageRunner(QByteArray bytes);
    /// Reads what `source` makes (a rendered PDF page).
    explicit LocalStageRunner(PictureSource source) : m_source(std::move(source)) {}
    Result<void> loadImage() override;
    StageOutcome runStage(DecodeStage stage, DecodeTarget target) override;

private:
    PictureSource m_source;
    DecodePicture m_picture;
    QList<ZxingSymbolArea> m_zxingAreas;  // where ZXing's symbols lie: painted out for the detector
};

} // namespace mazhou::decode
