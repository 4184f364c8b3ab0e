#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "config/GeneratorConfigKeys.h"
#include "config/OrderedJson.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace mazhou::config {

/// The message of every settings value that is not a JSON object.
QString invalidConfigFormatText(); // "配置文件格式无效"

/// The whole record as a JSON object with its 99 keys in the record's order.
OrderedJson generatorConfigToJson(const GeneratorConfig& config);

/// The same as compact JSON text (the form kept in the store).
QByteArray generatorConfigToJsonText(const GeneratorConfig& config);

/// The value of one key as JSON (a bool, a number or a string).
QJsonValue configValue(const GeneratorConfig& config, const ConfigKey& key);

/// A partial record: key name → value. Applying it is a shallow merge: every
/// known key whose value has the member's JSON type (bool, number, string)
/// replaces the current value as it stands; nothing else is checked, and other
/// members and unknown keys are left alone.
using ConfigPatch = QJsonObject;
void applyConfigPatch(GeneratorConfig& config, const ConfigPatch& patch);

/// Builds a record from a parsed JSON value, `base` filling what the value lacks.
/// - An object whose member `config` is an object (the configuration file's
///   envelope) is read through that member; any other object is read itself.
/// - Each known key replaces the base value only when acceptable: booleans, strings,
///   numbers limited to the key's range (not rounded), colours "#rrggbb", image
///   data URLs of PNG, JPEG or WebP (or empty), a catalog id; option keys map an
///   unknown text to their fallback ("target" → "star", "corner" → "pixel" first
///   for `qrFinderStyle`). Unknown keys are ignored.
/// - Without an acceptable `bwipTextColor`, the text colour takes the resulting
///   `foregroundColor`.
/// Fails with "配置文件格式无效" when the value is not an object (an array, null,
/// a number, a string, a boolean).
Result<GeneratorConfig> normalizeGeneratorConfig(const QJsonValue& input, const GeneratorConfig& base);

/// Parses any JSON text (an object, an array or a scalar). Fails with
/// "JSON 格式错误（第 N 个字符）：<reader's message>" for text that is not JSON (see jsonErrorText).
Result<QJsonValue> parseJsonText(const QByteArray& text);

} // namespace mazhou::config
