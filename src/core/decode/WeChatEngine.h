#pragma once

// The second QR reader: OpenCV's wechat_qrcode detector (a neural-network detector with a
// super-resolution stage in front of its own QR decoder). It runs in the decoding module
// (EngineModule.h), loaded on first use; every failure below can also be the module's
// "无法加载解码组件：…".
#include "common/Result.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QImage>

namespace mazhou::decode {

/// Starts building the detector on a background thread, if it is not built yet.
/// The build happens once per process; its failure is remembered and repeated.
void prepareWeChatDetector();

/// Waits for a build started by prepareWeChatDetector(). Call it before the QCoreApplication
/// ends: the build reads the model files from the program's resources.
void finishWeChatPreparation();

/// One thread per detector run: the decoding helpers run side by side, one per core.
/// Holds for the detector from now on, whether the module is loaded yet or not.
void limitWeChatThreads();

/// The detector's build failure, or nothing when it is (or will be) ready. Waits for the build.
Result<void> weChatDetectorStatus();

/// Most pixels the detector is given: a 12-megapixel phone photo as it is.
inline constexpr qint64 kMaxDetectorPixels = qint64(4096) * 3072;

/// The picture the detector reads for `rgb`: `rgb` itself up to kMaxDetectorPixels, a larger
/// photo shrunk smoothly to at most that many pixels, keeping its shape. The detector's network
/// and its finder work on scaled copies anyway; a 48-megapixel photo at full size cost it 40 s
/// and 2 GB. A null image when there is no memory for the copy.
QImage detectorView(const QImage& rgb);

/// The raw bytes of the first QR code the detector reads in `rgb` (8-bit RGB, as made by
/// loadDecodeImage), seen through detectorView. Fails with the detector's build failure,
/// "未识别到二维码", "无法创建图片画布", or "二维码识别出错：…" when OpenCV reports an error.
/// After limitWeChatThreads() the detector has a budget per picture (1 to 5 s of processor
/// time by its size): a run that spends it gives "未识别到二维码".
/// Waits for the detector's build.
Result<QByteArray> readWeChatBytes(const QImage& rgb);

/// The whole engine on an image file: one result of type "qrcode" whose text is the
/// QR code's bytes read with the character-set guess of qrTextFromBytes.
/// Fails with "图片加载失败", "图片尺寸无效", "无法创建图片画布", "未识别到二维码" or a
/// detector failure.
Result<DecodeResult> decodeWithWeChat(const QByteArray& bytes);

} // namespace mazhou::decode
