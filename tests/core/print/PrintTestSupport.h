#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mazhou::test {

/// The SVG document rasterised by Qt's SVG renderer onto white, `size` pixels.
QImage rasterizeSvg(const QByteArray& svg, QSize size);

/// Page `page` (1-based) of the PDF rasterised by pdftoppm at `dpi`, onto white.
QImage rasterizePdf(const QByteArray& pdf, int dpi, int page = 1);

/// The number of pages pdfinfo reports; -1 when it cannot read the file.
int pdfPageCount(const QString& path);

/// The page size pdfinfo reports, in points.
QSizeF pdfPageSizePoints(const QByteArray& pdf);

/// `image` flattened onto white.
QImage onWhite(const QImage& image);

/// How far two pictures of one size are apart: each is averaged over blocks of
/// `block` × `block` pixels, and the largest difference of one channel of one block
/// (0..255) is returned. Edges that lie half a pixel apart average out; a missing
/// logo, shadow or wrong shape does not.
int blockDifference(const QImage& a, const QImage& b, int block = 8);

/// The texts our decoder reads in the picture (as PNG), joined by "|"; empty for none.
QString decodedText(const QImage& image);

} // namespace mazhou::test
