// `mazhou rename`: previews the new names of files by rules (prefix, suffix, find
// and replace, numbering, keeping the extension) and, with --apply, renames the
// ready ones and prints each outcome. Lines are tab-separated:
// old name, new name, status word, message.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/CliParsing.h"

#include "host/FsPath.h"
#include "store/KeyValueStore.h"
#include "tools/RenameRun.h"
#include "tools/RenameUndo.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

using namespace mazhou::tools;

// The ranges shown for --start and --digits repeat the limits that runRename hands to
// readRuleNumber, so a change to either has to be made in both places.
const QString kRenameUsage = uR"(用法: mazhou rename [选项] 文件...
先预览（原文件名、新文件名、状态、说明，制表符分隔），加 --apply 才改名。
  --prefix S        前缀
  --suffix S        后缀（保留扩展名时加在扩展名之前）
  --find S          查找 S ...
  --replace S       ... 替换为 S（默认替换为空）
  --regex           --find 是正则表达式，--replace 中 $1、$2 … 引用分组，$$ 表示 $
  --number          自动编号：名称后加 "_" 和编号
  --start N         起始编号（0–999999，默认 1）
  --digits N        编号位数（1–8，默认 3）
  --no-extension    不保留扩展名（后缀加在整个文件名之后）
  --apply           执行改名并输出每个文件的结果（改名前先记录，供撤销）
  --undo            撤销上次改名（不需要文件参数）：把仍是新名字、原名字空着的文件改回原名，
                    其余逐个说明原因
)"_s;

// Builds the whole table as one string and prints it in a single call. An empty new name is shown
// as "-", so the second column is never blank for a script that splits on tabs.
void printPreview(const QList<RenamePreviewItem>& preview)
{
    QString text;
    for (const RenamePreviewItem& item : preview) {
        text += item.oldName + u'\t' + (item.newName.isEmpty() ? u"-"_s : item.newName) + u'\t'
              + renameStatusWord(item.status) + u'\t' + item.message + u'\n';
    }
    printOut(text);
}

/// A rule number from its flag, as the field reads it; false after printing the error.
bool readRuleNumber(const QCommandLineParser& parser, const QString& flag, double min, double max, double& number)
{
    // A flag that was not given counts as success and leaves `number` as the caller had it, so the
    // value already in the rules stays in force.
    if (!parser.isSet(flag))
        return true;
    const std::optional<double> value = ruleNumberFromText(parser.value(flag), min, max);
    if (!value) {
        printErr(u"参数错误: --%1 需要一个数字\n"_s.arg(flag));
        return false;
    }
    number = *value;
    return true;
}

// Reverts the last recorded run and reports in two parts: first one line for each file that was
// not restored, then the overall notice. The problem lines are printed before the tone is looked
// at, so they appear even when the undo as a whole failed.
int runUndo()
{
    auto store = store::KeyValueStore::open(store::KeyValueStore::defaultDatabasePath());
    if (!store)
        return failWith(u"撤销失败: "_s + store.error());
    const RenameUndoOutcome outcome = undoLastRename(**store);
    QString text;
    for (const QString& problem : outcome.problems)
        text += u"未恢复\t"_s + problem + u'\n';
    printOut(text);
    if (outcome.notice.tone == NoticeTone::Error)
        return failWith(outcome.notice.title + u": "_s + outcome.notice.text);
    printOut(outcome.notice.title + u": "_s + outcome.notice.text + u'\n');
    // A notice that is neither Error nor Success is still printed on standard output, but the exit
    // code is 1, so scripts can tell it from a full success.
    return outcome.notice.tone == NoticeTone::Success ? 0 : 1;
}

