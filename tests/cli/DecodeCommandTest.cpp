// `mazhou decode`, run as a user or a script would run it.
#include "support/TestSupport.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using mazhou::test::fixturePath;
using mazhou::test::readFileBytes;
using mazhou::test::runCli;
using mazhou::test::sharedPath;
using mazhou::test::writeFileBytes;

namespace {

// A folder with a few fixtures, one of them in a subfolder, and a file that is no image.
class DecodeCommand : public ::testing::Test {
protected:
    // If an ASSERT fails here, GoogleTest skips the test body. The capitals in B-both.PNG are
    // deliberate input: the name must still sort between a and c, and the extension must still
    // count as an image.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        copy(u"qr-hello.png"_s, u"a-qr.png"_s);
        copy(u"qr-and-ean13.png"_s, u"B-both.PNG"_s);
        copy(u"nothing.png"_s, u"c-nothing.png"_s);
        copy(u"qr-gbk.png"_s, u"sub/d-gbk.png"_s);
        writeFileBytes(path(u"notes.txt"_s), "not an image");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void copy(const QString& fixture, const QString& name) const
    {
        writeFileBytes(path(name), readFileBytes(fixturePath(u"decode/"_s + fixture)));
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files left by another;
    // the folder is deleted together with the object.
    QTemporaryDir m_dir;
};

// Pins down the line format of path, type and content, and which files of a folder are taken.
TEST_F(DecodeCommand, FolderGivesOneTabSeparatedLinePerRowSortedByPath)
{
    const auto run = runCli({u"decode"_s, m_dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
    // One line for a-qr.png, two for the two codes in B-both.PNG and one for c-nothing.png. The
    // text file is passed over and the subfolder is not entered.
    ASSERT_EQ(lines.size(), 4) << run.outText().toStdString();
    EXPECT_EQ(lines[0], path(u"a-qr.png"_s) + u"\tqrcode\thttps://example.com/hello"_s);
    // Only the path is checked on these two lines, so the order of the codes within one picture
    // stays open.
    EXPECT_TRUE(lines[1].startsWith(path(u"B-both.PNG"_s) + u'\t'));
    EXPECT_TRUE(lines[2].startsWith(path(u"B-both.PNG"_s) + u'\t'));
    EXPECT_TRUE(run.outText().contains(u"\tean13\t5901234123457\n"_s));
    // A picture without a code keeps its line: the type column is empty and the reason stands in
    // place of the content.
    EXPECT_EQ(lines[3], path(u"c-nothing.png"_s) + u"\t\t未识别到二维码或条码"_s);

    // --recursive takes the subfolder too; the GBK code reads as Chinese.
    const auto deep = runCli({u"decode"_s, u"--recursive"_s, m_dir.path()});
    EXPECT_TRUE(deep.outText().contains(path(u"sub/d-gbk.png"_s) + u"\tqrcode\t中文内容\n"_s));
}

TEST_F(DecodeCommand, ALabelSheetPdfFromBatchIsReadPageByPageAndABrokenPdfIsOneRow)
{
    // The sheet `mazhou batch --pdf-sheet` prints: QR codes with 0.25 mm modules, one per page.
    mazhou::workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    for (int i = 1; i <= 4; ++i)
        sheet.rows.append({u"label-%1"_s.arg(i), u"发货单 %1 https://example.com/ship/%1"_s.arg(i)});
    const QString data = path(u"data.xlsx"_s);
    writeFileBytes(data, mazhou::workbook::writeWorkbook(sheet).value());
    const QString labels = path(u"pdf/标签.pdf"_s);
    // The folder has to exist before batch prints into it. The PNG files go to "out" beside it, so
    // that decoding "pdf" below meets nothing but the two PDFs.
    QDir(m_dir.path()).mkpath(u"pdf"_s);
    const auto batch = runCli({u"batch"_s, data, u"--defaults"_s, u"-o"_s, path(u"out"_s), u"--module-mm"_s, u"0.25"_s,
                               u"--pdf-sheet"_s, labels, u"--skip-header"_s});
    ASSERT_EQ(batch.exitCode, 0) << batch.errText().toStdString();
    // Has a proper PDF header but ends inside the first object, so it passes as a PDF by its start
    // and fails only when opened.
    writeFileBytes(path(u"pdf/broken.pdf"_s), "%PDF-1.7\n1 0 obj << /Type");

    const auto run = runCli({u"decode"_s, path(u"pdf"_s)});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
    // One row for the broken file and four for the pages of the good one: the damage costs a
    // single row and does not end the run.
    ASSERT_EQ(lines.size(), 5) << run.outText().toStdString();
    EXPECT_EQ(lines[0], path(u"pdf/broken.pdf"_s) + u"\t\tPDF 文件已损坏或不是有效的 PDF"_s);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lines[i], labels + u"#%1\tqrcode\t发货单 %1 https://example.com/ship/%1"_s.arg(i)) << lines[i].toStdString();

    const auto json = runCli({u"decode"_s, u"--json"_s, labels});
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(rows.size(), 4) << json.outText().toStdString();
    // Rows count from 0, so index 2 is page 3. The file name carries the page in words, while the
    // path carries it as #3.
    EXPECT_EQ(rows[2].toObject().value(u"filename"_s).toString(), u"标签 (第3页)"_s);
    EXPECT_EQ(rows[2].toObject().value(u"path"_s).toString(), labels + u"#3"_s);
}

// Compares whole objects, so a surplus key fails too: a row that was read has no "error", and a
// failed row has no "type" but an empty "content".
TEST_F(DecodeCommand, JsonListOfRows)
{
    // With the target barcode the QR code in B-both.PNG is left out, which makes two rows for two
    // files. The error of the second also speaks of barcodes only.
    const auto run = runCli({u"decode"_s, u"--json"_s, u"--target"_s, u"barcode"_s, path(u"B-both.PNG"_s), path(u"c-nothing.png"_s)});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(rows.size(), 2) << run.outText().toStdString();
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{u"filename"_s, u"B-both"_s}, {u"path"_s, path(u"B-both.PNG"_s)},
                                              {u"type"_s, u"ean13"_s}, {u"content"_s, u"5901234123457"_s}}));
    EXPECT_EQ(rows[1].toObject(), (QJsonObject{{u"filename"_s, u"c-nothing"_s}, {u"path"_s, path(u"c-nothing.png"_s)},
                                              {u"content"_s, u""_s}, {u"error"_s, u"未识别到条码"_s}}));
}

