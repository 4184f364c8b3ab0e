/*
 * Holds the one table that ties each stored key name to a member of the settings record, its reset
 * group and the rule for accepting a value. Small builder functions make the entries, and each
 * pairs a rule with the matching member type. The table is built on first use and not changed
 * afterwards, so the spans and pointers handed out stay valid for the rest of the program. Code
 * that reads, writes or merges settings can loop over the table or look up one key by name instead
 * of naming members.
 */
#include "config/GeneratorConfigKeys.h"

#include <array>

using namespace Qt::StringLiterals;

namespace mazhou::config {

namespace {

// In this and the following lists the first text is what the record stores and the second is only
// the label. Changing a stored text makes existing files fall back: the lookup is exact, so even
// "h" is not "H" and ends as the fallback "M". The arrays must have static lifetime, because the
// table keeps spans into them, not copies.
constexpr ConfigOption eccOptions[] = {{"L"_L1, "L"}, {"M"_L1, "M"}, {"Q"_L1, "Q"}, {"H"_L1, "H"}};
constexpr ConfigOption moduleShapeOptions[] = {
    {"square"_L1, "方块"}, {"rounded"_L1, "圆角"}, {"circle"_L1, "圆点"}, {"diamond"_L1, "菱形"}, {"half"_L1, "半圆"}};
// "star" and "pixel" must stay in this list: choiceValue maps the older names "target" and
// "corner" to them before its lookup, and without them such files would end as "square".
constexpr ConfigOption finderStyleOptions[] = {
    {"square"_L1, "标准"}, {"rounded"_L1, "圆角"}, {"circle"_L1, "圆环"}, {"pixel"_L1, "像素角"},
    {"star"_L1, "星环"}, {"arch"_L1, "拱门"}, {"round-ring"_L1, "圆角环"}};
// Listed row by row from top left to bottom right, with "custom" last. The order matters for
// display only; the lookup compares texts and ignores position.
constexpr ConfigOption backgroundPositionOptions[] = {
    {"top-left"_L1, "左上"}, {"top"_L1, "上方"}, {"top-right"_L1, "右上"},
    {"left"_L1, "左侧"}, {"center"_L1, "居中"}, {"right"_L1, "右侧"},
    {"bottom-left"_L1, "左下"}, {"bottom"_L1, "下方"}, {"bottom-right"_L1, "右下"}, {"custom"_L1, "自定义"}};
constexpr ConfigOption cardPatternOptions[] = {{"solid"_L1, "纯色"}, {"dots"_L1, "码点扩散"}};
// A new entry is accepted on loading as soon as it is listed here, since choiceValue walks the
// whole span and no count is kept elsewhere.
constexpr ConfigOption rotateOptions[] = {
    {"N"_L1, "不旋转"}, {"R"_L1, "顺时针 90°"}, {"L"_L1, "逆时针 90°"}, {"I"_L1, "旋转 180°"}};
constexpr ConfigOption textXAlignOptions[] = {
    {"offleft"_L1, "左外侧"}, {"left"_L1, "左对齐"}, {"center"_L1, "居中"},
    {"right"_L1, "右对齐"}, {"offright"_L1, "右外侧"}, {"justify"_L1, "两端对齐"}};
constexpr ConfigOption printFormatOptions[] = {{"png"_L1, "PNG 图片"}, {"svg"_L1, "SVG 矢量图"}, {"pdf"_L1, "PDF 文档"}};
// "center" is also in the horizontal list, but a key is checked against its own list alone: "left"
// for bwipTextYAlign is unknown and ends as "below".
constexpr ConfigOption textYAlignOptions[] = {{"below"_L1, "下方"}, {"center"_L1, "居中"}, {"above"_L1, "上方"}};

using G = GeneratorConfig;
using enum ConfigGroup;

// Fixes the rule to Bool next to a bool member. takeValue picks the variant alternative by rule
// with std::get, which throws when rule and member type disagree, so the pairing made in these
// builders must hold.
ConfigKey boolKey(QLatin1StringView name, ConfigGroup group, bool G::*member)
{
    return {name, group, ValueRule::Bool, member};
}
// Serves the four rules whose value is free or checked text. Pass only Text, Colour, ImageDataUrl
// or SymbologyId: Bool or Number would make takeValue ask the variant for a member type it does
// not hold, and Choice would leave the option list empty.
ConfigKey textKey(QLatin1StringView name, ConfigGroup group, QString G::*member, ValueRule rule = ValueRule::Text)
{
    return {name, group, rule, member};
}
// `min` must not exceed `max`, as std::clamp requires. Both limits are inclusive: for qrLogoSize
// with 8 and 32, a loaded 50 becomes 32 and a loaded 8 stays 8. The limits act on values being
// loaded; a key missing from the input keeps the base value as it is.
ConfigKey numberKey(QLatin1StringView name, ConfigGroup group, double G::*member, double min, double max)
{
    return {name, group, ValueRule::Number, member, min, max};
}
// The two zeros fill `min` and `max`, which come before the options in the aggregate and have no
// use for this rule. The fallback must be one of the options, or choiceValue would store a text
// that its own list does not contain. Keep it equal to the member's initialiser too, so that an
// unknown text and a fresh record give the same result.
ConfigKey choiceKey(QLatin1StringView name, ConfigGroup group, QString G::*member,
                    std::span<const ConfigOption> options, QLatin1StringView fallback)
{
    return {name, group, ValueRule::Choice, member, 0, 0, options, fallback};
}

// The record's keys, in its order. The names are spelled out (not derived from
// the members) because they are the stored file format.
const std::array<ConfigKey, 99>& keyTable()
{
    // The array size must change together with the entries. One entry too many does not compile,
    // but one too few does: the last element is then value-initialised, with an empty name and a
    // null member pointer that must not be dereferenced. Position sets the order of writing only,
    // since loading and lookup go by name. The group is independent of position as well: the print
    // keys stand at the end, yet share the General group with the first three.
    static const std::array<ConfigKey, 99> keys = {
        textKey("selectedSymbologyId"_L1, General, &G::selectedSymbologyId, ValueRule::SymbologyId),
        textKey("outputDir"_L1, General, &G::outputDir),
        boolKey("skipHeader"_L1, General, &G::skipHeader),
        numberKey("size"_L1, Qr, &G::size, 120, 1200),
        numberKey("margin"_L1, Common, &G::margin, 0, 40),
        numberKey("scale"_L1, Barcode, &G::scale, 1, 10),
        numberKey("bwipMatrixPixelSize"_L1, Barcode, &G::bwipMatrixPixelSize, 64, 2400),
        numberKey("barcodeHeight"_L1, Barcode, &G::barcodeHeight, 1, 400),
        boolKey("includeText"_L1, Barcode, &G::includeText),
        numberKey("textSize"_L1, Barcode, &G::textSize, 1, 96),
        boolKey("bwipCode39ShowAsterisks"_L1, Barcode, &G::bwipCode39ShowAsterisks),
        choiceKey("bwipRotate"_L1, Barcode, &G::bwipRotate, rotateOptions, "N"_L1),
        numberKey("bwipScaleX"_L1, Barcode, &G::bwipScaleX, 1, 12),
        numberKey("bwipPaddingHeight"_L1, Barcode, &G::bwipPaddingHeight, 0, 80),
        numberKey("bwipPaddingLeft"_L1, Barcode, &G::bwipPaddingLeft, 0, 160),
        numberKey("bwipPaddingRight"_L1, Barcode, &G::bwipPaddingRight, 0, 160),
        numberKey("bwipPaddingTop"_L1, Barcode, &G::bwipPaddingTop, 0, 160),
        numberKey("bwipPaddingBottom"_L1, Barcode, &G::bwipPaddingBottom, 0, 160),
        boolKey("bwipIncludeCheck"_L1, Barcode, &G::bwipIncludeCheck),
        boolKey("bwipIncludeCheckInText"_L1, Barcode, &G::bwipIncludeCheckInText),
        boolKey("bwipParse"_L1, Barcode, &G::bwipParse),
        boolKey("bwipParseFnc"_L1, Barcode, &G::bwipParseFnc),
        numberKey("bwipInkSpread"_L1, Barcode, &G::bwipInkSpread, -1, 1),
        numberKey("bwipInkSpreadH"_L1, Barcode, &G::bwipInkSpreadH, -1, 1),
        numberKey("bwipInkSpreadV"_L1, Barcode, &G::bwipInkSpreadV, -1, 1),
        boolKey("bwipDotty"_L1, Barcode, &G::bwipDotty),
        boolKey("bwipBinaryText"_L1, Barcode, &G::bwipBinaryText),
        textKey("bwipTextFont"_L1, Barcode, &G::bwipTextFont),
        numberKey("bwipTextGaps"_L1, Barcode, &G::bwipTextGaps, 0, 40),
        textKey("bwipAltText"_L1, Barcode, &G::bwipAltText),
        choiceKey("bwipTextXAlign"_L1, Barcode, &G::bwipTextXAlign, textXAlignOptions, "center"_L1),
        choiceKey("bwipTextYAlign"_L1, Barcode, &G::bwipTextYAlign, textYAlignOptions, "below"_L1),
        textKey("bwipTextColor"_L1, Barcode, &G::bwipTextColor, ValueRule::Colour),
        numberKey("bwipTextXOffset"_L1, Barcode, &G::bwipTextXOffset, -200, 200),
        numberKey("bwipTextYOffset"_L1, Barcode, &G::bwipTextYOffset, -200, 200),
        boolKey("bwipShowBorder"_L1, Barcode, &G::bwipShowBorder),
        numberKey("bwipBorderWidth"_L1, Barcode, &G::bwipBorderWidth, 0, 40),
        numberKey("bwipBorderLeft"_L1, Barcode, &G::bwipBorderLeft, 0, 160),
        numberKey("bwipBorderRight"_L1, Barcode, &G::bwipBorderRight, 0, 160),
        numberKey("bwipBorderTop"_L1, Barcode, &G::bwipBorderTop, 0, 160),
        numberKey("bwipBorderBottom"_L1, Barcode, &G::bwipBorderBottom, 0, 160),
        textKey("bwipBorderColor"_L1, Barcode, &G::bwipBorderColor, ValueRule::Colour),
        textKey("bwipAddonTextFont"_L1, Barcode, &G::bwipAddonTextFont),
        numberKey("bwipAddonTextSize"_L1, Barcode, &G::bwipAddonTextSize, 0, 96),
        numberKey("bwipAddonTextXOffset"_L1, Barcode, &G::bwipAddonTextXOffset, -200, 200),
        numberKey("bwipAddonTextYOffset"_L1, Barcode, &G::bwipAddonTextYOffset, -200, 200),
        boolKey("bwipGuardWhitespace"_L1, Barcode, &G::bwipGuardWhitespace),
        numberKey("bwipGuardWidth"_L1, Barcode, &G::bwipGuardWidth, 0, 160),
        numberKey("bwipGuardHeight"_L1, Barcode, &G::bwipGuardHeight, 0, 160),
        numberKey("bwipGuardLeftPos"_L1, Barcode, &G::bwipGuardLeftPos, -200, 400),
        numberKey("bwipGuardRightPos"_L1, Barcode, &G::bwipGuardRightPos, -200, 400),
        numberKey("bwipGuardLeftYPos"_L1, Barcode, &G::bwipGuardLeftYPos, -200, 400),
        numberKey("bwipGuardRightYPos"_L1, Barcode, &G::bwipGuardRightYPos, -200, 400),
        boolKey("bwipMonochrome"_L1, Barcode, &G::bwipMonochrome),
        numberKey("bwipSizeLimit"_L1, Barcode, &G::bwipSizeLimit, 0, 100000000),
        boolKey("bwipTransparentBackground"_L1, Barcode, &G::bwipTransparentBackground),
        textKey("bwipCustomOptions"_L1, Barcode, &G::bwipCustomOptions),
        textKey("foregroundColor"_L1, Common, &G::foregroundColor, ValueRule::Colour),
        numberKey("foregroundOpacity"_L1, Common, &G::foregroundOpacity, 0, 100),
        textKey("backgroundColor"_L1, Common, &G::backgroundColor, ValueRule::Colour),
        numberKey("backgroundOpacity"_L1, Common, &G::backgroundOpacity, 0, 100),
        textKey("qrLightColor"_L1, Common, &G::qrLightColor, ValueRule::Colour),
        numberKey("qrLightOpacity"_L1, Common, &G::qrLightOpacity, 0, 100),
        choiceKey("qrEcc"_L1, Qr, &G::qrEcc, eccOptions, "M"_L1),
        choiceKey("qrModuleShape"_L1, Qr, &G::qrModuleShape, moduleShapeOptions, "square"_L1),
        numberKey("qrModuleSizePercent"_L1, Qr, &G::qrModuleSizePercent, 40, 100),
        choiceKey("qrFinderStyle"_L1, Qr, &G::qrFinderStyle, finderStyleOptions, "square"_L1),
        textKey("qrLogoDataUrl"_L1, Qr, &G::qrLogoDataUrl, ValueRule::ImageDataUrl),
        numberKey("qrLogoSize"_L1, Qr, &G::qrLogoSize, 8, 32),
        numberKey("qrLogoPadding"_L1, Qr, &G::qrLogoPadding, 0, 24),
        boolKey("qrLogoCutout"_L1, Qr, &G::qrLogoCutout),
        boolKey("qrLogoCircle"_L1, Qr, &G::qrLogoCircle),
        numberKey("qrLogoRadius"_L1, Qr, &G::qrLogoRadius, 0, 48),
        numberKey("qrLogoBorderWidth"_L1, Qr, &G::qrLogoBorderWidth, 0, 16),
        textKey("qrLogoBorderColor"_L1, Qr, &G::qrLogoBorderColor, ValueRule::Colour),
        numberKey("qrLogoBorderOpacity"_L1, Qr, &G::qrLogoBorderOpacity, 0, 100),
        textKey("qrBackgroundDataUrl"_L1, Qr, &G::qrBackgroundDataUrl, ValueRule::ImageDataUrl),
        choiceKey("qrBackgroundPosition"_L1, Qr, &G::qrBackgroundPosition, backgroundPositionOptions, "center"_L1),
        numberKey("qrBackgroundCustomX"_L1, Qr, &G::qrBackgroundCustomX, 0, 100),
        numberKey("qrBackgroundCustomY"_L1, Qr, &G::qrBackgroundCustomY, 0, 100),
        numberKey("qrBackgroundPadding"_L1, Qr, &G::qrBackgroundPadding, 0, 240),
        boolKey("qrBackgroundCardEnabled"_L1, Qr, &G::qrBackgroundCardEnabled),
        numberKey("qrBackgroundCardPadding"_L1, Qr, &G::qrBackgroundCardPadding, 0, 120),
        numberKey("qrBackgroundCardRadius"_L1, Qr, &G::qrBackgroundCardRadius, 0, 120),
        textKey("qrBackgroundCardColor"_L1, Qr, &G::qrBackgroundCardColor, ValueRule::Colour),
        numberKey("qrBackgroundCardOpacity"_L1, Qr, &G::qrBackgroundCardOpacity, 0, 100),
        choiceKey("qrBackgroundCardPattern"_L1, Qr, &G::qrBackgroundCardPattern, cardPatternOptions, "solid"_L1),
        numberKey("qrBackgroundDotDensity"_L1, Qr, &G::qrBackgroundDotDensity, 0, 100),
        textKey("qrBackgroundDotColor"_L1, Qr, &G::qrBackgroundDotColor, ValueRule::Colour),
        numberKey("qrBackgroundDotOpacity"_L1, Qr, &G::qrBackgroundDotOpacity, 0, 100),
        boolKey("qrBackgroundShadowEnabled"_L1, Qr, &G::qrBackgroundShadowEnabled),
        numberKey("qrBackgroundShadowBlur"_L1, Qr, &G::qrBackgroundShadowBlur, 0, 80),
        textKey("qrBackgroundShadowColor"_L1, Qr, &G::qrBackgroundShadowColor, ValueRule::Colour),
        numberKey("qrBackgroundShadowOpacity"_L1, Qr, &G::qrBackgroundShadowOpacity, 0, 100),
        choiceKey("printFormat"_L1, General, &G::printFormat, printFormatOptions, "png"_L1),
        numberKey("printDpi"_L1, General, &G::printDpi, 72, 2400),
        numberKey("printWidthMm"_L1, General, &G::printWidthMm, 0, 2000),
        numberKey("printHeightMm"_L1, General, &G::printHeightMm, 0, 2000),
        numberKey("printModuleMm"_L1, General, &G::printModuleMm, 0, 100),
    };
    return keys;
}

} // namespace

// The span views the static table, so callers may keep it, and also the address of a single key,
// without copying.
std::span<const ConfigKey> generatorConfigKeys()
{
    return keyTable();
}

// A plain scan from the front, comparing case-sensitively, so "Margin" does not find "margin".
// Names must be unique, because a second entry of the same name would be unreachable here while
// loops over the table would still visit it.
const ConfigKey* findConfigKey(QStringView name)
{
    for (const ConfigKey& key : keyTable()) {
        if (key.name == name)
            return &key;
    }
    return nullptr;
}

std::span<const ConfigOption> configOptions(QStringView keyName)
{
    const ConfigKey* key = findConfigKey(keyName);
    // The null test covers unknown names; keys without options carry an empty span of their own.
    // "qrEcc" gives four options, "margin" none.
    return key ? key->options : std::span<const ConfigOption>{};
}

} // namespace mazhou::config
