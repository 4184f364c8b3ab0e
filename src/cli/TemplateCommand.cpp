// `mazhou template -o FILE.xlsx`: saves the batch data template, the workbook the
// batch generator's "下载数据模板" saves (A 列编号, B 列内容, three sample rows).
#include "cli/CliCommand.h"
#include "cli/CliFiles.h"
#include "cli/CliOutput.h"
#include "cli/CliParsing.h"
#include "workbook/ProgramWorkbooks.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

// Shown for --help and repeated after each usage error in runTemplate.
QString usageText()
{
    return u"用法: mazhou template -o FILE.xlsx\n"
           "保存批量生成的数据模板（A 列编号，B 列内容，附三行示例），与“下载数据模板”相同。\n"
           "  -o FILE.xlsx       保存到的文件（已有的文件被替换）\n"_s;
}

int runTemplate(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption({{u"o"_s, u"output"_s}, {}, u"file"_s});
    parser.addOption({{u"h"_s, u"help"_s}, {}});
    if (const std::optional<int> exit = parseOrExit(parser, u"template"_s, arguments, usageText()))
        return *exit;
    // Checked before the missing -o, so `mazhou template out.xlsx` is answered with "多余的参数:
    // out.xlsx" and not with the missing-file message.
    if (!parser.positionalArguments().isEmpty()) {
        printErr(u"多余的参数: "_s + parser.positionalArguments().join(u' ') + u"\n\n"_s + usageText());
        return 2;
    }
    // value() gives an empty string when the option is absent, so one test covers both a missing
    // -o and an empty name.
    const QString path = parser.value(u"o"_s);
    if (path.isEmpty()) {
        printErr(u"缺少保存文件（-o FILE.xlsx）\n\n"_s + usageText());
        return 2;
    }

    // The workbook is complete in memory before the output is opened, so a failure here leaves an
    // existing file alone. The local variable does not hide the namespace, since a name before
    // `::` is not looked up among variables.
    const Result<QByteArray> workbook = workbook::batchTemplateWorkbook();
    if (!workbook)
        return failWith(u"模板保存失败: "_s + workbook.error());
    if (const Status written = writeOutputFile(path, *workbook); !written)
        return failWith(u"模板保存失败: "_s + written.error());
    printOut(u"模板已保存: "_s + path + u'\n');
    return 0;
}

const bool registered = registerCommand({u"template"_s, u"保存批量生成的数据模板: template -o FILE.xlsx"_s, runTemplate, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
