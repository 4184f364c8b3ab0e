#pragma once

// OpenCV's wechat_qrcode detector, built once per process from the models embedded in
// this module (or without its neural stages when the build had no models).
#include "common/Result.h"

#include <QByteArray>
#include <QImage>

namespace mazhou::decodemodule {

void prepareDetector();
void finishPreparation();
/// One thread per run from now on; each run then goes to a copy of this process with a budget
/// of processor time by picture size, and a run that spends it reads as no QR code.
void limitDetectorThreads();
Result<void> detectorStatus();
Result<QByteArray> readQrBytes(const QImage& rgb);

} // namespace mazhou::decodemodule
