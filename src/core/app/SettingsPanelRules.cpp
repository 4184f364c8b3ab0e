/*
 * Decides what the settings panel shows and how its edits change the settings. Static tables
 * describe the sections and controls; a control appears when the symbology fits its ShownFor group
 * and the settings meet its ShownWhen condition, while the tabs depend on the symbology's kind
 * alone. Edits return a changed copy and leave the given settings alone, so the caller has to keep
 * the result. The picture functions fill the data URLs that the conditions test, and the position
 * functions convert between picture pixels, frame pixels and percentages of the free space.
 */
#include "app/SettingsPanelRules.h"

#include "common/ImageLoading.h"

#include "common/Format.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"
#include "render/BackgroundComposition.h"

#include <QFile>
#include <QMimeDatabase>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

using enum PanelTab;
using enum ControlKind;
using enum ShownFor;

// The ids are unique across tabs, because sectionShown matches controls to a section by id without
// comparing the tab. The order here is the order panelSections hands out.
constexpr PanelSection sections[] = {
    {Base, "base"_L1, "基础"},
    {Style, "colours"_L1, "颜色"},
    {Advanced, "render"_L1, "条码渲染"},
    {Advanced, "data"_L1, "数据"},
    {Advanced, "text"_L1, "文字"},
    {Advanced, "border"_L1, "边框"},
    {Advanced, "addon"_L1, "附加文字"},
    {Advanced, "guard"_L1, "保护空白"},
    {Advanced, "custom"_L1, "自定义参数"},
    {Logo, "logo"_L1, "Logo"},
    {Poster, "poster"_L1, "背景图"},
};

// The four row builders fill PanelControl by position, so a field added or moved in the struct
// must be moved in each of them too. Two neighbouring fields of the same type could otherwise swap
// without a compile error.
PanelControl number(PanelTab tab, QLatin1StringView section, const char* label, QLatin1StringView key,
                    ShownFor shownFor, double min, double max, double step, const char* unit,
                    ShownWhen when = ShownWhen::Always)
{
    return {tab, section, label, key, Number, shownFor, min, max, step, unit, {}, "", when};
}
// An empty opacityKey means the colour has no opacity row. The range 0 to 100 % is filled in
// either way.
PanelControl colour(PanelTab tab, QLatin1StringView section, const char* label, QLatin1StringView key,
                    ShownFor shownFor, QLatin1StringView opacityKey = {}, ShownWhen when = ShownWhen::Always)
{
    return {tab, section, label, key, Colour, shownFor, 0, 100, 1, "%", opacityKey, "", when};
}
// For kinds without a numeric range: min and max both stay 0 and must not be read as limits.
PanelControl simple(PanelTab tab, QLatin1StringView section, const char* label, QLatin1StringView key,
                    ControlKind kind, ShownFor shownFor, ShownWhen when = ShownWhen::Always)
{
    return {tab, section, label, key, kind, shownFor, 0, 0, 1, "", {}, "", when};
}
// Rows built here have no ShownWhen parameter, so only the symbology decides whether they appear.
PanelControl text(PanelTab tab, QLatin1StringView section, const char* label, QLatin1StringView key,
                  ControlKind kind, ShownFor shownFor, const char* hint)
{
    return {tab, section, label, key, kind, shownFor, 0, 0, 1, "", {}, hint, ShownWhen::Always};
}

