// mazhou batch from CSV and text files, from serial numbers, and onto label sheets.
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

/// The text ZXing reads in a PNG file; empty when none.
QString readBack(const QString& path)
{
    // One byte per pixel, as the Lum format below expects.
    const QImage image = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    // Refers to the pixels of image without copying them, so image must stay alive until the code
    // is read.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    const ZXing::Barcode code = ZXing::ReadBarcode(view);
    return code.isValid() ? QString::fromStdString(code.text()) : QString();
}

// Sorted by name, which lets the tests rely on first() and last(). A folder that does not exist
// gives an empty list.
QStringList pngNames(const QString& directory)
{
    return QDir(directory).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
}

// Asks the pdfinfo tool, which must be on the PATH, and picks the number from its "Pages:" line.
// Without such a line, be it for a missing tool or an unreadable PDF, the result is -1 and matches
// no expected count.
int pdfPages(const QString& path)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    info.waitForFinished(60000);
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

} // namespace

// Covers encoding, quoting and the two shapes of text line with small files written by the test
// itself, then a damaged CSV.
TEST(BatchSourcesCommand, GbkCsvAndTextFilesAreReadLikeWorkbooks)
{
    QTemporaryDir dir;
    // "编号,内容\r\n甲-1,"中文,带逗号"\r\n" as iconv -t GBK writes it: Excel's CSV on a Chinese system.
    const unsigned char gbk[] = {0xb1, 0xe0, 0xba, 0xc5, 0x2c, 0xc4, 0xda, 0xc8, 0xdd, 0x0d, 0x0a, 0xbc, 0xd7, 0x2d, 0x31, 0x2c,
                                 0x22, 0xd6, 0xd0, 0xce, 0xc4, 0x2c, 0xb4, 0xf8, 0xb6, 0xba, 0xba, 0xc5, 0x22, 0x0d, 0x0a};
    const QString csv = dir.filePath(u"rows.csv"_s);
    // The length is given because the array has no closing zero byte.
    writeFileBytes(csv, QByteArray(reinterpret_cast<const char*>(gbk), sizeof gbk));
    const QString out = dir.filePath(u"out"_s);
    // --skip-header drops the first row, the column titles, which leaves one row and so one
    // picture.
    const CliRun run = runCli({u"batch"_s, csv, u"-o"_s, out, u"--defaults"_s, u"--skip-header"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // The file name comes from the id column. The next check shows that the quotes are removed and
    // the comma between them did not split the content.
    EXPECT_EQ(pngNames(out), QStringList{u"甲-1.png"_s});
    EXPECT_EQ(readBack(QDir(out).filePath(u"甲-1.png"_s)), u"中文,带逗号"_s);

    // A .txt of bare lines: each line a content, its row number the id.
    const QString txt = dir.filePath(u"lines.txt"_s);
    // The first line has no tab, so all of it is content and its id is the row number 1. The
    // second is split at the tab into the id "second" and the content "content two".
    writeFileBytes(txt, "first line\nsecond\tcontent two\n");
    const CliRun listed = runCli({u"batch"_s, txt, u"--dry-run"_s, u"--defaults"_s});
    ASSERT_EQ(listed.exitCode, 0) << listed.errText().toStdString();
    // The columns begin with row number, id and content, hence 1 twice. Only the start is
    // compared, so what follows the content is left open.
    EXPECT_TRUE(listed.outText().startsWith(u"1\t1\tfirst line\t"_s)) << listed.outText().toStdString();
    EXPECT_TRUE(listed.outText().contains(u"\n2\tsecond\tcontent two\t"_s)) << listed.outText().toStdString();

    // A CSV cut off inside a quote is an error, and nothing is generated.
    const QString broken = dir.filePath(u"broken.csv"_s);
    // The quote opens on the second line and the file ends before it closes; the message has to
    // name that row.
    writeFileBytes(broken, "a,b\nc,\"never closed\n");
    const CliRun refused = runCli({u"batch"_s, broken, u"-o"_s, dir.filePath(u"none"_s), u"--defaults"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errText().contains(u"文件已损坏，无法读取（第 2 行的引号没有闭合）"_s)) << refused.errText().toStdString();
    // Not even the output folder may be created, so the whole file has to be read before anything
    // is written.
    EXPECT_FALSE(QDir(dir.filePath(u"none"_s)).exists());
}

// Follows a run of serial numbers from pattern to pictures to label sheet, then repeats it without
// a label layout.
TEST(BatchSourcesCommand, SerialsOntoALabelSheet)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    const QString sheet = dir.filePath(u"labels.pdf"_s);
    // Thirty values from 995 in steps of 5 end at 995 + 29 × 5 = 1140. Four # pad the first one to
    // 0995, which also keeps the names in numeric order when sorted as text.
    const CliRun run = runCli({u"batch"_s, u"--serial"_s, u"SN-####"_s, u"--count"_s, u"30"_s, u"--from"_s, u"995"_s,
                               u"--step"_s, u"5"_s, u"-o"_s, out, u"--defaults"_s, u"--no-verify"_s, u"--labels"_s, u"3x8"_s,
                               u"--pdf-sheet"_s, sheet, u"--label-text"_s, u"content"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QStringList names = pngNames(out);
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(names.first(), u"SN-0995.png"_s);
    EXPECT_EQ(names.last(), u"SN-1140.png"_s);
    // The run used --no-verify, so the program did not check its pictures; this reads one back
    // independently.
    EXPECT_EQ(readBack(QDir(out).filePath(u"SN-1140.png"_s)), u"SN-1140"_s);
    // A 3x8 layout holds 24 labels, so 30 fill one page and put 6 on a second.
    EXPECT_EQ(pdfPages(sheet), 2);
    EXPECT_TRUE(run.outText().contains(u"标签纸 PDF：2 页，30 个标签"_s)) << run.outText().toStdString();

    // Without --labels the sheet has a page per serial number.
    const QString pages = dir.filePath(u"pages.pdf"_s);
    const CliRun perRow = runCli({u"batch"_s, u"--serial"_s, u"P#"_s, u"--count"_s, u"7"_s, u"-o"_s, dir.filePath(u"out2"_s),
                                  u"--defaults"_s, u"--no-verify"_s, u"--pdf-sheet"_s, pages});
    ASSERT_EQ(perRow.exitCode, 0) << perRow.errText().toStdString();
    EXPECT_EQ(pdfPages(pages), 7);
}

// Gives contradictory or incomplete options and checks the message, the exit code and that no
// output folder appears. Code 2 marks wrong usage; code 1 a request that is well formed but cannot
// be met.
TEST(BatchSourcesCommand, RefusalsBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // In row 0 the numbering starts at 1 without --from, so 1000 values end at 1000, one digit
    // more than ### can hold. The rows.csv of rows 2 and 3 is never created: the option error must
    // be reported regardless of the file.
    const Case cases[] = {
        /* 0 */ {{u"--serial"_s, u"SN-###"_s, u"--count"_s, u"1000"_s}, 1, u"序列号超出 # 的位数：最后一个值 1000 超过 3 位（最大 999）"_s},
        /* 1 */ {{u"--serial"_s, u"SN-###"_s}, 2, u"--serial 需要 --count N"_s},
        /* 2 */ {{u"--serial"_s, u"SN-###"_s, u"--count"_s, u"5"_s, u"rows.csv"_s}, 2, u"--serial 不读文件"_s},
        /* 3 */ {{u"rows.csv"_s, u"--count"_s, u"5"_s}, 2, u"需要与 --serial 一起使用"_s},
        /* 4 */ {{u"--serial"_s, u"#"_s, u"--count"_s, u"5"_s, u"--labels"_s, u"3x8"_s}, 2, u"--labels 需要与 --pdf-sheet FILE 一起使用"_s},
        /* 5 */ {{u"--serial"_s, u"#"_s, u"--count"_s, u"5"_s, u"--label-text"_s, u"id"_s, u"--pdf-sheet"_s, u"x.pdf"_s}, 2,
                 u"需要与 --labels 一起使用"_s},
        /* 6 */ {{u"--serial"_s, u"#"_s, u"--count"_s, u"5"_s, u"--labels"_s, u"3"_s}, 2, u"标签排列应为 列x行，例如 3x8"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"batch"_s, u"-o"_s, out, u"--defaults"_s} + cases[i].arguments);
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << "row " << i;
        EXPECT_TRUE(run.errText().contains(cases[i].message)) << "row " << i << ": " << run.errText().toStdString();
    }
    // Checked once after the loop, as the cases share the same output folder and one that wrote to
    // it would leave it behind.
    EXPECT_FALSE(QDir(out).exists());
}
