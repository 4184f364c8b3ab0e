// mazhou generate and batch writing for print: --format, --dpi, --size-mm, --pdf-sheet.
#include "print/PngDensity.h"
#include "workbook/WorkbookWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// Counts the pages of a PDF with the external `pdfinfo` tool. When its output has no "Pages:"
// line, for example because the tool could not be started, the result is -1, which equals no real
// page count.
int pdfPages(const QString& path)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    info.waitForFinished(60000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(u"Pages:"_s);
    // "Pages:" has six characters, so the text after it starts at `at + 6`; it is cut at the line
    // break and trimmed, and "Pages:   12" gives 12.
    return at < 0 ? -1 : out.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt();
}

} // namespace

// Tells the formats apart by the bytes written and not by the file name, since the PDF is
// deliberately saved as code.out. The later runs reuse the path of the PNG, so its density must be
// read before them.
TEST(PrintCommands, GenerateWritesEachFormat)
{
    QTemporaryDir dir;
    // The format follows the file's extension, or --format.
    const QString svg = dir.filePath(u"code.svg"_s);
    CliRun run = runCli({u"generate"_s, u"--defaults"_s, u"--size-mm"_s, u"25"_s, u"-o"_s, svg, u"hello"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QByteArray svgBytes = readFileBytes(svg);
    EXPECT_TRUE(svgBytes.startsWith("<?xml"));
    EXPECT_TRUE(svgBytes.contains("width=\"25mm\""));

    const QString pdf = dir.filePath(u"code.out"_s);
    run = runCli({u"generate"_s, u"--defaults"_s, u"--type"_s, u"code128"_s, u"--format"_s, u"pdf"_s, u"-o"_s, pdf, u"ABC"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(readFileBytes(pdf).startsWith("%PDF-"));

    const QString png = dir.filePath(u"code.png"_s);
    run = runCli({u"generate"_s, u"--defaults"_s, u"--dpi"_s, u"300"_s, u"-o"_s, png, u"hello"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // PNG stores density as whole dots per metre: 300 / 0.0254 = 11811.02, kept as 11811.
    EXPECT_EQ(print::pngDotsPerMetre(readFileBytes(png)), 11811);

    // A snapped X-dimension is told on standard error.
    run = runCli({u"generate"_s, u"--defaults"_s, u"--type"_s, u"ean13"_s, u"--dpi"_s, u"203"_s, u"--module-mm"_s,
                  u"0.33"_s, u"-o"_s, png, u"590123412345"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // 0.33 mm at 203 DPI is 0.33 * 203 / 25.4 = 2.64 dots. Rounded to 3 whole dots, the width
    // becomes 3 * 25.4 / 203 = 0.375 mm, the value the hint reports.
    EXPECT_TRUE(run.errText().contains(u"提示：X 尺寸 0.330 mm 在 203 DPI 下为 2.64 点，已取整为 3 点（0.375 mm）"_s))
        << run.errText().toStdString();

    // Wrong option values are usage errors in the program's words.
    run = runCli({u"generate"_s, u"--format"_s, u"eps"_s, u"-o"_s, png, u"x"_s});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errText().contains(u"输出格式只能是 png、svg 或 pdf"_s));
    run = runCli({u"generate"_s, u"--size-mm"_s, u"big"_s, u"-o"_s, png, u"x"_s});
    EXPECT_TRUE(run.errText().contains(u"尺寸格式应为"_s));
    // 10 is a proper number, so this run is refused for its range, unlike "big" above, which is
    // refused for its form.
    run = runCli({u"generate"_s, u"--defaults"_s, u"--dpi"_s, u"10"_s, u"-o"_s, png, u"x"_s});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errText().contains(u"DPI 必须在 72 到 2400 之间"_s));
}

// One run makes both kinds of output from the same twelve rows: a file for each row and a PDF with
// a page for each row.
TEST(PrintCommands, BatchWritesSvgFilesAndOneLabelSheet)
{
    QTemporaryDir dir;
    // The column titles become the header row of the workbook. --skip-header leaves it out below,
    // so that 12 codes and not 13 are expected.
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    for (int i = 1; i <= 12; ++i)
        sheet.rows.append({u"label-%1"_s.arg(i), u"ITEM-%1"_s.arg(i)});
    const QString data = dir.filePath(u"data.xlsx"_s);
    writeFileBytes(data, workbook::writeWorkbook(sheet).value());
    const QString out = dir.filePath(u"out"_s);
    const QString labels = dir.filePath(u"labels.pdf"_s);

    const CliRun run = runCli({u"batch"_s, data, u"--defaults"_s, u"--type"_s, u"code128"_s, u"-o"_s, out, u"--format"_s,
                               u"svg"_s, u"--size-mm"_s, u"50x20"_s, u"--pdf-sheet"_s, labels, u"--skip-header"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // Sorted by name, label-10.svg comes before label-2.svg, so the checks look files up by name
    // and not by position.
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 12);
    EXPECT_TRUE(files.contains(u"label-1.svg"_s));
    // Row 7 must keep its own name and content together, and the content must be a text element,
    // not only drawn shapes.
    EXPECT_TRUE(readFileBytes(QDir(out).filePath(u"label-7.svg"_s)).contains(">ITEM-7</text>"));
    EXPECT_EQ(pdfPages(labels), 12);
    EXPECT_TRUE(run.outText().contains(u"已生成 12 个 SVG"_s)) << run.outText().toStdString();
    EXPECT_TRUE(run.outText().contains(u"PDF 标签页：12 页"_s)) << run.outText().toStdString();
}
