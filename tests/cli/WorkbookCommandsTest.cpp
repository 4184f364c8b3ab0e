// mazhou batch and mazhou decode --xlsx: the command-line faces of the workbook module.
#include "batch/CodeVerification.h"
#include "config/ConfigFile.h"
#include "render/CodeImage.h"
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

const QString tooLong(3000, u'x'); // more than QR Code holds
const QString tooBig = u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s;

/// A small data workbook: header, two good rows and one that can't be rendered.
QString writeDataWorkbook(const QTemporaryDir& dir)
{
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    sheet.rows = {{u"good-1"_s, u"https://example.com/1"_s}, {u"bad"_s, tooLong}, {u"good-2"_s, u"第二行"_s}};
    const QString path = dir.filePath(u"data.xlsx"_s);
    writeFileBytes(path, workbook::writeWorkbook(sheet).value());
    return path;
}

} // namespace

TEST(BatchCommand, DryRunListsTheRowsWithTheirPreflight)
{
    // Each row encoded as the run would: letters can't be an EAN-13, and the reason says which.
    const QString gaps = fixturePath(u"workbook/gaps.xlsx"_s);
    const CliRun run = runCli({u"batch"_s, gaps, u"--dry-run"_s, u"--skip-header"_s, u"--type"_s, u"ean13"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QString reason = u"bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9，“%1”无法编码。"_s;
    EXPECT_EQ(run.outText(), u"2\ta-1\tfirst\t%1\n3\ta-2\tsecond\t%2\n4\ta-3\tafter the gap\t%3\n7\ta-6\tsixth\t%2\n"_s.arg(
                                 reason.arg(u"f"_s), reason.arg(u"s"_s), reason.arg(u"a"_s)));
    EXPECT_EQ(run.errText(), u"识别到 4 行有效数据\n预检：4 行无法生成（原因见各行）\n"_s);

    // The first row counts as data without --skip-header; a row too long for QR Code says so.
    QTemporaryDir dir;
    const CliRun all = runCli({u"batch"_s, writeDataWorkbook(dir), u"--dry-run"_s, u"--defaults"_s});
    ASSERT_EQ(all.exitCode, 0) << all.errText().toStdString();
    EXPECT_EQ(all.outText(), u"1\t编号\t内容\t可生成\n2\tgood-1\thttps://example.com/1\t可生成\n3\tbad\t"_s + tooLong + u'\t' + tooBig
                                 + u"\n4\tgood-2\t第二行\t可生成\n"_s);
    EXPECT_EQ(all.errText(), u"识别到 4 行有效数据\n预检：1 行无法生成（原因见各行）\n"_s);
}

// A batch of plain PNGs of QR codes or two-dimensional symbols draws no text, so it runs without
// the GUI application (no platform plugin, no fonts): even with a platform that does not exist,
// and byte for byte as the renderer draws each row. Codes with text, and print formats, take the
// GUI application, also when only the stored settings say which code it is.
TEST(BatchCommand, MatrixCodesNeedNoGuiApplicationAndComeOutTheSame)
{
    QTemporaryDir dir;
    QTemporaryDir data;
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    sheet.rows = {{u"a"_s, u"MATRIX-000001"_s}, {u"b"_s, u"Row 2 / abc"_s}};
    const QString rows = dir.filePath(u"rows.xlsx"_s);
    writeFileBytes(rows, workbook::writeWorkbook(sheet).value());
    struct Case {
        QByteArray stored; // the stored settings
        QStringList options;
        QString id;        // what the rows are drawn as
        bool withoutPlatform;
        QString extension;
    };
    const Case cases[] = {
        /* 0 */ {"{}", {u"--type"_s, u"datamatrix"_s}, u"datamatrix"_s, true, u".png"_s},
        /* 1 */ {R"({"selectedSymbologyId": "azteccode", "bwipMatrixPixelSize": 250})", {}, u"azteccode"_s, true, u".png"_s},
        /* 2 */ {R"({"qrModuleShape": "circle"})", {}, u"qrcode"_s, true, u".png"_s},
        /* 3 */ {R"({"selectedSymbologyId": "code128"})", {}, u"code128"_s, false, u".png"_s},
        /* 4 */ {"{}", {u"--type"_s, u"datamatrix"_s, u"--format"_s, u"svg"_s}, u"datamatrix"_s, false, u".svg"_s},
    };
    qputenv("MAZHOU_DATA_DIR", data.path().toUtf8());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Result<config::GeneratorConfig> config =
            config::readConfigFileText(cases[i].stored, config::defaultGeneratorConfig());
        ASSERT_TRUE(config.has_value()) << "row " << i;
        {
            auto store = store::KeyValueStore::open(store::KeyValueStore::defaultDatabasePath());
            ASSERT_TRUE(store.has_value());
            ASSERT_TRUE(store::saveStoredConfig(**store, *config).has_value());
        }
        const QString out = dir.filePath(u"out%1"_s.arg(i));
        if (cases[i].withoutPlatform)
            qputenv("QT_QPA_PLATFORM", "mazhou-no-such-platform");
        const CliRun run = runCli(QStringList{u"batch"_s, rows, u"-o"_s, out, u"--skip-header"_s} + cases[i].options);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_EQ(run.exitCode, 0) << "row " << i << ": " << run.errText().toStdString();
        EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
                  (QStringList{u"a"_s + cases[i].extension, u"b"_s + cases[i].extension})) << "row " << i;
        if (cases[i].extension != u".png"_s)
            continue;
        for (const auto& [id, content] : {std::pair{u"a"_s, u"MATRIX-000001"_s}, std::pair{u"b"_s, u"Row 2 / abc"_s}}) {
            const Result<QByteArray> expected = render::renderCodeImage({1, id, content}, render::findSymbology(cases[i].id), *config);
            ASSERT_TRUE(expected.has_value()) << "row " << i;
            EXPECT_TRUE(readFileBytes(out + u'/' + id + u".png"_s) == *expected) << "row " << i << ' ' << id.toStdString();
        }
    }
    qunsetenv("MAZHOU_DATA_DIR");
}

