// `mazhou invoke COMMAND [JSON]`: runs one host command through the bridge, as the
// interface would. JSON "-" reads the argument record from standard input.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "common/ErrorTexts.h"

#include "host/CommandBridge.h"
#include "host/HostJson.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

/// The usage with every command and its argument record.
QString usageText()
{
    // The list is built from the bridge at run time, so a command or argument registered there
    // shows up without a change to this text.
    const host::CommandBridge bridge = host::hostCommandBridge();
    QString text = u"用法: mazhou invoke COMMAND [JSON|-]\n"
                   "JSON 是命令的参数对象（- 从标准输入读取）；结果以 JSON 写到标准输出。\n\n命令:\n"_s;
    for (const QString& name : bridge.commandNames()) {
        QStringList fields;
        for (const host::ArgumentSpec& argument : bridge.commandArguments(name))
            fields << u"\"%1\": %2"_s.arg(argument.name, host::argumentTypeText(argument.type));
        // A command without arguments prints just its name, with no empty braces.
        text += u"  "_s + name + (fields.isEmpty() ? QString() : u" {"_s + fields.join(u", "_s) + u'}') + u'\n';
    }
    text += u"\n例如: mazhou invoke list_image_files '{\"directory\": \"/tmp\", \"includeSubdirectories\": false}'\n"_s;
    return text;
}

int runInvoke(const QStringList& arguments)
{
    // Help is recognised only as the first argument; a later "--help" would be taken as the JSON
    // text.
    if (arguments.isEmpty() || arguments.size() > 2 || arguments.first() == u"--help"_s
        || arguments.first() == u"-h"_s) {
        // Inside this branch, one or two arguments can only mean that help was asked for: standard
        // output and 0. None, or three and more, is a usage error: error output and 2, even if the
        // first is --help.
        const bool asked = !arguments.isEmpty() && arguments.size() <= 2;
        (asked ? printOut : printErr)(usageText());
        return asked ? 0 : 2;
    }

    // Stays a JSON null when no second argument is given, and is passed to the bridge like that.
    QJsonValue record;
    if (arguments.size() == 2) {
        const QByteArray text = arguments[1] == u"-"_s ? readStandardInput() : arguments[1].toUtf8();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return failWith(u"参数不是有效的 JSON: "_s + jsonErrorText(text, parseError.offset, parseError.errorString()));
        // A document that parsed without error holds an object or an array, so the second case is
        // an array. It is not refused here; the bridge receives it as it is.
        record = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }

    const auto result = host::hostCommandBridge().invoke(arguments.first(), record);
    if (!result)
        return failWith(result.error());

    // The records' fields in their documented order, not alphabetically.
    printOut(QString::fromUtf8(host::json::toOrderedText(*result)) + u'\n');
    return 0;
}

const bool registered = registerCommand({u"invoke"_s, u"运行一个宿主命令: invoke COMMAND [JSON]"_s, runInvoke});

} // namespace

} // namespace mazhou::cli