// The table is built on the first call and never changed afterwards, so references and spans to it
// stay valid until the program ends.
const std::vector<PanelControl>& controlTable()
{
    using W = ShownWhen;
    // These texts must equal the ids in the sections table. A control with a misspelt id would not
    // count for its section in sectionShown.
    const auto base = "base"_L1, colours = "colours"_L1, render = "render"_L1, data = "data"_L1,
               textSection = "text"_L1, border = "border"_L1, addon = "addon"_L1, guard = "guard"_L1,
               custom = "custom"_L1, logo = "logo"_L1, poster = "poster"_L1;
    // A key is not unique here: textSize runs from 8 to 28 px on the base tab and from 1 to 96 pt
    // under advanced, and margin has one row for QR codes and one for barcodes. To find a row,
    // compare tab and shownFor as well as the key.
    static const std::vector<PanelControl> controls = {
        // 基础
        number(Base, base, "图片尺寸", "size"_L1, Qr, 120, 1200, 20, "px"),
        number(Base, base, "边距", "margin"_L1, Qr, 0, 40, 1, "模块"),
        simple(Base, base, "纠错级别", "qrEcc"_L1, Choice, Qr),
        number(Base, base, "导出尺寸", "bwipMatrixPixelSize"_L1, TwoD, 64, 2400, 10, "px"),
        number(Base, base, "线条宽度", "bwipScaleX"_L1, Linear, 1, 12, 1, "x"),
        number(Base, base, "线条高度", "barcodeHeight"_L1, Linear, 8, 400, 2, "mm"),
        simple(Base, base, "显示文字", "includeText"_L1, Check, Linear),
        simple(Base, base, "显示星号", "bwipCode39ShowAsterisks"_L1, Check, Code39),
        number(Base, base, "文字大小", "textSize"_L1, Linear, 8, 28, 1, "px"),
        number(Base, base, "边距", "margin"_L1, Barcode, 0, 40, 1, "px"),
        // 样式
        colour(Style, colours, "黑点颜色", "foregroundColor"_L1, Qr, "foregroundOpacity"_L1),
        colour(Style, colours, "白点颜色", "qrLightColor"_L1, Qr, "qrLightOpacity"_L1),
        colour(Style, colours, "背景色", "backgroundColor"_L1, Qr, "backgroundOpacity"_L1),
        number(Style, colours, "码点大小", "qrModuleSizePercent"_L1, Qr, 40, 100, 1, "%"),
        simple(Style, colours, "码点形状", "qrModuleShape"_L1, ShapePicker, Qr),
        simple(Style, colours, "码眼样式", "qrFinderStyle"_L1, EyePicker, Qr),
        colour(Style, colours, "前景色", "foregroundColor"_L1, Barcode),
        colour(Style, colours, "背景色", "backgroundColor"_L1, Barcode),
        // 高级
        simple(Advanced, render, "旋转", "bwipRotate"_L1, Choice, Barcode),
        number(Advanced, render, "垂直边距", "bwipPaddingHeight"_L1, Barcode, 0, 80, 1, "pt"),
        number(Advanced, render, "左边距", "bwipPaddingLeft"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, render, "右边距", "bwipPaddingRight"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, render, "上边距", "bwipPaddingTop"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, render, "下边距", "bwipPaddingBottom"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, render, "大小上限", "bwipSizeLimit"_L1, Barcode, 0, 100000000, 1000, "px"),
        simple(Advanced, render, "透明背景", "bwipTransparentBackground"_L1, Check, Barcode),
        simple(Advanced, render, "单色文字", "bwipMonochrome"_L1, Check, Barcode),
        simple(Advanced, data, "生成校验位", "bwipIncludeCheck"_L1, Check, Linear),
        simple(Advanced, data, "文字显示校验位", "bwipIncludeCheckInText"_L1, Check, Linear),
        simple(Advanced, data, "解析 ^NNN", "bwipParse"_L1, Check, Barcode),
        simple(Advanced, data, "解析 FNC", "bwipParseFnc"_L1, Check, Barcode),
        simple(Advanced, data, "二进制文本", "bwipBinaryText"_L1, Check, Barcode),
        simple(Advanced, data, "点阵渲染", "bwipDotty"_L1, Check, Barcode),
        number(Advanced, data, "墨扩散", "bwipInkSpread"_L1, Barcode, -1, 1, 0.01, "pt"),
        number(Advanced, data, "横向墨扩散", "bwipInkSpreadH"_L1, Barcode, -1, 1, 0.01, "pt"),
        number(Advanced, data, "纵向墨扩散", "bwipInkSpreadV"_L1, Barcode, -1, 1, 0.01, "pt"),
        simple(Advanced, textSection, "显示文字", "includeText"_L1, Check, Linear),
        simple(Advanced, textSection, "显示星号", "bwipCode39ShowAsterisks"_L1, Check, Code39),
        text(Advanced, textSection, "替代文字", "bwipAltText"_L1, Text, Linear, "alttext"),
        text(Advanced, textSection, "字体", "bwipTextFont"_L1, Text, Linear, "textfont"),
        colour(Advanced, textSection, "文字颜色", "bwipTextColor"_L1, Linear),
        number(Advanced, textSection, "字号", "textSize"_L1, Linear, 1, 96, 1, "pt"),
        number(Advanced, textSection, "字距", "bwipTextGaps"_L1, Linear, 0, 40, 1, "pt"),
        simple(Advanced, textSection, "水平位置", "bwipTextXAlign"_L1, Choice, Linear),
        simple(Advanced, textSection, "垂直位置", "bwipTextYAlign"_L1, Choice, Linear),
        number(Advanced, textSection, "水平偏移", "bwipTextXOffset"_L1, Linear, -200, 200, 1, "pt"),
        number(Advanced, textSection, "垂直偏移", "bwipTextYOffset"_L1, Linear, -200, 200, 1, "pt"),
        simple(Advanced, border, "显示边框", "bwipShowBorder"_L1, Check, Barcode),
        colour(Advanced, border, "边框颜色", "bwipBorderColor"_L1, Barcode),
        number(Advanced, border, "线宽", "bwipBorderWidth"_L1, Barcode, 0, 40, 1, "pt"),
        number(Advanced, border, "左留白", "bwipBorderLeft"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, border, "右留白", "bwipBorderRight"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, border, "上留白", "bwipBorderTop"_L1, Barcode, 0, 160, 1, "pt"),
        number(Advanced, border, "下留白", "bwipBorderBottom"_L1, Barcode, 0, 160, 1, "pt"),
        text(Advanced, addon, "附加字体", "bwipAddonTextFont"_L1, Text, Linear, "addontextfont"),
        number(Advanced, addon, "附加字号", "bwipAddonTextSize"_L1, Linear, 0, 96, 1, "pt"),
        number(Advanced, addon, "水平偏移", "bwipAddonTextXOffset"_L1, Linear, -200, 200, 1, "pt"),
        number(Advanced, addon, "垂直偏移", "bwipAddonTextYOffset"_L1, Linear, -200, 200, 1, "pt"),
        simple(Advanced, guard, "显示保护空白", "bwipGuardWhitespace"_L1, Check, Linear),
        number(Advanced, guard, "保护宽度", "bwipGuardWidth"_L1, Linear, 0, 160, 1, "pt"),
        number(Advanced, guard, "保护高度", "bwipGuardHeight"_L1, Linear, 0, 160, 1, "pt"),
        number(Advanced, guard, "左位置", "bwipGuardLeftPos"_L1, Linear, -200, 400, 1, "pt"),
        number(Advanced, guard, "右位置", "bwipGuardRightPos"_L1, Linear, -200, 400, 1, "pt"),
        number(Advanced, guard, "左Y位置", "bwipGuardLeftYPos"_L1, Linear, -200, 400, 1, "pt"),
        number(Advanced, guard, "右Y位置", "bwipGuardRightYPos"_L1, Linear, -200, 400, 1, "pt"),
        text(Advanced, custom, "", "bwipCustomOptions"_L1, TextArea, Barcode,
             R"({"version":"b","eclevel":"M","columns":3})"),
        // Logo
        number(Logo, logo, "Logo 大小", "qrLogoSize"_L1, Qr, 8, 32, 1, "%", W::Logo),
        number(Logo, logo, "Logo 留白", "qrLogoPadding"_L1, Qr, 0, 24, 1, "px", W::Logo),
        simple(Logo, logo, "Logo 镂空", "qrLogoCutout"_L1, Check, Qr, W::Logo),
        simple(Logo, logo, "圆形 Logo", "qrLogoCircle"_L1, Check, Qr, W::Logo),
        number(Logo, logo, "Logo 圆角", "qrLogoRadius"_L1, Qr, 0, 48, 1, "px", W::LogoNotCircle),
        number(Logo, logo, "边框大小", "qrLogoBorderWidth"_L1, Qr, 0, 16, 1, "px", W::Logo),
        colour(Logo, logo, "边框颜色", "qrLogoBorderColor"_L1, Qr, "qrLogoBorderOpacity"_L1, W::Logo),
        // 背景
        simple(Poster, poster, "二维码位置", "qrBackgroundPosition"_L1, Choice, Qr, W::Background),
        number(Poster, poster, "外边距", "qrBackgroundPadding"_L1, Qr, 0, 240, 4, "px", W::Background),
        simple(Poster, poster, "二维码底板", "qrBackgroundCardEnabled"_L1, Check, Qr, W::Background),
        number(Poster, poster, "底板留白", "qrBackgroundCardPadding"_L1, Qr, 0, 120, 2, "px", W::Card),
        number(Poster, poster, "底板圆角", "qrBackgroundCardRadius"_L1, Qr, 0, 120, 2, "px", W::Card),
        colour(Poster, poster, "底板颜色", "qrBackgroundCardColor"_L1, Qr, "qrBackgroundCardOpacity"_L1, W::Card),
        simple(Poster, poster, "底板样式", "qrBackgroundCardPattern"_L1, Choice, Qr, W::Card),
        number(Poster, poster, "码点密度", "qrBackgroundDotDensity"_L1, Qr, 0, 100, 1, "%", W::CardDots),
        colour(Poster, poster, "码点颜色", "qrBackgroundDotColor"_L1, Qr, "qrBackgroundDotOpacity"_L1, W::CardDots),
        simple(Poster, poster, "投影", "qrBackgroundShadowEnabled"_L1, Check, Qr, W::Card),
        number(Poster, poster, "投影大小", "qrBackgroundShadowBlur"_L1, Qr, 0, 80, 2, "px", W::CardShadow),
        colour(Poster, poster, "投影颜色", "qrBackgroundShadowColor"_L1, Qr, "qrBackgroundShadowOpacity"_L1,
               W::CardShadow),
    };
    return controls;
}

