#pragma once

#include "common/Result.h"
#include "render/barcode/EncoderOptions.h"

#include <QColor>
#include <QString>
#include <optional>

namespace mazhou::render {

/// Whole pixels on each side.
struct PixelSides {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const PixelSides&, const PixelSides&) = default;
};

/// How the encoder layer draws a symbol, resolved from the BWIPP options. Lengths
/// called "points" are BWIPP points; pixels = points × the direction's scale.
struct DrawSettings {
    int scaleX = 2;              // pixels per point across
    int scaleY = 2;              // pixels per point up
    PixelSides padding;          // pixels
    QColor barColor{0, 0, 0};
    std::optional<QColor> backgroundColor; // absent: transparent surface
    QColor textColor{0, 0, 0};
    QColor borderColor{0, 0, 0};
    QChar rotate = u'N';         // N, R (90° clockwise), L (90° counter-clockwise), I (180°)
    double sizeLimit = 0;        // largest width × height in pixels; 0 for the default limit

    bool includeText = false;    // also on whenever `altText` is not empty
    QString altText;
    double textSize = 10;        // points
    QString textFont;            // family; empty for the default sans
    QString textXAlign = QStringLiteral("center"); // offleft left center right offright justify
    QString textYAlign = QStringLiteral("below");  // below center above
    double textXOffset = 0;      // points, positive to the right
    double textYOffset = 0;      // points, positive upwards
    double textGaps = 0;         // points between characters

    bool showBorder = false;
    double borderWidth = 1;      // points
    double borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0; // points inside the border

    double inkSpreadH = 0;       // points taken off each bar's width
    double inkSpreadV = 0;       // points taken off each bar's height

    bool guardWhitespace = false;
    double guardWidth = 6, guardHeight = 7;          // points
    double guardLeftPos = 0, guardRightPos = 0;      // points, outwards
    double guardLeftYPos = 0, guardRightYPos = 0;    // points, upwards

    QString addonTextFont;
    double addonTextSize = 0;    // points; 0 for `textSize`
    double addonTextXOffset = 0, addonTextYOffset = 0;
};

/// Resolves the drawing options. The scale rules: `scale` defaults to 2; across is
/// `scaleX`, else `scale`; up is `scaleY`, else across; an across scale below 1
/// becomes 2, an up scale below 1 becomes the across one; drawn at the integer part,
/// at least 1. Padding per side: its own option, else `paddingwidth`/`paddingheight`,
/// else `padding`, else 0; integer part, limited to 0..999, times the scale.
/// Colours take 6 or 3 hexadecimal digits, with or without "#".
///
/// Messages (form of encoderError): "bwipp.badColor: barcolor 的颜色“…”无效…" (same for
/// backgroundcolor, textcolor, bordercolor); "bwipp.badRotate: 旋转 rotate 的值“…”无效…".
Result<DrawSettings> resolveDrawSettings(const EncoderOptions& options);

/// A colour of 6 or 3 hexadecimal digits, with or without a leading "#".
std::optional<QColor> parseBwippColor(const QString& text);

} // namespace mazhou::render
