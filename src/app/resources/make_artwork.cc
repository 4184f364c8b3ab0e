// Draws the logo (288 × 288) and the seven tool illustrations (300 × 300) of the
// home view into PNG files. Run make-artwork.sh after changing a drawing; the
// PNGs it writes are the ones the program ships.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Also the target of the tints below: mix(base, white, t) lightens a base colour, more strongly as
// t grows.
const QColor white(255, 255, 255);

// Blends channel by channel, alpha included: t = 0 gives a, t = 1 gives b. With a red of 47
// against white's 255 and t = 0.35, the result is 47 + 208 × 0.35, about 120. Keep t within 0 to 1
// so the channels stay between the two colours.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

/// The rounded tile every illustration stands on, with a soft shadow.
void drawTile(QPainter& p, const QColor& base, double side)
{
    // For side 300 the tile spans x 18 to 282 and y 15 to 279. The margin is wider below than
    // above, because the shadow falls downwards and must still fit in the image.
    const QRectF tile(side * 0.06, side * 0.05, side * 0.88, side * 0.88);
    // Eight translucent rounded rectangles make the blur. The widest is painted first and is the
    // faintest (alpha 0.018 at i = 8, 0.144 at i = 1), and the layers add up towards the tile, so
    // the edge fades out. At side 300 the widest reaches down to 279 + 6 + 8 + 3 = 296, still
    // inside the image.
    for (int i = 8; i >= 1; --i) {
        QColor shadow = base.darker(160);
        shadow.setAlphaF(0.018 * (9 - i));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        // The corner radius grows by the same i as the rectangle, which keeps the corners of the
        // layers concentric.
        p.drawRoundedRect(tile.translated(0, side * 0.02).adjusted(-i, -i + 3, i, i + 3), side * 0.22 + i, side * 0.22 + i);
    }
    // Runs diagonally from a lighter tint at the top left to the plain base at the bottom right.
    // The pen is still off from the shadow loop, so the tile gets no outline.
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, mix(base, white, 0.35));
    fill.setColorAt(1, base);
    p.setBrush(fill);
    p.drawRoundedRect(tile, side * 0.22, side * 0.22);
    // A gentle sheen across the top.
    QLinearGradient sheen(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    // Fades from a thin white at the top edge to nothing at mid-height. Below that the gradient
    // holds its last, fully transparent colour, so filling the whole tile leaves the lower half
    // unchanged.
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawRoundedRect(tile, side * 0.22, side * 0.22);
}

/// A QR-like symbol: three finder patterns and a fixed scatter of modules.
void drawQr(QPainter& p, const QRectF& area, const QColor& ink, const QColor& paper)
{
    // The symbol is an 11 × 11 grid. The cell size comes from the width alone, so the area has to
    // be square for the symbol to fit it.
    const int n = 11;
    const double m = area.width() / n;
    p.setPen(Qt::NoPen);
    // Takes the top left cell of a finder and stacks three squares on one centre: 3 cells of ink,
    // 2 of paper, 1.1 of ink. The offsets do the centring: 0.5 + 2 + 0.5 = 3 and 0.95 + 1.1 + 0.95
    // = 3. Paper has to match what lies behind the symbol, or the ring's inside shows as a patch.
    auto finder = [&](int cx, int cy) {
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(area.left() + cx * m, area.top() + cy * m, 3 * m, 3 * m), m * 0.6, m * 0.6);
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(area.left() + (cx + 0.5) * m, area.top() + (cy + 0.5) * m, 2 * m, 2 * m), m * 0.4, m * 0.4);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(area.left() + (cx + 0.95) * m, area.top() + (cy + 0.95) * m, 1.1 * m, 1.1 * m), m * 0.25, m * 0.25);
    };
    // With n = 11 the far finders start at cell 8 and fill cells 8 to 10. The bottom right corner
    // gets none, as in a real QR code.
    finder(0, 0);
    finder(n - 3, 0);
    finder(0, n - 3);
    // One string per row, read as modules[y][x]. Each needs n characters, because the loop below
    // reads n of them. The three corners under the finders are dots; an x there would be painted
    // over a finder.
    static const char* const modules[] = {
        "...........", "....x.x....", "....xx.....", ".....x.x...", "x.xx.x..x.x", ".x..xxx.xx.",
        "x.x...x..x.", "...x.x.xx..", "....xx..x.x", "....x.xxx..", "....x.x..xx",
    };
    p.setBrush(ink);
    // A module fills 0.84 of its cell with 0.08 left free on each side, so neighbours stay apart
    // by 0.16 of a cell.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules[y][x] == 'x')
                p.drawRoundedRect(QRectF(area.left() + x * m + m * 0.08, area.top() + y * m + m * 0.08, m * 0.84, m * 0.84),
                                  m * 0.22, m * 0.22);
}

