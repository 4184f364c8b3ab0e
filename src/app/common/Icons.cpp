/*
 * Draws line icons as vector strokes and packs them into pixmaps and QIcons. Every route ends in
 * drawnPixmap, which prepares a transparent pixmap, a painter scaled to a 24-unit grid and a round
 * pen in the wanted colour, then hands the painter to a drawing function. The built-in drawings
 * are picked by IconKind in drawIcon; a caller can pass its own function through drawnLineIcon
 * instead. Drawings take the pen as they find it, so one set of coordinates serves every size,
 * colour and state.
 */
#include "app/common/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace mazhou::app {

namespace {

// Positions and lengths scale with `s`, while the corner radius of 1 does not, so the same marks
// serve the full icon (17) and the scan frame (10). With s = 10 each finder is 3.8 wide, which
// leaves a gap of 2.4 between neighbours.
void drawQrMarks(QPainter& p, qreal x, qreal y, qreal s)
{
    // Three finder squares and a few modules inside a square of side s at (x, y).
    const qreal f = s * 0.38;
    for (QPointF corner : {QPointF(x, y), QPointF(x + s - f, y), QPointF(x, y + s - f)})
        p.drawRoundedRect(QRectF(corner, QSizeF(f, f)), 1, 1);
    // A line of no length still leaves a dot, thanks to the pen's round caps; it sits where the
    // centre of a fourth finder would be.
    p.drawLine(QPointF(x + s - f * 0.5, y + s - f * 0.5), QPointF(x + s - f * 0.5, y + s - f * 0.5));
    p.drawLine(QPointF(x + s * 0.62, y + s), QPointF(x + s, y + s));
    p.drawLine(QPointF(x + s, y + s * 0.62), QPointF(x + s, y + s * 0.8));
}

// A page with a folded top-right corner, the base of the document icons.
void drawDocumentSheet(QPainter& p)
{
    // The outline starts at the fold, so closeSubpath draws the slanted edge from (20, 8.5) back
    // to (14, 2.5).
    QPainterPath sheet;
    sheet.moveTo(14, 2.5);
    sheet.lineTo(6, 2.5);
    sheet.quadTo(4, 2.5, 4, 4.5);
    sheet.lineTo(4, 19.5);
    sheet.quadTo(4, 21.5, 6, 21.5);
    sheet.lineTo(18, 21.5);
    sheet.quadTo(20, 21.5, 20, 19.5);
    sheet.lineTo(20, 8.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(14, 2.5), QPointF(14, 8.5));
    p.drawLine(QPointF(14, 8.5), QPointF(20, 8.5));
}

void drawIcon(QPainter& p, IconKind kind)
{
    switch (kind) {
    case IconKind::House: {
        QPainterPath roof;
        roof.moveTo(3, 10.5);
        roof.lineTo(12, 3);
        roof.lineTo(21, 10.5);
        p.drawPath(roof);
        // The walls stay open at the top: at x = 5 the roof line is at about y = 8.8, so walls
        // starting at 9 meet it.
        QPainterPath body;
        body.moveTo(5, 9);
        body.lineTo(5, 20);
        body.lineTo(19, 20);
        body.lineTo(19, 9);
        p.drawPath(body);
        p.drawRoundedRect(QRectF(9.5, 13.5, 5, 6.5), 1, 1);
        return;
    }
    case IconKind::QrSymbol:
        drawQrMarks(p, 3.5, 3.5, 17);
        return;
    case IconKind::QrScan: {
        // One corner bracket is drawn four times, turned by 90 degrees about the grid's centre;
        // save and restore keep the turns from adding up.
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(90 * i);
            QPainterPath corner;
            corner.moveTo(-9, -4);
            corner.lineTo(-9, -7);
            corner.quadTo(-9, -9, -7, -9);
            corner.lineTo(-4, -9);
            p.drawPath(corner);
            p.restore();
        }
        drawQrMarks(p, 7, 7, 10);
        return;
    }
    case IconKind::Spreadsheet: {
        drawDocumentSheet(p);
        p.drawRect(QRectF(8, 12, 8, 6));
        p.drawLine(QPointF(8, 15), QPointF(16, 15));
        p.drawLine(QPointF(12, 12), QPointF(12, 18));
        return;
    }
    case IconKind::FolderOpen: {
        QPainterPath back;
        back.moveTo(4, 19);
        back.lineTo(4, 6);
        back.quadTo(4, 4, 6, 4);
        back.lineTo(9.5, 4);
        back.lineTo(11.5, 6.5);
        back.lineTo(17, 6.5);
        back.quadTo(19, 6.5, 19, 8.5);
        back.lineTo(19, 10);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(4, 19);
        front.lineTo(7, 11.5);
        front.quadTo(7.5, 10, 9, 10);
        front.lineTo(21, 10);
        front.lineTo(18, 18);
        front.quadTo(17.5, 19, 16.5, 19);
        front.closeSubpath();
        p.drawPath(front);
        return;
    }
    case IconKind::Picture: {
        p.drawRoundedRect(QRectF(3, 3.5, 18, 17), 2.5, 2.5);
        p.drawEllipse(QPointF(9, 9.5), 1.8, 1.8);
        QPainterPath hill;
        hill.moveTo(21, 15.5);
        hill.lineTo(16, 10.5);
        hill.lineTo(5, 20.5);
        p.drawPath(hill);
        return;
    }
    case IconKind::TextFile: {
        drawDocumentSheet(p);
        p.drawLine(QPointF(8, 13), QPointF(16, 13));
        p.drawLine(QPointF(8, 17), QPointF(13, 17));
        return;
    }
    case IconKind::Clipboard: {
        p.drawRoundedRect(QRectF(8.5, 2.5, 7, 4), 1, 1);
        // The outline begins and ends at the clip's sides, x = 15.5 and 8.5, because nothing is
        // filled and a full top edge would show through the clip.
        QPainterPath board;
        board.moveTo(15.5, 4.5);
        board.lineTo(17.5, 4.5);
        board.quadTo(19.5, 4.5, 19.5, 6.5);
        board.lineTo(19.5, 19.5);
        board.quadTo(19.5, 21.5, 17.5, 21.5);
        board.lineTo(6.5, 21.5);
        board.quadTo(4.5, 21.5, 4.5, 19.5);
        board.lineTo(4.5, 6.5);
        board.quadTo(4.5, 4.5, 6.5, 4.5);
        board.lineTo(8.5, 4.5);
        p.drawPath(board);
        p.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
        p.drawLine(QPointF(8.5, 15.5), QPointF(13.5, 15.5));
        return;
    }
    case IconKind::RefreshCcw: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 160);
        // Qt counts angles counter-clockwise, so the sweep of -300 runs clockwise from 160 to -140
        // degrees and leaves a 60-degree gap at the left.
        arc.arcTo(QRectF(3.5, 3.5, 17, 17), 160, -300);
        p.drawPath(arc);
        // The head sits on the start of the clockwise stroke, near (4, 9.1), which makes the arrow
        // point counter-clockwise.
        const QPointF tip = arc.pointAtPercent(0);
        QPainterPath head;
        head.moveTo(tip + QPointF(-0.5, -5));
        head.lineTo(tip);
        head.lineTo(tip + QPointF(5, 0.5));
        p.drawPath(head);
        return;
    }
    case IconKind::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 7, 7);
        p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
        return;
    case IconKind::CheckCircle: {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath check;
        check.moveTo(8, 12.5);
        check.lineTo(11, 15.5);
        check.lineTo(16.5, 9.5);
        p.drawPath(check);
        return;
    }
    case IconKind::AlertCircle:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
        // A stroke of 0.1 units with round caps shows as the dot of the exclamation mark.
        p.drawLine(QPointF(12, 16.3), QPointF(12, 16.4));
        return;
    case IconKind::ExternalLink: {
        QPainterPath box;
        box.moveTo(18, 13.5);
        box.lineTo(18, 19);
        box.quadTo(18, 21, 16, 21);
        box.lineTo(5, 21);
        box.quadTo(3, 21, 3, 19);
        box.lineTo(3, 8);
        box.quadTo(3, 6, 5, 6);
        box.lineTo(10.5, 6);
        p.drawPath(box);
        p.drawLine(QPointF(14, 3), QPointF(21, 3));
        p.drawLine(QPointF(21, 3), QPointF(21, 10));
        p.drawLine(QPointF(10, 14), QPointF(21, 3));
        return;
    }
    case IconKind::Upload:
    case IconKind::Download: {
        QPainterPath tray;
        tray.moveTo(4, 15);
        tray.lineTo(4, 19);
        tray.quadTo(4, 21, 6, 21);
        tray.lineTo(18, 21);
        tray.quadTo(20, 21, 20, 19);
        tray.lineTo(20, 15);
        p.drawPath(tray);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15.5));
        QPainterPath head;
        // Tray and shaft are shared; only the end of the shaft that gets the head differs, y = 3.5
        // for up and 15.5 for down.
        if (kind == IconKind::Upload) {
            head.moveTo(7, 8.5);
            head.lineTo(12, 3.5);
            head.lineTo(17, 8.5);
        } else {
            head.moveTo(7, 10.5);
            head.lineTo(12, 15.5);
            head.lineTo(17, 10.5);
        }
        p.drawPath(head);
        return;
    }
    case IconKind::Sliders:
        for (qreal y : {6.0, 12.0, 18.0})
            p.drawLine(QPointF(4, y), QPointF(20, y));
        p.save();
        // The white fill hides the track behind each knob; restore brings back the empty brush.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(15, 6), 2.2, 2.2);
        p.drawEllipse(QPointF(8, 12), 2.2, 2.2);
        p.drawEllipse(QPointF(13, 18), 2.2, 2.2);
        p.restore();
        return;
    case IconKind::Copy:
        p.drawRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        // Only the left and top edges of the rear sheet are drawn, since the front one would cover
        // the rest.
        p.drawLine(QPointF(4, 15.5), QPointF(4, 5.5));
        p.drawLine(QPointF(4, 5.5), QPointF(5.5, 4));
        p.drawLine(QPointF(5.5, 4), QPointF(15.5, 4));
        return;
    case IconKind::Trash: {
        p.drawLine(QPointF(3.5, 6.5), QPointF(20.5, 6.5));
        QPainterPath bin;
        bin.moveTo(6, 6.5);
        bin.lineTo(7, 20);
        bin.quadTo(7.2, 21, 8.5, 21);
        bin.lineTo(15.5, 21);
        bin.quadTo(16.8, 21, 17, 20);
        bin.lineTo(18, 6.5);
        p.drawPath(bin);
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 3.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(14.5, 3.5));
        p.drawLine(QPointF(14.5, 3.5), QPointF(14.5, 6.5));
        p.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 17));
        p.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 17));
        return;
    }
    case IconKind::Folder: {
        QPainterPath folder;
        folder.moveTo(3, 7);
        folder.quadTo(3, 5, 5, 5);
        folder.lineTo(9.5, 5);
        folder.lineTo(11.5, 7.5);
        folder.lineTo(19, 7.5);
        folder.quadTo(21, 7.5, 21, 9.5);
        folder.lineTo(21, 18);
        folder.quadTo(21, 20, 19, 20);
        folder.lineTo(5, 20);
        folder.quadTo(3, 20, 3, 18);
        folder.closeSubpath();
        p.drawPath(folder);
        return;
    }
    }
}

