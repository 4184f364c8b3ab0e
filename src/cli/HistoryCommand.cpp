// `mazhou history list|export|clear generation|decode`: the two histories the
// desktop program keeps ("生成记录" of the single generator, "解码记录" of the
// decoders), listed, exported as the same workbooks as "导出记录", or emptied.
#include "cli/CliCommand.h"
#include "cli/CliFiles.h"
#include "cli/CliOutput.h"
#include "cli/CliParsing.h"
#include "host/SameFile.h"
#include "records/RecordExport.h"
#include "store/HistoryStore.h"
#include "workbook/RecordWorkbooks.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou history list generation|decode [--json]\n"
           "       mazhou history export generation|decode -o FILE.xlsx\n"
           "       mazhou history clear generation|decode\n"
           "generation 为生成记录（单个生成器“保存到记录”），decode 为解码记录（识别过的图片）。\n"
           "  list               每条一行，新的在前，以制表符分隔，列与导出的工作簿相同：\n"
           "                     生成记录: 时间、文件名、类型、内容、状态、失败原因；\n"
           "                     解码记录（每个识别结果一行）: 时间、来源、文件名、解码类型、二维码类型、内容、状态。\n"
           "                     内容中的反斜杠、制表符和换行写作 \\\\、\\t、\\n\n"
           "  --json             list 输出保存的原始记录（JSON 列表）\n"
           "  export -o FILE.xlsx  导出为工作簿（与“导出记录”相同）\n"
           "  clear              清空该类记录（与“清空记录”相同，不再确认）\n"_s
         + storeChangeNote();
}

// Chosen once in runHistory from the second positional argument and then passed down; the two-way
// choices below treat whatever is not Generation as Decode, so a third kind would need each of
// them changed.
enum class HistoryKind { Generation, Decode };

// Both lists are loaded together whichever kind was asked for; count() picks the one that matters.
// It counts records, not printed or exported rows.
struct HistoryLists {
    QList<records::GenerationRecord> generation;
    QList<records::DecodeRecord> decode;
    qsizetype count(HistoryKind kind) const { return kind == HistoryKind::Generation ? generation.size() : decode.size(); }
};

QString kindLabel(HistoryKind kind)
{
    return kind == HistoryKind::Generation ? u"生成记录"_s : u"解码记录"_s;
}

/// Both lists as the desktop program would load them; empty when there is no store yet.
Result<HistoryLists> loadHistory()
{
    // Two separate checks follow: the Result tells whether opening failed, the pointer inside it
    // whether there is a store at all. A null pointer is no error and leaves both lists empty. The
    // handle is local, so it is released on return, before clearHistory opens the store for
    // writing.
    Result<std::unique_ptr<store::KeyValueStore>> opened = openUserStoreReadOnly();
    if (!opened)
        return fail(opened.error());
    HistoryLists lists;
    if (*opened) {
        lists.generation = store::loadGenerationRecords(**opened);
        lists.decode = store::loadDecodeRecords(**opened);
    }
    return lists;
}

/// One cell on one line: backslash, tab and line breaks escaped.
QString escapedCell(const QString& text)
{
    // The backslash is escaped as well, so that the output can be read back without doubt: a real
    // tab comes out as \t, while content that holds a backslash followed by the letter t comes out
    // as \\t.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            escaped += u"\\\\"_s;
        else if (c == u'\t')
            escaped += u"\\t"_s;
        else if (c == u'\n')
            escaped += u"\\n"_s;
        else if (c == u'\r')
            escaped += u"\\r"_s;
        else
            escaped += c;
    }
    return escaped;
}

int listHistory(HistoryKind kind, bool json)
{
    const Result<HistoryLists> lists = loadHistory();
    if (!lists)
        return failWith(lists.error());
    // The raw records leave here, before any cell is escaped and without the count line that the
    // table form adds.
    if (json) {
        const QByteArray text = kind == HistoryKind::Generation ? store::generationRecordsToJsonText(lists->generation)
                                                                : store::decodeRecordsToJsonText(lists->decode);
        printOut(QString::fromUtf8(text) + u'\n');
        return 0;
    }
    // The rows come from the sheet the export layout defines, not from the records directly, so
    // one decode record with three results gives three lines.
    const records::ExportSheet sheet = kind == HistoryKind::Generation ? records::generationRecordSheet(lists->generation)
                                                                       : records::decodeRecordSheet(lists->decode);
    QString text;
    for (const QStringList& row : sheet.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << escapedCell(cell);
        text += cells.join(u'\t') + u'\n';
    }
    printOut(text);
    // The count goes to the error stream, which keeps a piped or redirected list free of anything
    // but rows. For decode records it can be smaller than the number of lines above.
    printErr(kindLabel(kind) + u" "_s + QString::number(lists->count(kind)) + u" 条\n"_s);
    return 0;
}

