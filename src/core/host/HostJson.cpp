/*
 * Translates the host records to and from JSON values and writes such values as text with a fixed
 * field order. The readers do not report errors: a missing or mistyped field becomes an empty
 * text, an empty list or 0. File content travels as an array of numbers, one for each byte.
 * QJsonObject keeps its keys sorted, so the order fields are listed in when a record is built here
 * has no effect; toOrderedText sets the order by copying the value into an OrderedJson tree.
 */
#include "host/HostJson.h"

#include "config/OrderedJson.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::host::json {

// Elements are expected to be whole numbers from 0 to 255; the cast keeps only the low eight bits,
// so 256 would become 0.
QByteArray toBytes(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    QByteArray bytes;
    bytes.reserve(array.size());
    for (const QJsonValue& element : array)
        bytes.append(static_cast<char>(element.toInt()));
    return bytes;
}

QJsonArray fromBytes(const QByteArray& bytes)
{
    QJsonArray array;
    // The step through unsigned char keeps high bytes positive: 0xFF becomes 255 even where char
    // is signed, not -1.
    for (const char byte : bytes)
        array.append(static_cast<int>(static_cast<unsigned char>(byte)));
    return array;
}

QStringList toTextList(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& element : value.toArray())
        texts.append(element.toString());
    return texts;
}

QList<ImagePayload> toImagePayloads(const QJsonValue& value)
{
    QList<ImagePayload> payloads;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject record = element.toObject();
        payloads.append({record.value(u"filename"_s).toString(), toBytes(record.value(u"bytes"_s))});
    }
    return payloads;
}

QList<RenamePayload> toRenamePayloads(const QJsonValue& value)
{
    QList<RenamePayload> payloads;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject record = element.toObject();
        payloads.append({record.value(u"path"_s).toString(), record.value(u"newName"_s).toString()});
    }
    return payloads;
}

namespace {

int fieldRank(const QString& key)
{
    // One list serves all the record types, so a new field must be placed where it suits every
    // record that has it. SaveResult, for example, gets "saved" (rank 8) before "files" (rank 9),
    // although the alphabet has them the other way round.
    static const QStringList order{u"filename"_s, u"path"_s, u"oldName"_s, u"newName"_s, u"newPath"_s,
                                   u"success"_s, u"error"_s, u"bytes"_s, u"saved"_s, u"files"_s};
    const qsizetype rank = order.indexOf(key);
    return rank < 0 ? int(order.size()) : int(rank);
}

// Works down through nested arrays and objects, so records inside a list are ordered as well.
config::OrderedJson ordered(const QJsonValue& value)
{
    if (value.isArray()) {
        config::OrderedJson array = config::OrderedJson::array();
        for (const QJsonValue& element : value.toArray())
            array.append(ordered(element));
        return array;
    }
    if (!value.isObject())
        return config::OrderedJson(value);
    const QJsonObject object = value.toObject();
    QStringList keys = object.keys(); // alphabetical
    // Unknown keys share the last rank, and the stable sort leaves them alphabetical: "a", "b",
    // "path" becomes "path", "a", "b".
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return fieldRank(a) < fieldRank(b); });
    config::OrderedJson result = config::OrderedJson::object();
    for (const QString& key : keys)
        result.insert(key, ordered(object.value(key)));
    return result;
}

} // namespace

QByteArray toOrderedText(const QJsonValue& value)
{
    return ordered(value).toJson(config::OrderedJson::Layout::Compact);
}

QJsonObject fromSaveResult(const SaveResult& result)
{
    return {{u"saved"_s, result.saved}, {u"files"_s, QJsonArray::fromStringList(result.files)}};
}

QJsonArray fromImageFileItems(const QList<ImageFileItem>& items)
{
    QJsonArray array;
    for (const ImageFileItem& item : items)
        array.append(QJsonObject{{u"filename"_s, item.filename}, {u"path"_s, item.path},
                                 {u"bytes"_s, fromBytes(item.bytes)}});
    return array;
}

QJsonArray fromRenameResults(const QList<RenameResult>& results)
{
    QJsonArray array;
    for (const RenameResult& result : results) {
        // The error field is present even on success, as null, so a record has the same six fields
        // in both cases.
        array.append(QJsonObject{
            {u"path"_s, result.path},
            {u"oldName"_s, result.oldName},
            {u"newName"_s, result.newName},
            {u"newPath"_s, result.newPath},
            {u"success"_s, result.success},
            {u"error"_s, result.error ? QJsonValue(*result.error) : QJsonValue(QJsonValue::Null)},
        });
    }
    return array;
}

} // namespace mazhou::host::json
