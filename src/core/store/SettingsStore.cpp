/*
 * Keeps the generator settings as one JSON text entry in the key-value store. Reading parses the
 * text and normalises it against the defaults, and the first step to fail passes its error up;
 * loading at start turns that error into a deleted entry and plain defaults.
 */
#include "store/SettingsStore.h"

#include "config/GeneratorConfigJson.h"

namespace mazhou::store {

Result<std::optional<config::GeneratorConfig>> readStoredConfig(const KeyValueStore& store)
{
    const Result<std::optional<QByteArray>> text = store.readUtf8(configStoreKey);
    if (!text)
        return fail(text.error());
    // A missing entry is a success holding nullopt, so loadStoredConfig deletes nothing for it.
    if (!text->has_value())
        return std::optional<config::GeneratorConfig>();
    const Result<QJsonValue> value = config::parseJsonText(**text);
    if (!value)
        return fail(value.error());
    const Result<config::GeneratorConfig> normalized =
        config::normalizeGeneratorConfig(*value, config::defaultGeneratorConfig());
    if (!normalized)
        return fail(normalized.error());
    return std::optional<config::GeneratorConfig>(*normalized);
}

config::GeneratorConfig loadStoredConfig(KeyValueStore& store)
{
    const Result<std::optional<config::GeneratorConfig>> stored = readStoredConfig(store);
    // Success covers both a stored record and a missing entry; value_or supplies the defaults for
    // the second.
    if (stored)
        return stored->value_or(config::defaultGeneratorConfig());
    // A damaged entry goes; the first save writes a clean one.
    (void)store.remove(configStoreKey);
    return config::defaultGeneratorConfig();
}

Status saveStoredConfig(KeyValueStore& store, const config::GeneratorConfig& config)
{
    return store.writeUtf8(configStoreKey, config::generatorConfigToJsonText(config));
}

} // namespace mazhou::store