int exportHistory(HistoryKind kind, const QString& path)
{
    const QString failed = u"导出失败: "_s;
    // Checked before anything is read or written: an output path naming the database itself would
    // otherwise have the workbook written over the history it comes from.
    if (const Status apart = host::refuseOutputOverInput(path, {store::KeyValueStore::defaultDatabasePath()}); !apart)
        return failWith(failed + apart.error());
    const Result<HistoryLists> lists = loadHistory();
    if (!lists)
        return failWith(failed + lists.error());
    // An empty history fails here and no file is written, whereas list prints no rows and still
    // returns 0.
    if (lists->count(kind) == 0)
        return failWith(failed + u"没有"_s + kindLabel(kind));
    const Result<QByteArray> workbook = kind == HistoryKind::Generation
        ? workbook::generationRecordsWorkbook(lists->generation)
        : workbook::decodeRecordsWorkbook(lists->decode);
    if (!workbook)
        return failWith(failed + workbook.error());
    if (const Status written = writeOutputFile(path, *workbook); !written)
        return failWith(failed + written.error());
    printOut(kindLabel(kind) + u"已导出: "_s + path + u'\n');
    return 0;
}

int clearHistory(HistoryKind kind)
{
    const QString failed = u"清空失败: "_s;
    // Read first, through the read-only handle, to learn how many records there are; after the
    // save that number could no longer be found for the closing message.
    const Result<HistoryLists> lists = loadHistory();
    if (!lists)
        return failWith(failed + lists.error());
    const qsizetype count = lists->count(kind);
    // With nothing to clear, the store is never opened for writing, and the command still succeeds
    // and reports 0.
    if (count > 0) {
        Result<std::unique_ptr<store::KeyValueStore>> opened = openUserStoreForWriting();
        if (!opened)
            return failWith(failed + opened.error());
        // Clearing means saving an empty list over the chosen kind; the save for the other kind is
        // not called.
        const Status saved = kind == HistoryKind::Generation ? store::saveGenerationRecords(**opened, {})
                                                             : store::saveDecodeRecords(**opened, {});
        if (!saved)
            return failWith(failed + saved.error());
    }
    printOut(kindLabel(kind) + u"已清空（"_s + QString::number(count) + u" 条）\n"_s);
    return 0;
}

// Mistakes in the command line return 2 together with the usage text; errors met while doing the
// work go through failWith instead. All checks on kind and options come before the first action
// starts.
int runHistory(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The value name "file" is what makes -o take an argument; json and help have none and are
    // plain flags. Descriptions stay empty because the help shown is usageText().
    parser.addOption({{u"o"_s, u"output"_s}, {}, u"file"_s});
    parser.addOption({u"json"_s, {}});
    parser.addOption({{u"h"_s, u"help"_s}, {}});
    if (const std::optional<int> exit = parseOrExit(parser, u"history"_s, arguments, usageText()))
        return *exit;

    const QStringList positional = parser.positionalArguments();
    const auto usageError = [](const QString& message) {
        printErr(message + u"\n\n"_s + usageText());
        return 2;
    };
    if (positional.size() != 2)
        return usageError(u"需要操作和记录类型，例如 mazhou history list generation"_s);
    const QString& action = positional[0];
    const QString& kindName = positional[1];
    if (kindName != u"generation"_s && kindName != u"decode"_s)
        return usageError(u"未知的记录类型: "_s + kindName + u"（generation 或 decode）"_s);
    // Only the two known names get past the check above, so anything other than "generation" is
    // "decode" here.
    const HistoryKind kind = kindName == u"generation"_s ? HistoryKind::Generation : HistoryKind::Decode;
    // Options that do not fit the action are refused, not ignored: "clear decode -o x.xlsx" stops
    // with a usage error and deletes nothing.
    if (parser.isSet(u"json"_s) && action != u"list"_s)
        return usageError(u"--json 只用于 list"_s);
    if (parser.isSet(u"o"_s) && action != u"export"_s)
        return usageError(u"-o 只用于 export"_s);

    if (action == u"list"_s)
        return listHistory(kind, parser.isSet(u"json"_s));
    if (action == u"export"_s) {
        // value() is empty both when -o was left out and when it was given an empty string, so one
        // test covers both.
        if (parser.value(u"o"_s).isEmpty())
            return usageError(u"缺少保存文件（-o FILE.xlsx）"_s);
        return exportHistory(kind, parser.value(u"o"_s));
    }
    if (action == u"clear"_s)
        return clearHistory(kind);
    return usageError(u"未知的 history 操作: "_s + action);
}

const bool registered = registerCommand(
    {u"history"_s, u"生成记录和解码记录: history list|export|clear generation|decode"_s, runHistory, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
