#pragma once

#include "config/OrderedJson.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace mazhou::records {

/// One image kept from the single generator ("保存到记录").
struct GenerationRecord {
    QString id;             // newRecordId("gen")
    QString createdAt;      // ISO 8601 UTC with milliseconds and Z
    QString filename;       // "single-YYYYMMDD-HHMMSS" (UTC), no extension
    QString content;        // the encoded content, trimmed
    QString symbologyId;    // catalog id
    QString symbologyLabel; // catalog label at the time of saving
    std::optional<QString> dataUrl;   // the rendered PNG as a data URL
    std::optional<QString> savedPath; // shown when a stored record has it
    std::optional<QString> error;     // shown when a stored record has it

    /// Has an image and no error: it can be viewed, ticked and downloaded.
    bool isDownloadable() const { return dataUrl.has_value() && !error.has_value(); }
    friend bool operator==(const GenerationRecord&, const GenerationRecord&) = default;
};

/// At most this many generation records are kept, newest first.
inline constexpr qsizetype generationRecordCap = 120;

/// The stored form: the fields in the order above, optional ones only when set.
config::OrderedJson toJson(const GenerationRecord& record);

/// The record check: a plain object whose id, createdAt, filename, content,
/// symbologyId and symbologyLabel are texts and whose dataUrl, savedPath and
/// error are each absent or a text (null is refused). nullopt when it fails.
std::optional<GenerationRecord> generationRecordFromJson(const QJsonValue& value);

/// "single-" + `createdAt` without "-" and ":", cut at the first ".", "T" → "-".
QString generationFileName(const QString& createdAt);

} // namespace mazhou::records
