/*
 * Runs the `compress`, `rename` and `text` commands as real processes and checks their exit codes,
 * their tab-separated output and the files they leave behind. Commands that touch files run inside
 * a temporary folder, so the tests can give relative paths and expect them unchanged in the
 * output. Tables of rows share one folder and rely on each row leaving the inputs as they were.
 * The exit code is 0 for success, 1 when the work failed or there was none, and 2 for a wrong
 * command line. Names that are not UTF-8 take a way of their own through a shell.
 */
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// The format has an alpha channel, so a transparent colour survives into the file; the test that
// keeps the format depends on this.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes directly into `bytes`, which therefore must outlive it and is complete
    // once the picture is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// JPEG has no transparency, so the picture is made without an alpha channel.
QByteArray jpegOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

QStringList outLines(const CliRun& run)
{
    // Dropping empty parts removes the piece after the last line break, so the size of the list is
    // the number of printed lines.
    return run.outText().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// One run over a folder tree with two good pictures, a broken one and a text file. The broken
// picture must not stop the one after it, but it makes the whole run end with 1.
TEST(CompressCommand, DirectoriesFailuresAndNumberedOutputs)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"in/sub"_s);
    writeFileBytes(dir.filePath(u"in/a.png"_s), pngOf({400, 300}, Qt::red));
    writeFileBytes(dir.filePath(u"in/sub/a.jpg"_s), jpegOf({100, 50}, Qt::blue));
    writeFileBytes(dir.filePath(u"in/broken.png"_s), "junk");
    writeFileBytes(dir.filePath(u"in/notes.txt"_s), "not an image");

    const CliRun run = runCli({u"compress"_s, u"--format"_s, u"jpeg"_s, u"--max-width"_s, u"200"_s,
                               u"--watermark"_s, u"码舟"_s, u"-o"_s, u"out"_s, u"in"_s}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1) << run.errText().toStdString(); // one image failed
    const QStringList lines = outLines(run);
    // Three pictures and a summary; notes.txt gets no line at all. In the first line the columns
    // 2, 3 and 5 are compared with themselves, which leaves them unchecked, while 400x300 limited
    // to a width of 200 must give 200x150.
    ASSERT_EQ(lines.size(), 4) << run.outText().toStdString();
    // Sorted like the host's resolve: in/a.png, in/broken.png, in/sub/a.jpg.
    EXPECT_EQ(lines[0].split(u'\t'), (QStringList{u"in/a.png"_s, u"out/a_compressed.jpg"_s,
                                                    lines[0].split(u'\t')[2], lines[0].split(u'\t')[3],
                                                    u"200x150"_s, lines[0].split(u'\t')[5], u"完成"_s}));
    // "4 B" is the length of "junk". Columns that have no value after a failure hold "-", so the
    // message stays in the last column.
    EXPECT_TRUE(lines[1].startsWith(u"in/broken.png\t-\t4 B\t-\t-\t-\t失败: 图片加载失败"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"in/sub/a.jpg\t"_s));
    EXPECT_TRUE(lines[2].contains(u"\t100x50\t"_s)); // never enlarged
    EXPECT_TRUE(lines[3].startsWith(u"处理完成，存在失败项: "_s)) << lines[3].toStdString();
    // Two of the three pictures succeeded; the broken one counts in the total.
    EXPECT_TRUE(lines[3].endsWith(u"(2 / 3)"_s));
    // Same stem: the host numbered the second file.
    EXPECT_EQ(QImage(dir.filePath(u"out/a_compressed.jpg"_s)).size(), QSize(200, 150));
    EXPECT_EQ(QImage(dir.filePath(u"out/a_compressed_2.jpg"_s)).size(), QSize(100, 50));
}

