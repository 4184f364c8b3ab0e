/*
 * Works out the generator settings a command runs with. takeConfigOption collects the flags in a
 * ConfigOptions, and loadGeneratorConfig then builds the settings in layers: the stored ones or
 * the defaults, a settings file in their place, and the single overrides on top in order. The
 * store is opened read-only and only when neither --defaults nor --config is given.
 * configInputPaths follows the same choices to list the files that are read, so a new kind of
 * input has to be added in both places.
 */
#include "cli/ConfigOptions.h"

#include "cli/CliOutput.h"
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"
#include "host/FileReading.h"
#include "host/FsPath.h"
#include "host/WholeFileCommands.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

// The media type of a picture picked from a file, by its extension.
Result<QString> pictureMediaType(const QString& path)
{
    // The type comes from the name alone, from the part after the last dot and in any case:
    // "logo.v2.PNG" is image/png.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png"_s)
        return u"image/png"_s;
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s)
        return u"image/jpeg"_s;
    if (suffix == u"webp"_s)
        return u"image/webp"_s;
    return fail(u"请选择 PNG、JPG 或 WebP 图片"_s);
}

// "@path" for an image key: the file as a data URL of its own media type.
Result<QString> pictureDataUrl(const QString& path)
{
    // The extension is checked first, so a file of another kind is refused without being read.
    const Result<QString> type = pictureMediaType(path);
    if (!type)
        return fail(type.error());
    // A picture fits in a configuration file: the same limit holds.
    const Result<QByteArray> bytes = host::readRegularFile(path, host::kMaxConfigFileBytes);
    if (!bytes)
        return fail(u"文件读取失败: "_s + path + u"（"_s + bytes.error() + u"）"_s);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. The text is about a third
    // longer than the file: 3 bytes become 4 characters.
    return u"data:"_s + *type + u";base64,"_s + QString::fromLatin1(bytes->toBase64());
}

// The value of `--set KEY=VALUE` as the JSON type of the key.
Result<QJsonValue> typedValue(const config::ConfigKey& key, const QString& text)
{
    // The text is made into the JSON type the key expects because applyConfigOverride later
    // compares it with what the settings kept, and JSON values of different types are unequal.
    const QString name = QString(key.name);
    switch (key.rule) {
    case config::ValueRule::Bool:
        // Exact spellings only: "True" or "yes" is an error, not false.
        if (text == u"true"_s || text == u"1"_s)
            return QJsonValue(true);
        if (text == u"false"_s || text == u"0"_s)
            return QJsonValue(false);
        return fail(u"设置项 "_s + name + u" 需要 true 或 false: "_s + text);
    case config::ValueRule::Number: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return fail(u"设置项 "_s + name + u" 需要数字: "_s + text);
        return QJsonValue(number);
    }
    case config::ValueRule::ImageDataUrl:
        // The leading @ is cut off and the rest is the path. Text without it is passed on as it
        // stands, and the normalisation decides whether the key can hold it.
        if (text.startsWith(u'@')) {
            const Result<QString> url = pictureDataUrl(text.mid(1));
            if (!url)
                return fail(url.error());
            return QJsonValue(*url);
        }
        return QJsonValue(text);
    default:
        return QJsonValue(text);
    }
}

} // namespace

// Works on a separate copy and assigns `config` last, so a failed override leaves the caller's
// settings as they were.
Status applyConfigOverride(config::GeneratorConfig& config, const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    // Covers both a missing sign (-1) and an empty key, as in "=5" (0). The first sign splits, so
    // "KEY=a=b" gives the value "a=b", and "KEY=" gives an empty one.
    if (equals <= 0)
        return fail(u"--set 需要 KEY=VALUE 的形式: "_s + assignment);
    const QString name = assignment.left(equals);
    const QString text = assignment.mid(equals + 1);
    const config::ConfigKey* key = config::findConfigKey(name);
    if (!key)
        return fail(u"未知的设置项: "_s + name);
    const Result<QJsonValue> value = typedValue(*key, text);
    if (!value)
        return fail(value.error());

    // Normalises an object with this one key against the current settings, which supply all the
    // others.
    Result<config::GeneratorConfig> next = config::normalizeGeneratorConfig(QJsonObject{{name, *value}}, config);
    if (!next)
        return fail(next.error());
    // The text colour follows the bar colour only for a whole file that has none; a single
    // override changes its own key and nothing else.
    if (name != u"bwipTextColor"_s)
        next->bwipTextColor = config.bwipTextColor;
    const QJsonValue taken = config::configValue(*next, *key);
    // A difference means the normalisation did not take the value as given. For a number it was
    // brought into range: if 150 came back as 100, a note names 100 and the override still counts.
    // For other kinds it is an error.
    if (taken != *value) {
        if (key->rule != config::ValueRule::Number)
            return fail(u"设置项 "_s + name + u" 的值无效: "_s + text);
        printErr(u"提示: "_s + name + u" 超出范围, 已按 "_s + QString::number(taken.toDouble()) + u" 处理\n"_s);
    }
    config = *next;
    return {};
}