// Works in stages: parse, branch off for --undo, fill the rules, build the preview, and rename
// only with --apply. Usage errors return 2 before the database is opened or a file renamed.
int runRename(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {u"prefix"_s, u"prefix"_s, u"text"_s},
        {u"suffix"_s, u"suffix"_s, u"text"_s},
        {u"find"_s, u"find"_s, u"text"_s},
        {u"replace"_s, u"replace"_s, u"text"_s},
        {u"number"_s, u"add numbers"_s},
        {u"start"_s, u"start number"_s, u"n"_s},
        {u"digits"_s, u"digits"_s, u"n"_s},
        {u"no-extension"_s, u"do not keep the extension"_s},
        {u"regex"_s, u"find is a regular expression"_s},
        {u"apply"_s, u"rename"_s},
        {u"undo"_s, u"undo the last rename run"_s},
        {u"help"_s, u"help"_s},
    });
    if (const auto exitCode = parseOrExit(parser, u"rename"_s, arguments, kRenameUsage))
        return *exitCode;
    // Handled before the check for missing files, because an undo takes none and would otherwise
    // be refused there.
    if (parser.isSet(u"undo"_s)) {
        if (!parser.positionalArguments().isEmpty() || parser.isSet(u"apply"_s)) {
            printErr(u"参数错误: --undo 不带文件，也不与 --apply 同用\n"_s);
            return 2;
        }
        return runUndo();
    }
    if (parser.positionalArguments().isEmpty()) {
        printErr(u"参数错误: 请给出要改名的文件\n\n"_s + kRenameUsage);
        return 2;
    }

    RenameRules rules;
    rules.prefix = parser.value(u"prefix"_s);
    rules.suffix = parser.value(u"suffix"_s);
    rules.find = parser.value(u"find"_s);
    rules.replace = parser.value(u"replace"_s);
    rules.useRegex = parser.isSet(u"regex"_s);
    // Needs `find` and `useRegex` to be filled in already, so these assignments must stay above
    // it.
    if (const std::optional<QString> patternError = renamePatternError(rules)) {
        printErr(u"参数错误: "_s + *patternError + u'\n');
        return 2;
    }
    rules.addNumber = parser.isSet(u"number"_s);
    rules.preserveExtension = !parser.isSet(u"no-extension"_s);
    // The `||` stops at the first bad number, so one message is printed even when both flags are
    // wrong; readRuleNumber has already written it.
    if (!readRuleNumber(parser, u"start"_s, 0, 999999, rules.startNumber)
        || !readRuleNumber(parser, u"digits"_s, 1, 8, rules.numberDigits))
        return 2;

    // Full paths: a rename happens inside the file's own directory, which a bare name lacks. The
    // paths keep their bytes, names and folders that are not UTF-8 included.
    QStringList paths;
    for (const QString& argument : parser.positionalArguments())
        paths << host::absoluteCleanPath(argument);

    // The empty last argument means there are no outcomes yet; after a run the same function is
    // called again with the results.
    const QList<RenamePreviewItem> preview = buildRenamePreview(paths, rules, {});
    // A plain preview ends here, before the store is opened, so it works without the database.
    if (!parser.isSet(u"apply"_s)) {
        printPreview(preview);
        return 0;
    }

    // Opened before any file is touched: without a place for the undo record, nothing is renamed.
    auto store = store::KeyValueStore::open(store::KeyValueStore::defaultDatabasePath());
    if (!store)
        return failWith(u"改名未执行: 无法记录撤销信息：%1"_s.arg(store.error()));
    const RenameRunOutcome outcome = applyRenameRecorded(preview, {}, **store);
    // Without results there are no outcomes to show, so the earlier preview is printed, followed
    // by the reason as an error.
    if (!outcome.results) {
        printPreview(preview);
        return failWith(outcome.notice.title + u": "_s + outcome.notice.text);
    }
    // Built again from the same paths and rules, now with the results, so the status and message
    // columns tell what happened to each file.
    printPreview(buildRenamePreview(paths, rules, *outcome.results));
    printOut(outcome.notice.title + u": "_s + outcome.notice.text + u'\n');
    return outcome.notice.tone == NoticeTone::Success ? 0 : 1;
}

// Runs during static initialisation, before main looks the command up. registeredCommands()
// creates its list on first use, so the order in which the source files are initialised does not
// matter.
const bool registered = registerCommand({u"rename"_s, u"按规则批量改名（先预览，--apply 执行）"_s, runRename, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