// First a run that keeps the format, then command lines that must be refused.
TEST(CompressCommand, KeepFormatAndUsageErrors)
{
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"p.png"_s), pngOf({10, 10}, Qt::transparent));
    const CliRun kept = runCli({u"compress"_s, u"--format"_s, u"keep"_s, u"--suffix"_s, u"  "_s, u"-o"_s, u"out"_s,
                                dir.filePath(u"p.png"_s)}, {}, dir.path());
    EXPECT_EQ(kept.exitCode, 0) << kept.errText().toStdString();
    // The suffix of two spaces counts as none, so the result is named p.png. Its alpha of 0 shows
    // that the transparency was kept, which JPEG could not do.
    const QImage back(dir.filePath(u"out/p.png"_s));
    EXPECT_EQ(back.pixelColor(3, 3).alpha(), 0);
    EXPECT_TRUE(outLines(kept).last().startsWith(u"图片处理完成: "_s));

    struct Case { QStringList arguments; int exitCode; const char* message; };
    // Each message names the option at fault or the form it expects. Row 6 is correct usage with
    // nothing to work on, hence 1 and not 2.
    const Case cases[] = {
        /* 0 */ {{u"--format"_s, u"gif"_s, u"-o"_s, u"out"_s, u"p.png"_s}, 2, "--format"},
        /* 1 */ {{u"--position"_s, u"middle"_s, u"-o"_s, u"out"_s, u"p.png"_s}, 2, "--position"},
        /* 2 */ {{u"--color"_s, u"red"_s, u"-o"_s, u"out"_s, u"p.png"_s}, 2, "#rrggbb"},
        /* 3 */ {{u"--quality"_s, u"high"_s, u"-o"_s, u"out"_s, u"p.png"_s}, 2, "--quality"},
        /* 4 */ {{u"p.png"_s}, 2, "-o"},
        /* 5 */ {{u"--bogus"_s, u"-o"_s, u"out"_s, u"p.png"_s}, 2, "bogus"},
        /* 6 */ {{u"-o"_s, u"out"_s, u"missing.png"_s}, 1, "没有可处理的图片"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"compress"_s} + cases[i].arguments, {}, dir.path());
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << "row " << i;
        EXPECT_TRUE(run.errText().contains(QString::fromUtf8(cases[i].message))) << "row " << i << run.errText().toStdString();
    }
}

