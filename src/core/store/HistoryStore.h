#pragma once

#include "common/Result.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"
#include "store/KeyValueStore.h"

#include <QByteArray>
#include <QList>

namespace mazhou::store {

/// The records of a stored list's JSON text that pass the record check, in
/// stored order, at most the cap (120 / 500). Text that is not JSON or not a
/// list gives the empty list.
QList<records::GenerationRecord> generationRecordsFromJsonText(const QByteArray& text);
QList<records::DecodeRecord> decodeRecordsFromJsonText(const QByteArray& text);

/// The stored form of the first 120 / 500 records.
QByteArray generationRecordsToJsonText(const QList<records::GenerationRecord>& list);
QByteArray decodeRecordsToJsonText(const QList<records::DecodeRecord>& list);

/// Reads a list from the store; missing or unreadable: the empty list (the entry
/// stays as it is until the next save).
QList<records::GenerationRecord> loadGenerationRecords(const KeyValueStore& store);
QList<records::DecodeRecord> loadDecodeRecords(const KeyValueStore& store);

/// Writes a list (cut to its cap) in one transaction. On failure the entry keeps
/// the last list written; callers ignore it without a message.
Status saveGenerationRecords(KeyValueStore& store, const QList<records::GenerationRecord>& list);
Status saveDecodeRecords(KeyValueStore& store, const QList<records::DecodeRecord>& list);

} // namespace mazhou::store
