#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QImage>

class QPainter;

namespace mazhou::render {

/// A failure of the logo picture, naming it: "Logo 读取失败：" and the loader's `reason`.
QString logoFailure(const QString& reason);

/// Where the logo, its border and the cleared square lie on a QR image, in pixels
/// from its top-left corner; everything is centred.
struct LogoLayout {
    int logoBoxSize = 0;     // round(side × qrLogoSize / 100)
    double borderWidth = 0;  // qrLogoBorderWidth
    double visualSize = 0;   // logo box plus border on both sides
    double backgroundSize = 0; // visual size plus qrLogoPadding on both sides (the cleared square)
    int backgroundX = 0, backgroundY = 0;
    int logoX = 0, logoY = 0;
    double borderX = 0, borderY = 0;
    double borderRadius = 0;
    double logoRadius = 0;
    double clearRadius = 0;
};

/// The layout on a QR image whose smaller side is `side`; rounding is halves up.
LogoLayout computeLogoLayout(double side, const config::GeneratorConfig& config);

/// Draws `image` into the box (x, y, w, h) scaled to cover it (aspect kept, centred,
/// smoothed); whatever overflows is left to the painter's clip.
void coverDraw(QPainter& painter, const QImage& image, double x, double y, double w, double h);

/// Puts the logo of `qrLogoDataUrl` in the middle of `qrImage`: the cleared square in
/// the background colour (or, with the cutout and a background picture set, fully
/// transparent), the border, and the logo clipped to its box. With the cutout the logo
/// is never loaded and only a border ring is drawn round the hole.
/// Fails with logoFailure of the loader's message ("Logo 读取失败：图片加载失败" or
/// "…：图片不完整") when the logo cannot be decoded, and with "无法创建图片画布" when no
/// surface can be made. The decoded logo is kept for the next call (PictureCache.h).
Result<QImage> composeQrLogo(const QImage& qrImage, const config::GeneratorConfig& config);

} // namespace mazhou::render
