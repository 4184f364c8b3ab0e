/*
 * Works out where a centred logo goes on a QR image, then paints it there in layers. composeQrLogo
 * settles the logo picture first, copies the QR image, and takes every position and radius from
 * one computeLogoLayout call. It then clears the square, draws the border and, unless a cutout is
 * asked for, has coverDraw fill the logo box. The order matters, since each layer paints over the
 * one before.
 */
#include "render/LogoComposition.h"

#include "common/Format.h"
#include "render/DataUrl.h"
#include "render/DrawingPrimitives.h"
#include "render/PictureCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

QString logoFailure(const QString& reason)
{
    return u"Logo 读取失败："_s + reason;
}

LogoLayout computeLogoLayout(double side, const config::GeneratorConfig& config)
{
    // For side 300, logo size 20, border 4 and padding 6: logo box 60, visual size 68, cleared
    // square 80, with the square at 110, the border at 116 and the logo at 120.
    LogoLayout layout;
    layout.logoBoxSize = static_cast<int>(roundHalfUp(side * config.qrLogoSize / 100));
    layout.borderWidth = config.qrLogoBorderWidth;
    layout.visualSize = layout.logoBoxSize + 2 * layout.borderWidth;
    layout.backgroundSize = layout.visualSize + 2 * config.qrLogoPadding;
    layout.backgroundX = layout.backgroundY = static_cast<int>(roundHalfUp((side - layout.backgroundSize) / 2));
    layout.logoX = layout.logoY = static_cast<int>(roundHalfUp((side - layout.logoBoxSize) / 2));
    // Taken from the rounded logo position rather than rounded on its own, so the border stays
    // equally wide on each side of the logo.
    layout.borderX = layout.borderY = layout.logoX - layout.borderWidth;
    // A circle is a square whose corner radius is half its side. Otherwise the radius grows with
    // each layer, so the corners stay concentric: 8 for the logo gives 12 with a border of 4 and
    // 18 with a padding of 6.
    if (config.qrLogoCircle) {
        layout.borderRadius = layout.visualSize / 2;
        layout.logoRadius = layout.logoBoxSize / 2.0;
        layout.clearRadius = layout.backgroundSize / 2;
    } else {
        layout.borderRadius = config.qrLogoRadius + layout.borderWidth;
        layout.logoRadius = config.qrLogoRadius;
        layout.clearRadius = layout.borderRadius + config.qrLogoPadding;
    }
    return layout;
}

void coverDraw(QPainter& painter, const QImage& image, double x, double y, double w, double h)
{
    // Also keeps the divisions below from dividing by zero.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    // The larger ratio fills both directions. A 200 × 100 picture in a 60 × 60 box takes max(0.3,
    // 0.6) = 0.6, is drawn 120 × 60 and starts 30 pixels left of the box.
    const double scale = std::max(w / image.width(), h / image.height());
    const double drawnWidth = roundHalfUp(image.width() * scale);
    const double drawnHeight = roundHalfUp(image.height() * scale);
    const QRectF target(x + roundHalfUp((w - drawnWidth) / 2), y + roundHalfUp((h - drawnHeight) / 2),
                        drawnWidth, drawnHeight);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

Result<QImage> composeQrLogo(const QImage& qrImage, const config::GeneratorConfig& config)
{
    // 1. A cutout never needs the logo itself.
    const bool cutout = config.qrLogoCutout;
    QImage logo;
    if (!cutout) {
        Result<QImage> loaded = cachedDataUrlImage(config.qrLogoDataUrl);
        if (!loaded)
            return fail(logoFailure(loaded.error()));
        logo = std::move(*loaded);
    }

    // 2. The surface: a copy of the QR image.
    const QSize surfaceSize = qrImage.isNull() ? QSize(int(roundHalfUp(config.size)), int(roundHalfUp(config.size)))
                                               : qrImage.size();
    // The format needs an alpha channel, or the cutout below could not erase to transparency.
    QImage surface = qrImage.isNull() ? QImage(surfaceSize, QImage::Format_ARGB32_Premultiplied)
                                      : qrImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull())
        return fail(u"无法创建图片画布"_s);
    // A new QImage holds uninitialised pixels.
    if (qrImage.isNull())
        surface.fill(Qt::transparent);

    // 3.–4. The cleared square.
    const LogoLayout layout = computeLogoLayout(std::min(surface.width(), surface.height()), config);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath cleared = roundedRectPath(layout.backgroundX, layout.backgroundY, layout.backgroundSize,
                                                 layout.backgroundSize, layout.clearRadius);
    if (cutout && !config.qrBackgroundDataUrl.isEmpty()) {
        // Erase to full transparency so that the background picture shows through later.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // DestinationOut scales what is there by one minus the source's alpha, so the fill must be
        // opaque; its colour has no effect. The mode is then set back, or the border would erase
        // too.
        painter.fillPath(cleared, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillPath(cleared, colorWithOpacity(config.backgroundColor, config.backgroundOpacity));
    }

    // 5. The border: a ring round the hole, or a filled square under the logo.
    const double border = layout.borderWidth;
    const QColor borderColor = colorWithOpacity(config.qrLogoBorderColor, config.qrLogoBorderOpacity);
    if (border > 0) {
        if (cutout) {
            // A pen straddles its path, so the path runs half a border inside the outer edge. With
            // visual size 68 and border 4 it is 64 wide and starts 2 in, and the ink covers 0 to
            // 68.
            const double side = std::max(1.0, layout.visualSize - border);
            QPen pen(borderColor, border);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.strokePath(roundedRectPath(layout.borderX + border / 2, layout.borderY + border / 2, side, side,
                                               std::max(0.0, layout.borderRadius - border / 2)),
                               pen);
        } else {
            // Filled whole, so the border colour also shows through transparent parts of the logo.
            painter.fillPath(roundedRectPath(layout.borderX, layout.borderY, layout.visualSize, layout.visualSize,
                                             layout.borderRadius),
                             borderColor);
        }
    }

    // 6. The logo, clipped to its box.
    if (!cutout) {
        // coverDraw may paint beyond the box when the logo's proportions differ; the clip cuts
        // that off and rounds the corners.
        painter.setClipPath(roundedRectPath(layout.logoX, layout.logoY, layout.logoBoxSize, layout.logoBoxSize,
                                            layout.logoRadius));
        coverDraw(painter, logo, layout.logoX, layout.logoY, layout.logoBoxSize, layout.logoBoxSize);
    }
    // Painting must be finished before the surface is handed out.
    painter.end();
    return surface;
}

} // namespace mazhou::render
