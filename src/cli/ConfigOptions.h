#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QString>
#include <QStringList>

namespace mazhou::cli {

/// The generator settings asked for on a command line: a configuration file and
/// KEY=VALUE changes, applied in the order given.
struct ConfigOptions {
    QString configFile;
    QStringList changes;
};

/// Takes "--config FILE" or "--set KEY=VALUE" at `arguments[index]`, moving `index` past it.
/// Returns false (and leaves `index`) for any other argument. Fails when the value is missing.
Result<bool> takeConfigOption(const QStringList& arguments, qsizetype& index, ConfigOptions& options);

/// The defaults, then the configuration file (its settings normalised, as an import does),
/// then each change. A change names one of the 94 settings; its value is read as the setting's
/// kind (true/false, a number, or text) and normalised like a file's value (numbers limited to
/// their range). Messages: "无法读取文件: …", the file's own import message,
/// "未知的设置项: KEY", "设置项 KEY 需要 true 或 false", "设置项 KEY 需要数字",
/// "设置项 KEY 的值无效: VALUE", "--set 需要 KEY=VALUE 形式: …".
Result<config::GeneratorConfig> buildGeneratorConfig(const ConfigOptions& options);

/// The help lines of the two options.
QString configOptionsHelp();

} // namespace mazhou::cli
