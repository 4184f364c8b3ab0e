#pragma once

#include <QColor>

class QApplication;

namespace mazhou::app {

/// The program's colours: one light theme.
namespace palette {
inline const QColor page{0xf4, 0xf6, 0xfa};
inline const QColor surface{0xff, 0xff, 0xff};
inline const QColor border{0xe3, 0xe7, 0xee};
inline const QColor text{0x1b, 0x23, 0x33};
inline const QColor muted{0x66, 0x70, 0x85};
inline const QColor primary{0x2f, 0x6b, 0xff};
inline const QColor primarySoft{0xea, 0xf1, 0xff};
inline const QColor success{0x16, 0xa3, 0x4a};
inline const QColor warn{0xd9, 0x77, 0x06};
inline const QColor error{0xdc, 0x26, 0x26};
} // namespace palette

/// Sets the interface font (Noto Sans CJK SC with fallbacks) and the one style sheet.
void applyTheme(QApplication& application);

} // namespace mazhou::app