// Tests the settings only; controlShown combines this with the symbology test.
bool conditionHolds(ShownWhen when, const config::GeneratorConfig& config)
{
    // A picture counts as set when its data URL is not empty, so clearing it through withPicture
    // hides the rows that depend on it.
    const bool logo = !config.qrLogoDataUrl.isEmpty();
    const bool background = !config.qrBackgroundDataUrl.isEmpty();
    // The card switch can stay on after the background is removed. Requiring the background here
    // hides the card, dot and shadow rows in that case, while their stored values remain.
    const bool card = background && config.qrBackgroundCardEnabled;
    switch (when) {
    case ShownWhen::Always: return true;
    case ShownWhen::Logo: return logo;
    case ShownWhen::LogoNotCircle: return logo && !config.qrLogoCircle;
    case ShownWhen::Background: return background;
    case ShownWhen::Card: return card;
    // The dot rows need three things at once: a background, the card switched on and the "dots"
    // pattern.
    case ShownWhen::CardDots: return card && config.qrBackgroundCardPattern == u"dots"_s;
    case ShownWhen::CardShadow: return card && config.qrBackgroundShadowEnabled;
    }
    // Only a value outside the enumeration gets here, and it leaves the control visible.
    return true;
}

// One decimal, halves up: round(v × 1000) / 10 of a fraction.
double percentOneDecimal(double part, double whole)
{
    // For example, 1 of 3 gives 333.3, rounded to 333, and so 33.3; 1 of 16 gives 62.5, rounded to
    // 63, and so 6.3. A whole of zero or less, where the block has no room to move, gives 0
    // instead of a division by zero.
    return whole > 0 ? roundHalfUp(part / whole * 1000) / 10 : 0;
}

} // namespace