// The previews come first and share one set of files; the runs with --apply then change the
// folder, and each later step builds on the names left by the one before.
TEST(RenameCommand, PreviewThenApply)
{
    QTemporaryDir dir;
    // Each file contains its own old name, so after a renaming the content tells which file it
    // was. Two of the names differ only in letter case, which needs a file system that keeps them
    // apart.
    for (const char* name : {"a.txt", "b.txt", "Report.pdf", "report.PDF"})
        writeFileBytes(dir.filePath(QString::fromUtf8(name)), name);

    const CliRun preview = runCli({u"rename"_s, u"--prefix"_s, u"x_"_s, u"--number"_s, u"--digits"_s, u"3"_s,
                                   u"a.txt"_s, u"b.txt"_s}, {}, dir.path());
    EXPECT_EQ(preview.exitCode, 0);
    // Numbers follow the order of the arguments and are padded to the three digits asked for.
    EXPECT_EQ(preview.outText(), u"a.txt\tx_a_001.txt\t待改名\t等待改名\nb.txt\tx_b_002.txt\t待改名\t等待改名\n"_s);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"a.txt"_s))); // a preview touches nothing

    // `expected` is the whole output, so an extra or missing line fails too. No row uses --apply,
    // which is why a.txt can serve again and again.
    struct Case { QStringList arguments; const char* expected; };
    // Names are compared without regard to letter case: in row 1 both new names count as
    // duplicates, and in row 2 "A.txt" is no change. Row 4 gets an underscore because CON is a
    // reserved device name on Windows. In row 5 the start 12.7 is cut to 12 and 0 digits add no
    // padding; in row 6 an empty start counts as 0 and 20 digits are limited to 8.
    const Case cases[] = {
        /* 0 */ {{u"--suffix"_s, u"-new"_s, u"--no-extension"_s, u"a.txt"_s}, "a.txt\ta.txt-new\t待改名\t等待改名\n"},
        /* 1 */ {{u"--suffix"_s, u"_v2"_s, u"Report.pdf"_s, u"report.PDF"_s},
                 "Report.pdf\tReport_v2.pdf\t重复\t新文件名重复\nreport.PDF\treport_v2.PDF\t重复\t新文件名重复\n"},
        /* 2 */ {{u"--find"_s, u"a"_s, u"--replace"_s, u"A"_s, u"a.txt"_s}, "a.txt\tA.txt\t无变化\t无变化\n"},
        /* 3 */ {{u"--find"_s, u"a.txt"_s, u"--no-extension"_s, u"a.txt"_s}, "a.txt\t-\t无效\t新文件名为空\n"},
        /* 4 */ {{u"--find"_s, u"a.txt"_s, u"--replace"_s, u"CON"_s, u"--no-extension"_s, u"a.txt"_s}, "a.txt\tCON_\t待改名\t等待改名\n"},
        /* 5 */ {{u"--number"_s, u"--start"_s, u"12.7"_s, u"--digits"_s, u"0"_s, u"a.txt"_s}, "a.txt\ta_12.txt\t待改名\t等待改名\n"},
        /* 6 */ {{u"--number"_s, u"--start"_s, u""_s, u"--digits"_s, u"20"_s, u"a.txt"_s}, "a.txt\ta_00000000.txt\t待改名\t等待改名\n"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"rename"_s} + cases[i].arguments, {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << "row " << i;
        EXPECT_EQ(run.outText(), QString::fromUtf8(cases[i].expected)) << "row " << i;
    }

    // The two reports, duplicates in row 1 above, can be renamed together here because the numbers
    // 003 and 004 keep their new names apart.
    const CliRun applied = runCli({u"rename"_s, u"--prefix"_s, u"x_"_s, u"--number"_s, u"--apply"_s,
                                   u"a.txt"_s, u"b.txt"_s, u"Report.pdf"_s, u"report.PDF"_s}, {}, dir.path());
    EXPECT_EQ(applied.exitCode, 0) << applied.errText().toStdString();
    EXPECT_EQ(applied.outText(), u"a.txt\tx_a_001.txt\t完成\t已完成\n"
                                 u"b.txt\tx_b_002.txt\t完成\t已完成\n"
                                 u"Report.pdf\tx_Report_003.pdf\t完成\t已完成\n"
                                 u"report.PDF\tx_report_004.PDF\t完成\t已完成\n"
                                 u"改名完成: 成功 4 个，失败 0 个\n"_s);
    // The content is still the old name, so the file was moved and not created anew.
    EXPECT_EQ(readFileBytes(dir.filePath(u"x_a_001.txt"_s)), "a.txt");

    // a.txt is gone since the run above. The missing file is reported on its own line and in the
    // summary, not as wrong usage.
    const CliRun missing = runCli({u"rename"_s, u"--prefix"_s, u"y_"_s, u"--apply"_s, u"a.txt"_s}, {}, dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.outText(), u"a.txt\ty_a.txt\t失败\t源文件不存在\n改名完成，存在失败项: 成功 0 个，失败 1 个\n"_s);

    // The file exists, but no option changes its name, so there is nothing to apply.
    const CliRun nothing = runCli({u"rename"_s, u"--apply"_s, u"x_a_001.txt"_s}, {}, dir.path());
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.errText().contains(u"没有需要改名的文件"_s));
    // "abc" is no number and is refused, unlike the 12.7 and the empty start of rows 5 and 6.
    EXPECT_EQ(runCli({u"rename"_s, u"--start"_s, u"abc"_s, u"a.txt"_s}, {}, dir.path()).exitCode, 2);
}

