#pragma once

// How far a code can be shrunk, blurred or compressed before it stops reading.
#include "common/Result.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace mazhou::batch {

/// The limits found for one image. Each is the last step of its scale that still read back
/// as the content (verifyCodeImage), going from the original towards worse.
struct ScanMargin {
    QSize original;          // the image's size in pixels
    QSize smallest;          // smallest size that reads (scaled smoothly, aspect kept)
    double strongestBlur = 0; // largest Gaussian blur radius (σ, pixels of the original) that reads; 0: none
    int lowestJpegQuality = 0; // lowest JPEG quality (1–100) that reads; 0: no JPEG quality reads
};

/// The steps tried, in order: sizes of 85 % of the one before down to 8 pixels a side; blur
/// σ 0.5, 1, 1.5 … up to a tenth of the shorter side; JPEG qualities 90, 75, 60, 45, 30, 20,
/// 10, 5, 1. Fails with "原图无法识别" when the image itself does not read back as `content`
/// in `symbology`, or "图片加载失败".
Result<ScanMargin> measureScanMargin(const QByteArray& image, const QString& content, const render::SymbologyDef& symbology);

} // namespace mazhou::batch
