/*
 * Turns the BWIPP options of one barcode into a DrawSettings value that the drawing code can use
 * without reading option names again. Numbers out of range are quietly pulled into their limits,
 * whereas a malformed colour or rotation ends the work with a message. Some results feed later
 * ones: the scales come first because padding is multiplied by them, and the bar colour precedes
 * the text and border colours that default to it. Alignment words are passed on trimmed and
 * lowercased, without a check against the known values.
 */
#include "render/barcode/DrawSettings.h"

#include "render/barcode/EncoderMessages.h"
#include "render/barcode/OptionValues.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Drops the fraction instead of rounding, so 2.9 draws at 2 pixels per point.
int wholeScale(double scale)
{
    return int(std::clamp(std::trunc(scale), 1.0, 1000.0));
}

// The first option present wins, even when it is 0, so `paddingleft` 0 cancels a general
// `padding`. With `padding` 10, `paddingleft` 3.7 and scale 2, the left side gets 3 × 2 = 6 pixels
// and the others 20. The limit of 999 times the largest scale, 1000, still fits an int.
int paddingPoints(const EncoderOptions& options, QStringView side, QStringView direction)
{
    std::optional<double> points = optionNumber(options, side);
    if (!points)
        points = optionNumber(options, direction);
    if (!points)
        points = optionNumber(options, u"padding");
    return int(std::clamp(std::trunc(points.value_or(0)), 0.0, 999.0));
}

/// A number option, kept within ±100000 so that no length can overflow a pixel coordinate.
double number(const EncoderOptions& options, QStringView name, double fallback)
{
    return std::clamp(optionNumber(options, name).value_or(fallback), -100000.0, 100000.0);
}

// The fallback serves only an absent option; one that is present but blank fails like any other
// unreadable colour.
Result<QColor> colorOption(const EncoderOptions& options, QStringView name, QColor fallback)
{
    if (!options.contains(name))
        return fallback;
    const QString text = optionText(options, name);
    if (const std::optional<QColor> color = parseBwippColor(text))
        return *color;
    // Both placeholders are filled in one pass, so a "%2" inside the typed colour is shown as
    // typed.
    return fail(encoderError({}, u"badColor", u"%2 的颜色“%1”无效，请写成 6 位或 3 位十六进制颜色，如 #1A2B3C 或 #000。"_s.arg(text, name)));
}

} // namespace

std::optional<QColor> parseBwippColor(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Each short digit is doubled: "1AC" becomes "11AACC".
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    if (digits.size() != 6 || !std::ranges::all_of(digits, [](QChar c) { return std::isxdigit(c.unicode()) && c.unicode() < 128; }))
        return std::nullopt;
    // The check above leaves exactly six hexadecimal digits, so the conversion cannot fail and its
    // success flag is not requested.
    return QColor::fromRgb(digits.toUInt(nullptr, 16) | 0xff000000u);
}