QPixmap drawnPixmap(const std::function<void(QPainter&)>& draw, const QColor& color, int size, qreal devicePixelRatio)
{
    // The pixmap holds size times ratio device pixels: size 16 at ratio 2 gives 32 by 32. Setting
    // the ratio before the painter opens lets the painter work in logical pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 2/3, so the 1.9 pen becomes about 1.27 logical pixels wide.
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return pixmap;
}

} // namespace

QPixmap iconPixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio)
{
    return drawnPixmap([kind](QPainter& p) { drawIcon(p, kind); }, color, size, devicePixelRatio);
}

// Calls `draw` eight times before returning, once per size and colour, so it must give the same
// picture each time; it is not kept afterwards.
QIcon drawnLineIcon(const std::function<void(QPainter&)>& draw, const QColor& color)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32}) {
        icon.addPixmap(drawnPixmap(draw, color, size, 2.0), QIcon::Normal, QIcon::Off);
        icon.addPixmap(drawnPixmap(draw, QColor(0xa0, 0xa8, 0xb8), size, 2.0), QIcon::Disabled, QIcon::Off);
    }
    return icon;
}

QIcon lineIcon(IconKind kind, const QColor& color, const QColor& activeColor)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32}) {
        icon.addPixmap(iconPixmap(kind, color, size), QIcon::Normal, QIcon::Off);
        icon.addPixmap(iconPixmap(kind, QColor(0xa0, 0xa8, 0xb8), size), QIcon::Disabled, QIcon::Off);
        // The default QColor is invalid and leaves these pixmaps out; QIcon then falls back to the
        // ones it has for the checked and active states.
        if (activeColor.isValid()) {
            icon.addPixmap(iconPixmap(kind, activeColor, size), QIcon::Normal, QIcon::On);
            icon.addPixmap(iconPixmap(kind, activeColor, size), QIcon::Active, QIcon::Off);
        }
    }
    return icon;
}

} // namespace mazhou::app
