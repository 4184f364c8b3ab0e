#pragma once

#include "common/Result.h"

#include <QImage>
#include <QString>

namespace mazhou::render {

/// The decoded picture of an image data URL (a logo or a background picture of the
/// settings), as loadDataUrlImage gives it, kept for the next call with the same URL:
/// typing re-renders the code with the same pictures on every keystroke, and a batch run
/// draws every row on them. A few of the latest pictures are kept. Thread-safe.
Result<QImage> cachedDataUrlImage(const QString& dataUrl);

/// The same picture smoothly scaled to round(width × scale) × round(height × scale)
/// (at least 1 × 1), `scale` in (0, 1]; kept likewise. A scale of 1 is the picture itself.
Result<QImage> cachedScaledDataUrlImage(const QString& dataUrl, double scale);

} // namespace mazhou::render
