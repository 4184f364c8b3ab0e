#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <functional>

class QPainter;

namespace mazhou::app {

/// The line icons of the interface, drawn on a 24-unit grid with round strokes.
enum class IconKind {
    House,        // home
    QrSymbol,     // single generator
    QrScan,       // file decoder: a symbol in a scan frame
    Spreadsheet,  // batch generator
    FolderOpen,   // batch decoder
    Picture,      // image tools
    TextFile,     // file renamer
    Clipboard,    // text tools
    RefreshCcw,   // counter-clockwise arrow: "清空数据", "刷新"
    Search,       // magnifier: "检查"
    CheckCircle,  // success notice
    AlertCircle,  // warning and error notices
    ExternalLink, // "立即更新"
    Upload,       // arrow up out of a tray: "导入配置", drop zones
    Download,     // arrow down into a tray: "导出配置", "下载图片"
    Sliders,      // three sliders: "拖动设置"
    Copy,         // two sheets: "复制"
    Trash,        // bin: "清空记录", "移除"
    Folder,       // closed folder: "选择目录", "打开目录"
};

/// The icon drawn in `color` at `size` logical pixels (sharp on high-DPI screens).
QPixmap iconPixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio = 2.0);

/// An icon drawn by `draw` on the same 24-unit grid and pen as the line icons,
/// for icons that belong to one view only.
QIcon drawnLineIcon(const std::function<void(QPainter&)>& draw, const QColor& color);

/// An icon for buttons: `color` normally, `activeColor` when checked or selected.
QIcon lineIcon(IconKind kind, const QColor& color, const QColor& activeColor = {});

} // namespace mazhou::app