namespace {

/// `bytes` for printf's %b: every byte from 0x80 on, and "\", as an octal escape, so that names
/// that are not UTF-8 reach the program through a shell unchanged.
QString escapedBytes(const std::string& bytes)
{
    QString escaped;
    // Plain char may be signed, in which case a byte such as 0xe9 would be negative and fail the
    // test for 0x80; unsigned char prevents that.
    for (const unsigned char c : bytes) {
        if (c >= 0x80 || c == '\\')
            escaped += u"\\0%1"_s.arg(uint(c), 3, 8, QChar(u'0'));
        else
            escaped += QChar(c);
    }
    // The result is pure ASCII, so QProcess can pass it on in any encoding. 0xe9 becomes \0351,
    // and a backslash becomes \0134; every escaped byte has three octal digits, so a digit that
    // follows in the name is not read as part of the escape.
    return escaped;
}

/// Runs `mazhou arguments...` in the folder `workingDir`, every one given as raw bytes.
CliRun runInFolder(const std::string& workingDir, const std::vector<std::string>& arguments)
{
    // The folder goes first because the script takes it from $1 and shifts it away before it turns
    // to the arguments.
    QStringList escaped{escapedBytes(workingDir)};
    for (const std::string& argument : arguments)
        escaped << escapedBytes(argument);
    QProcess process;
    // The loop decodes the arguments in place: each turn appends the decoded form at the end and
    // shifts the encoded one off the front, so after the last turn "$@" holds the decoded ones in
    // their old order. The quotes keep spaces inside a name. `exec` replaces the shell with the
    // program, whose exit code is then the one seen. $(...) drops line breaks at the end, so a
    // name ending in one cannot be passed.
    process.start(u"sh"_s, QStringList{u"-c"_s, u"dir=$(printf '%b' \"$1\"); shift; "
                                                 "for a do set -- \"$@\" \"$(printf '%b' \"$a\")\"; shift; done; "
                                                 "cd \"$dir\" && exec \"$0\" \"$@\""_s,
                                       QStringLiteral(MAZHOU_CLI_PATH)} + escaped);
    CliRun run;
    if (!process.waitForFinished(60000))
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// native() returns the bytes as the file system stores them, without conversion. The set makes the
// comparison independent of the order in which the folder is read.
std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

} // namespace

// Renames files whose names or folder are not UTF-8 and checks the result through std::filesystem,
// which works on raw bytes; with QString names the invalid bytes would already be lost in the
// test.
TEST(RenameCommand, NamesAndFoldersThatAreNotUtf8KeepTheirBytes)
{
    QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    const std::string folder = root + "/d\xe9";                           // a Latin-1 folder name
    std::filesystem::create_directory(folder);
    const auto removeFolder = qScopeGuard([&] { std::filesystem::remove_all(folder); }); // QDir cannot name it

    // `name` is the file's name inside `folder`, `argument` is how the command is told of it from
    // `workingDir`, and `expected` is the new name.
    struct Case { std::string workingDir; std::string name; std::string argument; std::string expected; };
    // The literals are split after \xfe because a hex escape takes in all hex digits that follow,
    // and the "a" or "b" of the name is one.
    const Case cases[] = {
        /* 0 */ {root, "\xff\xfe" "a.txt", folder + "/\xff\xfe" "a.txt", "p_\xff\xfe" "a.txt"},   // absolute
        /* 1 */ {folder, "\xff\xfe" "b.txt", "\xff\xfe" "b.txt", "p_\xff\xfe" "b.txt"},            // relative
        /* 2 */ {folder, "名字.txt", "名字.txt", "p_名字.txt"},                                       // UTF-8 name, relative
        /* 3 */ {root, "名字2.txt", folder + "/名字2.txt", "p_名字2.txt"},                             // UTF-8 name, absolute
        /* 4 */ {root, "\xff c.txt", "./d\xe9/../d\xe9/\xff c.txt", "p_\xff c.txt"},               // "." and ".."
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        std::ofstream(folder + "/" + c.name) << i;
        // Files of earlier rows stay in the folder, so the expected names come from a listing made
        // just before the run, with the one name exchanged.
        std::set<std::string> expectedNames = namesIn(folder);
        expectedNames.erase(c.name);
        expectedNames.insert(c.expected);

        const CliRun run = runInFolder(c.workingDir, {"rename", "--prefix", "p_", "--apply", c.argument});
        EXPECT_EQ(run.exitCode, 0) << run.outText().toStdString() << run.errText().toStdString();
        EXPECT_EQ(namesIn(folder), expectedNames); // renamed in place, nothing else made
        std::string content;
        std::ifstream(folder + "/" + c.expected) >> content;
        // The content is the row's number, which proves that this row's file was moved and not
        // another one.
        EXPECT_EQ(content, std::to_string(i));
        // Shown with U+FFFD for the bytes that are not UTF-8.
        const QString shownOld = QString::fromUtf8(c.name);
        EXPECT_TRUE(run.outText().startsWith(shownOld + u'\t' + u"p_"_s + shownOld + u"\t完成\t"_s)) << run.outText().toStdString();
    }

    // Names that differ only in such bytes are different names, in any letter case.
    std::ofstream(folder + "/\xf0" ".txt") << "x";
    std::ofstream(folder + "/\xf1" ".txt") << "y";
    // Shown as text, both names turn into the same U+FFFD followed by .txt. A check for duplicates
    // on the shown names would refuse them, so it has to compare the bytes.
    const CliRun both = runInFolder(folder, {"rename", "--prefix", "Q", "--apply", "\xf0.txt", "\xf1.txt"});
    EXPECT_EQ(both.exitCode, 0) << both.outText().toStdString();
    std::string content;
    std::ifstream(folder + "/Q\xf1" ".txt") >> content;
    // "y" belongs to the second file; finding it under the second new name shows that the two were
    // not mixed up.
    EXPECT_EQ(content, "y");
}

// Compares the cleaned text on standard output and the counts on standard error separately, so
// that a pipe gets only the text.
TEST(TextCommand, CleansAndExtracts)
{
    struct Case { QStringList arguments; QByteArray input; QByteArray out; const char* err; };
    // A final line break starts one more, empty line: row 0 has 4 input lines. The character count
    // includes the breaks between output lines but not the last one, so "a", break, "b" is 3. Row
    // 1 keeps "A" beside "a". Row 2 sorts by pronunciation (bei, guang, shang), not by code point,
    // which would put 上海 first. In row 3 the line left with only spaces is dropped although
    // nothing is trimmed. Row 5 takes no number out of a longer run of digits. In row 7 the
    // full-width comma does not end the address.
    const Case cases[] = {
        /* 0 */ {{}, " a \r\n\r\n b\r\n", "a\nb\n", "输入行数 4\t输出行数 2\t字符数 3\n"},
        /* 1 */ {{u"--dedupe"_s}, "a\nA\na", "a\nA\n", "输入行数 3\t输出行数 2\t字符数 3\n"},
        /* 2 */ {{u"--sort"_s}, "北京\n上海\n广州", "北京\n广州\n上海\n", "输入行数 3\t输出行数 3\t字符数 8\n"},
        /* 3 */ {{u"--find"_s, u"-"_s, u"--no-trim"_s}, "a-b\n - \n", "ab\n", "输入行数 3\t输出行数 1\t字符数 2\n"},
        /* 4 */ {{u"--keep-empty"_s, u"--no-trim"_s}, " x \n\n", " x \n\n\n", "输入行数 3\t输出行数 3\t字符数 5\n"},
        /* 5 */ {{u"--extract"_s, u"phones"_s}, "电话13800138000,13912345678 0138001380001", "13800138000\n13912345678\n",
                 "输入行数 1\t输出行数 2\t提取数量 2\n"},
        /* 6 */ {{u"--extract"_s, u"emails"_s}, "a@x.com A@X.COM a@x.com", "a@x.com\nA@X.COM\n", "输入行数 1\t输出行数 2\t提取数量 2\n"},
        /* 7 */ {{u"--extract"_s, u"urls"_s}, "见https://a.cn/x，更多 www. q", "https://a.cn/x，更多\n", "输入行数 1\t输出行数 1\t提取数量 1\n"},
        /* 8 */ {{}, "", "", "输入行数 0\t输出行数 0\t字符数 0\n"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"text"_s} + cases[i].arguments, cases[i].input);
        EXPECT_EQ(run.exitCode, 0) << "row " << i;
        EXPECT_EQ(run.out, cases[i].out) << "row " << i;
        EXPECT_EQ(run.errText(), QString::fromUtf8(cases[i].err)) << "row " << i;
    }
    const CliRun bad = runCli({u"text"_s, u"--extract"_s, u"ids"_s}, "x");
    EXPECT_EQ(bad.exitCode, 2);
    // A refused command prints nothing, so a pipe does not receive half a result.
    EXPECT_EQ(bad.out, QByteArray());
}