// Paints the shadow first and the card over it, so just the strip below the card stays visible. It
// leaves the painter with no pen and a white brush; several drawings count on the missing pen and
// set just a new brush afterwards.
void whiteCard(QPainter& p, const QRectF& rect, double radius, double shadowAlpha = 0.18)
{
    p.setPen(Qt::NoPen);
    // The alpha given is halved: the default 0.18 becomes int(255 × 0.18 × 0.5) = 22 out of 255.
    p.setBrush(QColor(0, 0, 0, int(255 * shadowAlpha * 0.5)));
    p.drawRoundedRect(rect.translated(0, rect.height() * 0.035), radius, radius);
    p.setBrush(white);
    p.drawRoundedRect(rect, radius, radius);
}

// A four-pointed star whose tips lie r from the centre. The control point of each side sits just
// 0.15 r from the centre along both axes, which pulls the sides inwards and makes the tips sharp.
void sparkle(QPainter& p, QPointF c, double r, const QColor& color)
{
    QPainterPath star;
    star.moveTo(c.x(), c.y() - r);
    star.quadTo(c.x() + r * 0.15, c.y() - r * 0.15, c.x() + r, c.y());
    star.quadTo(c.x() + r * 0.15, c.y() + r * 0.15, c.x(), c.y() + r);
    star.quadTo(c.x() - r * 0.15, c.y() + r * 0.15, c.x() - r, c.y());
    star.quadTo(c.x() - r * 0.15, c.y() - r * 0.15, c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(star);
}

// Draws placeholder text as one bar per entry in widths; bar i starts at top + i × gap. A corner
// radius of half the thickness gives the bars fully round ends.
void textLines(QPainter& p, double left, double top, const QList<double>& widths, double gap, double thickness,
               const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < widths.size(); ++i)
        p.drawRoundedRect(QRectF(left, top + i * gap, widths[i], thickness), thickness / 2, thickness / 2);
}

// ---- the seven illustrations (300 × 300) ----

void qrGenerator(QPainter& p)
{
    const QColor base(0x2f, 0x6b, 0xff);
    // The tile has to come first, since it covers most of the image and later shapes are painted
    // over it. The other illustrations follow the same order.
    drawTile(p, base, 300);
    whiteCard(p, QRectF(72, 66, 156, 156), 26);
    // Inset by 18 in the card: 72 + 18 = 90 and 156 − 2 × 18 = 120. The paper colour is white to
    // match the card.
    drawQr(p, QRectF(90, 84, 120, 120), base.darker(130), white);
    sparkle(p, QPointF(226, 78), 20, QColor(0xff, 0xd1, 0x4d));
    sparkle(p, QPointF(246, 112), 10, white);
}

