/*
 * Works out where each part of a symbol goes, in pixels, without drawing anything. layOutSymbol
 * scales the encoded shapes to a box at the origin, widens it to a frame if there is a border,
 * places the texts and guard marks of linear symbols around it and encloses the result in
 * contentBox. The order matters: texts need the finished frame, and guard marks need the texts
 * already placed. barPixels and hexagonPolygon later convert single shapes with the same mapping.
 */
#include "render/barcode/SymbolLayout.h"

#include <QFontMetricsF>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

constexpr double textGapPoints = 1.0;     // between the bars and a text line
constexpr double eanQuietZoneModules = 7; // where EAN guard marks sit

QRectF unite(const QRectF& a, const QRectF& b)
{
    // A null rectangle (no width and no height) contributes nothing, so a text with a null ink box
    // does not stretch the content box.
    if (a.isNull())
        return b;
    return b.isNull() ? a : a.united(b);
}

void addTexts(SymbolLayout& layout, std::vector<PlacedText> texts)
{
    for (PlacedText& text : texts)
        layout.texts.push_back(std::move(text));
}

/// EAN/UPC: zint's pieces where zint puts them across, our font below the normal bars.
void placeEanUpcText(SymbolLayout& layout, const SymbolDrawing& drawing, const DrawSettings& settings)
{
    const auto& strings = drawing.encoded->strings;
    const double gap = textGapPoints * settings.scaleY;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const SymbolString& piece = strings[i];
        // When the symbol has an add-on, its text is taken to be the last string; all earlier
        // strings belong to the main symbol.
        const bool addOn = drawing.addOn && i + 1 == strings.size();
        // An add-on size of 0 or less means the main text size; an empty add-on font likewise
        // falls back to the main font.
        const double points = addOn && settings.addonTextSize > 0 ? settings.addonTextSize : settings.textSize;
        const QFont font = symbolFont(addOn && !settings.addonTextFont.isEmpty() ? settings.addonTextFont : settings.textFont,
                                      points * settings.scaleY, settings.textGaps * settings.scaleX);
        const double width = QFontMetricsF(font).horizontalAdvance(piece.text);
        double x = layout.map.x(piece.anchor.x());
        // The anchor is the centre for alignment 0, the right end for 2 and the left end
        // otherwise: a text 40 pixels wide moves left by 20, 40 or 0.
        x -= piece.alignment == 0 ? width / 2 : piece.alignment == 2 ? width : 0;
        // The add-on's text sits on zint's baseline above the add-on bars.
        double baseline = addOn ? layout.map.y(piece.anchor.y())
                                : layout.map.y(drawing.barHeightModules) + gap + capHeight(font);
        const double xOffset = addOn ? settings.addonTextXOffset : settings.textXOffset;
        const double yOffset = addOn ? settings.addonTextYOffset : settings.textYOffset;
        x += xOffset * settings.scaleX;
        // Pixel y grows downwards, so a positive offset raises the text.
        baseline -= yOffset * settings.scaleY;
        layout.texts.push_back(placeText(piece.text, font, {x, baseline}));
    }
}

void placeTextLine(SymbolLayout& layout, const SymbolDrawing& drawing, const DrawSettings& settings, const QRectF& frame)
{
    const QFont font = symbolFont(settings.textFont, settings.textSize * settings.scaleY, settings.textGaps * settings.scaleX);
    const double gap = textGapPoints * settings.scaleY;
    const double cap = capHeight(font);
    // Below is the default for any alignment other than "above" and "center". Adding the capital
    // height puts the tops of the letters one gap under the frame: with bottom 100, gap 2 and
    // capitals 14 high the baseline is 116. Centring lowers the baseline by half that height
    // instead.
    double baseline = frame.bottom() + gap + cap;
    if (settings.textYAlign == u"above"_s)
        baseline = frame.top() - gap;
    else if (settings.textYAlign == u"center"_s)
        baseline = frame.center().y() + cap / 2;
    baseline -= settings.textYOffset * settings.scaleY;
    std::vector<PlacedText> runs = placeAlongFrame(drawing.textLine, font, settings.textXAlign, frame, baseline,
                                                   textGapPoints * settings.scaleX);
    // The ink box must move along with the origin, because contentBox is computed from the ink
    // boxes.
    for (PlacedText& run : runs) {
        const QPointF shift(settings.textXOffset * settings.scaleX, 0);
        run.origin += shift;
        run.inkBox.translate(shift);
    }
    addTexts(layout, std::move(runs));
}

void placeHeadline(SymbolLayout& layout, const SymbolDrawing& drawing, const DrawSettings& settings, const QRectF& frame)
{
    const QFont font = symbolFont(settings.textFont, settings.textSize * settings.scaleY);
    QRectF over = frame;
    // A positive width limits centring to the first modules of the symbol: 95 modules at 2 pixels
    // each end 190 pixels from the left edge of the shapes. The minimum keeps that end inside the
    // frame.
    if (drawing.headlineWidthModules > 0)
        over.setRight(std::min(frame.right(), layout.shapesBox.left() + drawing.headlineWidthModules * layout.map.xPixels));
    addTexts(layout, placeAlongFrame(drawing.headline, font, u"center"_s, over,
                                     frame.top() - textGapPoints * settings.scaleY, 0));
}