// Runs the same command twice, without and then with --overwrite, so the option alone makes the
// difference.
TEST(CompressCommand, RefusesToWriteOverItsSourcesUnlessAsked)
{
    QTemporaryDir dir;
    const QByteArray original = pngOf({40, 30}, Qt::red);
    writeFileBytes(dir.filePath(u"in/a.png"_s), original);
    // Keeping the format, an empty suffix and writing into the source folder together make the
    // output path equal to in/a.png.
    const QStringList sameFolder{u"compress"_s, u"--format"_s, u"keep"_s, u"--suffix"_s, u""_s, u"--max-width"_s, u"20"_s,
                                 u"-o"_s, u"in"_s, u"in"_s};

    const CliRun refused = runCli(sameFolder, {}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errText().contains(u"in/a.png 会覆盖源文件"_s)) << refused.errText().toStdString();
    EXPECT_TRUE(refused.errText().contains(u"--overwrite"_s));
    EXPECT_EQ(readFileBytes(dir.filePath(u"in/a.png"_s)), original);

    const CliRun asked = runCli(QStringList(sameFolder) << u"--overwrite"_s, {}, dir.path());
    EXPECT_EQ(asked.exitCode, 0) << asked.errText().toStdString();
    // The width goes from 40 to 20, so the bytes must differ once the file has really been
    // replaced.
    EXPECT_NE(readFileBytes(dir.filePath(u"in/a.png"_s)), original);
}

