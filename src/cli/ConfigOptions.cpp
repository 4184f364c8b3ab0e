#include "cli/ConfigOptions.h"

#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"

#include <QFile>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

Result<config::GeneratorConfig> applyChange(const config::GeneratorConfig& current, const QString& change)
{
    const qsizetype equals = change.indexOf(u'=');
    if (equals <= 0)
        return fail(u"--set 需要 KEY=VALUE 形式: "_s + change);
    const QString name = change.left(equals);
    const QString text = change.mid(equals + 1);
    const config::ConfigKey* key = config::findConfigKey(name);
    if (!key)
        return fail(u"未知的设置项: "_s + name);

    QJsonValue value;
    switch (config::configValue(current, *key).type()) {
    case QJsonValue::Bool:
        if (text != u"true"_s && text != u"false"_s)
            return fail(u"设置项 %1 需要 true 或 false"_s.arg(name));
        value = text == u"true"_s;
        break;
    case QJsonValue::Double: {
        bool ok = false;
        value = text.toDouble(&ok);
        if (!ok)
            return fail(u"设置项 %1 需要数字"_s.arg(name));
        break;
    }
    default:
        value = text;
        break;
    }

    const Result<config::GeneratorConfig> changed = config::normalizeGeneratorConfig(QJsonObject{{name, value}}, current);
    if (!changed)
        return changed;
    // Numbers may be limited to their range; any other value must be taken as given.
    if (!value.isDouble() && config::configValue(*changed, *key) != value)
        return fail(u"设置项 %1 的值无效: %2"_s.arg(name, text));
    return changed;
}

} // namespace

Result<bool> takeConfigOption(const QStringList& arguments, qsizetype& index, ConfigOptions& options)
{
    const QString& option = arguments[index];
    if (option != u"--config"_s && option != u"--set"_s)
        return false;
    if (index + 1 >= arguments.size())
        return fail(option + u" 缺少参数"_s);
    if (option == u"--config"_s)
        options.configFile = arguments[index + 1];
    else
        options.changes.append(arguments[index + 1]);
    index += 2;
    return true;
}

Result<config::GeneratorConfig> buildGeneratorConfig(const ConfigOptions& options)
{
    config::GeneratorConfig settings = config::defaultGeneratorConfig();
    if (!options.configFile.isEmpty()) {
        QFile file(options.configFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"无法读取文件: "_s + options.configFile + u"（"_s + file.errorString() + u"）"_s);
        const Result<config::GeneratorConfig> fromFile = config::readConfigFileText(file.readAll(), settings);
        if (!fromFile)
            return fail(u"配置导入失败: "_s + fromFile.error());
        settings = *fromFile;
    }
    for (const QString& change : options.changes) {
        const Result<config::GeneratorConfig> changed = applyChange(settings, change);
        if (!changed)
            return changed;
        settings = *changed;
    }
    return settings;
}

QString configOptionsHelp()
{
    return u"  --config FILE      从配置文件读取生成设置（与界面导出的 JSON 相同）\n"
           "  --set KEY=VALUE    修改一项生成设置，可重复（mazhou config show 列出全部设置项）\n"_s;
}

} // namespace mazhou::cli
