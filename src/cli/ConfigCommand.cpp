// `mazhou config show [FILE]`: the effective generator settings as JSON in the
// record's key order: a configuration file normalised against the defaults, or
// the settings kept in the store (the defaults when there are none).
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/ConfigOptions.h"
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "host/WholeFileCommands.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"


using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou config show [配置文件]\n"
           "输出生效的生成设置（JSON，按设置项顺序）：给出配置文件时为该文件按默认值补全后的结果，\n"
           "否则为已保存的设置（数据目录可由 MAZHOU_DATA_DIR 指定），没有时为默认设置。\n"_s;
}

Result<config::GeneratorConfig> settingsFromFile(const QString& path)
{
    const Result<QString> text = host::readConfigFile(path);
    if (!text)
        return fail(u"无法读取文件: "_s + path + u"（"_s + text.error() + u"）"_s);
    return config::readConfigFileText(text->toUtf8(), config::defaultGeneratorConfig());
}

int runConfig(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        printErr(usageText());
        return 2;
    }
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(usageText());
        return 0;
    }
    if (arguments.first() != u"show"_s || arguments.size() > 2)
        return failWith(u"未知的 config 用法\n\n"_s + usageText());

    config::GeneratorConfig settings;
    if (arguments.size() == 2) {
        const Result<config::GeneratorConfig> fromFile = settingsFromFile(arguments[1]);
        if (!fromFile)
            return failWith(u"配置导入失败: "_s + fromFile.error());
        settings = *fromFile;
    } else {
        settings = storedGeneratorConfig();
    }
    printOut(QString::fromUtf8(config::generatorConfigToJson(settings).toJson(config::OrderedJson::Layout::Indented)) + u'\n');
    return 0;
}

const bool registered = registerCommand({u"config"_s, u"显示生效的生成设置（config show [文件]）"_s, runConfig});

} // namespace

} // namespace mazhou::cli
