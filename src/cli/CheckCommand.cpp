// `mazhou check --type ID [CONTENT...]`: the advisory content check of each
// content for a symbology, one line each: "ok" or "warn", a tab, the text.
// Without contents on the command line, each line of standard input is one.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou check --type <类型id> [内容...]\n"
           "逐个检查内容是否符合该类型的常见格式，每行输出 ok 或 warn、制表符和提示。\n"
           "不给内容时，从标准输入逐行读取。类型 id 见 mazhou types。\n"_s;
}

// A warning does not change the exit code: it is 0 whenever the checks ran, and 1 from failWith
// for a missing or unknown type.
int runCheck(const QStringList& arguments)
{
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(usageText());
        return 0;
    }
    QString typeId;
    QStringList contents;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--type"_s || argument == u"-t"_s) {
            if (i + 1 >= arguments.size())
                return failWith(u"缺少 --type 的值\n\n"_s + usageText());
            // The pre-increment steps over the value so that it is not also collected as a
            // content; when the option is repeated, the last one wins.
            typeId = arguments[++i];
        } else if (argument.startsWith(u"--type="_s)) {
            // 7 is the length of "--type=", so "--type=" alone leaves the id empty and is reported
            // below as a missing type.
            typeId = argument.mid(7);
        } else if (argument == u"--"_s) {
            // Everything after "--" is content, which lets a text such as "--type" be checked
            // itself.
            contents += arguments.mid(i + 1);
            break;
        } else {
            contents += argument;
        }
    }
    if (typeId.isEmpty())
        return failWith(u"缺少 --type\n\n"_s + usageText());
    if (!render::isCatalogId(typeId))
        return failWith(u"未知类型: "_s + typeId + u"（可用的类型见 mazhou types）"_s);

    if (contents.isEmpty()) {
        QString input = QString::fromUtf8(readStandardInput());
        // Otherwise each line of CRLF input would keep a carriage return as part of its content.
        // "A\r\nB\r\n" becomes "A\nB\n", loses its last newline and splits into "A" and "B".
        input.replace(u"\r\n"_s, u"\n"_s);
        if (input.endsWith(u'\n'))
            input.chop(1);
        // Splitting an empty string would give one empty content, so empty input prints nothing.
        // Blank lines between others are still checked as empty contents.
        if (!input.isEmpty())
            contents = input.split(u'\n');
    }
    const render::SymbologyDef& symbology = render::findSymbology(typeId);
    QString text;
    for (const QString& content : contents) {
        const render::ContentCheck check = render::checkContent(content, symbology);
        text += check.toneName() + u'\t' + check.text + u'\n';
    }
    printOut(text);
    return 0;
}

// Plain suffices because the command only handles text, so it starts without a platform plugin.
const bool registered = registerCommand({u"check"_s, u"检查内容是否符合条码类型的格式"_s, runCheck, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