TEST(BatchCommand, WritesOnePngPerRowAndTheFailureDetails)
{
    QTemporaryDir dir;
    const QString data = writeDataWorkbook(dir);
    const QString out = dir.filePath(u"out"_s);
    const QString failures = dir.filePath(u"failures.xlsx"_s);
    const CliRun run = runCli({u"batch"_s, data, u"-o"_s, out, u"--skip-header"_s, u"--jobs"_s, u"2"_s,
                               u"--set"_s, u"size=300"_s, u"--failures"_s, failures});
    // Some rows failed: exit code 3, and each failed row is named on standard error.
    ASSERT_EQ(run.exitCode, 3) << run.errText().toStdString();
    EXPECT_EQ(run.outText(), u"生成完成，存在失败项：已生成 2 个 PNG（已校验 2 个），失败 1 条，可导出失败明细\n"_s);
    EXPECT_TRUE(run.errText().contains(u"生成中 100%  3/3\n"_s)) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains(u"失败的行（共 1 条）:\n  第 3 行\tbad\t"_s + tooBig + u'\n')) << run.errText().toStdString();
    EXPECT_FALSE(run.errText().contains(u"--failures FILE"_s)); // given already
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{u"good-1.png"_s, u"good-2.png"_s}));
    EXPECT_EQ(QImage(out + u"/good-1.png"_s).width(), 300);

    const auto rows = workbook::readWorkbookRows(readFileBytes(failures));
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    const QList<QStringList> expected{{u"Excel行号"_s, u"编号"_s, u"内容"_s, u"类型"_s, u"失败原因"_s},
                                      {u"3"_s, u"bad"_s, tooLong, u"QR Code"_s, tooBig}};
    EXPECT_EQ(*rows, expected);
}

TEST(BatchCommand, StyledCodesTheDetectorReadsAreVerifiedThroughTheDecodingModule)
{
    // Pixel finder patterns: the fast reader does not find these codes, the QR detector (in
    // the decoding module) reads them back.
    QTemporaryDir dir;
    const QString data = dir.filePath(u"data.xlsx"_s);
    ASSERT_EQ(runCli({u"template"_s, u"-o"_s, data}).exitCode, 0);
    const QStringList style{u"--skip-header"_s, u"--defaults"_s, u"--set"_s, u"qrFinderStyle=pixel"_s};
    const CliRun run = runCli(QStringList{u"batch"_s, data, u"-o"_s, dir.filePath(u"out"_s)} + style);
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_EQ(run.outText(), u"生成完成：已生成 3 个 PNG（已校验 3 个）\n"_s);

    // A copy of the program without its decoding module (its workbook module beside it) can
    // check none of them, and says why.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"bare/bin"_s)));
    const QString program = dir.filePath(u"bare/bin/mazhou"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MAZHOU_CLI_PATH), program));
    const QString workbookModule = QStringLiteral(MAZHOU_WORKBOOK_MODULE_FILE);
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(workbookModule),
                            dir.filePath(u"bare/bin/"_s + workbookModule)));
    const CliRun bare = runProgram(program, QStringList{u"batch"_s, data, u"-o"_s, dir.filePath(u"bare-out"_s)} + style);
    EXPECT_EQ(bare.exitCode, 1) << bare.errText().toStdString();
    EXPECT_TRUE(bare.errText().contains(u"\tsample-001\t校验失败：无法加载解码组件：找不到 "_s)) << bare.errText().toStdString();
    EXPECT_TRUE(QDir(dir.filePath(u"bare-out"_s)).entryList(QDir::Files).isEmpty());
}