// Reads a picture that can make the decoder abort together with an ordinary one, and requires a
// row for both and exit code 0.
TEST_F(DecodeCommand, ThePhotoThatAbortsTheReaderDoesNotStopTheRun)
{
    const QString photo = sharedPath(u"fixtures/decoder-abort/databar-expanded-photo.png"_s);
    // The picture is a shared fixture that may not be there; the test is then reported as skipped,
    // not as passed.
    if (!QFile::exists(photo))
        GTEST_SKIP() << "shared fixture missing";
    // The difficult photo is named first, so the good image is still to come in the list when it
    // is reached.
    const auto run = runCli({u"decode"_s, photo, path(u"a-qr.png"_s)});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // Its DataBar row, or an error row of ours; either way the other image is read.
    EXPECT_TRUE(run.outText().contains(photo + u"\tdatabarexpanded\t"_s)
                || run.outText().contains(photo + u"\t\t解码组件在读取这张图片时意外退出"_s))
        << run.outText().toStdString();
    EXPECT_TRUE(run.outText().contains(path(u"a-qr.png"_s) + u"\tqrcode\thttps://example.com/hello\n"_s));
}

TEST_F(DecodeCommand, WithoutItsDecodingModuleTheProgramSaysSoInsteadOfFindingNothing)
{
    // A copy of the program alone in a folder: no module beside it, none in ../lib/mazhou.
    QTemporaryDir bare;
    // The program sits in bin because it looks for the module relative to its own folder;
    // ../lib/mazhou then falls inside the temporary folder and not on an installed copy.
    const QString program = bare.filePath(u"bin/mazhou"_s);
    ASSERT_TRUE(QDir().mkpath(bare.filePath(u"bin"_s)));
    // QFile::copy also takes over the permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MAZHOU_CLI_PATH), program));
    const auto run = mazhou::test::runProgram(program, {u"decode"_s, path(u"a-qr.png"_s), path(u"c-nothing.png"_s)});
    // A missing module is reported in the rows and does not change the exit code.
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // ZXing is part of the program: what it reads still reads.
    EXPECT_TRUE(run.outText().contains(path(u"a-qr.png"_s) + u"\tqrcode\thttps://example.com/hello\n"_s)) << run.outText().toStdString();
    // Where nothing was found, the row says which part is missing and where it belongs.
    const QString missing = path(u"c-nothing.png"_s) + u"\t\t无法加载解码组件：找不到 "_s
                            + QDir::toNativeSeparators(bare.filePath(u"lib/mazhou/"_s));
    // The expected text ends at the folder, so the file name of the module is not tied down here.
    EXPECT_TRUE(run.outText().contains(missing)) << run.outText().toStdString();

    // A file of that name that is no library is refused with the loader's reason, not a crash.
    writeFileBytes(bare.filePath(u"bin/"_s + QStringLiteral(MAZHOU_DECODE_MODULE_FILE)), "not a library");
    const auto broken = mazhou::test::runProgram(program, {u"decode"_s, path(u"c-nothing.png"_s)});
    EXPECT_EQ(broken.exitCode, 0) << broken.errText().toStdString();
    EXPECT_TRUE(broken.outText().contains(u"\t\t无法加载解码组件："_s + QDir::toNativeSeparators(bare.filePath(u"bin/"_s))))
        << broken.outText().toStdString();
}

