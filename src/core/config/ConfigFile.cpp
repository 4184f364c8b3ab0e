/*
 * Converts the settings to and from JSON text, leaving file access to its callers. Writing wraps
 * them in the envelope and serialises it. Reading only parses the text, then hands the value and
 * `base` to normalizeGeneratorConfig, which accounts for whatever the file holds.
 */
#include "config/ConfigFile.h"

#include "config/GeneratorConfigJson.h"

using namespace Qt::StringLiterals;

namespace mazhou::config {

QString isoUtcTimestamp(const QDateTime& time)
{
    // Qt writes the Z suffix only for a UTC time, so a local time is converted first.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray ConfigFileEnvelope::toJsonText() const
{
    OrderedJson envelope = OrderedJson::object();
    envelope.insert(u"version"_s, version);
    envelope.insert(u"exportedAt"_s, isoUtcTimestamp(exportedAt));
    envelope.insert(u"config"_s, generatorConfigToJson(config));
    return envelope.toJson(OrderedJson::Layout::Indented);
}

QByteArray configFileText(const GeneratorConfig& config, const QDateTime& exportedAt)
{
    return ConfigFileEnvelope{1, exportedAt, config}.toJsonText();
}

Result<GeneratorConfig> readConfigFileText(const QByteArray& text, const GeneratorConfig& base)
{
    const Result<QJsonValue> value = parseJsonText(text);
    if (!value)
        return fail(value.error());
    return normalizeGeneratorConfig(*value, base);
}

QString configFileProposedName()
{
    return u"码舟配置.json"_s;
}

QString configFileFilterName()
{
    return u"JSON 配置"_s;
}

} // namespace mazhou::config