// The two pictures share a file name in different folders, so both want the same output name and
// the second gets a number. The printed path must be the numbered one.
TEST(CompressCommand, TellsThePathsReallyWrittenTheRealOutcomeAndProgress)
{
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"in/a.png"_s), pngOf({40, 30}, Qt::red));
    writeFileBytes(dir.filePath(u"in/sub/a.png"_s), pngOf({20, 10}, Qt::blue));

    // Without --format and --suffix the result is a WebP file with "_compressed" added to its
    // name.
    const CliRun run = runCli({u"compress"_s, u"-o"_s, u"out"_s, u"in"_s}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QStringList lines = outLines(run);
    ASSERT_EQ(lines.size(), 3) << run.outText().toStdString();
    EXPECT_EQ(lines[0].section(u'\t', 1, 1), u"out/a_compressed.webp"_s);
    EXPECT_EQ(lines[1].section(u'\t', 1, 1), u"out/a_compressed_2.webp"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/a_compressed_2.webp"_s)));
    // Standard error is no terminal here: progress comes as whole lines.
    EXPECT_TRUE(run.errText().contains(u"处理中 2/2 (100%)\n"_s)) << run.errText().toStdString();

    // A save that fails is a failure on every line it touched, never "完成".
    writeFileBytes(dir.filePath(u"blocked"_s), "a file where the folder should be");
    // `blocked` is a file, so the folder blocked/out cannot be made. The pictures themselves are
    // good, and it is the saving that fails.
    const CliRun blocked = runCli({u"compress"_s, u"-o"_s, u"blocked/out"_s, u"in"_s}, {}, dir.path());
    EXPECT_EQ(blocked.exitCode, 1);
    const QStringList failedLines = outLines(blocked);
    ASSERT_EQ(failedLines.size(), 2) << blocked.outText().toStdString();
    for (const QString& line : failedLines) {
        // Column 1 is the output path. Nothing was written, so none may be named.
        EXPECT_EQ(line.section(u'\t', 1, 1), u"-"_s);
        EXPECT_TRUE(line.section(u'\t', 6).startsWith(u"失败: "_s)) << line.toStdString();
    }
}

// The steps share one undo record: undoing must find nothing before the first --apply, and
// afterwards it works on the run that this test made.
TEST(RenameCommand, RegularExpressionsAndUndoingTheLastRun)
{
    QTemporaryDir dir;
    QTemporaryDir data; // the undo record lives in this store only
    qputenv("MAZHOU_DATA_DIR", data.path().toLocal8Bit());
    for (const char* name : {"IMG_2024.jpg", "IMG_7.jpg", "note.txt"})
        writeFileBytes(dir.filePath(QString::fromUtf8(name)), name);

    const CliRun invalid = runCli({u"rename"_s, u"--regex"_s, u"--find"_s, u"IMG_("_s, u"IMG_7.jpg"_s}, {}, dir.path());
    // A broken expression is an error in the command line and is refused as usage, before any name
    // is looked at.
    EXPECT_EQ(invalid.exitCode, 2);
    EXPECT_TRUE(invalid.errText().contains(u"正则表达式无效："_s)) << invalid.errText().toStdString();

    const CliRun undoNothing = runCli({u"rename"_s, u"--undo"_s}, {}, dir.path());
    EXPECT_EQ(undoNothing.exitCode, 1);
    EXPECT_TRUE(undoNothing.outText().contains(u"没有可撤销的改名"_s));

    // The expression is matched against the name without its extension, otherwise the "$" after
    // the digits could not match IMG_7.jpg. $1 inserts the captured digits. note.txt does not
    // match, is listed as unchanged and is not counted in the summary.
    const CliRun applied = runCli({u"rename"_s, u"--regex"_s, u"--find"_s, u"^IMG_(\\d+)$"_s, u"--replace"_s,
                                   u"photo-$1"_s, u"--apply"_s, u"IMG_2024.jpg"_s, u"IMG_7.jpg"_s, u"note.txt"_s},
                                  {}, dir.path());
    EXPECT_EQ(applied.exitCode, 0) << applied.errText().toStdString();
    EXPECT_EQ(applied.outText(), u"IMG_2024.jpg\tphoto-2024.jpg\t完成\t已完成\n"
                                 u"IMG_7.jpg\tphoto-7.jpg\t完成\t已完成\n"
                                 u"note.txt\tnote.txt\t无变化\t无变化\n"
                                 u"改名完成: 成功 2 个，失败 0 个\n"_s);

    // The old name of one file is taken again: the other comes back, this one is named.
    writeFileBytes(dir.filePath(u"IMG_7.jpg"_s), "newer");
    // Undoing goes file by file: one that cannot go back does not hold up the other, but makes the
    // exit code 1.
    const CliRun undone = runCli({u"rename"_s, u"--undo"_s}, {}, dir.path());
    EXPECT_EQ(undone.exitCode, 1);
    EXPECT_EQ(undone.outText(), u"未恢复\tphoto-7.jpg：原文件名已被占用\n"
                                u"撤销完成，存在未恢复项: 恢复 1 个，未恢复 1 个：photo-7.jpg：原文件名已被占用\n"_s);
    EXPECT_EQ(readFileBytes(dir.filePath(u"IMG_2024.jpg"_s)), "IMG_2024.jpg");
    // The newer file must win over the undo; the renamed one keeps its new name and its content,
    // as the next check shows.
    EXPECT_EQ(readFileBytes(dir.filePath(u"IMG_7.jpg"_s)), "newer");
    EXPECT_EQ(readFileBytes(dir.filePath(u"photo-7.jpg"_s)), "IMG_7.jpg");
    // --undo takes its files from the record, so a file argument is wrong usage.
    EXPECT_EQ(runCli({u"rename"_s, u"--undo"_s, u"x"_s}, {}, dir.path()).exitCode, 2);
    qunsetenv("MAZHOU_DATA_DIR");
}

TEST(TextCommand, RegularExpressions)
{
    struct Case { QStringList arguments; QByteArray input; QByteArray out; int exitCode; };
    // Row 0 splits the 11 digits into groups of 3, 4 and 4. In row 2 the second "#a" is left out
    // as a duplicate. Rows 1 and 3 give the same pattern, which is an error only when read as an
    // expression.
    const Case cases[] = {
        /* 0 */ {{u"--regex"_s, u"--find"_s, u"(\\d{3})(\\d{4})(\\d{4})"_s, u"--replace"_s, u"$1 $2 $3"_s},
                 "13800138000\n", "138 0013 8000\n", 0},
        /* 1 */ {{u"--find"_s, u"(\\d"_s}, "a(\\d", "a\n", 0},                 // plain text without --regex
        /* 2 */ {{u"--extract"_s, u"custom"_s, u"--pattern"_s, u"#\\w+"_s}, "#a b #c #a", "#a\n#c\n", 0},
        /* 3 */ {{u"--regex"_s, u"--find"_s, u"(\\d"_s}, "a1", "", 2},
        /* 4 */ {{u"--extract"_s, u"custom"_s}, "x", "", 2},                    // no pattern
        /* 5 */ {{u"--pattern"_s, u"x"_s}, "x", "", 2},                        // a pattern without custom
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"text"_s} + cases[i].arguments, cases[i].input);
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << "row " << i << " " << run.errText().toStdString();
        EXPECT_EQ(run.out, cases[i].out) << "row " << i;
    }
    // The table compares only the exit code and standard output, so the wording of the error is
    // checked here.
    EXPECT_TRUE(runCli({u"text"_s, u"--regex"_s, u"--find"_s, u"(\\d"_s}, "a1").errText().contains(u"正则表达式无效："_s));
}

