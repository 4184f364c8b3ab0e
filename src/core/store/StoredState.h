#pragma once

#include "config/GeneratorConfig.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"
#include "store/KeyValueStore.h"
#include "store/StylePresets.h"

#include <QList>

namespace mazhou::store {

/// Everything the program keeps across restarts.
struct StoredState {
    config::GeneratorConfig config;
    QList<records::GenerationRecord> generationRecords;
    QList<records::DecodeRecord> decodeRecords;
    QList<StylePreset> stylePresets;
};

/// Loads the four entries as the application state is created: the settings
/// (a damaged entry is deleted), the two record lists and the presets, each
/// checked and cut to its cap.
StoredState loadStoredState(KeyValueStore& store);

/// Writes the four entries back (after start, so the store holds the clean form).
/// Returns false when a write failed; each entry then keeps its last good value.
bool saveStoredState(KeyValueStore& store, const StoredState& state);

} // namespace mazhou::store
