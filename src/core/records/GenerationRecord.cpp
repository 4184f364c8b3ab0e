/*
 * Maps generation records to and from their stored JSON form and derives a record's file name from
 * its timestamp. Reading checks the type of each field before converting any, so a record is
 * either read completely or refused.
 */
#include "records/GenerationRecord.h"

#include "records/RecordJson.h"

using namespace Qt::StringLiterals;

namespace mazhou::records {

using namespace detail;

config::OrderedJson toJson(const GenerationRecord& record)
{
    config::OrderedJson object = config::OrderedJson::object();
    object.insert(u"id"_s, record.id)
        .insert(u"createdAt"_s, record.createdAt)
        .insert(u"filename"_s, record.filename)
        .insert(u"content"_s, record.content)
        .insert(u"symbologyId"_s, record.symbologyId)
        .insert(u"symbologyLabel"_s, record.symbologyLabel);
    insertOptional(object, u"dataUrl"_s, record.dataUrl);
    insertOptional(object, u"savedPath"_s, record.savedPath);
    insertOptional(object, u"error"_s, record.error);
    return object;
}

std::optional<GenerationRecord> generationRecordFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const auto key : {"id"_L1, "createdAt"_L1, "filename"_L1, "content"_L1, "symbologyId"_L1, "symbologyLabel"_L1}) {
        if (!hasText(object, key))
            return std::nullopt;
    }
    // A stored null is refused here; optionalText would otherwise turn it into a present but empty
    // text.
    for (const auto key : {"dataUrl"_L1, "savedPath"_L1, "error"_L1}) {
        if (!isAbsentOrText(object, key))
            return std::nullopt;
    }
    return GenerationRecord{
        object.value("id"_L1).toString(),
        object.value("createdAt"_L1).toString(),
        object.value("filename"_L1).toString(),
        object.value("content"_L1).toString(),
        object.value("symbologyId"_L1).toString(),
        object.value("symbologyLabel"_L1).toString(),
        optionalText(object, "dataUrl"_L1),
        optionalText(object, "savedPath"_L1),
        optionalText(object, "error"_L1),
    };
}

QString generationFileName(const QString& createdAt)
{
    QString stamp = createdAt;
    // Hyphens have to go before "T" becomes one, or the separator would be removed as well.
    // "2024-05-06T07:08:09.123Z" becomes "20240506T070809.123Z", is cut to "20240506T070809" and
    // ends as "single-20240506-070809". Without a "." nothing is cut, and a final "Z" would stay
    // in the name.
    stamp.remove(u'-').remove(u':');
    const qsizetype dot = stamp.indexOf(u'.');
    if (dot >= 0)
        stamp.truncate(dot);
    stamp.replace(u'T', u'-');
    return u"single-"_s + stamp;
}

} // namespace mazhou::records
