#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace mazhou::render {

/// "data:image/png;base64," followed by the Base64 of `png` (RFC 2397).
QString pngDataUrl(const QByteArray& png);

/// The bytes a Base64 data URL carries ("data:<type>;base64,<data>", the prefix's
/// case ignored). Fails with "图片加载失败" for anything else or broken Base64.
Result<QByteArray> dataUrlBytes(const QString& dataUrl);

/// The picture of a stored image data URL (PNG, JPEG, WebP …), decoded with the
/// program's pixel limit and EXIF orientation. Fails with "图片加载失败".
Result<QImage> loadDataUrlImage(const QString& dataUrl);

} // namespace mazhou::render
