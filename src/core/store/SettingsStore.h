#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "store/KeyValueStore.h"

#include <optional>

namespace mazhou::store {

/// Reads the stored settings without changing the store: nullopt when the entry
/// is missing; the entry normalised against the defaults; or the failure (a read
/// error, the JSON reader's message, or "配置文件格式无效").
Result<std::optional<config::GeneratorConfig>> readStoredConfig(const KeyValueStore& store);

/// The settings at start: the stored entry normalised against the defaults, or
/// the defaults when it is missing. An entry that cannot be read, parsed or
/// normalised is deleted and the defaults are used. Never fails.
config::GeneratorConfig loadStoredConfig(KeyValueStore& store);

/// Writes the whole record (99 keys in order) in one transaction. On failure the
/// entry keeps the last settings written; callers ignore it without a message.
Status saveStoredConfig(KeyValueStore& store, const config::GeneratorConfig& config);

} // namespace mazhou::store