QString panelTabId(PanelTab tab)
{
    switch (tab) {
    case Base: return u"base"_s;
    case Style: return u"style"_s;
    case Advanced: return u"advanced"_s;
    case Logo: return u"logo"_s;
    case Poster: return u"poster"_s;
    }
    // A value outside the enumeration is treated as the base tab, which both symbology kinds have.
    return u"base"_s;
}

QString panelTabLabel(PanelTab tab)
{
    switch (tab) {
    case Base: return u"基础"_s;
    case Style: return u"样式"_s;
    case Advanced: return u"高级"_s;
    case Logo: return u"Logo"_s;
    case Poster: return u"背景"_s;
    }
    return {};
}

// The list order is the display order. Base and Style are in both lists, so these two tabs survive
// a change of symbology in tabForSymbology.
QList<PanelTab> panelTabs(const render::SymbologyDef& symbology)
{
    if (symbology.kind == render::SymbologyKind::QrCode)
        return {Base, Style, Logo, Poster};
    return {Base, Style, Advanced};
}

// With Logo open, a change from QR Code to a barcode falls back to Base, because the barcode list
// has no Logo; with Style open, Style stays.
PanelTab tabForSymbology(PanelTab open, const render::SymbologyDef& symbology)
{
    return panelTabs(symbology).contains(open) ? open : Base;
}

