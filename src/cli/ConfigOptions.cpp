#include "cli/ConfigOptions.h"

#include "cli/CliOutput.h"
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"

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
    const Result<QString> type = pictureMediaType(path);
    if (!type)
        return fail(type.error());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"文件读取失败: "_s + path);
    return u"data:"_s + *type + u";base64,"_s + QString::fromLatin1(file.readAll().toBase64());
}

// The value of `--set KEY=VALUE` as the JSON type of the key.
Result<QJsonValue> typedValue(const config::ConfigKey& key, const QString& text)
{
    const QString name = QString(key.name);
    switch (key.rule) {
    case config::ValueRule::Bool:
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

Status applyConfigOverride(config::GeneratorConfig& config, const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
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

    const Result<config::GeneratorConfig> next = config::normalizeGeneratorConfig(QJsonObject{{name, *value}}, config);
    if (!next)
        return fail(next.error());
    const QJsonValue taken = config::configValue(*next, *key);
    if (taken != *value) {
        if (key->rule != config::ValueRule::Number)
            return fail(u"设置项 "_s + name + u" 的值无效: "_s + text);
        printErr(u"提示: "_s + name + u" 超出范围, 已按 "_s + QString::number(taken.toDouble()) + u" 处理\n"_s);
    }
    config = *next;
    return {};
}

Result<config::GeneratorConfig> loadGeneratorConfig(const QString& configFile, const QStringList& overrides)
{
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    if (!configFile.isEmpty()) {
        QFile file(configFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"无法读取配置文件 "_s + configFile + u": "_s + file.errorString());
        const Result<config::GeneratorConfig> loaded = config::readConfigFileText(file.readAll(), config);
        if (!loaded)
            return fail(loaded.error());
        config = *loaded;
    }
    for (const QString& assignment : overrides) {
        if (const Status applied = applyConfigOverride(config, assignment); !applied)
            return fail(applied.error());
    }
    return config;
}

Result<bool> takeConfigOption(const QStringList& arguments, qsizetype& index, ConfigOptions& options)
{
    const QString& option = arguments[index];
    if (option != u"--config"_s && option != u"--set"_s)
        return false;
    if (index + 1 >= arguments.size())
        return fail(option + u" 缺少参数值"_s);
    if (option == u"--config"_s)
        options.configFile = arguments[index + 1];
    else
        options.overrides.append(arguments[index + 1]);
    index += 2;
    return true;
}

QString configOptionsHelp()
{
    return u"  --config FILE      导出的配置文件 (JSON), 先于 --set 应用\n"
           "  --set KEY=VALUE    覆盖一项设置, 按该项的类型读取, 可重复 (例如 --set size=600);\n"
           "                     qrLogoDataUrl / qrBackgroundDataUrl 可写 @图片路径\n"_s;
}

} // namespace mazhou::cli