// Checks the complaints on standard error, with 2 for wrong options and 1 for paths that had to be
// skipped, and that a skipped path does not keep the others from being read.
TEST_F(DecodeCommand, UsageErrorsAndSkippedPaths)
{
    struct Case { QStringList arguments; int exitCode; QString inErr; };
    // No x.png exists, yet rows 1 to 3, 5 and 6 must report the option and not the file. Row 5
    // tests the value just below the allowed range, row 6 one that is no number.
    const Case cases[] = {
        /*0*/ {{u"decode"_s}, 2, u"缺少要读取的图片或文件夹"_s},
        /*1*/ {{u"decode"_s, u"--target"_s, u"pdf"_s, u"x.png"_s}, 2, u"--target 只能是 all、qrcode 或 barcode"_s},
        /*2*/ {{u"decode"_s, u"--bogus"_s, u"x.png"_s}, 2, u"未知选项: --bogus"_s},
        /*3*/ {{u"decode"_s, u"x.png"_s, u"--xlsx"_s}, 2, u"--xlsx 缺少参数值"_s},
        /*4*/ {{u"decode"_s, u"/nonexistent/y.png"_s}, 1, u"跳过: /nonexistent/y.png 不存在"_s},
        /*5*/ {{u"decode"_s, u"--jobs"_s, u"0"_s, u"x.png"_s}, 2, u"--jobs 必须是 1 到 256 之间的整数，而不是 0"_s},
        /*6*/ {{u"decode"_s, u"--jobs"_s, u"two"_s, u"x.png"_s}, 2, u"--jobs 必须是 1 到 256 之间的整数"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Adds the case number to the failure messages of this round.
        SCOPED_TRACE(i);
        const auto run = runCli(cases[i].arguments);
        EXPECT_EQ(run.exitCode, cases[i].exitCode);
        EXPECT_TRUE(run.errText().contains(cases[i].inErr)) << run.errText().toStdString();
    }
    const auto notImage = runCli({u"decode"_s, path(u"notes.txt"_s), path(u"a-qr.png"_s)});
    EXPECT_TRUE(notImage.errText().contains(u"不是图片或 PDF 文件"_s));
    EXPECT_EQ(notImage.outText().count(u'\n'), 1); // the image is still read
    // A file named on the command line and skipped makes the run fail, unlike the same notes.txt
    // met inside a folder, which leaves the exit code at 0.
    EXPECT_EQ(notImage.exitCode, 1);
    EXPECT_EQ(runCli({u"decode"_s, u"--help"_s}).exitCode, 0);
}

// Takes the output of a run without --jobs as the reference and requires the same text from one
// job and from three, so rows have to be put in order however the work is shared out.
TEST_F(DecodeCommand, AnyNumberOfJobsGivesTheSameRowsInTheSameOrder)
{
    const auto all = runCli({u"decode"_s, u"--recursive"_s, m_dir.path()});
    ASSERT_EQ(all.exitCode, 0) << all.errText().toStdString();
    // The four lines of the plain folder run plus the one code in the subfolder.
    EXPECT_EQ(all.outText().count(u'\n'), 5);
    for (const QString& jobs : {u"1"_s, u"3"_s}) {
        const auto run = runCli({u"decode"_s, u"--jobs"_s, jobs, u"--recursive"_s, m_dir.path()});
        EXPECT_EQ(run.outText(), all.outText()) << jobs.toStdString();
    }
}

// One row must stay one line with three columns, so line breaks and tabs within the content are
// escaped.
TEST_F(DecodeCommand, ContentWithLineBreaksStaysOnOneLine)
{
    const QString multi = path(u"multi.png"_s);
    // Needs the qrencode tool. QProcess::execute returns a negative number when it cannot be
    // started, so a missing tool fails here and not in the comparison below.
    ASSERT_EQ(QProcess::execute(u"qrencode"_s, {u"-o"_s, multi, u"line one\nline\ttwo \\ end"_s}), 0);
    const auto run = runCli({u"decode"_s, u"--target"_s, u"qrcode"_s, multi});
    // The backslash of the content is doubled, which keeps a real line break, printed as \n, apart
    // from a backslash followed by the letter n.
    EXPECT_EQ(run.outText(), multi + u"\tqrcode\tline one\\nline\\ttwo \\\\ end\n"_s);
}

} // namespace

