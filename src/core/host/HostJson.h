#pragma once

#include "host/HostTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

// The host records as JSON, with the field names the interface reads and writes.
// The readers expect values the bridge has already checked.
namespace mazhou::host::json {

QByteArray toBytes(const QJsonValue& value);
QJsonArray fromBytes(const QByteArray& bytes);
QStringList toTextList(const QJsonValue& value);
QList<ImagePayload> toImagePayloads(const QJsonValue& value);
QList<RenamePayload> toRenamePayloads(const QJsonValue& value);

/// `value` as compact JSON text with the fields of every record in their documented order
/// (ImageFileItem: filename, path, bytes; SaveResult: saved, files; RenameResult: path,
/// oldName, newName, newPath, success, error); other keys follow in alphabetical order.
QByteArray toOrderedText(const QJsonValue& value);

QJsonObject fromSaveResult(const SaveResult& result);
QJsonArray fromImageFileItems(const QList<ImageFileItem>& items);
QJsonArray fromRenameResults(const QList<RenameResult>& results);

} // namespace mazhou::host::json
