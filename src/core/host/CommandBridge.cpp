/*
 * Checks JSON arguments against the types a command declared and then runs the handler stored
 * under its name. invoke finds the command, tests the declared arguments in order through
 * typeMismatch, and calls the handler only when all of them fit. Handlers can therefore convert
 * values without testing them again. hostCommandBridge fills a bridge with small handlers that
 * unpack the record, call a host function and turn its answer into JSON. Commands must be
 * registered before invoke can reach them, and a command's declared names must match the keys its
 * handler reads.
 */
#include "host/CommandBridge.h"

#include "host/HostJson.h"
#include "host/ImageFileCommands.h"
#include "host/OpenCommands.h"
#include "host/RenameFiles.h"
#include "host/SaveCommands.h"
#include "host/WholeFileCommands.h"

#include <QJsonArray>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace {

// JSON numbers arrive as doubles, so a whole value is recognised by its floor: 255 and 7.0 pass,
// while 7.5, -1 and 256 do not.
bool isByte(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number >= 0 && number <= 255 && std::floor(number) == number;
}

// Why `value` does not have `type`; empty when it does. `where` names the value ("images[2].bytes").
QString typeMismatch(const QJsonValue& value, ArgumentType type, const QString& where)
{
    // Stops at the first bad element and returns its message. The index is added to the name at
    // each level, so nested lists give a full position such as "images[2].bytes[5]". An empty list
    // fits every list type.
    auto listMismatch = [&](const QString& expected, auto&& elementMismatch) -> QString {
        if (!value.isArray())
            return where + u" must be "_s + expected;
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString problem = elementMismatch(array[i], where + u'[' + QString::number(i) + u']');
            if (!problem.isEmpty())
                return problem;
        }
        return {};
    };
    // Calls typeMismatch again for each field, which is how a list of bytes inside a record gets
    // checked. Fields beyond the expected ones are ignored. A field that is present but null is
    // reported as having the wrong type, not as missing.
    auto recordMismatch = [](const QJsonValue& element, const QString& at,
                             std::initializer_list<ArgumentSpec> fields) -> QString {
        if (!element.isObject())
            return at + u" must be a record"_s;
        const QJsonObject record = element.toObject();
        for (const ArgumentSpec& field : fields) {
            const QString fieldAt = at + u'.' + field.name;
            if (!record.contains(field.name))
                return fieldAt + u" is missing"_s;
            const QString problem = typeMismatch(record.value(field.name), field.type, fieldAt);
            if (!problem.isEmpty())
                return problem;
        }
        return {};
    };

    switch (type) {
    case ArgumentType::Text:
        return value.isString() ? QString() : where + u" must be text"_s;
    case ArgumentType::Boolean:
        return value.isBool() ? QString() : where + u" must be true or false"_s;
    case ArgumentType::TextList:
        return listMismatch(u"a list of texts"_s, [](const QJsonValue& element, const QString& at) {
            return element.isString() ? QString() : at + u" must be text"_s;
        });
    case ArgumentType::Bytes:
        return listMismatch(u"a list of bytes (integers 0–255)"_s, [](const QJsonValue& element, const QString& at) {
            return isByte(element) ? QString() : at + u" must be an integer from 0 to 255"_s;
        });
    case ArgumentType::ImagePayloads:
        return listMismatch(u"a list of {filename, bytes} records"_s, [&](const QJsonValue& element, const QString& at) {
            return recordMismatch(element, at, {{u"filename"_s, ArgumentType::Text}, {u"bytes"_s, ArgumentType::Bytes}});
        });
    case ArgumentType::RenamePayloads:
        return listMismatch(u"a list of {path, newName} records"_s, [&](const QJsonValue& element, const QString& at) {
            return recordMismatch(element, at, {{u"path"_s, ArgumentType::Text}, {u"newName"_s, ArgumentType::Text}});
        });
    }
    // Reached only by a value outside the enumerators, which then counts as fitting. A new
    // ArgumentType needs its own case above, or its arguments would pass unchecked.
    return {};
}

