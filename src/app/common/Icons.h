#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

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
};

/// The icon drawn in `color` at `size` logical pixels (sharp on high-DPI screens).
QPixmap iconPixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio = 2.0);

/// An icon for buttons: `color` normally, `activeColor` when checked or selected.
QIcon lineIcon(IconKind kind, const QColor& color, const QColor& activeColor = {});

} // namespace mazhou::app
