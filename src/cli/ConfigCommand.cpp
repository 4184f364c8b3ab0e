// `mazhou config show|export|import|reset`: the generator settings the desktop
// program keeps, shown as JSON, moved to and from a configuration file (the same
// versioned file as "导出配置" / "导入配置"), or reset as "重置设置" does.
#include "cli/CliCommand.h"
#include "cli/CliFiles.h"
#include "cli/CliOutput.h"
#include "cli/ConfigOptions.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileActions.h"
#include "config/ConfigReset.h"
#include "config/GeneratorConfigJson.h"
#include "host/SameFile.h"
#include "render/SymbologyCatalog.h"
#include "store/SettingsStore.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

// A function and not a constant because it adds the text of storeChangeNote() at each call.
QString usageText()
{
    return u"用法: mazhou config show [FILE]\n"
           "       mazhou config export FILE.json\n"
           "       mazhou config import FILE.json\n"
           "       mazhou config reset [--type ID]\n"
           "  show [FILE]        输出生效的生成设置（JSON，按设置项顺序）：给出配置文件时为该文件按默认值\n"
           "                     补全后的结果，否则为已保存的设置，没有时为默认设置\n"
           "  export FILE.json   把已保存的设置导出为配置文件（与“导出配置”相同，含版本号和导出时间）\n"
           "  import FILE.json   导入配置文件并保存：文件中缺少或无效的设置项保留原值（与“导入配置”相同）\n"
           "  reset [--type ID]  把所选码制的设置恢复为默认值（与“重置设置”相同）；--type 指定另一码制，\n"
           "                     二维码会同时移除 Logo 和背景图片；所选码制、保存目录和“首行是表头”不变\n"_s
         + storeChangeNote();
}

/// A configuration file read as "导入配置" reads it, against `base`; a failure names the file.
Result<config::GeneratorConfig> settingsFromFile(const QString& path, const config::GeneratorConfig& base)
{
    // `base` supplies what the file lacks. `show` passes the defaults and `import` the stored
    // settings, so the same incomplete file can give different results in the two.
    const Result<config::GeneratorConfig> read = config::importConfigFile(path, base);
    if (!read)
        return fail(config::configImportFailedTitle() + u": "_s + path + u": "_s + read.error());
    return read;
}

// Changes nothing in the store. More than one argument is a usage error (2), while a file that
// cannot be read is a failure of the command.
int showSettings(const QStringList& arguments)
{
    if (arguments.size() > 1) {
        printErr(u"config show 最多接受一个配置文件\n\n"_s + usageText());
        return 2;
    }
    config::GeneratorConfig settings;
    if (arguments.size() == 1) {
        const Result<config::GeneratorConfig> fromFile = settingsFromFile(arguments[0], config::defaultGeneratorConfig());
        if (!fromFile)
            return failWith(fromFile.error());
        settings = *fromFile;
    } else {
        // This cannot fail: a store that cannot be read gives a note on standard error and the
        // defaults, so the JSON is printed all the same.
        settings = storedGeneratorConfig();
    }
    printOut(QString::fromUtf8(config::generatorConfigToJson(settings).toJson(config::OrderedJson::Layout::Indented)) + u'\n');
    return 0;
}

int exportSettings(const QString& path)
{
    // Refuses a path that is the settings database itself, since writing the export there would
    // destroy the store it is read from.
    if (const Status apart = host::refuseOutputOverInput(path, {store::KeyValueStore::defaultDatabasePath()}); !apart)
        return failWith(config::configExportFailedTitle() + u": "_s + apart.error());
    // The whole text is made before the output file is touched. With nothing stored, the defaults
    // are exported; the time is in UTC.
    const QByteArray text = config::configFileText(storedGeneratorConfig(), QDateTime::currentDateTimeUtc());
    if (const Status written = writeOutputFile(path, text); !written)
        return failWith(config::configExportFailedTitle() + u": "_s + written.error());
    printOut(config::configExportedTitle() + u": "_s + path + u'\n');
    return 0;
}