// Wraps a typed command that returns nothing into a JSON handler that answers null.
template <typename Body>
CommandBridge::Handler answeringNull(Body body)
{
    // The body is captured by copy because the handler is stored in the bridge and outlives this
    // call.
    return [body](const QJsonObject& arguments) -> Result<QJsonValue> {
        if (Status done = body(arguments); !done)
            return fail(done.error());
        return QJsonValue(QJsonValue::Null);
    };
}

} // namespace

void CommandBridge::registerCommand(const QString& name, QList<ArgumentSpec> arguments, Handler handler)
{
    // QMap::insert overwrites the value of an existing key, so the last registration of a name
    // wins, with its argument list and handler replaced together.
    m_commands.insert(name, Command{std::move(arguments), std::move(handler)});
}

bool CommandBridge::hasCommand(const QString& name) const
{
    return m_commands.contains(name);
}

QStringList CommandBridge::commandNames() const
{
    // QMap keeps its keys sorted, so the names come in ascending order, not in order of
    // registration.
    return m_commands.keys();
}

QList<ArgumentSpec> CommandBridge::commandArguments(const QString& name) const
{
    // An empty list is also the answer for a known command without arguments; hasCommand tells the
    // two apart.
    const auto command = m_commands.constFind(name);
    return command == m_commands.constEnd() ? QList<ArgumentSpec>() : command->arguments;
}

QString argumentTypeText(ArgumentType type)
{
    switch (type) {
    case ArgumentType::Text:
        return u"text"_s;
    case ArgumentType::Boolean:
        return u"true|false"_s;
    case ArgumentType::TextList:
        return u"[text…]"_s;
    case ArgumentType::Bytes:
        return u"[0-255…]"_s;
    case ArgumentType::ImagePayloads:
        return u"[{filename, bytes}…]"_s;
    case ArgumentType::RenamePayloads:
        return u"[{path, newName}…]"_s;
    }
    return {};
}

Result<QJsonValue> CommandBridge::invoke(const QString& name, const QJsonValue& arguments) const
{
    const auto command = m_commands.constFind(name);
    if (command == m_commands.constEnd())
        return fail(u"Unknown command: "_s + name);

    // Null and absent arguments pass here and become an empty record through toObject. A command
    // that declares arguments then fails in the loop below with its first one missing.
    if (!arguments.isObject() && !arguments.isNull() && !arguments.isUndefined())
        return fail(u"Invalid arguments for command "_s + name + u": expected a JSON object"_s);
    const QJsonObject record = arguments.toObject();
    for (const ArgumentSpec& spec : command->arguments) {
        // An explicit null counts as missing, while false, an empty text and an empty list count
        // as given.
        if (!record.contains(spec.name) || record.value(spec.name).isNull())
            return fail(u"Invalid arguments for command "_s + name + u": missing required argument "_s + spec.name);
        const QString problem = typeMismatch(record.value(spec.name), spec.type, spec.name);
        if (!problem.isEmpty())
            return fail(u"Invalid arguments for command "_s + name + u": "_s + problem);
    }
    // The whole record is handed over, including keys the command did not declare; those have not
    // been checked.
    return command->handler(record);
}

bool isDebugBuild()
{
    // The macro is used in an expression, not in #if, so a build that does not define it fails to
    // compile instead of silently counting as 0.
    return MAZHOU_DEBUG_BUILD != 0;
}

