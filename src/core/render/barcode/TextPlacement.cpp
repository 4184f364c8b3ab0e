/*
 * Chooses the sans font for symbol texts and turns strings into positioned runs with measured ink
 * boxes. The functions keep no state between calls: a caller gets a font from symbolFont and
 * passes it on, and placeAlongFrame works out the x positions and leaves the measuring to
 * placeText.
 */
#include "render/barcode/TextPlacement.h"

#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

QFont symbolFont(const QString& family, double pixelSize, double letterSpacing)
{
    QStringList families;
    if (!family.isEmpty())
        families << family;
    families << u"DejaVu Sans"_s << u"Noto Sans CJK SC"_s;
    QFont font;
    font.setFamilies(families);
    // Qt takes whole pixel sizes above zero, so the size is rounded and held at 1 or more: 0.3
    // becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setStyleHint(QFont::SansSerif);
    if (letterSpacing > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

void prepareSymbolFont(const QString& family)
{
    (void)QFontMetricsF(symbolFont(family, 20)).tightBoundingRect(u"0123456789"_s);
}

double capHeight(const QFont& font)
{
    return QFontMetricsF(font).capHeight();
}

PlacedText placeText(const QString& text, const QFont& font, QPointF origin)
{
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    return {text, font, origin, ink.translated(origin)};
}

std::vector<PlacedText> placeAlongFrame(const QString& text, const QFont& font, const QString& xAlign,
                                        const QRectF& frame, double baseline, double gap)
{
    const QFontMetricsF metrics(font);
    if (xAlign == u"justify"_s && text.size() > 1) {
        // Equal steps from the first character's left edge to the last one's right edge.
        const QStringList characters = [&] {
            QStringList list;
            for (qsizetype i = 0; i < text.size(); ++i) {
                // A surrogate pair stays together as one character; split halves would not draw.
                const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                list << text.mid(i, length);
                i += length - 1;
            }
            return list;
        }();
        const double lastWidth = metrics.horizontalAdvance(characters.last());
        // With a frame 100 wide, a last character 10 wide and four characters, the step is 30:
        // they start at 0, 30, 60 and 90, and the last ends at 100. A lone surrogate pair gets
        // step 0, which avoids dividing by zero.
        const double step = characters.size() > 1 ? (frame.width() - lastWidth) / double(characters.size() - 1) : 0;
        std::vector<PlacedText> runs;
        for (qsizetype i = 0; i < characters.size(); ++i)
            runs.push_back(placeText(characters[i], font, {frame.left() + double(i) * step, baseline}));
        return runs;
    }

    const double width = metrics.horizontalAdvance(text);
    // Centred unless a branch below matches, so an unknown alignment is centred too, as is
    // "justify" with a single character.
    double x = frame.center().x() - width / 2;
    if (xAlign == u"offleft"_s)
        x = frame.left() - gap - width;
    else if (xAlign == u"left"_s)
        x = frame.left();
    else if (xAlign == u"right"_s)
        x = frame.right() - width;
    else if (xAlign == u"offright"_s)
        x = frame.right() + gap;
    return {placeText(text, font, {x, baseline})};
}

} // namespace mazhou::render
