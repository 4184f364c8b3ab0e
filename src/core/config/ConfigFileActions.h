#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QDateTime>
#include <QString>

namespace mazhou::config {

/// "导入配置" after the open dialog: reads the file at `path` (read_config_file)
/// and normalises it with `current` as base. Fails with the host's error text,
/// the JSON reader's message or "配置文件格式无效"; `current` is then unchanged
/// for the caller. Notices: success "配置已导入" with the path, error "配置导入失败".
Result<GeneratorConfig> importConfigFile(const QString& path, const GeneratorConfig& current);

/// "导出配置" after the save dialog: writes the configuration file of `config`,
/// stamped `exportedAt`, to `path` unchanged (no extension added). Fails with
/// the host's error text. Notices: success "配置已导出" with the path, error "配置导出失败".
Status exportConfigFile(const QString& path, const GeneratorConfig& config,
                        const QDateTime& exportedAt = QDateTime::currentDateTimeUtc());

/// Dialog titles and notice titles of the two actions.
QString importConfigTitle();        // "导入配置"
QString exportConfigTitle();        // "导出配置"
QString configImportedTitle();      // "配置已导入"
QString configImportFailedTitle();  // "配置导入失败"
QString configExportedTitle();      // "配置已导出"
QString configExportFailedTitle();  // "配置导出失败"

} // namespace mazhou::config