std::span<const PanelSection> panelSections()
{
    // The span points into a constant array, so callers may keep it.
    return sections;
}

std::span<const PanelControl> panelControls()
{
    return controlTable();
}

QString sectionHeading(const PanelSection& section, const render::SymbologyDef& symbology)
{
    // The section is recognised by its id, so renaming "render" in the table would silently lose
    // the matrix heading.
    if (section.id == "render"_L1 && symbology.isTwoDimensional())
        return u"矩阵码渲染"_s;
    return QString::fromUtf8(section.heading);
}

// The groups overlap: a Code 39 symbol can match Barcode, Linear and Code39 together, so a control
// names the narrowest group that fits it.
bool appliesTo(ShownFor shownFor, const render::SymbologyDef& symbology)
{
    switch (shownFor) {
    case Qr: return symbology.kind == render::SymbologyKind::QrCode;
    case Barcode: return symbology.kind == render::SymbologyKind::Bwip;
    case Linear: return symbology.isLinear();
    case TwoD: return symbology.isTwoDimensional();
    // This group is a single symbology, told apart by its catalog id and not by its kind.
    case Code39: return symbology.id == u"code39"_s;
    }
    // A group added to ShownFor without a case above ends here, and its controls would never show.
    return false;
}

bool controlShown(const PanelControl& control, const render::SymbologyDef& symbology,
                  const config::GeneratorConfig& config)
{
    return appliesTo(control.shownFor, symbology) && conditionHolds(control.shownWhen, config);
}

bool sectionShown(const PanelSection& section, const render::SymbologyDef& symbology,
                  const config::GeneratorConfig& config)
{
    // The picture tabs always show their heading and buttons.
    if (section.tab == Logo || section.tab == Poster)
        return appliesTo(Qr, symbology);
    // A section disappears with its last visible control. The addon and guard sections hold only
    // Linear controls, so both vanish for a symbology that is not linear.
    return std::ranges::any_of(controlTable(), [&](const PanelControl& control) {
        return control.section == section.id && controlShown(control, symbology, config);
    });
}

