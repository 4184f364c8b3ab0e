#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "config/OrderedJson.h"
#include "store/KeyValueStore.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>

namespace mazhou::store {

/// A named copy of the generator settings. Its `config` never holds an output
/// directory (`outputDir` empty) and has `skipHeader` at its default.
struct StylePreset {
    QString id;        // the stored text, else newRecordId("preset")
    QString name;      // the stored text when not blank (kept untrimmed), else "未命名方案"
    QString createdAt; // the stored text, else the time of loading (ISO 8601 UTC)
    config::GeneratorConfig config;
    friend bool operator==(const StylePreset&, const StylePreset&) = default;
};

/// At most this many presets are kept.
inline constexpr qsizetype stylePresetCap = 30;

/// Cleans a stored list: anything but a list gives the empty list; elements that
/// are not objects or whose `config` is not an object are dropped; the rest are
/// filled in as StylePreset says, their settings normalised against the
/// defaults; the first 30 are kept. `now` stamps what lacks a time or an id.
QList<StylePreset> cleanStylePresets(const QJsonValue& stored, const QDateTime& now);

/// The stored form: {id, name, createdAt, config} with the settings keys in order.
config::OrderedJson toJson(const StylePreset& preset);

/// Reads and cleans the stored list; a missing or unreadable entry gives the empty list.
QList<StylePreset> loadStylePresets(const KeyValueStore& store, const QDateTime& now = QDateTime::currentDateTimeUtc());

/// Writes the first 30 presets in one transaction.
Status saveStylePresets(KeyValueStore& store, const QList<StylePreset>& presets);

} // namespace mazhou::store
