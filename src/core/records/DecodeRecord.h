#pragma once

#include "config/OrderedJson.h"
#include "decode/DecodeTypes.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace mazhou::records {

/// Which page read the image: the file decoder or the batch decoder.
enum class DecodeSource { File, Directory };

/// "file" / "directory", and back (nullopt for any other text).
QString decodeSourceId(DecodeSource source);
std::optional<DecodeSource> decodeSourceFromId(QStringView id);

/// "all" / "qrcode" / "barcode", and back (nullopt for any other text).
QString decodeTargetId(decode::DecodeTarget target);
std::optional<decode::DecodeTarget> decodeTargetFromId(QStringView id);

/// One symbol found in an image, or the failure of the image.
struct DecodeItem {
    QString content;
    std::optional<QString> type;
    std::optional<QString> error;
    friend bool operator==(const DecodeItem&, const DecodeItem&) = default;
};

/// One image file read by a decoding run.
struct DecodeRecord {
    QString id;        // newRecordId("dec")
    QString createdAt; // ISO 8601 UTC; the same for every record of one run
    DecodeSource source = DecodeSource::File;
    decode::DecodeTarget target = decode::DecodeTarget::All;
    QString filename;
    QString path;
    std::optional<QString> type;  // of the first item
    QString content;              // contents of the items without error and not blank, one per line
    std::optional<QString> error; // of the first item
    std::optional<QList<DecodeItem>> items;

    /// The items to show and export: `items`, or when absent or empty, one item
    /// made of the record's own type, content and error.
    QList<DecodeItem> shownItems() const;
    friend bool operator==(const DecodeRecord&, const DecodeRecord&) = default;
};

/// At most this many decode records are kept, newest first.
inline constexpr qsizetype decodeRecordCap = 500;

/// The stored form: the fields in the order above, optional ones only when set.
config::OrderedJson toJson(const DecodeRecord& record);

/// The record check: a plain object; id, createdAt texts; source "file" or
/// "directory"; target "all", "qrcode" or "barcode"; filename, path, content
/// texts; type, error absent or texts; items absent or a list of plain objects
/// each with a text content and type, error absent or texts. nullopt when it fails.
std::optional<DecodeRecord> decodeRecordFromJson(const QJsonValue& value);

} // namespace mazhou::records