void qrScan(QPainter& p)
{
    const QColor base(0x0e, 0xa5, 0xa4);
    drawTile(p, base, 300);
    QPen bracket(white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(bracket);
    // Without this the brush left by drawTile would fill the triangle between the two arms of each
    // bracket.
    p.setBrush(Qt::NoBrush);
    const QRectF frame(70, 64, 160, 160);
    const double arm = 38;
    // The low bit of i picks left or right and the high bit top or bottom: 0 is top left, 1 top
    // right, 2 bottom left, 3 bottom right. The signs of dx and dy turn both arms towards the
    // middle of the frame.
    for (int i = 0; i < 4; ++i) {
        const bool right = i % 2, bottom = i / 2;
        const QPointF corner(right ? frame.right() : frame.left(), bottom ? frame.bottom() : frame.top());
        const double dx = right ? -arm : arm, dy = bottom ? -arm : arm;
        QPainterPath path;
        path.moveTo(corner.x(), corner.y() + dy);
        path.lineTo(corner);
        path.lineTo(corner.x() + dx, corner.y());
        p.drawPath(path);
    }
    whiteCard(p, QRectF(96, 90, 108, 108), 18, 0.1);
    drawQr(p, QRectF(106, 100, 88, 88), base.darker(150), white);
    // The scan line with a glow.
    QLinearGradient glow(QPointF(0, 128), QPointF(0, 160));
    // Both gradient points have x = 0, so the colour changes with y alone, growing stronger down
    // to the scan line. The yellow bar is painted afterwards and covers the glow's last two units,
    // from 156 to 158.
    glow.setColorAt(0, QColor(255, 255, 255, 0));
    glow.setColorAt(1, QColor(255, 255, 255, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(QRectF(78, 128, 144, 30));
    p.setBrush(QColor(0xff, 0xd1, 0x4d));
    p.drawRoundedRect(QRectF(74, 156, 152, 7), 3.5, 3.5);
}

void batchGenerator(QPainter& p)
{
    const QColor base(0x16, 0xa3, 0x4a);
    drawTile(p, base, 300);
    // A spreadsheet behind …
    whiteCard(p, QRectF(64, 60, 136, 164), 18);
    // The table's header takes two shapes: a rounded band that follows the card's top corners, and
    // a plain rectangle over its lower part that squares off the bottom corners.
    p.setBrush(mix(base, white, 0.75));
    p.drawRoundedRect(QRectF(64, 60, 136, 34), 18, 18);
    p.drawRect(QRectF(64, 80, 136, 14));
    QPen grid(mix(base, white, 0.6), 3);
    p.setPen(grid);
    // Row lines are 28 apart. The grid's pen stays set until the next whiteCard call switches it
    // off, so the card in front gets no outline.
    for (double y : {122.0, 150.0, 178.0, 206.0})
        p.drawLine(QPointF(76, y), QPointF(188, y));
    p.drawLine(QPointF(108, 100), QPointF(108, 214));
    // … and the codes it becomes, in front.
    whiteCard(p, QRectF(150, 132, 92, 92), 16, 0.25);
    drawQr(p, QRectF(160, 142, 72, 72), base.darker(150), white);
    whiteCard(p, QRectF(168, 84, 64, 40), 10, 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(150));
    // Left edge of the next bar. The comma expression draws a bar, then moves on by its width plus
    // a gap of 2.5, so the first three start at 176, 181.5 and 190.
    double x = 176;
    for (double w : {3.0, 6.0, 3.0, 3.0, 7.0, 3.0, 5.0, 3.0, 6.0})
        p.drawRect(QRectF(x, 92, w, 24)), x += w + 2.5;
}

void batchDecoder(QPainter& p)
{
    const QColor base(0x7c, 0x3a, 0xed);
    drawTile(p, base, 300);
    // Folder back.
    p.setPen(Qt::NoPen);
    p.setBrush(mix(base, white, 0.55));
    QPainterPath back;
    back.addRoundedRect(QRectF(58, 78, 184, 140), 18, 18);
    back.addRoundedRect(QRectF(58, 66, 76, 40), 14, 14);
    // The body and the tab overlap between y 78 and 106. A path fills by the odd-even rule by
    // default, which would leave that overlap as a hole; simplified() merges the two into one
    // outline.
    p.drawPath(back.simplified());
    // Codes sticking out of it.
    whiteCard(p, QRectF(84, 84, 76, 76), 12, 0.15);
    drawQr(p, QRectF(92, 92, 60, 60), base.darker(140), white);
    whiteCard(p, QRectF(146, 96, 72, 60), 12, 0.15);
    p.setBrush(base.darker(140));
    // Same stepping as in batchGenerator with a gap of 2.6. Eight bars and seven gaps take 33 +
    // 18.2 = 51.2, so the last ends at 207.2, about as far from the card's right edge (218) as the
    // first is from its left (146).
    double x = 156;
    for (double w : {3.0, 6.0, 3.0, 3.0, 7.0, 3.0, 5.0, 3.0})
        p.drawRect(QRectF(x, 106, w, 38)), x += w + 2.6;
    // Folder front.
    QLinearGradient front(QPointF(0, 132), QPointF(0, 226));
    front.setColorAt(0, white);
    front.setColorAt(1, mix(base, white, 0.85));
    p.setBrush(front);
    // Painted after the codes, so that it hides them from y 128 downwards and they seem to stick
    // out of the folder. Moving it before the cards would lay them on top of the folder instead.
    QPainterPath flap;
    flap.moveTo(50, 140);
    flap.quadTo(50, 128, 62, 128);
    flap.lineTo(238, 128);
    flap.quadTo(250, 128, 248, 140);
    flap.lineTo(238, 212);
    flap.quadTo(236, 226, 222, 226);
    flap.lineTo(78, 226);
    flap.quadTo(64, 226, 62, 212);
    flap.closeSubpath();
    p.drawPath(flap);
    sparkle(p, QPointF(150, 176), 16, base);
}

void imageCompress(QPainter& p)
{
    const QColor base(0xf9, 0x73, 0x16);
    drawTile(p, base, 300);
    whiteCard(p, QRectF(70, 70, 160, 136), 20);
    // Limits the clip to the picture inside the card. The badge further down lies mostly outside
    // that area and would be cut off without the matching restore().
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(82, 82, 136, 112), 12, 12);
    p.setClipPath(clip);
    p.fillRect(QRectF(82, 82, 136, 112), mix(base, white, 0.85));
    p.setBrush(QColor(0xff, 0xc1, 0x3d));
    p.drawEllipse(QPointF(118, 116), 14, 14);
    p.setBrush(mix(base, white, 0.3));
    QPainterPath far;
    far.moveTo(82, 194);
    far.lineTo(150, 132);
    far.lineTo(218, 194);
    p.drawPath(far);
    p.setBrush(base.darker(115));
    // The hill runs on to x = 230, past the picture's right edge at 218; the clip trims it there.
    // It is painted after the far hill, so it stands in front.
    QPainterPath near;
    near.moveTo(120, 194);
    near.lineTo(178, 146);
    near.lineTo(230, 194);
    p.drawPath(near);
    p.restore();
    // A badge with a downward arrow: the file gets smaller.
    p.setPen(Qt::NoPen);
    // The badge's shadow: the same circle four units lower, in black at 30 of 255.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QPointF(222, 214), 36, 36);
    p.setBrush(white);
    p.drawEllipse(QPointF(222, 210), 36, 36);
    QPen arrow(base.darker(110), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    p.setBrush(Qt::NoBrush);
    // The shaft and both barbs meet at about (222, 227), where the round caps merge into one tip.
    p.drawLine(QPointF(222, 192), QPointF(222, 226));
    p.drawLine(QPointF(208, 213), QPointF(222, 227));
    p.drawLine(QPointF(236, 213), QPointF(222, 227));
}

void fileRenamer(QPainter& p)
{
    const QColor base(0x02, 0x84, 0xc7);
    drawTile(p, base, 300);
    whiteCard(p, QRectF(78, 56, 124, 160), 18);
    p.setBrush(mix(base, white, 0.8));
    // Tints the lower left half of a 36 × 36 square in the card's top right corner, which reads as
    // a folded corner. The curve rounds the fold's inner corner.
    QPainterPath fold;
    fold.moveTo(166, 56);
    fold.lineTo(202, 92);
    fold.lineTo(178, 92);
    fold.quadTo(166, 92, 166, 80);
    fold.closeSubpath();
    p.drawPath(fold);
    textLines(p, 98, 112, {84, 64, 76}, 22, 9, mix(base, white, 0.6));
    // The name tag being rewritten.
    whiteCard(p, QRectF(104, 178, 126, 44), 14, 0.25);
    // The bar stands for the name and the narrow one after it for a text cursor. Both are centred
    // on y = 200, the middle of the tag: 195 + 5 and 188 + 12.
    p.setBrush(base);
    p.drawRoundedRect(QRectF(118, 195, 64, 10), 5, 5);
    p.setBrush(base.darker(140));
    p.drawRoundedRect(QRectF(190, 188, 5, 24), 2.5, 2.5);
    // A pencil.
    p.save();
    // The pencil is drawn upright about the origin, from −56 at the eraser to 34 at the point.
    // Translating before rotating makes it turn about (214, 150). The 45 degrees are clockwise on
    // screen, so the point at (0, 34) lands near (190, 174), just above the name tag.
    p.translate(214, 150);
    p.rotate(45);
    p.setBrush(QColor(0xff, 0xd1, 0x4d));
    p.drawRoundedRect(QRectF(-10, -48, 20, 64), 4, 4);
    p.setBrush(QColor(0xf4, 0x72, 0x72));
    p.drawRoundedRect(QRectF(-10, -56, 20, 12), 4, 4);
    p.setBrush(QColor(0xf5, 0xd9, 0xb0));
    QPainterPath tip;
    tip.moveTo(-10, 16);
    tip.lineTo(10, 16);
    tip.lineTo(0, 34);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0x33, 0x41, 0x55));
    QPainterPath lead;
    // The lead follows the sides of the tip, which narrows from a half width of 10 at y = 16 to 0
    // at y = 34. At 27.7 that leaves 10 × 6.3 / 18 = 3.5. Change the tip and these numbers have to
    // follow.
    lead.moveTo(-3.5, 27.7);
    lead.lineTo(3.5, 27.7);
    lead.lineTo(0, 34);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

void textTools(QPainter& p)
{
    const QColor base(0xdb, 0x27, 0x77);
    drawTile(p, base, 300);
    whiteCard(p, QRectF(74, 68, 152, 166), 20);
    // Clip on top.
    p.setBrush(base.darker(130));
    p.drawRoundedRect(QRectF(118, 54, 64, 28), 10, 10);
    p.setBrush(white);
    p.drawEllipse(QPointF(150, 62), 5, 5);
    // The five bars start at y 104, 128, 152, 176 and 200. The highlight below is placed by hand
    // over the third, so a change to the top or the gap means moving it too.
    textLines(p, 96, 104, {108, 84, 100, 70, 92}, 24, 9, mix(base, white, 0.7));
    // One line picked out.
    p.setBrush(QColor(0xff, 0xd1, 0x4d, 200));
    p.drawRoundedRect(QRectF(90, 145, 96, 21), 6, 6);
    p.setBrush(base);
    p.drawRoundedRect(QRectF(96, 151, 84, 9), 4.5, 4.5);
    sparkle(p, QPointF(222, 208), 18, QColor(0xff, 0xd1, 0x4d));
}

// ---- the logo (288 × 288): a boat carrying a code, on a wave ----

void logo(QPainter& p)
{
    // The logo has its own tile, without drawTile's shadow: 12 units of margin on each side of the
    // 288 canvas.
    const QRectF tile(12, 12, 264, 264);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(0x4f, 0x8b, 0xff));
    fill.setColorAt(1, QColor(0x24, 0x4f, 0xe0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 64, 64);
    // Finder pattern as the cabin.
    p.setBrush(white);
    // Three squares of 84, 56 and 28, each inset by 14, give the 3 : 2 : 1 steps that drawQr's
    // finders have roughly too. The middle one repeats a blue close to the tile's, so it looks
    // like a gap.
    p.drawRoundedRect(QRectF(102, 58, 84, 84), 18, 18);
    p.setBrush(QColor(0x2f, 0x6b, 0xff));
    p.drawRoundedRect(QRectF(116, 72, 56, 56), 10, 10);
    p.setBrush(white);
    p.drawRoundedRect(QRectF(130, 86, 28, 28), 6, 6);
    // The hull.
    QPainterPath hull;
    // The outline mirrors about x = 144, the middle of the canvas: 54 + 234, 62 + 226 and 100 +
    // 188 all make 288.
    hull.moveTo(54, 160);
    hull.lineTo(234, 160);
    hull.quadTo(226, 206, 188, 212);
    hull.lineTo(100, 212);
    hull.quadTo(62, 206, 54, 160);
    hull.closeSubpath();
    p.setBrush(white);
    p.drawPath(hull);
    // The wave beneath.
    QPen wave(QColor(255, 255, 255, 210), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    QPainterPath water;
    water.moveTo(62, 236);
    // Each pass adds one crest and one trough, 41 units wide, so the wave runs from 62 to 226,
    // centred on 144. The control points on either side of a joint lie on one straight line
    // through it, which keeps the curve smooth. A quadratic curve goes halfway to its control
    // point, so the crests reach 231, not 226.
    for (int i = 0; i < 4; ++i) {
        const double x = 62 + i * 41;
        water.quadTo(x + 10.25, 226, x + 20.5, 236);
        water.quadTo(x + 30.75, 246, x + 41, 236);
    }
    p.drawPath(water);
}

// The tick inside a ticked check box (white on the box's blue), 32 px for 16 px at 2x.
void checkTick(QPainter& p)
{
    // A new QPainter has no brush, so the open path is stroked and not filled. The width of 4
    // shows as 2 at half size.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(8, 16.5);
    tick.lineTo(13.5, 22);
    tick.lineTo(24, 10.5);
    p.drawPath(tick);
}

// The arrow of a drop-down, 24 px for 12 px at 2x.
void chevronDown(QPainter& p)
{
    p.setPen(QPen(QColor(0x66, 0x70, 0x85), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(6, 9.5);
    chevron.lineTo(12, 15.5);
    chevron.lineTo(18, 9.5);
    p.drawPath(chevron);
}

// Gives the drawing an empty canvas of side × side pixels and writes the result as a PNG. The
// drawings use fixed coordinates, so side has to be the size they were laid out for; another value
// crops them or leaves space, it does not scale them.
bool save(const QString& folder, const char* name, int side, const std::function<void(QPainter&)>& draw)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Clearing it also keeps the area around the shapes
    // transparent in the PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Finishes painting before the image is written.
    painter.end();
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is built, which loads the platform plugin. With
    // offscreen the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    // Creates missing parent folders too and succeeds if the folder is already there. QImage::save
    // does not create folders itself.
    QDir().mkpath(folder);
    bool ok = save(folder, "logo", 288, logo);
    // With &= the call on the right still runs after an earlier failure, so one run tries all the
    // pictures and reports each that fails; && would stop at the first. The exit code is 1 if at
    // least one failed.
    ok &= save(folder, "qr-generator", 300, qrGenerator);
    ok &= save(folder, "qr-scan", 300, qrScan);
    ok &= save(folder, "batch-generator", 300, batchGenerator);
    ok &= save(folder, "batch-decoder", 300, batchDecoder);
    ok &= save(folder, "image-compress", 300, imageCompress);
    ok &= save(folder, "file-renamer", 300, fileRenamer);
    ok &= save(folder, "text-tools", 300, textTools);
    ok &= save(folder, "check", 32, checkTick);
    ok &= save(folder, "chevron-down", 24, chevronDown);
    return ok ? 0 : 1;
}
