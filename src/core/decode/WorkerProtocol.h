#pragma once

// The messages between the program and its decoding helper processes. Each message is a
// frame: a 4-byte big-endian length, then the body (QDataStream, version Qt 6.4).
// The program sends image files (their bytes, never decoded pixels) and stage requests;
// the helper answers each LoadImage and RunStage with exactly one frame.
#include "decode/DecodeStages.h"

#include <QByteArray>
#include <optional>

namespace mazhou::decode::protocol {

enum class Kind : quint8 {
    PrepareDetector = 1,  ///< program → helper: start building the QR detector; no answer
    LoadImage,            ///< program → helper: the image file; answered by ImageLoaded
    RunStage,             ///< program → helper: stage, target, single symbol; answered by StageDone
    ImageLoaded,          ///< helper → program: ok, or the load failure
    StageDone,            ///< helper → program: the StageOutcome
};

/// Frames larger than this are refused on reading (an image file is at most a few hundred MB).
inline constexpr quint32 kMaxFrameBytes = 1024u * 1024u * 1024u;

QByteArray frame(const QByteArray& body);

/// Bodies of the messages.
QByteArray prepareDetector();
QByteArray loadImage(const QByteArray& imageBytes);
QByteArray runStage(DecodeStage stage, DecodeTarget target, bool singleSymbol);
QByteArray imageLoaded(const Result<void>& loaded);
QByteArray stageDone(const StageOutcome& outcome);

/// A received body taken apart. Unknown or damaged bodies give nothing.
struct Request {
    Kind kind = Kind::PrepareDetector;
    QByteArray imageBytes;
    DecodeStage stage = DecodeStage::ZxingMain;
    DecodeTarget target = DecodeTarget::All;
    bool singleSymbol = false;
};
std::optional<Request> readRequest(const QByteArray& body);
std::optional<Result<void>> readImageLoaded(const QByteArray& body);
std::optional<StageOutcome> readStageDone(const QByteArray& body);

} // namespace mazhou::decode::protocol
