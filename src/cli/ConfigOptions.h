#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::cli {

/// Applies one `--set KEY=VALUE` through the settings' own normalisation, so that it takes exactly
/// what a settings file could hold. The value is read as the key's kind (true/false/1/0, a number,
/// text; "@path" for the two image keys reads the picture as a data URL). A value the key cannot
/// hold is an error; a number outside the key's range is limited, with a note on standard error.
/// Messages: "--set 需要 KEY=VALUE 的形式: …", "未知的设置项: KEY", "设置项 KEY 需要 true 或 false: …",
/// "设置项 KEY 需要数字: …", "设置项 KEY 的值无效: …", "请选择 PNG、JPG 或 WebP 图片", "文件读取失败: …".
Status applyConfigOverride(config::GeneratorConfig& config, const QString& assignment);

/// The settings options of a command line, in the order given.
struct ConfigOptions {
    QString configFile;
    QStringList overrides;
    bool defaults = false; // --defaults: start from the defaults, not the stored settings
};

/// The settings kept in the store (those of the desktop program, read without changing the
/// store); nothing when there are none. Fails with "数据存储无法打开：…" or
/// "已保存的设置无效（…）". Prints nothing.
Result<std::optional<config::GeneratorConfig>> readStoredGeneratorConfig();

/// readStoredGeneratorConfig, or the defaults when there are none or they cannot be read
/// (told on standard error).
config::GeneratorConfig storedGeneratorConfig();

/// True when the options start from the stored settings (neither --defaults nor --config).
bool readsStoredSettings(const ConfigOptions& options);

/// The stored settings (the defaults with `defaults`), replaced whole by the settings file when
/// `configFile` is not empty (as an import reads it, completed from the defaults), then each
/// override in order. Messages: "无法读取配置文件 FILE: …", the import's own message, and those
/// of applyConfigOverride.
Result<config::GeneratorConfig> loadGeneratorConfig(const ConfigOptions& options);

/// loadGeneratorConfig with `stored` as the stored settings, read beforehand.
Result<config::GeneratorConfig> loadGeneratorConfig(const ConfigOptions& options, const config::GeneratorConfig& stored);

/// loadGeneratorConfig from the defaults (never the store).
Result<config::GeneratorConfig> loadGeneratorConfig(const QString& configFile, const QStringList& overrides);

/// The files the options read: the settings file, the pictures of "@path" overrides, and the
/// store when the stored settings are read. An output must never be written over one of them.
QStringList configInputPaths(const ConfigOptions& options);

/// Takes "--defaults", "--config FILE" or "--set KEY=VALUE" at `arguments[index]`, moving `index` past it.
/// Returns false (and leaves `index`) for any other argument. Fails when the value is missing.
Result<bool> takeConfigOption(const QStringList& arguments, qsizetype& index, ConfigOptions& options);

/// The help lines of the two options.
QString configOptionsHelp();

} // namespace mazhou::cli
