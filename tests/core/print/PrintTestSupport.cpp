/*
 * Turns SVG and PDF output into flat images and plain values that print tests can assert on. PDF
 * bytes are written to a temporary directory, a poppler command-line tool runs on them, and its
 * picture or text is read back before the directory is removed. Comparison and decoding both
 * flatten their pictures onto white first, so they work on opaque pixels. Failures come back as a
 * null image, -1, an invalid size or empty text, so callers check the result before relying on it.
 */
#include "PrintTestSupport.h"

#include "decode/Decoding.h"
#include "render/PngEncoding.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mazhou::test {

namespace {

// Blocks until the tool ends, up to 10 s for the start and 120 s for the run, and returns its
// standard output. A tool that cannot start fails the test without stopping it; the empty text
// then leads callers to their own fallback values.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " is missing: scripts/setup installs poppler-utils";
        return {};
    }
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QImage rasterizeSvg(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid()) << "Qt's SVG renderer rejects the document";
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target rectangle stretches the document over the whole image, whatever units the SVG
    // uses.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage rasterizePdf(const QByteArray& pdf, int dpi, int page)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(u"in.pdf"_s);
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes, so pdftoppm reads a complete file.
    file.close();
    // First and last page are the same, and -singlefile drops the page number from the output
    // name, which makes it exactly out.png.
    run(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, QString::number(dpi), u"-f"_s, QString::number(page), u"-l"_s,
                        QString::number(page), u"-singlefile"_s, input, dir.filePath(u"out"_s)});
    return onWhite(QImage(dir.filePath(u"out.png"_s)));
}

int pdfPageCount(const QString& path)
{
    const QRegularExpressionMatch match = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(run(u"pdfinfo"_s, {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF pdfPageSizePoints(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(u"in.pdf"_s);
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    const QRegularExpressionMatch match =
        QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(run(u"pdfinfo"_s, {input}));
    // Without a match the default QSizeF is returned, which is invalid (-1 × -1), not zero.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

int blockDifference(const QImage& a, const QImage& b, int block)
{
    // MAZHOU_PRINT_SAMPLES=<dir> keeps every compared pair for eyeballing.
    if (const QString dir = qEnvironmentVariable("MAZHOU_PRINT_SAMPLES"); !dir.isEmpty()) {
        // Counts across all calls in the process, so later pairs get new names. Saving comes
        // before the size check, which keeps mismatched pairs too.
        static int pair = 0;
        ++pair;
        a.save(u"%1/%2-a.png"_s.arg(dir).arg(pair));
        b.save(u"%1/%2-b.png"_s.arg(dir).arg(pair));
    }
    if (a.size() != b.size()) {
        ADD_FAILURE() << "sizes differ: " << a.width() << "x" << a.height() << " and " << b.width() << "x" << b.height();
        return 255;
    }
    const QImage x = onWhite(a);
    const QImage y = onWhite(b);
    int worst = 0;
    // Blocks at the right and bottom edges are clipped: a width of 20 with blocks of 8 gives
    // columns of 8, 8 and 4 pixels, and count holds the real number of pixels.
    for (int by = 0; by < a.height(); by += block) {
        for (int bx = 0; bx < a.width(); bx += block) {
            long sum[2][3] = {};
            int count = 0;
            for (int py = by; py < std::min(by + block, a.height()); ++py) {
                for (int px = bx; px < std::min(bx + block, a.width()); ++px) {
                    const QRgb p = x.pixel(px, py);
                    const QRgb q = y.pixel(px, py);
                    sum[0][0] += qRed(p), sum[0][1] += qGreen(p), sum[0][2] += qBlue(p);
                    sum[1][0] += qRed(q), sum[1][1] += qGreen(q), sum[1][2] += qBlue(q);
                    ++count;
                }
            }
            // Sums are subtracted before dividing, so opposite deviations inside a block cancel.
            // If 16 of 64 pixels are black in one picture and white in the other, the block
            // differs by 16 × 255 / 64 = 63.
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, int(std::abs(sum[0][c] - sum[1][c]) / count));
        }
    }
    return worst;
}

QString decodedText(const QImage& image)
{
    const Result<QList<decode::DecodeResult>> results =
        decode::decodeImage(render::encodePng(onWhite(image)), decode::DecodeTarget::All);
    if (!results)
        return {};
    QStringList texts;
    for (const decode::DecodeResult& result : *results)
        texts << result.content;
    return texts.join(u'|');
}

} // namespace mazhou::test