// Steps run in a fixed order: look up the key, settle a choice's value, patch a copy, then let the
// text colour follow. The last step compares the copy with the untouched original, so the original
// must not be patched in place.
config::GeneratorConfig withPanelValue(const config::GeneratorConfig& config, QLatin1StringView key,
                                       const QJsonValue& value)
{
    const config::ConfigKey* entry = config::findConfigKey(QString(key));
    if (!entry)
        return config;
    QJsonValue written = value;
    // Only choices are checked against a list here; the other kinds of value go to
    // applyConfigPatch as given.
    if (entry->rule == config::ValueRule::Choice) {
        const QString text = value.toString();
        const bool known = std::ranges::any_of(entry->options, [&](const config::ConfigOption& option) {
            return option.value == text;
        });
        // The comparison with the options is exact, letter case included, so a value that differs
        // only in case also becomes the fallback.
        written = known ? text : QString(entry->fallback);
    }
    // Say foreground and text colour are both "#000000" and the foreground becomes "#ff0000": the
    // text colour turns "#ff0000" too. Had the text been "#0000ff", it would stay. When the patch
    // leaves the foreground as it was, the text colour is not touched.
    config::GeneratorConfig next = config;
    config::applyConfigPatch(next, config::ConfigPatch{{QString(key), written}});
    // Text that followed the bars keeps following them.
    if (key == "foregroundColor"_L1 && next.foregroundColor != config.foregroundColor
        && config.bwipTextColor.compare(config.foregroundColor, Qt::CaseInsensitive) == 0)
        next.bwipTextColor = next.foregroundColor;
    return next;
}

// The checks go from cheap to costly: reading, then the media type, then a full decode. The first
// one to fail supplies the message.
Result<QString> readPictureDataUrl(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"文件读取失败"_s);
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state has to be asked for
    // separately; otherwise a partly read file would go on to the next checks.
    if (file.error() != QFileDevice::NoError)
        return fail(u"文件读取失败"_s);
    // Judged by the content, whatever the name says: a text file named .png is no picture.
    const QString mediaType = QMimeDatabase().mimeTypeForData(bytes).name();
    // Any image type passes this line, and loadImage then decides whether it can be used. An empty
    // file is stopped here, as Qt reports it as application/x-zerosize.
    if (!mediaType.startsWith(u"image/"_s))
        return fail(u"请选择 PNG、JPG 或 WebP 图片"_s);
    // A picture must also decode whole: a broken or cut-off one would fail every render later.
    if (const Result<QImage> picture = loadImage(bytes); !picture)
        return fail(picture.error());
    // The file's own bytes are encoded, not the decoded image, so nothing is recompressed. Base64
    // makes them about a third longer: 3 MB of picture become 4 MB of text in the settings.
    return u"data:"_s + mediaType + u";base64,"_s + QString::fromLatin1(bytes.toBase64());
}

QString pictureDialogTitle(PictureSlot slot)
{
    return slot == PictureSlot::Logo ? u"选择 Logo"_s : u"选择背景图"_s;
}

config::GeneratorConfig withPicture(const config::GeneratorConfig& config, PictureSlot slot, const QString& dataUrl)
{
    // Only the picture itself changes. Sizes, borders and card settings stay in the copy, so they
    // apply again when another picture is set.
    config::GeneratorConfig next = config;
    (slot == PictureSlot::Logo ? next.qrLogoDataUrl : next.qrBackgroundDataUrl) = dataUrl;
    return next;
}

QString pictureSetTitle(PictureSlot slot)
{
    return slot == PictureSlot::Logo ? u"Logo 已设置"_s : u"背景图已设置"_s;
}

QString pictureFailedTitle(PictureSlot slot)
{
    return slot == PictureSlot::Logo ? u"Logo 读取失败"_s : u"背景图读取失败"_s;
}