/// BWIPP's "<" and ">" marks in the EAN quiet zones.
void placeGuardMarks(SymbolLayout& layout, const SymbolDrawing& drawing, const DrawSettings& settings)
{
    const double width = settings.guardWidth * settings.scaleX;
    const double height = settings.guardHeight * settings.scaleY;
    // The marks stand on the lowest text baseline, or on the lower end of the bars if that is
    // further down.
    double bottom = layout.map.y(drawing.barHeightModules);
    for (const PlacedText& text : layout.texts)
        bottom = std::max(bottom, text.origin.y());

    if (drawing.guards.contains(u'>')) {
        // Subtracting the width makes the tip, not the base, land at the edge of the quiet zone:
        // with scaleX 2 and no offset the tip lies 7 * 2 = 14 pixels right of the bars. The left
        // mark mirrors this.
        const double left = layout.shapesBox.right() + (eanQuietZoneModules + settings.guardRightPos) * settings.scaleX - width;
        const double y = bottom - settings.guardRightYPos * settings.scaleY - height;
        layout.guardMarks.push_back(QPolygonF{QPointF(left, y), QPointF(left + width, y + height / 2), QPointF(left, y + height)});
    }
    if (drawing.guards.contains(u'<')) {
        const double right = layout.shapesBox.left() - (eanQuietZoneModules + settings.guardLeftPos) * settings.scaleX + width;
        const double y = bottom - settings.guardLeftYPos * settings.scaleY - height;
        layout.guardMarks.push_back(QPolygonF{QPointF(right, y), QPointF(right - width, y + height / 2), QPointF(right, y + height)});
    }
}

} // namespace

SymbolLayout layOutSymbol(const SymbolDrawing& drawing, const DrawSettings& settings)
{
    SymbolLayout layout;
    // A matrix module is two points wide and a linear one a single point, so scale 3 gives 6 or 3
    // pixels.
    const double modulePoints = drawing.matrix ? 2.0 : 1.0;
    const QRectF modules = drawing.encoded->shapesBox;
    layout.map = {modules.topLeft(), modulePoints * settings.scaleX, modulePoints * settings.scaleY};
    // The shapes start at (0, 0), so anything placed above or to the left of them has negative
    // coordinates.
    layout.shapesBox = QRectF(0, 0, std::round(modules.width() * layout.map.xPixels),
                              std::round(modules.height() * layout.map.yPixels));

    QRectF frame = layout.shapesBox;
    if (settings.showBorder) {
        layout.borderInner = QRectF(QPointF(std::round(frame.left() - settings.borderLeft * settings.scaleX),
                                            std::round(frame.top() - settings.borderTop * settings.scaleY)),
                                    QPointF(std::round(frame.right() + settings.borderRight * settings.scaleX),
                                            std::round(frame.bottom() + settings.borderBottom * settings.scaleY)));
        const double lineX = std::round(settings.borderWidth * settings.scaleX);
        const double lineY = std::round(settings.borderWidth * settings.scaleY);
        layout.borderOuter = layout.borderInner.adjusted(-lineX, -lineY, lineX, lineY);
        // From here on the frame is the outer edge of the border, which keeps the text line and
        // the headline clear of it.
        frame = layout.borderOuter;
    }

    // Matrix symbols get no text, headline or marks, even if the drawing carries them. EAN/UPC
    // pieces take precedence over a text line.
    if (!drawing.matrix) {
        if (drawing.eanUpcText)
            placeEanUpcText(layout, drawing, settings);
        else if (!drawing.textLine.isEmpty())
            placeTextLine(layout, drawing, settings, frame);
        if (!drawing.headline.isEmpty())
            placeHeadline(layout, drawing, settings, frame);
        if (!drawing.guards.isEmpty())
            placeGuardMarks(layout, drawing, settings);
    }

    QRectF content = frame;
    for (const PlacedText& text : layout.texts)
        content = unite(content, text.inkBox);
    for (const QPolygonF& mark : layout.guardMarks)
        content = unite(content, mark.boundingRect());
    // Rounds outwards so that partly covered pixels are included: -3.2 becomes -4 and 101.1
    // becomes 102.
    layout.contentBox = QRectF(QPointF(std::floor(content.left()), std::floor(content.top())),
                               QPointF(std::ceil(content.right()), std::ceil(content.bottom())));
    return layout;
}

QRect barPixels(const QRectF& bar, const ModuleMapping& map)
{
    // Edges are rounded, not widths, so two bars that share an edge also share its pixel position.
    const int left = int(std::lround(map.x(bar.left())));
    const int right = int(std::lround(map.x(bar.right())));
    const int top = int(std::lround(map.y(bar.top())));
    const int bottom = int(std::lround(map.y(bar.bottom())));
    // QRect's corner points are inclusive, hence the -1: edges 10.4 and 12.6 round to 10 and 13
    // and cover pixels 10 to 12. The maximum keeps a very thin bar at least one pixel wide and
    // high.
    return QRect(QPoint(left, top), QPoint(std::max(left + 1, right) - 1, std::max(top + 1, bottom) - 1));
}

QPolygonF hexagonPolygon(const SymbolHexagon& hexagon, const ModuleMapping& map)
{
    const QPointF centre(map.x(hexagon.centre.x()), map.y(hexagon.centre.y()));
    // The diameter runs from corner to corner. The horizontal scale serves both axes, so the
    // hexagon stays regular when the two scales differ.
    const double radius = hexagon.diameter * map.xPixels / 2;
    QPolygonF polygon;
    for (int corner = 0; corner < 6; ++corner) {
        // Rotation 0 has a point at the top and one at the bottom.
        const double angle = (90.0 + hexagon.rotation + 60.0 * corner) * std::numbers::pi / 180.0;
        // The sine is negated because y grows downwards: at rotation 0, corner 0 has angle 90 and
        // lies one radius above the centre, and corner 3 lies one radius below.
        polygon << centre + QPointF(radius * std::cos(angle), -radius * std::sin(angle));
    }
    return polygon;
}

} // namespace mazhou::render