/// Opens the store for writing and loads its settings as the program does at start
/// (a damaged entry gives way to the defaults).
Result<std::pair<std::unique_ptr<store::KeyValueStore>, config::GeneratorConfig>> openStoredSettings()
{
    // Not const, because the store is moved out of it below.
    Result<std::unique_ptr<store::KeyValueStore>> opened = openUserStoreForWriting();
    if (!opened)
        return fail(opened.error());
    // Must come before the return statement, which moves the store away and leaves `opened`
    // without one. The caller then owns the open store and can save through it.
    config::GeneratorConfig settings = store::loadStoredConfig(**opened);
    return std::pair{std::move(*opened), std::move(settings)};
}

// Opens the store before reading the file, because the stored settings are the base the file is
// completed from. A file that is refused returns before the save, so the saved settings stay.
int importSettings(const QString& path)
{
    auto stored = openStoredSettings();
    if (!stored)
        return failWith(config::configImportFailedTitle() + u": "_s + stored.error());
    // These names refer into `stored`, which has to stay alive until the save is done.
    auto& [store, current] = *stored;
    const Result<config::GeneratorConfig> imported = settingsFromFile(path, current);
    if (!imported)
        return failWith(imported.error());
    if (const Status saved = store::saveStoredConfig(*store, *imported); !saved)
        return failWith(config::configImportFailedTitle() + u": "_s + saved.error());
    printOut(config::configImportedTitle() + u": "_s + path + u'\n');
    return 0;
}

int resetSettings(const QStringList& arguments)
{
    QString typeId;
    // Accepts either nothing or exactly `--type ID`. A lone `--type`, or a third argument, falls
    // to the usage error below and returns 2.
    if (arguments.size() == 2 && arguments[0] == u"--type"_s) {
        typeId = arguments[1];
        // An unknown type is refused before the store is opened, so findSymbology below is not
        // asked for an id from the command line that the catalogue lacks.
        if (!render::isCatalogId(typeId))
            return failWith(u"未知的类型: "_s + typeId + u"（mazhou types 列出全部类型）"_s);
    } else if (!arguments.isEmpty()) {
        printErr(u"config reset 只接受 --type ID\n\n"_s + usageText());
        return 2;
    }
    auto stored = openStoredSettings();
    if (!stored)
        return failWith(u"设置重置失败: "_s + stored.error());
    auto& [store, current] = *stored;
    // Without --type the type selected in the stored settings is the one reset.
    const render::SymbologyDef& symbology = render::findSymbology(typeId.isEmpty() ? current.selectedSymbologyId : typeId);
    // Works on a copy of the stored settings, and the patch is laid over it, so what the patch
    // does not name keeps its stored value when the whole is saved.
    config::GeneratorConfig reset = current;
    config::applyConfigPatch(reset, config::defaultsForKind(symbology));
    if (const Status saved = store::saveStoredConfig(*store, reset); !saved)
        return failWith(u"设置重置失败: "_s + saved.error());
    printOut(config::resetNoticeTitle() + u": "_s + config::resetNoticeText(symbology) + u'\n');
    return 0;
}

// The first argument picks the action and the rest go to it. Usage printed because of a mistake
// goes to standard error with 2; usage that was asked for goes to standard output with 0.
int runConfig(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        printErr(usageText());
        return 2;
    }
    // Looked for at any position and before an action runs, so `config import --help` prints the
    // help and imports nothing.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(usageText());
        return 0;
    }
    const QString action = arguments.first();
    const QStringList rest = arguments.mid(1);
    // `show` and `reset` count their own arguments, so they are handled before the one-file check.
    if (action == u"show"_s)
        return showSettings(rest);
    if (action == u"reset"_s)
        return resetSettings(rest);
    // Ensures that rest.first() below has an element. An unknown action passes this test and gets
    // its own message at the end.
    if ((action == u"export"_s || action == u"import"_s) && rest.size() != 1) {
        printErr(u"config "_s + action + u" 需要一个文件\n\n"_s + usageText());
        return 2;
    }
    if (action == u"export"_s)
        return exportSettings(rest.first());
    if (action == u"import"_s)
        return importSettings(rest.first());
    printErr(u"未知的 config 用法: "_s + action + u"\n\n"_s + usageText());
    return 2;
}

// runConfig receives what follows `config` on the command line, so its first argument is already
// the action.
const bool registered = registerCommand(
    {u"config"_s, u"生成设置: config show|export|import|reset"_s, runConfig, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
