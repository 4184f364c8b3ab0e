#pragma once

#include "common/Result.h"
#include "host/HostTypes.h"
#include "tools/ImageToolSettings.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace mazhou::tools {

/// One re-encoded image, ready to be saved.
struct ConvertedImage {
    QString outputName;     // source stem + trimmed suffix + "." + the format's extension
    QByteArray bytes;       // the encoded file
    int width = 0;          // output size in pixels, at least 1 × 1
    int height = 0;
    OutputFormat format = OutputFormat::Webp;
    std::optional<int> quality;   // the quality a size target chose
    bool overTarget = false;      // a size target was set and even the lowest quality missed it
};

/// What converting one picture will take, known from its header alone.
struct ImagePlan {
    QSize source;            // the picture's size as shown (orientation applied)
    QSize output;            // the size written
    OutputFormat format = OutputFormat::Webp;
    qint64 memoryBytes = 0;  // the most memory the conversion holds at once, file bytes included
};

/// The plan for the picture in `bytes` at `path`. Fails with "图片加载失败" when the
/// header announces no size.
Result<ImagePlan> planImage(const QByteArray& bytes, const QString& path, const ImageToolSettings& settings);

/// The same for the picture in `file` (open, at its start, which it is left at), whose bytes
/// are read as the codec asks for them and never held whole.
Result<ImagePlan> planImageFile(QIODevice& file, const QString& path, const ImageToolSettings& settings);

/// outputSize under the settings' resize mode: fit within the maximum width and height,
/// a proportion of each side (1–100 %), or the longer side at most `longEdge` px
/// (0 = no limit). Never larger than the source; each side at least 1 px.
QSize outputSize(QSize source, const ImageToolSettings& settings);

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

/// As convertImage, letting go of `item.bytes` as soon as the picture is decoded.
Result<ConvertedImage> convertImage(host::ImageFileItem&& item, const ImageToolSettings& settings);

/// As convertImage for the picture in `file` (open, at its start; closed once decoded), read as
/// the codec asks for it: a large file never sits in memory whole. `stem` names the output.
Result<ConvertedImage> convertImageFile(QIODevice& file, const QString& stem, const QString& path,
                                        const ImageToolSettings& settings);

/// Decodes `item.bytes`, scales it down, puts white under JPEG (PNG and WebP keep
/// transparency), stamps the watermark and encodes it at the quality (1–100, for
/// JPEG and WebP; with a size target, the highest quality up to it whose file fits). The
/// picture is decoded no larger than needed and converted in place: a conversion holds
/// about its decoded pixels and one more copy at the output size. Thread-safe: images may be converted in parallel.
/// Fails with "图片加载失败", "图片尺寸无效", "无法创建图片画布" or "图片输出失败".
Result<ConvertedImage> convertImage(const host::ImageFileItem& item, const ImageToolSettings& settings);

} // namespace mazhou::tools