// Covers the ways to choose a size other than --max-width, then the limit on the file size, and
// last the combinations that are refused.
TEST(CompressCommand, ProportionLongEdgeAndTargetSize)
{
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"p.png"_s), pngOf({400, 300}, Qt::red));
    struct Case { QStringList arguments; QSize size; };
    // The picture is 400x300. The percent sign is optional: 25 gives 100x75. A long edge of 160 is
    // a factor of 0.4, and 300 * 0.4 = 120. A long edge of 1920 leaves the picture as it is, since
    // it is not enlarged.
    const Case cases[] = {
        /* 0 */ {{u"--scale"_s, u"50%"_s}, {200, 150}},
        /* 1 */ {{u"--scale"_s, u"25"_s}, {100, 75}},
        /* 2 */ {{u"--long-edge"_s, u"160"_s}, {160, 120}},
        /* 3 */ {{u"--long-edge"_s, u"1920"_s}, {400, 300}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each row has its own output folder, so p_compressed.webp in it can only come from that
        // row.
        const QString out = u"out%1"_s.arg(i);
        const CliRun run = runCli(QStringList{u"compress"_s} + cases[i].arguments + QStringList{u"-o"_s, out, u"p.png"_s},
                                  {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << "row " << i << " " << run.errText().toStdString();
        EXPECT_EQ(QImage(dir.filePath(out + u"/p_compressed.webp"_s)).size(), cases[i].size) << "row " << i;
    }

    // A size target: met (the quality chosen is told), or missed even at the lowest quality.
    const CliRun met = runCli({u"compress"_s, u"--format"_s, u"jpeg"_s, u"--target-size"_s, u"100"_s, u"-o"_s,
                               u"t1"_s, u"p.png"_s}, {}, dir.path());
    EXPECT_EQ(met.exitCode, 0);
    // A picture of one colour compresses to very little, so the target is met and the quality used
    // is told.
    EXPECT_TRUE(outLines(met).value(0).endsWith(u"\t完成（质量 80）"_s)) << met.outText().toStdString();
    QImage noise(600, 600, QImage::Format_RGB32);
    // The fixed start value makes the noise the same in each run. Noise has no pattern to
    // compress, so 600x600 pixels of it stay above a target of 1 even at the lowest quality.
    quint32 state = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on.
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state | 0xff000000u);
        }
    ASSERT_TRUE(noise.save(dir.filePath(u"noise.png"_s)));
    const CliRun missed = runCli({u"compress"_s, u"--format"_s, u"webp"_s, u"--target-size"_s, u"1"_s, u"-o"_s,
                                  u"t2"_s, u"noise.png"_s}, {}, dir.path());
    // A missed target is no failure: the picture is still written, and only the status text tells
    // of it.
    EXPECT_EQ(missed.exitCode, 0);
    EXPECT_TRUE(outLines(missed).value(0).endsWith(u"\t完成（最低质量仍超过目标大小）"_s)) << missed.outText().toStdString();

    // A factor of 0, a word in place of a number, and two size rules at once, which could
    // contradict each other.
    for (const QStringList& wrong : {QStringList{u"--scale"_s, u"0%"_s}, QStringList{u"--scale"_s, u"half"_s},
                                     QStringList{u"--scale"_s, u"50%"_s, u"--long-edge"_s, u"100"_s},
                                     QStringList{u"--long-edge"_s, u"100"_s, u"--max-width"_s, u"50"_s}}) {
        const CliRun run = runCli(QStringList{u"compress"_s} + wrong + QStringList{u"-o"_s, u"w"_s, u"p.png"_s}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 2) << wrong.join(u' ').toStdString();
    }
}