TEST(BatchCommand, WithoutTheWorkbookModuleWorkbooksFailWithTheReason)
{
    // A copy of the program alone in a folder: no workbook module beside it or in ../lib/mazhou.
    QTemporaryDir dir;
    const QString data = writeDataWorkbook(dir);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"bare/bin"_s)));
    const QString program = dir.filePath(u"bare/bin/mazhou"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MAZHOU_CLI_PATH), program));
    const QString missing = u"无法加载工作簿组件：找不到 "_s + QDir::toNativeSeparators(dir.filePath(u"bare/lib/mazhou/"_s));

    const CliRun read = runProgram(program, {u"batch"_s, data, u"-o"_s, dir.filePath(u"out"_s), u"--skip-header"_s});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(read.errText().contains(missing)) << read.errText().toStdString();
    const CliRun written = runProgram(program, {u"template"_s, u"-o"_s, dir.filePath(u"t.xlsx"_s)});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_TRUE(written.errText().contains(missing)) << written.errText().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"t.xlsx"_s)));
    // What needs no workbook still works.
    EXPECT_EQ(runProgram(program, {u"generate"_s, u"-o"_s, dir.filePath(u"code.png"_s), u"x"_s}).exitCode, 0);
}

TEST(BatchCommand, FailsWithTheProgramsMessages)
{
    QTemporaryDir dir;
    const QString data = writeDataWorkbook(dir);
    writeFileBytes(dir.filePath(u"notes.xlsx"_s), "just text");
    workbook::WorkbookSheet allBad{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {{u"bad"_s, tooLong}}};
    writeFileBytes(dir.filePath(u"bad.xlsx"_s), workbook::writeWorkbook(allBad).value());

    struct Case {
        QStringList arguments;
        QString error;
    };
    const std::vector<Case> cases{
        /*0*/ {{dir.filePath(u"bad.xlsx"_s), u"-o"_s, dir.filePath(u"o"_s), u"--skip-header"_s}, u"生成失败：bad: "_s + tooBig},
        /*1*/ {{dir.filePath(u"notes.xlsx"_s), u"-o"_s, dir.filePath(u"o"_s)}, u"读取失败: 文件不是 Excel 工作簿（.xlsx 或 .xls）"_s},
        /*2*/ {{data, u"-o"_s, dir.filePath(u"o"_s), u"--type"_s, u"nope"_s}, u"未知的类型: nope（mazhou types 列出全部类型）"_s},
        /*3*/ {{data, u"-o"_s, dir.filePath(u"o"_s), u"--set"_s, u"sizes=3"_s}, u"未知的设置项: sizes"_s},
        /*4*/ {{data, u"-o"_s, dir.filePath(u"o"_s), u"--set"_s, u"includeText=yes"_s}, u"设置项 includeText 需要 true 或 false: yes"_s},
        /*5*/ {{data, u"-o"_s, dir.filePath(u"o"_s), u"--set"_s, u"foregroundColor=red"_s}, u"设置项 foregroundColor 的值无效: red"_s},
        /*6*/ {{data}, u"缺少保存目录（-o DIR）"_s},
        /*7*/ {{fixturePath(u"workbook/only_column_a.xlsx"_s), u"-o"_s, dir.filePath(u"o"_s)},
               u"没有可生成的数据：工作簿中没有编号和内容都不为空的行"_s},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const CliRun run = runCli(QStringList{u"batch"_s} + cases[c].arguments);
        EXPECT_EQ(run.exitCode, 1) << "case " << c;
        EXPECT_TRUE(run.errText().endsWith(cases[c].error + u'\n')) << "case " << c << ": " << run.errText().toStdString();
    }
    const CliRun badJobs = runCli({u"batch"_s, data, u"-o"_s, dir.filePath(u"o"_s), u"--jobs"_s, u"0"_s});
    EXPECT_EQ(badJobs.exitCode, 2); // a usage error
    EXPECT_TRUE(badJobs.errText().startsWith(u"--jobs 需要 1 到 64 之间的整数"_s));
}

