#pragma once

#include "common/Result.h"
#include "host/HostTypes.h"
#include "tools/ImageToolSettings.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mazhou::tools {

/// One re-encoded image, ready to be saved.
struct ConvertedImage {
    QString outputName;     // source stem + trimmed suffix + "." + the format's extension
    QByteArray bytes;       // the encoded file
    int width = 0;          // output size in pixels, at least 1 × 1
    int height = 0;
    OutputFormat format = OutputFormat::Webp;
};

/// The size an image of `source` is drawn at: scaled down (never up) to fit
/// `maxWidth` × `maxHeight` with its aspect ratio kept; a limit of 0 (or NaN)
/// means none, limits are taken within 0–10000; each side is at least 1 px.
QSize outputSize(QSize source, double maxWidth, double maxHeight);

/// The format to write: the choice itself unless it is `keep`; for `keep`, from
/// the source path's extension: jpg/jpeg → JPEG, png → PNG, webp → WebP, anything else → PNG.
OutputFormat resolveOutputFormat(ImageFormatChoice choice, const QString& sourcePath);

/// `stem` + `suffix` trimmed of white space + "." + the format's extension.
QString outputFileName(const QString& stem, const QString& suffix, OutputFormat format);

/// The picture of an output before encoding: `source` smoothly scaled to `size`
/// on white (JPEG) or transparency (PNG, WebP), with the watermark over it.
/// Fails with "无法创建图片画布".
Result<QImage> drawOutputCanvas(const QImage& source, QSize size, OutputFormat format, const WatermarkSettings& watermark);

/// Decodes `item.bytes`, scales it down, puts white under JPEG (PNG and WebP keep
/// transparency), stamps the watermark and encodes it at the quality (1–100, for
/// JPEG and WebP). Thread-safe: images may be converted in parallel.
/// Fails with "图片加载失败", "图片尺寸无效", "无法创建图片画布" or "图片输出失败".
Result<ConvertedImage> convertImage(const host::ImageFileItem& item, const ImageToolSettings& settings);

} // namespace mazhou::tools
