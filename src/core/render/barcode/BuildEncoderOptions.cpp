/*
 * Translates the generator settings into the named options the encoder layer reads.
 * buildEncoderOptions parses the user's JSON first, fills the options from the settings, lays the
 * custom members over them and finally restores the two protected names. The order is essential,
 * because a later value for a name replaces the earlier one. Optional settings are left out rather
 * than passed as zero or blank, so the reader of the options can tell "not given" from a value.
 */
#include "render/barcode/BuildEncoderOptions.h"

#include "common/ErrorTexts.h"
#include "common/WhiteSpace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Removes a single leading mark only: "#112233" becomes "112233", and a colour without one is
// returned unchanged.
QString withoutHash(const QString& colour)
{
    return colour.startsWith(u'#') ? colour.mid(1) : colour;
}

/// The options every barcode gets, in the encoder's vocabulary.
void addCommonOptions(EncoderOptions& options, const config::GeneratorConfig& config)
{
    options.set(u"scale"_s, config.scale);
    options.set(u"rotate"_s, config.bwipRotate);
    options.set(u"barcolor"_s, withoutHash(config.foregroundColor));
    options.set(u"paddingwidth"_s, config.margin);
    options.set(u"paddingheight"_s, config.bwipPaddingHeight);
    options.set(u"parse"_s, config.bwipParse);
    options.set(u"parsefnc"_s, config.bwipParseFnc);
    options.set(u"binarytext"_s, config.bwipBinaryText);
    options.set(u"dotty"_s, config.bwipDotty);
    options.set(u"showborder"_s, config.bwipShowBorder);
    options.set(u"borderwidth"_s, config.bwipBorderWidth);
    options.set(u"bordercolor"_s, withoutHash(config.bwipBorderColor));
    options.set(u"monochrome"_s, config.bwipMonochrome);
}

/// Bar height, human-readable text and EAN/UPC guard options: linear symbologies only.
void addLinearTextOptions(EncoderOptions& options, const config::GeneratorConfig& config)
{
    options.set(u"height"_s, config.barcodeHeight);
    options.set(u"includetext"_s, config.includeText);
    options.set(u"includecheck"_s, config.bwipIncludeCheck);
    options.set(u"includecheckintext"_s, config.bwipIncludeCheckInText);
    options.set(u"textsize"_s, config.textSize);
    options.set(u"textcolor"_s, withoutHash(config.bwipTextColor));
    options.set(u"textxalign"_s, config.bwipTextXAlign);
    options.set(u"textyalign"_s, config.bwipTextYAlign);
    options.set(u"textxoffset"_s, config.bwipTextXOffset);
    options.set(u"textyoffset"_s, config.bwipTextYOffset);
    options.set(u"guardwhitespace"_s, config.bwipGuardWhitespace);
    options.set(u"guardwidth"_s, config.bwipGuardWidth);
    options.set(u"guardheight"_s, config.bwipGuardHeight);
    options.set(u"guardleftpos"_s, config.bwipGuardLeftPos);
    options.set(u"guardrightpos"_s, config.bwipGuardRightPos);
    options.set(u"guardleftypos"_s, config.bwipGuardLeftYPos);
    options.set(u"guardrightypos"_s, config.bwipGuardRightYPos);
}

// The value is built even when the condition is false, so an argument must be valid to evaluate in
// either case.
void setWhen(EncoderOptions& options, bool condition, const QString& name, const QJsonValue& value)
{
    if (condition)
        options.set(name, value);
}

} // namespace

