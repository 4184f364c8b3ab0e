/*
 * Turns the stored preset list into checked presets and back into ordered JSON. Loading runs the
 * entry through the JSON parser and then the cleaner, which repairs or drops elements one at a
 * time, so a bad preset does not cost the others. Both directions apply the same cap.
 */
#include "store/StylePresets.h"

#include "common/RecordId.h"
#include "common/WhiteSpace.h"
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::store {

QList<StylePreset> cleanStylePresets(const QJsonValue& stored, const QDateTime& now)
{
    QList<StylePreset> presets;
    if (!stored.isArray())
        return presets;
    for (const QJsonValue& element : stored.toArray()) {
        // The cap counts presets accepted so far, not elements read: with 32 elements of which the
        // first 2 are dropped, the other 30 are all kept.
        if (presets.size() == stylePresetCap)
            break;
        const QJsonObject object = element.toObject();
        // toObject() gives an empty object for any other type, so calling it before this check is
        // harmless.
        if (!element.isObject() || !object.value("config"_L1).isObject())
            continue;
        Result<config::GeneratorConfig> settings =
            config::normalizeGeneratorConfig(object.value("config"_L1), config::defaultGeneratorConfig());
        if (!settings)
            continue;
        // A preset is a style: it never carries a batch's directory or header flag.
        settings->outputDir.clear();
        settings->skipHeader = config::defaultGeneratorConfig().skipHeader;

        const QJsonValue id = object.value("id"_L1);
        const QJsonValue name = object.value("name"_L1);
        const QJsonValue createdAt = object.value("createdAt"_L1);
        presets.append(StylePreset{
            id.isString() ? id.toString() : newRecordId(u"preset"_s, now.toMSecsSinceEpoch()),
            name.isString() && !isBlank(name.toString()) ? name.toString() : u"未命名方案"_s,
            createdAt.isString() ? createdAt.toString() : config::isoUtcTimestamp(now),
            *settings,
        });
    }
    return presets;
}

config::OrderedJson toJson(const StylePreset& preset)
{
    config::OrderedJson object = config::OrderedJson::object();
    object.insert(u"id"_s, preset.id)
        .insert(u"name"_s, preset.name)
        .insert(u"createdAt"_s, preset.createdAt)
        .insert(u"config"_s, config::generatorConfigToJson(preset.config));
    return object;
}

QList<StylePreset> loadStylePresets(const KeyValueStore& store, const QDateTime& now)
{
    const Result<std::optional<QByteArray>> text = store.readUtf8(stylePresetsStoreKey);
    // A read error and a missing entry end alike, and the entry stays in the store, unlike damaged
    // settings in loadStoredConfig.
    if (!text || !text->has_value())
        return {};
    const Result<QJsonValue> value = config::parseJsonText(**text);
    return value ? cleanStylePresets(*value, now) : QList<StylePreset>();
}

Status saveStylePresets(KeyValueStore& store, const QList<StylePreset>& presets)
{
    config::OrderedJson list = config::OrderedJson::array();
    // first() needs a count no larger than the list, hence the minimum: 12 presets give 12, 45
    // give 30.
    for (const StylePreset& preset : presets.first(std::min(presets.size(), stylePresetCap)))
        list.append(toJson(preset));
    return store.writeUtf8(stylePresetsStoreKey, list.toJson());
}

} // namespace mazhou::store
