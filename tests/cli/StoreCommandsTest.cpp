// mazhou template, config export|import|reset and history list|export|clear: what only the
// desktop program could do before, on the same store and files.
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "records/HistoryRecords.h"
#include "records/RecordExport.h"
#include "store/HistoryStore.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"
#include "workbook/WorkbookReader.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

/// A data folder of the test's own, seen by every `mazhou` it starts.
class OwnDataFolder {
public:
    // Create the object before the first command of a test, because a started program receives the
    // environment as it is at that moment. The variable is shared by the whole process: a second
    // object alive at the same time would redirect the first one's commands.
    OwnDataFolder() { qputenv("MAZHOU_DATA_DIR", m_folder.path().toLocal8Bit()); }
    // The body runs before the members are destroyed, so the variable is gone before the folder it
    // names is deleted. It is removed, not set back to an earlier value.
    ~OwnDataFolder() { qunsetenv("MAZHOU_DATA_DIR"); }
    QString databasePath() const { return m_folder.filePath(u"mazhou.sqlite"_s); }
    // Opens the store inside the test process. Callers hold the result in a short scope or a
    // temporary, so that it is closed before the next command uses the same file.
    std::unique_ptr<store::KeyValueStore> open() const { return std::move(store::KeyValueStore::open(databasePath()).value()); }

private:
    QTemporaryDir m_folder;
};

/// The settings `mazhou config show` prints.
QJsonObject shownSettings()
{
    // EXPECT is used because ASSERT cannot return from a function with a result. Output that is
    // not a JSON object gives an empty object, in which a missing size reads as 0.
    const CliRun run = runCli({u"config"_s, u"show"_s});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

// Reads the written template back with the workbook reader and then hands the same file to
// `batch`, so a change to the template that the batch command cannot take fails here.
TEST(TemplateCommand, WritesTheTemplateTheBatchCommandReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"模板.xlsx"_s);
    const CliRun run = runCli({u"template"_s, u"-o"_s, path});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_EQ(run.outText(), u"模板已保存: "_s + path + u'\n');
    const auto rows = workbook::readWorkbookRows(readFileBytes(path));
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    // One header row and three sample rows; the header is why the batch run below gets
    // --skip-header.
    ASSERT_EQ(rows->size(), 4);
    EXPECT_EQ(rows->first(), (QStringList{u"编号"_s, u"二维码内容"_s}));

    // The batch generator takes its three sample rows.
    const CliRun batch = runCli({u"batch"_s, path, u"--dry-run"_s, u"--skip-header"_s});
    EXPECT_EQ(batch.exitCode, 0) << batch.errText().toStdString();
    // The dry run prints one line for each row it takes, so counting line breaks counts rows.
    EXPECT_EQ(batch.outText().count(u'\n'), 3) << batch.outText().toStdString();

    // 0 no -o; 1 a folder that does not exist; 2 a stray argument.
    const CliRun missingOutput = runCli({u"template"_s});
    EXPECT_EQ(missingOutput.exitCode, 2);
    EXPECT_TRUE(missingOutput.errText().startsWith(u"缺少保存文件（-o FILE.xlsx）"_s)) << missingOutput.errText().toStdString();
    const QString nowhere = dir.filePath(u"no/such/folder/t.xlsx"_s);
    const CliRun missingFolder = runCli({u"template"_s, u"-o"_s, nowhere});
    // Exit code 1 means that a correctly written command failed; 2, as above, means that the
    // command line itself was wrong.
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_TRUE(missingFolder.errText().startsWith(u"模板保存失败: 无法写入文件 "_s + nowhere)) << missingFolder.errText().toStdString();
    // Looks for the topmost missing folder, which shows that no part of the path was created on
    // the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"no"_s)));
    EXPECT_EQ(runCli({u"template"_s, u"-o"_s, path, u"extra"_s}).exitCode, 2);
}