// Three outcomes: an error when the store or its entry cannot be read, an empty optional when
// nothing is saved, or the settings.
Result<std::optional<config::GeneratorConfig>> readStoredGeneratorConfig()
{
    const QString path = store::KeyValueStore::defaultDatabasePath();
    // A database that does not exist yet means nothing has been saved. That is a normal state, so
    // it is told apart here from a store that fails to open.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    Result<std::unique_ptr<store::KeyValueStore>> opened =
        store::KeyValueStore::open(path, store::KeyValueStore::Access::ReadOnly);
    if (!opened)
        return fail(opened.error());
    const Result<std::optional<config::GeneratorConfig>> stored = store::readStoredConfig(**opened);
    if (!stored)
        return fail(u"已保存的设置无效（"_s + stored.error() + u"）"_s);
    // May still be empty: the store can exist without holding generator settings.
    return *stored;
}

config::GeneratorConfig storedGeneratorConfig()
{
    const Result<std::optional<config::GeneratorConfig>> stored = readStoredGeneratorConfig();
    if (!stored) {
        printErr(stored.error() + u"；改用默认设置\n"_s);
        return config::defaultGeneratorConfig();
    }
    // Nothing saved gives the defaults silently; only the failure above prints a note.
    return stored->value_or(config::defaultGeneratorConfig());
}

bool readsStoredSettings(const ConfigOptions& options)
{
    return !options.defaults && options.configFile.isEmpty();
}

Result<config::GeneratorConfig> loadGeneratorConfig(const QString& configFile, const QStringList& overrides)
{
    // The `true` is the `defaults` switch, which keeps the store out even when `configFile` is
    // empty.
    return loadGeneratorConfig(ConfigOptions{configFile, overrides, true});
}

Result<config::GeneratorConfig> loadGeneratorConfig(const ConfigOptions& options)
{
    // The store is read only when the options start from it, so a damaged one causes no note on a
    // run with --defaults or --config.
    return loadGeneratorConfig(options, readsStoredSettings(options) ? storedGeneratorConfig() : config::defaultGeneratorConfig());
}

Result<config::GeneratorConfig> loadGeneratorConfig(const ConfigOptions& options, const config::GeneratorConfig& stored)
{
    // `stored` is ignored when the options do not start from it, so a caller may pass it in either
    // case.
    config::GeneratorConfig config = readsStoredSettings(options) ? stored : config::defaultGeneratorConfig();
    if (!options.configFile.isEmpty()) {
        const Result<QString> text = host::readConfigFile(options.configFile);
        if (!text)
            return fail(u"无法读取配置文件 "_s + options.configFile + u": "_s + text.error());
        // A file replaces the stored settings whole: it is completed from the defaults.
        const Result<config::GeneratorConfig> loaded = config::readConfigFileText(text->toUtf8(), config::defaultGeneratorConfig());
        if (!loaded)
            return fail(loaded.error());
        config = *loaded;
    }
    // Each override builds on the result of the one before, so of two for the same key the later
    // counts. The first failure ends the load and no partly changed settings are returned.
    for (const QString& assignment : options.overrides) {
        if (const Status applied = applyConfigOverride(config, assignment); !applied)
            return fail(applied.error());
    }
    return config;
}

QStringList configInputPaths(const ConfigOptions& options)
{
    QStringList paths;
    // The database is listed whether or not it exists yet.
    if (readsStoredSettings(options))
        paths << store::KeyValueStore::defaultDatabasePath();
    if (!options.configFile.isEmpty())
        paths << options.configFile;
    for (const QString& assignment : options.overrides) {
        const qsizetype equals = assignment.indexOf(u'=');
        // Splits as applyConfigOverride does. A malformed or unknown override names no file and is
        // passed over here; applying it is what reports the error.
        const config::ConfigKey* key = equals > 0 ? config::findConfigKey(assignment.left(equals)) : nullptr;
        const QString value = assignment.mid(equals + 1);
        if (key && key->rule == config::ValueRule::ImageDataUrl && value.startsWith(u'@'))
            paths << value.mid(1);
    }
    return paths;
}

// True means an option was taken, false that the argument is someone else's, and a failure that
// the value is missing. `index` moves only on true, so a caller's loop must step past other
// arguments itself.
Result<bool> takeConfigOption(const QStringList& arguments, qsizetype& index, ConfigOptions& options)
{
    const QString& option = arguments[index];
    if (option == u"--defaults"_s) {
        options.defaults = true;
        ++index;
        return true;
    }
    if (option != u"--config"_s && option != u"--set"_s)
        return false;
    // With 4 arguments and `--set` at index 3, 3 + 1 reaches the size and there is no value to
    // take.
    if (index + 1 >= arguments.size())
        return fail(option + u" 缺少参数值"_s);
    // A second --config replaces the first, whereas --set values add up in the order given. The
    // next argument is taken as the value even if it starts with a dash.
    if (option == u"--config"_s)
        options.configFile = arguments[index + 1];
    else
        options.overrides.append(arguments[index + 1]);
    index += 2;
    return true;
}

// Each line is indented and the text ends with a newline, so it can be placed straight into a
// command's own list of options.
QString configOptionsHelp()
{
    return u"  设置从已保存的设置开始（与桌面程序相同，mazhou config show 显示的就是它们；\n"
           "  数据目录可由 MAZHOU_DATA_DIR 指定），没有时为默认设置。\n"
           "  --defaults         从默认设置开始，不读取已保存的设置\n"
           "  --config FILE      导出的配置文件 (JSON)，整体取代已保存的设置，先于 --set 应用\n"
           "  --set KEY=VALUE    覆盖一项设置（只改这一项）, 按该项的类型读取, 可重复 (例如 --set size=600);\n"
           "                     qrLogoDataUrl / qrBackgroundDataUrl 可写 @图片路径\n"_s;
}

} // namespace mazhou::cli