Result<DrawSettings> resolveDrawSettings(const EncoderOptions& options)
{
    DrawSettings settings;

    // Scales: horizontal from scaleX or scale, vertical from scaleY or the horizontal one.
    const double scale = number(options, u"scale", 2);
    double across = number(options, u"scaleX", scale);
    double up = number(options, u"scaleY", across);
    // The across scale is corrected before the up scale, which may copy it. With `scaleX` 0.5 and
    // no `scaleY`, both start at 0.5; across becomes 2, then up takes that 2. The negated
    // comparison also catches NaN.
    if (!(across >= 1))
        across = 2;
    if (!(up >= 1))
        up = across;
    settings.scaleX = wholeScale(across);
    settings.scaleY = wholeScale(up);

    settings.padding = {paddingPoints(options, u"paddingleft", u"paddingwidth") * settings.scaleX,
                        paddingPoints(options, u"paddingright", u"paddingwidth") * settings.scaleX,
                        paddingPoints(options, u"paddingtop", u"paddingheight") * settings.scaleY,
                        paddingPoints(options, u"paddingbottom", u"paddingheight") * settings.scaleY};

    const Result<QColor> bar = colorOption(options, u"barcolor", Qt::black);
    if (!bar)
        return fail(bar.error());
    settings.barColor = *bar;
    // Absence must stay distinguishable from white, since an empty value means a transparent
    // surface; the white fallback is therefore never used.
    if (options.contains(u"backgroundcolor")) {
        const Result<QColor> background = colorOption(options, u"backgroundcolor", Qt::white);
        if (!background)
            return fail(background.error());
        settings.backgroundColor = *background;
    }
    const Result<QColor> text = colorOption(options, u"textcolor", settings.barColor);
    if (!text)
        return fail(text.error());
    settings.textColor = *text;
    const Result<QColor> border = colorOption(options, u"bordercolor", settings.barColor);
    if (!border)
        return fail(border.error());
    settings.borderColor = *border;

    const QString rotate = optionText(options, u"rotate").trimmed().toUpper();
    if (!rotate.isEmpty()) {
        // The length test is needed because a run such as "RL" is also contained in "NRLI".
        if (rotate.size() != 1 || !u"NRLI"_s.contains(rotate))
            return fail(encoderError({}, u"badRotate", u"旋转 rotate 的值“%1”无效，请用 N（不转）、R（顺时针 90°）、L（逆时针 90°）或 I（180°）。"_s.arg(optionText(options, u"rotate"))));
        settings.rotate = rotate[0];
    }
    settings.sizeLimit = std::max(0.0, number(options, u"sizelimit", 0));

    settings.altText = optionText(options, u"alttext");
    settings.includeText = optionFlag(options, u"includetext") || !settings.altText.isEmpty();
    settings.textSize = std::clamp(number(options, u"textsize", 10), 0.0, 1000.0);
    settings.textFont = optionText(options, u"textfont").trimmed();
    // Blank text keeps the default set in DrawSettings.
    if (const QString align = optionText(options, u"textxalign").trimmed().toLower(); !align.isEmpty())
        settings.textXAlign = align;
    if (const QString align = optionText(options, u"textyalign").trimmed().toLower(); !align.isEmpty())
        settings.textYAlign = align;
    settings.textXOffset = number(options, u"textxoffset", 0);
    settings.textYOffset = number(options, u"textyoffset", 0);
    settings.textGaps = std::max(0.0, number(options, u"textgaps", 0));

    settings.showBorder = optionFlag(options, u"showborder");
    settings.borderWidth = std::clamp(number(options, u"borderwidth", 1), 0.0, 1000.0);
    settings.borderLeft = std::clamp(number(options, u"borderleft", 0), 0.0, 1000.0);
    settings.borderRight = std::clamp(number(options, u"borderright", 0), 0.0, 1000.0);
    settings.borderTop = std::clamp(number(options, u"bordertop", 0), 0.0, 1000.0);
    settings.borderBottom = std::clamp(number(options, u"borderbottom", 0), 0.0, 1000.0);

    // `inkspread` serves both directions unless one has its own value: `inkspread` 1 with
    // `inkspreadh` 0.5 gives 0.5 across and 1 up.
    const double inkSpread = number(options, u"inkspread", 0);
    settings.inkSpreadH = number(options, u"inkspreadh", inkSpread);
    settings.inkSpreadV = number(options, u"inkspreadv", inkSpread);

    settings.guardWhitespace = optionFlag(options, u"guardwhitespace");
    settings.guardWidth = std::clamp(number(options, u"guardwidth", 6), 0.0, 1000.0);
    settings.guardHeight = std::clamp(number(options, u"guardheight", 7), 0.0, 1000.0);
    // Positions keep their sign, unlike the guard sizes above, so a negative value moves a guard
    // the opposite way.
    settings.guardLeftPos = number(options, u"guardleftpos", 0);
    settings.guardRightPos = number(options, u"guardrightpos", 0);
    settings.guardLeftYPos = number(options, u"guardleftypos", 0);
    settings.guardRightYPos = number(options, u"guardrightypos", 0);

    settings.addonTextFont = optionText(options, u"addontextfont").trimmed();
    // A negative size ends as 0, which selects `textSize`.
    settings.addonTextSize = std::clamp(number(options, u"addontextsize", 0), 0.0, 1000.0);
    settings.addonTextXOffset = number(options, u"addontextxoffset", 0);
    settings.addonTextYOffset = number(options, u"addontextyoffset", 0);
    return settings;
}

} // namespace mazhou::render