TEST(BatchCommand, FailedRowsWithoutFailuresFilePointToIt)
{
    QTemporaryDir dir;
    const QString data = writeDataWorkbook(dir);
    const CliRun run = runCli({u"batch"_s, data, u"-o"_s, dir.filePath(u"o"_s), u"--skip-header"_s});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.errText().contains(u"第 3 行\tbad\t"_s)) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().endsWith(u"失败明细可用 --failures FILE.xlsx 导出为工作簿\n"_s)) << run.errText().toStdString();
    // No progress line is left open: every line of standard error ends before the next begins.
    EXPECT_FALSE(run.errText().contains(u'\r'));
}

TEST(DecodeCommandWorkbook, ExportsOneRowPerResult)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(u"images"_s);
    QDir().mkpath(images);
    const CliRun generated = runCli({u"generate"_s, u"-o"_s, images + u"/a.png"_s, u"decoded content"_s});
    ASSERT_EQ(generated.exitCode, 0) << generated.errText().toStdString();
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(images + u"/b.png"_s));

    const QString results = dir.filePath(u"results.xlsx"_s);
    const CliRun run = runCli({u"decode"_s, u"--target"_s, u"qrcode"_s, u"--xlsx"_s, results, images});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains(u"解码结果已导出: "_s + results)) << run.errText().toStdString();

    const auto rows = workbook::readWorkbookRows(readFileBytes(results));
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    // The unreadable image keeps only its file name: the error text is not exported.
    const QList<QStringList> expected{{u"文件名"_s, u"二维码内容"_s, u"二维码类型"_s},
                                      {u"a"_s, u"decoded content"_s, u"qrcode"_s},
                                      {u"b"_s}};
    EXPECT_EQ(*rows, expected);

    const CliRun unwritable = runCli({u"decode"_s, u"--xlsx"_s, images + u"/a.png/x.xlsx"_s, images + u"/a.png"_s});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.errText().contains(u"导出失败: "_s)) << unwritable.errText().toStdString();
}

TEST(BatchCommand, AKilledRunLeavesOnlyWholeImagesAndAFinishedRunReadsBack)
{
    QTemporaryDir dir;
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    constexpr int rowCount = 1500;
    for (int i = 1; i <= rowCount; ++i)
        sheet.rows.append({u"%1"_s.arg(i, 6, 10, QChar(u'0')), u"https://example.com/item/%1"_s.arg(i)});
    const QString data = dir.filePath(u"data.xlsx"_s);
    writeFileBytes(data, workbook::writeWorkbook(sheet).value());
    const QString out = dir.filePath(u"out"_s);
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    // Every file under a final name must be a whole image holding its row's content.
    const auto checkImages = [&](qsizetype atLeast) {
        const QStringList images = QDir(out).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
        EXPECT_GE(images.size(), atLeast);
        for (const QString& name : images) {
            const QString content = u"https://example.com/item/%1"_s.arg(name.chopped(4).toInt());
            const batch::VerifyResult read = batch::verifyCodeImage(readFileBytes(out + u'/' + name), content, qr);
            EXPECT_EQ(read.status, batch::VerifyStatus::Verified) << name.toStdString() << ' ' << read.reason.toStdString();
            if (read.status != batch::VerifyStatus::Verified)
                break;
        }
        return images.size();
    };

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir settings;
    environment.insert(u"MAZHOU_DATA_DIR"_s, settings.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MAZHOU_CLI_PATH), {u"batch"_s, data, u"-o"_s, out, u"--skip-header"_s, u"--no-verify"_s});
    ASSERT_TRUE(process.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (QDir(out).entryList({u"*.png"_s}, QDir::Files).size() < 100 && waited.elapsed() < 60000
           && process.state() == QProcess::Running)
        QThread::msleep(5);
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before it could be stopped";
    process.kill(); // as a power cut or a killed task would, with no chance to clean up
    process.waitForFinished(10000);
    const qsizetype written = checkImages(100);
    EXPECT_LT(written, rowCount);

    // The same run to its end: every row's image, all reading back.
    const CliRun finished = runCli({u"batch"_s, data, u"-o"_s, out, u"--skip-header"_s});
    ASSERT_EQ(finished.exitCode, 0) << finished.errText().toStdString();
    EXPECT_EQ(finished.outText(), u"生成完成：已生成 %1 个 PNG（已校验 %1 个）\n"_s.arg(rowCount));
    checkImages(rowCount);
}
