#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace mazhou::render {

/// One run of text ready to paint: the font, where its baseline starts and the box
/// its ink covers (pixels).
struct PlacedText {
    QString text;
    QFont font;
    QPointF origin; // left end of the baseline
    QRectF inkBox;
};

/// The sans font of symbol texts: `family` when installed, else DejaVu Sans, with
/// Noto Sans CJK for characters DejaVu lacks. `letterSpacing` in pixels.
QFont symbolFont(const QString& family, double pixelSize, double letterSpacing = 0);

/// Loads the font database and the symbol font's digits, which the first text drawn would
/// otherwise wait for (some ten milliseconds): for a thread of its own while a run reads its
/// input. Thread-safe; needs a QGuiApplication.
void prepareSymbolFont(const QString& family);

/// Height of capital letters and digits above the baseline, in pixels.
double capHeight(const QFont& font);

/// `text` with its baseline starting at `origin`.
PlacedText placeText(const QString& text, const QFont& font, QPointF origin);

/// Horizontal placement of a text line against `frame` (pixels): offleft, left,
/// center, right, offright, or justify (characters spread from the frame's left
/// edge to its right edge). `gap` separates the off-side alignments from the frame.
/// Returns one run, or one run per character for justify.
std::vector<PlacedText> placeAlongFrame(const QString& text, const QFont& font, const QString& xAlign,
                                        const QRectF& frame, double baseline, double gap);

} // namespace mazhou::render
