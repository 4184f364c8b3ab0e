/*
 * Maps decode records to and from their stored JSON form, using the same id texts for source and
 * target in both directions. Writing leaves unset optional fields out, and reading treats a
 * missing optional field as unset, so the difference between absent and empty survives a round
 * trip. Reading is all or nothing: each field's type is checked before its value is converted, and
 * one bad field or item refuses the whole record. A text id changed in one direction has to be
 * changed in the other too, or stored records stop loading.
 */
#include "records/DecodeRecord.h"

#include "records/RecordJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace mazhou::records {

using namespace detail;

QString decodeSourceId(DecodeSource source)
{
    return source == DecodeSource::Directory ? u"directory"_s : u"file"_s;
}

std::optional<DecodeSource> decodeSourceFromId(QStringView id)
{
    if (id == u"file")
        return DecodeSource::File;
    if (id == u"directory")
        return DecodeSource::Directory;
    return std::nullopt;
}

QString decodeTargetId(decode::DecodeTarget target)
{
    // The switch has no default label, so a compiler can warn when an enumerator is added without
    // its own id.
    switch (target) {
    case decode::DecodeTarget::QrCode: return u"qrcode"_s;
    case decode::DecodeTarget::Barcode: return u"barcode"_s;
    case decode::DecodeTarget::All: break;
    }
    return u"all"_s;
}

std::optional<decode::DecodeTarget> decodeTargetFromId(QStringView id)
{
    if (id == u"all")
        return decode::DecodeTarget::All;
    if (id == u"qrcode")
        return decode::DecodeTarget::QrCode;
    if (id == u"barcode")
        return decode::DecodeTarget::Barcode;
    return std::nullopt;
}

QList<DecodeItem> DecodeRecord::shownItems() const
{
    // A present but empty list counts like an absent one, so callers get at least one item in
    // either case.
    if (items && !items->isEmpty())
        return *items;
    return {DecodeItem{content, type, error}};
}

namespace {

config::OrderedJson itemToJson(const DecodeItem& item)
{
    config::OrderedJson object = config::OrderedJson::object();
    object.insert(u"content"_s, item.content);
    insertOptional(object, u"type"_s, item.type);
    insertOptional(object, u"error"_s, item.error);
    return object;
}

std::optional<DecodeItem> itemFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // The types are checked first because toString() turns a value of another type into an empty
    // text, which would hide the damage.
    if (!hasText(object, "content"_L1) || !isAbsentOrText(object, "type"_L1) || !isAbsentOrText(object, "error"_L1))
        return std::nullopt;
    return DecodeItem{object.value("content"_L1).toString(), optionalText(object, "type"_L1),
                      optionalText(object, "error"_L1)};
}

} // namespace

config::OrderedJson toJson(const DecodeRecord& record)
{
    config::OrderedJson object = config::OrderedJson::object();
    object.insert(u"id"_s, record.id)
        .insert(u"createdAt"_s, record.createdAt)
        .insert(u"source"_s, decodeSourceId(record.source))
        .insert(u"target"_s, decodeTargetId(record.target))
        .insert(u"filename"_s, record.filename)
        .insert(u"path"_s, record.path);
    insertOptional(object, u"type"_s, record.type);
    object.insert(u"content"_s, record.content);
    insertOptional(object, u"error"_s, record.error);
    // Tests whether the list is present, not whether it has elements: an empty list is stored as
    // [] and reads back as an empty list, not as nullopt.
    if (record.items) {
        config::OrderedJson items = config::OrderedJson::array();
        for (const DecodeItem& item : *record.items)
            items.append(itemToJson(item));
        object.insert(u"items"_s, std::move(items));
    }
    return object;
}

std::optional<DecodeRecord> decodeRecordFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const auto key : {"id"_L1, "createdAt"_L1, "filename"_L1, "path"_L1, "content"_L1}) {
        if (!hasText(object, key))
            return std::nullopt;
    }
    if (!isAbsentOrText(object, "type"_L1) || !isAbsentOrText(object, "error"_L1))
        return std::nullopt;
    // A missing or non-text value converts to an empty text, which matches no id and gives
    // nullopt. Both results are tested before they are dereferenced below.
    const std::optional<DecodeSource> source = decodeSourceFromId(object.value("source"_L1).toString());
    const std::optional<decode::DecodeTarget> target = decodeTargetFromId(object.value("target"_L1).toString());
    if (!object.value("source"_L1).isString() || !source || !object.value("target"_L1).isString() || !target)
        return std::nullopt;

    std::optional<QList<DecodeItem>> items;
    if (object.contains("items"_L1)) {
        if (!object.value("items"_L1).isArray())
            return std::nullopt;
        // Makes the list present before the loop, so a stored [] does not end up as an absent
        // list.
        items.emplace();
        for (const QJsonValue& element : object.value("items"_L1).toArray()) {
            std::optional<DecodeItem> item = itemFromJson(element);
            if (!item)
                return std::nullopt;
            items->append(std::move(*item));
        }
    }
    // The values follow the declaration order of DecodeRecord's fields. Several neighbours are
    // plain texts, so two swapped lines would still compile and mix up the data.
    return DecodeRecord{
        object.value("id"_L1).toString(),
        object.value("createdAt"_L1).toString(),
        *source,
        *target,
        object.value("filename"_L1).toString(),
        object.value("path"_L1).toString(),
        optionalText(object, "type"_L1),
        object.value("content"_L1).toString(),
        optionalText(object, "error"_L1),
        std::move(items),
    };
}

} // namespace mazhou::records