// Each handler repeats its argument names as keys. A key that differs from the declared name would
// read as undefined and convert to an empty text, false or an empty list without any error, so
// change both together.
CommandBridge hostCommandBridge()
{
    using enum ArgumentType;
    CommandBridge bridge;

    bridge.registerCommand(u"save_images"_s, {{u"outputDir"_s, Text}, {u"images"_s, ImagePayloads}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(saveImages(a[u"outputDir"_s].toString(), json::toImagePayloads(a[u"images"_s])),
                [](const SaveResult& r) { return QJsonValue(json::fromSaveResult(r)); });
        });
    // Uses the same payload type as save_images under another key, so a bad record is reported as,
    // for example, "files[0].filename must be text".
    bridge.registerCommand(u"save_files"_s, {{u"outputDir"_s, Text}, {u"files"_s, ImagePayloads}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(saveFiles(a[u"outputDir"_s].toString(), json::toImagePayloads(a[u"files"_s])),
                [](const SaveResult& r) { return QJsonValue(json::fromSaveResult(r)); });
        });
    bridge.registerCommand(u"list_image_files"_s, {{u"directory"_s, Text}, {u"includeSubdirectories"_s, Boolean}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            // toBool gives false for anything that is not a JSON boolean. The Boolean check in
            // invoke is what keeps a text such as "true" from being taken as false here.
            return mapResult(listImageFiles(a[u"directory"_s].toString(), a[u"includeSubdirectories"_s].toBool()),
                [](const QList<ImageFileItem>& items) { return QJsonValue(json::fromImageFileItems(items)); });
        });
    bridge.registerCommand(u"read_image_files"_s, {{u"paths"_s, TextList}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(readImageFiles(json::toTextList(a[u"paths"_s])),
                [](const QList<ImageFileItem>& items) { return QJsonValue(json::fromImageFileItems(items)); });
        });
    bridge.registerCommand(u"read_image_paths"_s, {{u"paths"_s, TextList}, {u"includeSubdirectories"_s, Boolean}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(readImagePaths(json::toTextList(a[u"paths"_s]), a[u"includeSubdirectories"_s].toBool()),
                [](const QList<ImageFileItem>& items) { return QJsonValue(json::fromImageFileItems(items)); });
        });
    bridge.registerCommand(u"resolve_image_paths"_s, {{u"paths"_s, TextList}, {u"includeSubdirectories"_s, Boolean}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(resolveImagePaths(json::toTextList(a[u"paths"_s]), a[u"includeSubdirectories"_s].toBool()),
                [](const QStringList& paths) { return QJsonValue(QJsonArray::fromStringList(paths)); });
        });
    bridge.registerCommand(u"rename_files"_s, {{u"items"_s, RenamePayloads}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            // The rename results go straight into the JSON value, so this handler has no error
            // branch of its own.
            return QJsonValue(json::fromRenameResults(renameFiles(json::toRenamePayloads(a[u"items"_s]))));
        });
    bridge.registerCommand(u"read_config_file"_s, {{u"path"_s, Text}},
        [](const QJsonObject& a) -> Result<QJsonValue> {
            return mapResult(readConfigFile(a[u"path"_s].toString()), [](const QString& text) { return QJsonValue(text); });
        });
    bridge.registerCommand(u"write_config_file"_s, {{u"path"_s, Text}, {u"content"_s, Text}},
        answeringNull([](const QJsonObject& a) { return writeConfigFile(a[u"path"_s].toString(), a[u"content"_s].toString()); }));
    // The content arrives as a JSON list of numbers, and isByte tests every element before
    // anything is written.
    bridge.registerCommand(u"write_binary_file"_s, {{u"path"_s, Text}, {u"bytes"_s, Bytes}},
        answeringNull([](const QJsonObject& a) { return writeBinaryFile(a[u"path"_s].toString(), json::toBytes(a[u"bytes"_s])); }));
    bridge.registerCommand(u"open_directory"_s, {{u"path"_s, Text}},
        answeringNull([](const QJsonObject& a) { return openDirectory(a[u"path"_s].toString()); }));
    bridge.registerCommand(u"open_external_url"_s, {{u"url"_s, Text}},
        answeringNull([](const QJsonObject& a) { return openExternalUrl(a[u"url"_s].toString()); }));

    // With no declared arguments the checking loop in invoke has nothing to do, so null, absent or
    // any object is accepted.
    bridge.registerCommand(u"desktop_context_menu_state"_s, {}, [](const QJsonObject&) -> Result<QJsonValue> {
        return QJsonValue(QJsonObject{{u"isDebug"_s, isDebugBuild()}});
    });
    bridge.registerCommand(u"open_webview_devtools"_s, {}, [](const QJsonObject&) -> Result<QJsonValue> {
        // Both branches fail; the build flag only selects the message.
        if (!isDebugBuild())
            return fail(u"Devtools are disabled in release builds"_s);
        return fail(u"There is no window to inspect"_s);
    });
    bridge.registerCommand(u"reload_webview"_s, {}, [](const QJsonObject&) -> Result<QJsonValue> {
        return fail(u"There is no window to reload"_s);
    });
    return bridge;
}

} // namespace mazhou::host
