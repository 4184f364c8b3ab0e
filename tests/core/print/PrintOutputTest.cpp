// Symbols written for print: PNG with its DPI and whole-dot modules, SVG and PDF at
// their physical size, and label sheets of one page per row.
#include "PrintTestSupport.h"

#include "print/PdfSheet.h"
#include "print/PngDensity.h"
#include "print/PrintOutput.h"
#include "render/SymbologyCatalog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;

namespace {

Result<print::PrintedCode> printed(const QString& id, const QString& content, const print::PrintSettings& settings,
                                   config::GeneratorConfig config = {})
{
    config.selectedSymbologyId = id;
    return print::renderPrintable({1, u"a"_s, content}, render::findSymbology(id), config, settings);
}

// Widths of the dark runs along the middle row of a linear barcode.
std::vector<int> barWidths(const QImage& image)
{
    std::vector<int> widths;
    const int y = image.height() / 3;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            widths.push_back(run);
            run = 0;
        }
    }
    return widths;
}

} // namespace

TEST(PrintOutput, PngCarriesItsDpi)
{
    print::PrintSettings settings; // 300 DPI, no size: the rendered PNG as it is
    const Result<print::PrintedCode> code = printed(u"qrcode"_s, u"hello"_s, settings);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(print::pngDotsPerMetre(code->bytes), 11811);
    EXPECT_EQ(QImage::fromData(code->bytes, "PNG").size(), QSize(420, 420));
}

TEST(PrintOutput, XDimensionOnWholeThermalPrinterDots)
{
    print::PrintSettings settings;
    settings.dpi = 203;
    settings.moduleMm = 0.33;
    const Result<print::PrintedCode> code = printed(u"ean13"_s, u"590123412345"_s, settings);
    ASSERT_TRUE(code.has_value()) << code.error().toStdString();
    ASSERT_EQ(code->notes.size(), 1);
    EXPECT_EQ(code->notes.first(), u"X 尺寸 0.330 mm 在 203 DPI 下为 2.64 点，已取整为 3 点（0.375 mm）"_s);
    EXPECT_NEAR(code->moduleMm, 3 * 25.4 / 203, 1e-9);
    EXPECT_EQ(print::pngDotsPerMetre(code->bytes), 7992);

    // Every bar is a whole number of 3-dot modules, sharp, and the symbol reads back.
    const QImage image = test::onWhite(QImage::fromData(code->bytes, "PNG"));
    const std::vector<int> widths = barWidths(image);
    ASSERT_GE(widths.size(), 20u);
    for (const int width : widths)
        EXPECT_EQ(width % 3, 0) << width;
    EXPECT_EQ(test::decodedText(image), u"5901234123457"_s);

    // Too small for GS1's retail limits: told in plain words.
    settings.moduleMm = 0.2;
    settings.dpi = 600;
    const Result<print::PrintedCode> small = printed(u"ean13"_s, u"590123412345"_s, settings);
    ASSERT_TRUE(small.has_value());
    EXPECT_TRUE(small->notes.join(u'\n').contains(u"小于 GS1 规定的最小值 0.264 mm"_s));
}

TEST(PrintOutput, VectorFilesKeepTheChosenSize)
{
    print::PrintSettings settings;
    settings.format = print::OutputFormat::Svg;
    settings.widthMm = 30;
    const Result<print::PrintedCode> svg = printed(u"qrcode"_s, u"size"_s, settings);
    ASSERT_TRUE(svg.has_value());
    EXPECT_TRUE(svg->bytes.contains("width=\"30mm\" height=\"30mm\" viewBox=\"0 0 420 420\""));
    EXPECT_TRUE(svg->notes.isEmpty());

    settings.format = print::OutputFormat::Pdf;
    settings.widthMm = 50;
    settings.heightMm = 20;
    const Result<print::PrintedCode> pdf = printed(u"code128"_s, u"LABEL-001"_s, settings);
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->bytes.startsWith("%PDF-"));
    // Fitted inside 50 × 20 mm; PDF pages are whole points.
    const QSizeF points = test::pdfPageSizePoints(pdf->bytes);
    EXPECT_NEAR(points.width() * 25.4 / 72, pdf->sizeMm.width(), 0.36);
    EXPECT_NEAR(points.height() * 25.4 / 72, pdf->sizeMm.height(), 0.36);
    EXPECT_TRUE(std::abs(pdf->sizeMm.width() - 50) < 1e-6 || std::abs(pdf->sizeMm.height() - 20) < 1e-6);
    EXPECT_LE(pdf->sizeMm.width(), 50 + 1e-6);
    EXPECT_LE(pdf->sizeMm.height(), 20 + 1e-6);
    EXPECT_EQ(test::decodedText(test::rasterizePdf(pdf->bytes, 300)), u"LABEL-001"_s);

    // A rendering error comes back as the renderer's message, whatever the format.
    EXPECT_EQ(printed(u"ean13"_s, u"12AB"_s, settings).has_value(), false);
}

TEST(PrintOutput, BatchSheetHasOnePagePerRow)
{
    // 100 good rows and one the encoder refuses.
    QList<batch::BatchRow> rows;
    for (int i = 1; i <= 100; ++i)
        rows.append({i + 1, u"row%1"_s.arg(i), u"590123"_s + QString::number(i).rightJustified(6, u'0')});
    rows.insert(50, {999, u"bad"_s, u"not digits"_s});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"labels.pdf"_s);
    print::PrintSettings settings;
    settings.widthMm = 40;
    const config::GeneratorConfig config;
    qsizetype lastDone = 0;
    const Result<print::PdfSheetOutcome> sheet =
        print::writePdfSheet(rows, render::findSymbology(u"ean13"), config, settings, path,
                             [&](qsizetype done, qsizetype) { lastDone = done; });
    ASSERT_TRUE(sheet.has_value()) << sheet.error().toStdString();
    EXPECT_EQ(lastDone, 101);
    EXPECT_EQ(sheet->pages, 100);
    ASSERT_EQ(sheet->failures.size(), 1);
    EXPECT_EQ(sheet->failures.first().sourceRow, 999);
    EXPECT_EQ(test::pdfPageCount(path), 100);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Page 100 is the last row, in input order.
    EXPECT_EQ(test::decodedText(test::rasterizePdf(file.readAll(), 300, 100)), u"5901230001001"_s);
}

TEST(PrintOutput, SheetWithoutAnyRenderedRowWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"labels.pdf"_s);
    const Result<print::PdfSheetOutcome> sheet = print::writePdfSheet(
        {{2, u"a"_s, u"abc"_s}, {3, u"b"_s, u"xyz"_s}}, render::findSymbology(u"ean13"), {}, {}, path);
    ASSERT_FALSE(sheet.has_value());
    EXPECT_TRUE(sheet.error().startsWith(u"没有可写入 PDF 的行（a: "_s)) << sheet.error().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
