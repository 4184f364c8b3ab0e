// `mazhou invoke COMMAND [JSON]`: runs one host command through the bridge, as the
// interface would. JSON "-" reads the argument record from standard input.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"

#include "host/CommandBridge.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

int runInvoke(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.size() > 2 || arguments.first() == u"--help"_s) {
        const QStringList names = host::hostCommandBridge().commandNames();
        printErr(u"用法: mazhou invoke COMMAND [JSON|-]\n命令: "_s + names.join(u", "_s) + u'\n');
        return arguments.isEmpty() || arguments.size() > 2 ? 2 : 0;
    }

    QJsonValue record;
    if (arguments.size() == 2) {
        const QByteArray text = arguments[1] == u"-"_s ? readStandardInput() : arguments[1].toUtf8();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return failWith(u"参数不是有效的 JSON: "_s + parseError.errorString());
        record = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }

    const auto result = host::hostCommandBridge().invoke(arguments.first(), record);
    if (!result)
        return failWith(result.error());

    // Wrap the value so that scalars and null print as JSON too.
    const QByteArray wrapped = QJsonDocument(QJsonArray{*result}).toJson(QJsonDocument::Compact);
    printOut(QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2)) + u'\n');
    return 0;
}

const bool registered = registerCommand({u"invoke"_s, u"运行一个宿主命令: invoke COMMAND [JSON]"_s, runInvoke});

} // namespace

} // namespace mazhou::cli