// The steps depend on their order. The import puts size 1200 into the store, the export saves that
// state, the resets change it, and the last import must bring back the `settings` read after the
// first one.
TEST(ConfigCommand, ExportImportAndResetGoThroughTheStore)
{
    OwnDataFolder data;
    QTemporaryDir dir;

    // Import: a file holding only an over-large size takes the upper bound, the rest stays.
    const QString sizeOnly = dir.filePath(u"size.json"_s);
    // Neither value is acceptable, yet the import succeeds: 5000 is cut to the upper bound of 1200
    // and the unknown level "X" becomes "M".
    writeFileBytes(sizeOnly, R"({"size": 5000, "qrEcc": "X"})");
    const CliRun imported = runCli({u"config"_s, u"import"_s, sizeOnly});
    ASSERT_EQ(imported.exitCode, 0) << imported.errText().toStdString();
    EXPECT_EQ(imported.outText(), u"配置已导入: "_s + sizeOnly + u'\n');
    QJsonObject settings = shownSettings();
    EXPECT_EQ(settings.value(u"size"_s).toInt(), 1200);
    EXPECT_EQ(settings.value(u"qrEcc"_s).toString(), u"M"_s);

    // Export: the versioned file, whose settings are the stored ones.
    const QString exported = dir.filePath(u"码舟配置.json"_s);
    const CliRun exportRun = runCli({u"config"_s, u"export"_s, exported});
    ASSERT_EQ(exportRun.exitCode, 0) << exportRun.errText().toStdString();
    EXPECT_EQ(exportRun.outText(), u"配置已导出: "_s + exported + u'\n');
    const QJsonObject envelope = QJsonDocument::fromJson(readFileBytes(exported)).object();
    // QJsonObject returns its keys sorted, so this compares which keys exist and not their order
    // in the file.
    EXPECT_EQ(envelope.keys(), (QStringList{u"config"_s, u"exportedAt"_s, u"version"_s}));
    EXPECT_EQ(envelope.value(u"version"_s).toInt(), 1);
    // The final Z marks the time as UTC, so the file means the same moment in any time zone.
    EXPECT_TRUE(envelope.value(u"exportedAt"_s).toString().endsWith(u'Z'));
    EXPECT_EQ(envelope.value(u"config"_s).toObject(), settings);

    // Reset of another kind leaves the QR settings; reset of the selected one (QR Code) restores them.
    const CliRun barcodeReset = runCli({u"config"_s, u"reset"_s, u"--type"_s, u"code128"_s});
    ASSERT_EQ(barcodeReset.exitCode, 0) << barcodeReset.errText().toStdString();
    EXPECT_EQ(barcodeReset.outText(), u"设置已重置: Code 128 已恢复默认设置\n"_s);
    // The size still being 1200 shows that the reset of Code 128 left the QR Code settings alone.
    EXPECT_EQ(shownSettings().value(u"size"_s).toInt(), 1200);
    const CliRun reset = runCli({u"config"_s, u"reset"_s});
    ASSERT_EQ(reset.exitCode, 0) << reset.errText().toStdString();
    EXPECT_EQ(reset.outText(), u"设置已重置: QR Code 已恢复默认设置\n"_s);
    // Compared with the default in the code and not with a number, so that a changed default needs
    // no change here.
    EXPECT_EQ(shownSettings().value(u"size"_s).toInt(), config::defaultGeneratorConfig().size);

    // The exported file brings the settings back exactly.
    ASSERT_EQ(runCli({u"config"_s, u"import"_s, exported}).exitCode, 0);
    // Compares the whole object, so a setting lost in either the export or the import fails, not
    // only the size.
    EXPECT_EQ(shownSettings(), settings);
}

// Takes the settings once before the rows and compares them once after, so a refused command that
// still changed the store is noticed, though not which row it was.
TEST(ConfigCommand, RefusesWithoutChangingTheStore)
{
    OwnDataFolder data;
    QTemporaryDir dir;
    const QString notJson = dir.filePath(u"notes.json"_s);
    // This looks like a setting but is not JSON, while the list below is valid JSON whose top
    // level is not an object. Rows 0 and 1 thus cover two different reasons for refusing a file.
    writeFileBytes(notJson, "size = 300");
    const QString list = dir.filePath(u"list.json"_s);
    writeFileBytes(list, "[1, 2]");
    const QJsonObject before = shownSettings();

    struct Case {
        QStringList arguments;
        int exitCode;
        // Only the start is compared, since rows 0, 2 and 3 continue with a detail that this table
        // does not spell out.
        QString errStart;
    };
    // Rows 0 to 4 are well-formed commands that fail on their file or type and give 1; rows 5 to 8
    // are wrong usage and give 2.
    const Case cases[] = {
        /* 0 */ {{u"import"_s, notJson}, 1, u"配置导入失败: "_s + notJson + u": "_s},
        /* 1 */ {{u"import"_s, list}, 1, u"配置导入失败: "_s + list + u": 配置文件格式无效"_s},
        /* 2 */ {{u"import"_s, dir.filePath(u"missing.json"_s)}, 1, u"配置导入失败: "_s + dir.filePath(u"missing.json"_s) + u": "_s},
        /* 3 */ {{u"export"_s, dir.filePath(u"no/folder.json"_s)}, 1, u"配置导出失败: 无法写入文件 "_s},
        /* 4 */ {{u"reset"_s, u"--type"_s, u"nope"_s}, 1, u"未知的类型: nope"_s},
        /* 5 */ {{u"import"_s}, 2, u"config import 需要一个文件"_s},
        /* 6 */ {{u"reset"_s, u"now"_s}, 2, u"config reset 只接受 --type ID"_s},
        /* 7 */ {{u"erase"_s}, 2, u"未知的 config 用法: erase"_s},
        /* 8 */ {{u"show"_s, notJson, list}, 2, u"config show 最多接受一个配置文件"_s},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"config"_s} + cases[i].arguments);
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << "row " << i;
        EXPECT_TRUE(run.errText().startsWith(cases[i].errStart)) << "row " << i << ": " << run.errText().toStdString();
        // An error belongs on standard error; text on standard output could be taken for a result
        // by a script.
        EXPECT_TRUE(run.out.isEmpty()) << "row " << i;
    }
    EXPECT_EQ(shownSettings(), before);
}

