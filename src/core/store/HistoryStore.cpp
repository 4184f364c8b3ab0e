/*
 * Converts the two record lists to and from JSON text and keeps each under its own store key.
 * Loading runs storedText, then the parser, then the per-record check; saving runs the other way
 * and replaces the whole entry. Both directions share one template, and the public functions only
 * choose the record type, check, cap and key.
 */
#include "store/HistoryStore.h"

#include "config/GeneratorConfigJson.h"

#include <QJsonArray>

namespace mazhou::store {

namespace {

template <typename Record, typename Check>
QList<Record> recordsFromJsonText(const QByteArray& text, Check check, qsizetype cap)
{
    QList<Record> list;
    const Result<QJsonValue> value = config::parseJsonText(text);
    if (!value || !value->isArray())
        return list;
    for (const QJsonValue& element : value->toArray()) {
        // The cap counts accepted records, not elements: with a cap of 120 and 5 rejected elements
        // near the front, reading goes on to element 125.
        if (list.size() == cap)
            break;
        // An element that fails the check is skipped by itself; the rest of the list is still
        // read.
        if (std::optional<Record> record = check(element))
            list.append(std::move(*record));
    }
    return list;
}

template <typename Record>
QByteArray recordsToJsonText(const QList<Record>& list, qsizetype cap)
{
    config::OrderedJson array = config::OrderedJson::array();
    // QList::first(n) requires n to be at most the size, hence the min. The cut keeps the front of
    // the list, so records past the cap at the end are the ones lost.
    for (const Record& record : list.first(std::min(list.size(), cap)))
        array.append(records::toJson(record));
    return array.toJson();
}

QByteArray storedText(const KeyValueStore& store, QLatin1StringView key)
{
    const Result<std::optional<QByteArray>> text = store.readUtf8(key);
    // A failed read and an absent key both become empty bytes, so the load functions cannot tell
    // their callers which one happened.
    return text && text->has_value() ? **text : QByteArray();
}

} // namespace

QList<records::GenerationRecord> generationRecordsFromJsonText(const QByteArray& text)
{
    return recordsFromJsonText<records::GenerationRecord>(text, records::generationRecordFromJson,
                                                          records::generationRecordCap);
}

QList<records::DecodeRecord> decodeRecordsFromJsonText(const QByteArray& text)
{
    return recordsFromJsonText<records::DecodeRecord>(text, records::decodeRecordFromJson, records::decodeRecordCap);
}

QByteArray generationRecordsToJsonText(const QList<records::GenerationRecord>& list)
{
    return recordsToJsonText(list, records::generationRecordCap);
}

QByteArray decodeRecordsToJsonText(const QList<records::DecodeRecord>& list)
{
    return recordsToJsonText(list, records::decodeRecordCap);
}

QList<records::GenerationRecord> loadGenerationRecords(const KeyValueStore& store)
{
    return generationRecordsFromJsonText(storedText(store, generationRecordsStoreKey));
}

QList<records::DecodeRecord> loadDecodeRecords(const KeyValueStore& store)
{
    return decodeRecordsFromJsonText(storedText(store, decodeRecordsStoreKey));
}

Status saveGenerationRecords(KeyValueStore& store, const QList<records::GenerationRecord>& list)
{
    return store.writeUtf8(generationRecordsStoreKey, generationRecordsToJsonText(list));
}

Status saveDecodeRecords(KeyValueStore& store, const QList<records::DecodeRecord>& list)
{
    return store.writeUtf8(decodeRecordsStoreKey, decodeRecordsToJsonText(list));
}

} // namespace mazhou::store
