#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"

#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

namespace mazhou::app {

// The settings panel of both generator views: which tabs, sections and controls it
// shows for a symbology and the current settings, and how a control writes its key.
// The panel's widgets are built from the tables below, one row per control.

/// The panel's tabs; the open one lives as long as the program.
enum class PanelTab { Base, Style, Advanced, Logo, Poster };

/// "base", "style", "advanced", "logo", "poster".
QString panelTabId(PanelTab tab);
/// "基础", "样式", "高级", "Logo", "背景".
QString panelTabLabel(PanelTab tab);
/// QR Code: base, style, logo, poster; every barcode: base, style, advanced.
QList<PanelTab> panelTabs(const render::SymbologyDef& symbology);
/// The tab to show after the symbology changed: `open` when the symbology has it, else base.
PanelTab tabForSymbology(PanelTab open, const render::SymbologyDef& symbology);

/// What a control edits its key with.
enum class ControlKind {
    Number,      // number field with unit; range and step below
    Colour,      // swatch + text; an opacity key adds a "透明度" row
    Text,        // one-line input with a hint, writes every keystroke
    TextArea,    // several lines, monospaced, writes every keystroke
    Choice,      // drop-down of the key's option list
    Check,       // checkbox with its label
    ShapePicker, // "码点形状": one glyph button per module shape
    EyePicker,   // "码眼样式": one glyph button per eye style
};

/// Which symbologies show a control.
enum class ShownFor { Qr, Barcode, Linear, TwoD, Code39 };

/// Which settings a control further depends on (the logo and background tabs).
enum class ShownWhen { Always, Logo, LogoNotCircle, Background, Card, CardDots, CardShadow };

/// A titled group of controls within a tab.
struct PanelSection {
    PanelTab tab;
    QLatin1StringView id;
    const char* heading; // UTF-8; see sectionHeading for the one that depends on the symbology
};

/// One control of the panel.
struct PanelControl {
    PanelTab tab;
    QLatin1StringView section; // PanelSection::id
    const char* label;         // UTF-8; empty for the custom options text area
    QLatin1StringView key;     // the GeneratorConfig key it edits
    ControlKind kind;
    ShownFor shownFor;
    double min = 0; // Number only
    double max = 0;
    double step = 1;
    const char* unit = "";             // Number only: "px", "%", "pt" …
    QLatin1StringView opacityKey = {}; // Colour only: the key of its "透明度" row
    const char* hint = "";             // Text and TextArea
    ShownWhen shownWhen = ShownWhen::Always;
};

/// Every section, in panel order (tab by tab).
std::span<const PanelSection> panelSections();
/// Every control, in panel order; a section's controls are consecutive.
std::span<const PanelControl> panelControls();

/// The heading a section shows for `symbology`: the barcode render section reads
/// "矩阵码渲染" for two-dimensional symbols and "条码渲染" for linear ones.
QString sectionHeading(const PanelSection& section, const render::SymbologyDef& symbology);

/// Whether `symbology` is one of the symbologies `shownFor` names.
bool appliesTo(ShownFor shownFor, const render::SymbologyDef& symbology);
/// Whether the control is shown for this symbology and these settings.
bool controlShown(const PanelControl& control, const render::SymbologyDef& symbology,
                  const config::GeneratorConfig& config);
/// Whether a section shows at least one control.
bool sectionShown(const PanelSection& section, const render::SymbologyDef& symbology,
                  const config::GeneratorConfig& config);

/// The settings after a control wrote `value` to `key`:
/// - a choice outside the key's options takes the key's fallback, as loading does;
/// - colours and texts are stored as typed, numbers as given (the field keeps them in range);
/// - a new `foregroundColor` is also written to `bwipTextColor` when the text colour
///   equalled the old foreground colour (letter case aside), so text that followed
///   the bars keeps following them; a text colour chosen apart stays.
/// Unknown keys and values of the wrong type leave the settings unchanged.
config::GeneratorConfig withPanelValue(const config::GeneratorConfig& config, QLatin1StringView key,
                                       const QJsonValue& value);

// Pictures of the Logo and 背景 tabs.

enum class PictureSlot { Logo, Background };

/// A picked picture file read whole into a data URL of its media type, judged by its
/// content (not its name). Fails with "请选择 PNG、JPG 或 WebP 图片" when the content is not
/// a picture, with the loader's "图片加载失败" or "图片不完整" when it does not decode whole,
/// and with "文件读取失败" when it cannot be read.
Result<QString> readPictureDataUrl(const QString& path);
/// The picture file dialog's title: "选择 Logo" / "选择背景图".
QString pictureDialogTitle(PictureSlot slot);
/// The settings with the slot's picture set (or cleared with an empty text).
config::GeneratorConfig withPicture(const config::GeneratorConfig& config, PictureSlot slot, const QString& dataUrl);
/// The notice titles: "Logo 已设置" / "背景图已设置" and "Logo 读取失败" / "背景图读取失败".
QString pictureSetTitle(PictureSlot slot);
QString pictureFailedTitle(PictureSlot slot);

// The position dialog "自定义二维码位置".

/// Where the block and the symbol lie on a background picture of `picture` pixels,
/// as fractions of the picture (the dialog's frame stretches the picture).
struct PositionMarker {
    double left = 0, top = 0;     // the block's corner, fractions of width and height
    double width = 0, height = 0; // the block's size, fractions of width and height
    double qrFraction = 1;        // the symbol's side as a fraction of the block's
    double cornerRadius = 4;      // screen pixels: max(4, card radius) with the card on, else 4
};
PositionMarker positionMarker(const config::GeneratorConfig& config, QSize picture);

/// The settings after a press or move of the pointer at (`x`, `y`) over a frame of
/// `frame` screen pixels showing a picture of `picture` pixels: the block's centre
/// goes under the pointer, kept inside the frame, and the position becomes `custom`
/// with percentages of one decimal.
config::GeneratorConfig withDraggedPosition(const config::GeneratorConfig& config, QSize picture, QSizeF frame,
                                            double x, double y);

/// The line under the frame: "X 50% / Y 50%", or "位置读取中" while the size is unknown.
QString positionReadout(const config::GeneratorConfig& config, std::optional<QSize> picture);
/// The symbol's size beside it: the placed size with "px", or `size` with "px" while unknown.
QString positionSizeText(const config::GeneratorConfig& config, std::optional<QSize> picture);

} // namespace mazhou::app