// A folder unzipped from Windows: the image's name is GBK ("中文.png"), not UTF-8. Every
// command reads it by its own bytes and shows the name with U+FFFD.
TEST(NonUtf8Names, DecodeCompressAndGenerateKeepThePathBytes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"in"_s);
    // Put together as bytes, because these four are not valid UTF-8 and would not survive a trip
    // through a QString.
    const QByteArray gbkPath = QFile::encodeName(dir.filePath(u"in"_s)) + "/\xD6\xD0\xCE\xC4.png";
    const QByteArray png = readFileBytes(fixturePath(u"decode/qr-hello.png"_s));
    // The C function takes the name as raw bytes, so the file gets exactly this GBK name.
    FILE* raw = std::fopen(gbkPath.constData(), "wb");
    ASSERT_NE(raw, nullptr);
    std::fwrite(png.constData(), 1, size_t(png.size()), raw);
    std::fclose(raw);
    // Two Chinese characters are four bytes in GBK, and each byte is shown as one replacement
    // character.
    const QString shownName = u"in/"_s + QString(4, QChar(QChar::ReplacementCharacter)) + u".png"_s;

    // Run from within the temporary folder with a relative path, so the printed paths start with
    // "in/".
    const auto decode = runCli({u"decode"_s, u"in"_s}, {}, dir.path());
    EXPECT_EQ(decode.exitCode, 0) << decode.errText().toStdString();
    EXPECT_TRUE(decode.outText().startsWith(shownName + u"\tqrcode\t"_s)) << decode.outText().toStdString();

    const auto compress = runCli({u"compress"_s, u"-o"_s, u"out"_s, u"in"_s}, {}, dir.path());
    EXPECT_EQ(compress.exitCode, 0) << compress.errText().toStdString() << compress.outText().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/untitled_compressed.webp"_s)));

    // An output name given in GBK bytes is written under those bytes, not as U+FFFD.
    QProcess generate;
    generate.setWorkingDirectory(dir.path());
    // The shell's printf makes the name from octal escapes, so the raw bytes reach the program as
    // an argument without passing through a QString. $0 is the program path given after the
    // script, and exec replaces the shell, so the exit code is the program's own.
    generate.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" generate -o \"$(printf 'in/\\263\\366.png')\" hello"_s,
                                  QStringLiteral(MAZHOU_CLI_PATH)});
    ASSERT_TRUE(generate.waitForFinished(60000));
    EXPECT_EQ(generate.exitCode(), 0) << generate.readAllStandardError().toStdString();
    // The same two bytes in hexadecimal: octal 263 is B3 and 366 is F6.
    const QByteArray written = QFile::encodeName(dir.filePath(u"in"_s)) + "/\xB3\xF6.png";
    FILE* check = std::fopen(written.constData(), "rb");
    EXPECT_NE(check, nullptr);
    if (check)
        std::fclose(check);
}
