/*
 * Gathers the settings, both record lists and the presets into one value at start, and writes them
 * back entry by entry.
 */
#include "store/StoredState.h"

#include "store/HistoryStore.h"
#include "store/SettingsStore.h"

namespace mazhou::store {

StoredState loadStoredState(KeyValueStore& store)
{
    // The initialisers must follow the member order of StoredState; braces also run them in that
    // order.
    return StoredState{
        loadStoredConfig(store),
        loadGenerationRecords(store),
        loadDecodeRecords(store),
        loadStylePresets(store),
    };
}

bool saveStoredState(KeyValueStore& store, const StoredState& state)
{
    // Each entry is written on its own, so one failure leaves the others saved.
    const bool configSaved = saveStoredConfig(store, state.config).has_value();
    const bool generationSaved = saveGenerationRecords(store, state.generationRecords).has_value();
    const bool decodeSaved = saveDecodeRecords(store, state.decodeRecords).has_value();
    const bool presetsSaved = saveStylePresets(store, state.stylePresets).has_value();
    // Joined only after all four writes have run: chaining the calls themselves with && would skip
    // the later writes after a failure.
    return configSaved && generationSaved && decodeSaved && presetsSaved;
}

} // namespace mazhou::store
