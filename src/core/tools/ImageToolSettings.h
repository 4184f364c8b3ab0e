#pragma once

#include <QString>

namespace mazhou::tools {

/// What the image tool writes: `keep` follows each source's own format.
enum class ImageFormatChoice { Keep, Jpeg, Png, Webp };

/// A concrete output format.
enum class OutputFormat { Jpeg, Png, Webp };

/// How the output size is found: fit within a maximum width and height, a proportion
/// of the picture, or a length of its longer side. Pictures are never made larger.
enum class ResizeMode { Fit, Scale, LongEdge };

/// The nine watermark anchors, in the order the position list shows them.
enum class WatermarkPosition { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// The text watermark stamped on every output image.
struct WatermarkSettings {
    bool enabled = false;
    QString text = QStringLiteral("码舟");             // up to 6 non-empty lines are drawn
    WatermarkPosition position = WatermarkPosition::BottomRight;
    double fontSize = 28;                               // px, 8–240
    double opacity = 60;                                // percent, 0–100
    QString color = QStringLiteral("#ffffff");          // #rrggbb; anything else draws black
    double padding = 28;                                // px, 0–400
};

/// Settings of one image run. Numbers are limited to their ranges where they are used.
struct ImageToolSettings {
    ImageFormatChoice format = ImageFormatChoice::Webp;
    double quality = 80;                                // percent, 1–100; JPEG and WebP only
    double maxWidth = 0;                                // px, 0–10000; 0 = no limit
    double maxHeight = 0;                               // px, 0–10000; 0 = no limit
    ResizeMode resize = ResizeMode::Fit;                // which of the size settings applies
    double scalePercent = 100;                          // percent of each side, 1–100 (Scale)
    double longEdge = 0;                                // px of the longer side, 0–10000; 0 = no limit (LongEdge)
    double targetKilobytes = 0;                         // JPEG and WebP: the highest quality up to `quality`
                                                        // whose file is at most this many KB (1024 bytes); 0 = none
    QString suffix = QStringLiteral("_compressed");    // trimmed before use
    WatermarkSettings watermark;
    bool overwriteSources = false;                      // an output may replace its own source file
};

/// `keep`, `jpeg`, `png` or `webp`; any other text reads as `webp`.
ImageFormatChoice imageFormatFromText(const QString& text);
QString imageFormatName(ImageFormatChoice format);

/// `fit`, `scale` or `long-edge`; any other text reads as `fit`.
ResizeMode resizeModeFromText(const QString& text);
QString resizeModeName(ResizeMode mode);

/// `top-left` … `bottom-right`; any other text reads as `bottom-right`.
WatermarkPosition watermarkPositionFromText(const QString& text);
QString watermarkPositionName(WatermarkPosition position);

/// The file extension of a format without its dot: "jpg", "png" or "webp".
QString formatExtension(OutputFormat format);

/// The content type of a format: image/jpeg, image/png or image/webp.
QString formatContentType(OutputFormat format);

} // namespace mazhou::tools