// Fills the store directly and then works on it through the commands, with `generated` and
// `decoded` as the expected state throughout. Clearing has to come last, because the listings and
// the export need the records.
TEST(HistoryCommand, ListsExportsAndClearsEachKind)
{
    OwnDataFolder data;
    QList<records::GenerationRecord> generated;
    // A fixed time keeps the order of the records independent of the clock.
    const QDateTime first = QDateTime::fromString(u"2026-03-01T08:00:00.000Z"_s, Qt::ISODateWithMs);
    records::addGenerationRecord(generated, first, u"https://example.com/a"_s, u"qrcode"_s, u"QR Code"_s, u"data:image/png;base64,AAAA"_s);
    // One minute later than the first record, so "newest first" has only one possible order. The
    // content holds a line break, a tab and a backslash, the characters that the listing must
    // escape.
    records::addGenerationRecord(generated, first.addSecs(60), u"line one\nline\ttwo \\ end"_s, u"code128"_s, u"Code 128"_s, std::nullopt);
    QList<records::DecodeRecord> decoded;
    // Two codes found in one picture and one picture without a code, so that a listing by code
    // differs from a listing by picture.
    const QList<decode::RawDecodeResult> run{
        {u"a"_s, u"/pics/a.png"_s, u"QRCode"_s, u"first"_s, std::nullopt},
        {u"a"_s, u"/pics/a.png"_s, u"EAN-13"_s, u"5901234123457"_s, std::nullopt},
        {u"b"_s, u"/pics/b.png"_s, {}, {}, u"未识别到二维码"_s},
    };
    records::appendDecodeRun(decoded, run, records::DecodeSource::Directory, decode::DecodeTarget::All, first);
    {
        // The scope closes the store before the first command opens the same file.
        const auto store = data.open();
        ASSERT_TRUE(store::saveGenerationRecords(*store, generated).has_value());
        ASSERT_TRUE(store::saveDecodeRecords(*store, decoded).has_value());
    }

    // list: the export's rows, one line each, newest first, with tabs and line breaks escaped.
    const CliRun listed = runCli({u"history"_s, u"list"_s, u"generation"_s});
    ASSERT_EQ(listed.exitCode, 0) << listed.errText().toStdString();
    const QStringList lines = listed.outText().split(u'\n', Qt::SkipEmptyParts);
    const records::ExportSheet sheet = records::generationRecordSheet(generated);
    ASSERT_EQ(lines.size(), 2) << listed.outText().toStdString();
    // The content is written out here because the sheet holds it unescaped. A line break becomes
    // \n, a tab \t, and the backslash is doubled, so that an escape can be told from a real
    // backslash followed by a letter. The other record needs no escaping and equals its sheet row
    // joined by tabs.
    EXPECT_EQ(lines[0], QStringList({sheet.rows[0][0], sheet.rows[0][1], u"Code 128"_s, u"line one\\nline\\ttwo \\\\ end"_s, u"成功"_s, {}}).join(u'\t'));
    EXPECT_EQ(lines[1], sheet.rows[1].join(u'\t'));
    // The count goes to standard error, so that standard output holds nothing but rows for the
    // next program in a pipe.
    EXPECT_EQ(listed.errText(), u"生成记录 2 条\n"_s);

    const CliRun decodeList = runCli({u"history"_s, u"list"_s, u"decode"_s});
    ASSERT_EQ(decodeList.exitCode, 0) << decodeList.errText().toStdString();
    EXPECT_EQ(decodeList.outText().count(u'\n'), 3); // one line per item: two in a.png, one in b.png
    // For a picture without a code, the columns between the target and the message stay empty but
    // keep their tabs, so the columns still line up with the other rows.
    EXPECT_TRUE(decodeList.outText().contains(u"\t目录\tb\t全部\t\t\t未识别到二维码\n"_s)) << decodeList.outText().toStdString();

    const CliRun json = runCli({u"history"_s, u"list"_s, u"generation"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0);
    // The JSON is read back with the store's own reader and must equal the records, so nothing may
    // be lost or escaped differently on the way.
    EXPECT_EQ(store::generationRecordsFromJsonText(json.out), generated);

    // export: the workbook of "导出记录".
    QTemporaryDir dir;
    const QString path = dir.filePath(u"码舟解码记录.xlsx"_s);
    const CliRun exported = runCli({u"history"_s, u"export"_s, u"decode"_s, u"-o"_s, path});
    ASSERT_EQ(exported.exitCode, 0) << exported.errText().toStdString();
    EXPECT_EQ(exported.outText(), u"解码记录已导出: "_s + path + u'\n');
    const auto rows = workbook::readWorkbookRows(readFileBytes(path));
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    const records::ExportSheet decodeSheet = records::decodeRecordSheet(decoded);
    // The workbook has a header row on top of the data rows.
    ASSERT_EQ(rows->size(), decodeSheet.rows.size() + 1);
    // Row 0 of the workbook is the header, so its row 3 is the sheet's row 2.
    EXPECT_EQ(rows->at(3), decodeSheet.rows[2]);

    // clear: one kind only; an empty list has nothing to export.
    const CliRun cleared = runCli({u"history"_s, u"clear"_s, u"generation"_s});
    ASSERT_EQ(cleared.exitCode, 0) << cleared.errText().toStdString();
    EXPECT_EQ(cleared.outText(), u"生成记录已清空（2 条）\n"_s);
    // The command changed the file from another process, so the store is opened anew for each
    // check.
    EXPECT_TRUE(store::loadGenerationRecords(*data.open()).isEmpty());
    EXPECT_EQ(store::loadDecodeRecords(*data.open()), decoded);
    const CliRun emptyExport = runCli({u"history"_s, u"export"_s, u"generation"_s, u"-o"_s, dir.filePath(u"g.xlsx"_s)});
    EXPECT_EQ(emptyExport.exitCode, 1);
    EXPECT_EQ(emptyExport.errText(), u"导出失败: 没有生成记录\n"_s);
    // The refusal must come before the file is created, or an empty workbook would be left behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"g.xlsx"_s)));
}

// Goes from no store to a damaged one in the same folder: the check that the file does not exist
// must stay ahead of the step that writes it.
TEST(HistoryCommand, WithoutAStoreOrWithBadArguments)
{
    OwnDataFolder data;
    // No store yet: empty lists, and nothing is created by reading or clearing.
    const CliRun listed = runCli({u"history"_s, u"list"_s, u"decode"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.isEmpty());
    EXPECT_EQ(listed.errText(), u"解码记录 0 条\n"_s);
    EXPECT_EQ(runCli({u"history"_s, u"clear"_s, u"decode"_s}).outText(), u"解码记录已清空（0 条）\n"_s);
    // Covers both commands above: neither the listing nor the clearing may leave a database
    // behind.
    EXPECT_FALSE(QFileInfo::exists(data.databasePath()));

    // A file that is not a database is reported, not taken for an empty history.
    writeFileBytes(data.databasePath(), "not a database, just text that is long enough to be read as a header");
    const CliRun damaged = runCli({u"history"_s, u"list"_s, u"generation"_s});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.errText().startsWith(u"数据存储无法打开"_s)) << damaged.errText().toStdString();

    // Row 2 names an unknown kind, row 4 lacks the output file, and row 5 gives `clear` the --json
    // option that `list` takes.
    const QStringList usageErrors[] = {
        /* 0 */ {u"history"_s},
        /* 1 */ {u"history"_s, u"list"_s},
        /* 2 */ {u"history"_s, u"list"_s, u"presets"_s},
        /* 3 */ {u"history"_s, u"erase"_s, u"decode"_s},
        /* 4 */ {u"history"_s, u"export"_s, u"decode"_s},
        /* 5 */ {u"history"_s, u"clear"_s, u"decode"_s, u"--json"_s},
    };
    for (std::size_t i = 0; i < std::size(usageErrors); ++i) {
        const CliRun run = runCli(usageErrors[i]);
        EXPECT_EQ(run.exitCode, 2) << "row " << i;
        // Only the usage text is required, wherever it stands in the message, as the rows are
        // wrong in different ways.
        EXPECT_TRUE(run.errText().contains(u"用法: mazhou history"_s)) << "row " << i;
    }
}
