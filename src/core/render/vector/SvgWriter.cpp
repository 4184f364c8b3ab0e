/*
 * Turns a VectorScene into SVG text by appending to one byte array. writeSvg emits the root
 * element, then hands each item to the writer for its variant type, in list order, because later
 * elements paint over earlier ones. The writers build their attributes from shared helpers, so
 * every coordinate goes through number() and every text string through escaped().
 */
#include "render/vector/SvgWriter.h"

#include "render/PngEncoding.h"

#include <QFontInfo>
#include <QString>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Numbers with at most four decimals, without trailing zeros ("12", "0.5", "-3.1416").
QByteArray number(double value)
{
    // Without this cut a tiny negative such as -0.00003 would be formatted as "-0.0000" and
    // trimmed to "-0".
    if (std::abs(value) < 0.00005)
        return "0";
    QByteArray text = QByteArray::number(value, 'f', 4);
    // The decimal point stops the trimming, so 100 goes "100.0000", "100.", "100" and keeps its
    // own zeros, while 12.50004 ends as "12.5".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QByteArray escaped(const QString& text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the apostrophe is added so the result
    // fits in either kind of attribute quotes.
    return text.toHtmlEscaped().replace(u'\'', u"&#39;"_s).toUtf8();
}

QByteArray colorAttributes(const char* name, const QColor& color)
{
    // HexRgb drops the alpha, so opacity needs its own attribute: alpha 128 adds
    // name-opacity="0.502".
    QByteArray out = QByteArray(" ") + name + "=\"" + color.name(QColor::HexRgb).toLatin1() + '"';
    if (color.alpha() < 255)
        out += QByteArray(" ") + name + "-opacity=\"" + number(color.alphaF()) + '"';
    return out;
}

QByteArray pathData(const QPainterPath& path)
{
    QByteArray d;
    d.reserve(path.elementCount() * 16);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += 'M' + number(e.x) + ' ' + number(e.y);
            break;
        case QPainterPath::LineToElement:
            d += 'L' + number(e.x) + ' ' + number(e.y);
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic curve as three elements: this one is the first control point, the
            // next two are the second control point and the end. Skipping both below keeps the
            // loop on the start of a segment.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += 'C' + number(e.x) + ' ' + number(e.y) + ' ' + number(c2.x) + ' ' + number(c2.y) + ' '
                + number(end.x) + ' ' + number(end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return d;
}

QByteArray transformAttribute(const QTransform& t)
{
    if (t.isIdentity())
        return {};
    // SVG's matrix(a b c d e f) takes the values in this order: x' = m11*x + m21*y + dx. A move by
    // (10, 5) gives "matrix(1 0 0 1 10 5)".
    return " transform=\"matrix(" + number(t.m11()) + ' ' + number(t.m12()) + ' ' + number(t.m21()) + ' '
        + number(t.m22()) + ' ' + number(t.dx()) + ' ' + number(t.dy()) + ")\"";
}

void writeFill(QByteArray& out, const SceneFill& fill)
{
    out += "<path d=\"" + pathData(fill.path) + '"' + colorAttributes("fill", fill.color);
    // SVG fills by the nonzero rule by default, so odd-even paths must say so or their holes could
    // be painted over.
    if (fill.path.fillRule() == Qt::OddEvenFill)
        out += " fill-rule=\"evenodd\"";
    out += "/>\n";
}

void writeImage(QByteArray& out, const SceneImage& image)
{
    // Bytes and media type are chosen by the same test, so the label matches the data: mediaType
    // counts only when encoded is filled.
    const bool own = !image.encoded.isEmpty();
    const QByteArray bytes = own ? image.encoded : encodePng(image.image);
    const QByteArray type = own ? image.mediaType : QByteArray("image/png");
    out += "<image x=\"" + number(image.target.x()) + "\" y=\"" + number(image.target.y()) + "\" width=\""
        + number(image.target.width()) + "\" height=\"" + number(image.target.height())
        + "\" preserveAspectRatio=\"none\"";
    // A viewer that knows the CSS value "pixelated" lets the style win; one that doesn't ignores
    // it and falls back to the attribute.
    if (!image.smooth)
        out += " image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"";
    out += transformAttribute(image.transform);
    out += " xlink:href=\"data:" + type + ";base64," + bytes.toBase64() + "\"/>\n";
}

void writeText(QByteArray& out, const SceneText& text)
{
    const QFont& font = text.font;
    // pixelSize() is -1 for a font set in points; those are converted at 96 pixels per 72 points,
    // so 12 pt becomes 16.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    out += "<text x=\"" + number(text.origin.x()) + "\" y=\"" + number(text.origin.y()) + "\" font-family=\""
        + escaped(QFontInfo(font).family()) + "\" font-size=\""
        + number(size) + '"';
    if (font.weight() != QFont::Normal)
        out += " font-weight=\"" + QByteArray::number(int(font.weight())) + '"';
    // Only absolute spacing is a length that SVG can take as it stands; percentage spacing is not
    // written.
    if (font.letterSpacing() != 0 && font.letterSpacingType() == QFont::AbsoluteSpacing)
        out += " letter-spacing=\"" + number(font.letterSpacing()) + '"';
    out += colorAttributes("fill", text.color) + transformAttribute(text.transform);
    // Without xml:space="preserve" a viewer would collapse runs of spaces and drop those at the
    // ends.
    out += " xml:space=\"preserve\">" + escaped(text.text) + "</text>\n";
}

} // namespace

QByteArray writeSvg(const VectorScene& scene, QSizeF physicalMm)
{
    // QSizeF::isEmpty() is true when either side is zero or less, so a size with just one usable
    // side falls back to canvas pixels.
    const bool physical = !physicalMm.isEmpty();
    const QByteArray unit = physical ? "mm" : "";
    const QSizeF shown = physical ? physicalMm : scene.size;
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\""
           " width=\"" + number(shown.width()) + unit + "\" height=\"" + number(shown.height()) + unit
        + "\" viewBox=\"0 0 " + number(scene.size.width()) + ' ' + number(scene.size.height()) + "\">\n";
    for (const SceneItem& item : scene.items) {
        if (const auto* fill = std::get_if<SceneFill>(&item))
            writeFill(out, *fill);
        else if (const auto* image = std::get_if<SceneImage>(&item))
            writeImage(out, *image);
        else if (const auto* text = std::get_if<SceneText>(&item))
            writeText(out, *text);
    }
    out += "</svg>\n";
    return out;
}

} // namespace mazhou::render