Result<EncoderOptions> buildEncoderOptions(const QString& content, const SymbologyDef& symbology,
                                           const config::GeneratorConfig& config)
{
    // Custom options are read first: a bad text ends the rendering before anything else.
    const Result<EncoderOptions> custom = parseCustomEncoderOptions(config.bwipCustomOptions);
    // Checked before any option is built, so the caller never receives a set that lacks the user's
    // members.
    if (!custom)
        return fail(custom.error());

    // Retail and favorite barcodes count as linear too; only entries of the matrix category do
    // not.
    const bool linear = symbology.isLinear();
    const QString encoderId = symbology.encoderId();

    EncoderOptions options;
    options.set(u"bcid"_s, encoderId);
    options.set(u"text"_s, content);
    addCommonOptions(options, config);
    if (linear)
        addLinearTextOptions(options, config);
    // Transparency is expressed by the absence of `backgroundcolor`; there is no separate flag for
    // it in the set.
    setWhen(options, !config.bwipTransparentBackground, u"backgroundcolor"_s, withoutHash(config.backgroundColor));
    // Without this option a two-dimensional symbol is sized by `scale` alone, unless a custom
    // member adds an axis scale.
    setWhen(options, linear, u"scaleX"_s, config.bwipScaleX);

    // Per-side paddings are sent only above zero, so a side left at 0 cannot be used to override
    // `paddingwidth` or `paddingheight` with nothing.
    setWhen(options, config.bwipPaddingLeft > 0, u"paddingleft"_s, config.bwipPaddingLeft);
    setWhen(options, config.bwipPaddingRight > 0, u"paddingright"_s, config.bwipPaddingRight);
    setWhen(options, config.bwipPaddingTop > 0, u"paddingtop"_s, config.bwipPaddingTop);
    setWhen(options, config.bwipPaddingBottom > 0, u"paddingbottom"_s, config.bwipPaddingBottom);
    // Ink spread may be negative, hence the test against zero instead of "greater than zero" as
    // for the paddings.
    setWhen(options, config.bwipInkSpread != 0, u"inkspread"_s, config.bwipInkSpread);
    setWhen(options, config.bwipInkSpreadH != 0, u"inkspreadh"_s, config.bwipInkSpreadH);
    setWhen(options, config.bwipInkSpreadV != 0, u"inkspreadv"_s, config.bwipInkSpreadV);

    // Trimmed here, so a font name made of blanks counts as not set.
    const QString textFont = trimWhiteSpace(config.bwipTextFont);
    setWhen(options, linear && !textFont.isEmpty(), u"textfont"_s, textFont);
    setWhen(options, linear && config.bwipTextGaps > 0, u"textgaps"_s, config.bwipTextGaps);

    // The alternative text is passed as typed; Code 39 without its asterisks shows the bare content.
    const bool hasAltText = linear && !isBlank(config.bwipAltText);
    // Blankness decides only whether the text is used; surrounding spaces of a non-blank text are
    // kept.
    setWhen(options, hasAltText, u"alttext"_s, config.bwipAltText);
    // The content "ABC" is passed as alternative text "ABC", which the text line prefers to the
    // encoder's own rendition. A text the user typed has priority, hence the `!hasAltText` test.
    setWhen(options, linear && !hasAltText && encoderId == u"code39"_s && !config.bwipCode39ShowAsterisks,
            u"alttext"_s, content);

    // Inside this block the widths are passed even when zero; with the border off none of the four
    // names is set.
    if (config.bwipShowBorder) {
        options.set(u"borderleft"_s, config.bwipBorderLeft);
        options.set(u"borderright"_s, config.bwipBorderRight);
        options.set(u"bordertop"_s, config.bwipBorderTop);
        options.set(u"borderbottom"_s, config.bwipBorderBottom);
    }

    const QString addonFont = trimWhiteSpace(config.bwipAddonTextFont);
    setWhen(options, linear && !addonFont.isEmpty(), u"addontextfont"_s, addonFont);
    setWhen(options, linear && config.bwipAddonTextSize > 0, u"addontextsize"_s, config.bwipAddonTextSize);
    // Offsets may point either way, so they are compared with zero, while the size above must be
    // positive.
    setWhen(options, linear && config.bwipAddonTextXOffset != 0, u"addontextxoffset"_s, config.bwipAddonTextXOffset);
    setWhen(options, linear && config.bwipAddonTextYOffset != 0, u"addontextyoffset"_s, config.bwipAddonTextYOffset);
    setWhen(options, config.bwipSizeLimit > 0, u"sizelimit"_s, config.bwipSizeLimit);

    // Custom members are added with no filter by symbology, so they can replace a setting's value
    // or give a matrix symbol an option that is otherwise linear-only.
    for (const EncoderOption& option : custom->entries())
        options.set(option.name, option.value);
    // Restores both names in case a custom member replaced them: {"bcid":"ean13"} typed for a Code
    // 128 symbol has no effect on the type.
    options.set(u"bcid"_s, encoderId);
    options.set(u"text"_s, content);
    return options;
}

// Tells three outcomes apart: blank text is a success with no options, broken JSON fails with the
// reader's message, and valid JSON of another kind fails with the fixed one.
Result<EncoderOptions> parseCustomEncoderOptions(const QString& text)
{
    const QString trimmed = trimWhiteSpace(text);
    if (trimmed.isEmpty())
        return EncoderOptions{};

    const QString notAnObject = u"自定义 bwip-js 参数必须是 JSON 对象"_s;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // The document reader takes only objects and arrays: a lone scalar (3, "x",
        // true, null) is valid JSON and must be told apart from broken text.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed.toUtf8() + "]");
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return fail(notAnObject);
        // The offset belongs to the first parse and counts bytes of the trimmed text, so those
        // same bytes go along; the wrapped text would be shifted by one.
        return fail(jsonErrorText(trimmed.toUtf8(), error.offset, error.errorString()));
    }
    // An array such as `[1]` parses without error and is turned away here.
    if (!document.isObject())
        return fail(notAnObject);

    EncoderOptions options;
    const QJsonObject object = document.object();
    // Values keep their JSON types, and names are not checked: an unknown name is stored like any
    // other.
    for (auto member = object.begin(); member != object.end(); ++member)
        options.set(member.key(), member.value());
    return options;
}

} // namespace mazhou::render
