#pragma once

#include "common/Result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <functional>

namespace mazhou::host {

/// The JSON type a command argument must have.
enum class ArgumentType {
    Text,            // a string
    Boolean,         // true or false
    TextList,        // a list of strings
    Bytes,           // a list of integers 0–255
    ImagePayloads,   // a list of {filename: text, bytes: Bytes}
    RenamePayloads,  // a list of {path: text, newName: text}
};

struct ArgumentSpec {
    QString name;
    ArgumentType type;
};

/// Dispatches the host commands by name with one JSON argument record, the way the
/// interface calls them. Arguments are checked against the command's declared types
/// before its body runs: a missing or mistyped argument fails with the bridge's own
/// message and touches nothing. A command returns one JSON value or one error string.
class CommandBridge {
public:
    /// The body of a command; its arguments have already been checked.
    using Handler = std::function<Result<QJsonValue>(const QJsonObject& arguments)>;

    /// Adds a command, or replaces one of the same name (the desktop program replaces the
    /// window commands with its own).
    void registerCommand(const QString& name, QList<ArgumentSpec> arguments, Handler handler);

    bool hasCommand(const QString& name) const;
    QStringList commandNames() const;
    /// The declared arguments of `name` (empty for an unknown command).
    QList<ArgumentSpec> commandArguments(const QString& name) const;

    /// Runs `name` with `arguments` (a JSON object; null or absent for a command without
    /// arguments). Returns its JSON result or its single error string.
    Result<QJsonValue> invoke(const QString& name, const QJsonValue& arguments = {}) const;

private:
    struct Command {
        QList<ArgumentSpec> arguments;
        Handler handler;
    };
    QMap<QString, Command> m_commands;
};

/// The JSON form of an argument type, for help texts: "text", "true|false", "[text…]",
/// "[0-255…]", "[{filename, bytes}…]", "[{path, newName}…]".
QString argumentTypeText(ArgumentType type);

/// A bridge with every file, directory and rename command, `desktop_context_menu_state`
/// ({isDebug: the build flag}), `open_webview_devtools` (in a release build always
/// "Devtools are disabled in release builds") and `reload_webview`; the last two need a
/// window, which the desktop program supplies by registering its own versions.
CommandBridge hostCommandBridge();

/// The build flag: true in a development build.
bool isDebugBuild();

} // namespace mazhou::host
