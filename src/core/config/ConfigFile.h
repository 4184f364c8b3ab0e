#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QByteArray>
#include <QDateTime>

namespace mazhou::config {

/// The configuration file ("导出配置" / "导入配置").
struct ConfigFileEnvelope {
    int version = 1;        // always 1
    QDateTime exportedAt;   // written as UTC with milliseconds and Z
    GeneratorConfig config; // all 99 keys

    /// UTF-8 JSON indented by two spaces: {version, exportedAt, config} in this
    /// order, the settings keys in the record's order.
    QByteArray toJsonText() const;
};

/// The text of the file exporting `config` at `exportedAt`.
QByteArray configFileText(const GeneratorConfig& config, const QDateTime& exportedAt);

/// Reads a configuration file's text against `base` (the current settings):
/// the envelope or a bare settings object; `version` and `exportedAt` are not
/// looked at; keys the file lacks or holds wrongly keep the base's values (see
/// normalizeGeneratorConfig). Fails with the JSON reader's message for text that
/// is not JSON, or "配置文件格式无效" for JSON that is not an object.
Result<GeneratorConfig> readConfigFileText(const QByteArray& text, const GeneratorConfig& base);

/// An ISO 8601 UTC text with milliseconds and the suffix Z ("2026-01-05T03:04:05.006Z").
QString isoUtcTimestamp(const QDateTime& time);

/// The proposed file name and the dialog texts of export and import.
QString configFileProposedName();   // "码舟配置.json"
QString configFileFilterName();     // "JSON 配置" (extension json)

} // namespace mazhou::config