// Uses the same two layout steps as the readout, so the marker and the percentages describe one
// placement.
PositionMarker positionMarker(const config::GeneratorConfig& config, QSize picture)
{
    // At least 1, so that an empty size cannot cause a division by zero below.
    const double w = std::max(1, picture.width());
    const double h = std::max(1, picture.height());
    const render::BackgroundBlock block = render::computeBackgroundBlock(config, w, h);
    const QPointF corner = render::placeBackgroundBlock(config, w, h, block.blockSize, block.outerPadding);
    PositionMarker marker;
    // Width and height are divided separately because the block is square but the picture need not
    // be. In a picture of 1000 × 500 pixels, a block of 200 at (400, 150) gives left 0.4, top 0.3,
    // width 0.2 and height 0.4.
    marker.left = corner.x() / w;
    marker.top = corner.y() / h;
    marker.width = block.blockSize / w;
    marker.height = block.blockSize / h;
    // A block without size would divide by zero; the symbol then counts as filling it.
    marker.qrFraction = block.blockSize > 0 ? block.qrSize / block.blockSize : 1;
    // Not scaled like the fields above: a card radius of 24 gives 24 whatever the picture's size,
    // and a radius of 0 still gives 4.
    marker.cornerRadius = config.qrBackgroundCardEnabled ? std::max(4.0, config.qrBackgroundCardRadius) : 4.0;
    return marker;
}

// Works in frame pixels throughout and stores only percentages, so the result does not depend on
// how large the dialog shows the picture.
config::GeneratorConfig withDraggedPosition(const config::GeneratorConfig& config, QSize picture, QSizeF frame,
                                            double x, double y)
{
    const double w = std::max(1, picture.width());
    const double h = std::max(1, picture.height());
    const render::BackgroundBlock block = render::computeBackgroundBlock(config, w, h);
    // The block's size as seen in the frame. A block of 200 in a picture of 800 × 600, shown in a
    // frame of 400 × 300, measures 100 × 100.
    const double bw = frame.width() * block.blockSize / w;
    const double bh = frame.height() * block.blockSize / h;
    // The room left for the block's corner, 300 × 200 in that example; 0 when the block is as
    // large as the frame or larger.
    const double a = std::max(0.0, frame.width() - bw);
    const double b = std::max(0.0, frame.height() - bh);
    // Half the block is subtracted to get from the pointer, which marks the centre, to the corner.
    // The pointer at (200, 150) gives the corner (150, 100); at (20, 290) it gives (-30, 240),
    // which is held at (0, 200).
    const double sx = clampSetting(x - bw / 2, 0, a);
    const double sy = clampSetting(y - bh / 2, 0, b);
    config::GeneratorConfig next = config;
    // The percentages belong to the "custom" position, so all three settings are changed together.
    next.qrBackgroundPosition = u"custom"_s;
    // The percentage is a share of the free room, not of the frame: 150 of 300 is 50, and 100 %
    // puts the block against the far edge.
    next.qrBackgroundCustomX = percentOneDecimal(sx, a);
    next.qrBackgroundCustomY = percentOneDecimal(sy, b);
    return next;
}

QString positionReadout(const config::GeneratorConfig& config, std::optional<QSize> picture)
{
    if (!picture)
        return u"位置读取中"_s;
    const double w = picture->width(), h = picture->height();
    const render::BackgroundBlock block = render::computeBackgroundBlock(config, w, h);
    const QPointF corner = render::placeBackgroundBlock(config, w, h, block.blockSize, block.outerPadding);
    // Divides by the free room, as withDraggedPosition does, so the readout matches what a drag
    // stored. A corner at 400 in a width of 1000 with a block of 200 reads 400 / 800, or 50 %. A
    // block that fills the picture reads 0.
    const double px = percentOneDecimal(corner.x(), w - block.blockSize);
    const double py = percentOneDecimal(corner.y(), h - block.blockSize);
    // QString::number drops a trailing zero, so 50.0 appears as "50" and 33.3 stays "33.3".
    return u"X %1% / Y %2%"_s.arg(QString::number(px), QString::number(py));
}

QString positionSizeText(const config::GeneratorConfig& config, std::optional<QSize> picture)
{
    if (!picture)
        return QString::number(config.size) + u"px"_s;
    const render::BackgroundBlock block = render::computeBackgroundBlock(config, picture->width(), picture->height());
    // Reports the symbol alone, without the card's padding around it; blockSize would be the size
    // of the whole block.
    return QString::number(block.qrSize) + u"px"_s;
}

} // namespace mazhou::app
