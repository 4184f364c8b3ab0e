/*
 * Translates the image tool's choices to and from text names and gives each concrete output format
 * its extension and content type. Each name table serves both directions through a linear search,
 * so one row defines both the reading and the writing of a value. Unmatched text yields the same
 * value as the matching default in ImageToolSettings.
 */
#include "tools/ImageToolSettings.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

// The array size must change with the rows: a larger size without a new row would add an empty
// name paired with Keep.
const std::array<std::pair<ImageFormatChoice, QLatin1StringView>, 4> kFormatNames {{
    {ImageFormatChoice::Keep, "keep"_L1},
    {ImageFormatChoice::Jpeg, "jpeg"_L1},
    {ImageFormatChoice::Png, "png"_L1},
    {ImageFormatChoice::Webp, "webp"_L1},
}};

const std::array<std::pair<WatermarkPosition, QLatin1StringView>, 9> kPositionNames {{
    {WatermarkPosition::TopLeft, "top-left"_L1},
    {WatermarkPosition::Top, "top"_L1},
    {WatermarkPosition::TopRight, "top-right"_L1},
    {WatermarkPosition::Left, "left"_L1},
    {WatermarkPosition::Center, "center"_L1},
    {WatermarkPosition::Right, "right"_L1},
    {WatermarkPosition::BottomLeft, "bottom-left"_L1},
    {WatermarkPosition::Bottom, "bottom"_L1},
    {WatermarkPosition::BottomRight, "bottom-right"_L1},
}};

const std::array<std::pair<ResizeMode, QLatin1StringView>, 3> kResizeNames {{
    {ResizeMode::Fit, "fit"_L1},
    {ResizeMode::Scale, "scale"_L1},
    {ResizeMode::LongEdge, "long-edge"_L1},
}};

} // namespace

ResizeMode resizeModeFromText(const QString& text)
{
    for (const auto& [mode, name] : kResizeNames) {
        // Exact, case-sensitive match: "Long-Edge" finds no row and gives Fit.
        if (text == name)
            return mode;
    }
    return ResizeMode::Fit;
}

QString resizeModeName(ResizeMode mode)
{
    for (const auto& [candidate, name] : kResizeNames) {
        if (candidate == mode)
            return name;
    }
    return u"fit"_s;
}

ImageFormatChoice imageFormatFromText(const QString& text)
{
    for (const auto& [format, name] : kFormatNames) {
        if (text == name)
            return format;
    }
    return ImageFormatChoice::Webp;
}

QString imageFormatName(ImageFormatChoice format)
{
    for (const auto& [candidate, name] : kFormatNames) {
        if (candidate == format)
            return name;
    }
    // Reached only by a value without a row; the name reads back as Webp.
    return u"webp"_s;
}

WatermarkPosition watermarkPositionFromText(const QString& text)
{
    for (const auto& [position, name] : kPositionNames) {
        if (text == name)
            return position;
    }
    return WatermarkPosition::BottomRight;
}

QString watermarkPositionName(WatermarkPosition position)
{
    for (const auto& [candidate, name] : kPositionNames) {
        if (candidate == position)
            return name;
    }
    return u"bottom-right"_s;
}

QString formatExtension(OutputFormat format)
{
    // Without a default label, compilers can warn about an unhandled new format.
    switch (format) {
    // Differs from the setting name "jpeg": imageFormatFromText would read "jpg" as Webp.
    case OutputFormat::Jpeg: return u"jpg"_s;
    case OutputFormat::Png: return u"png"_s;
    case OutputFormat::Webp: return u"webp"_s;
    }
    return u"png"_s;
}

QString formatContentType(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Jpeg: return u"image/jpeg"_s;
    case OutputFormat::Png: return u"image/png"_s;
    case OutputFormat::Webp: return u"image/webp"_s;
    }
    // Same PNG fallback as formatExtension, so extension and content type agree.
    return u"image/png"_s;
}

} // namespace mazhou::tools
