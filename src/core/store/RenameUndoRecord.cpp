/*
 * Stores the renames of a run as one JSON entry and reads them back. Each path goes through
 * pathField on the way out and pathFrom on the way in, and these two must stay exact inverses.
 * Parsing skips bad pairs silently, while store errors are passed on to the caller.
 */
#include "store/RenameUndoRecord.h"

#include "host/FsPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mazhou::store {

namespace {

QString pathField(const QString& path)
{
    // JSON strings hold Unicode, not raw bytes; base64 is plain ASCII, so Latin-1 loses nothing.
    // The bytes "a/t" become "YS90".
    return QString::fromLatin1(host::encodeFsText(path).toBase64());
}

QString pathFrom(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    // Strict decoding matters: by default Qt skips invalid characters and could return a different
    // path.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? host::decodeFsBytes(*decoded) : QString();
}

} // namespace

QByteArray renamePairsToJsonText(const QList<RenamePair>& pairs)
{
    QJsonArray list;
    for (const RenamePair& pair : pairs)
        list.append(QJsonObject{{u"old"_s, pathField(pair.oldPath)}, {u"new"_s, pathField(pair.newPath)}});
    return QJsonDocument(QJsonObject{{u"pairs"_s, list}}).toJson(QJsonDocument::Compact);
}

QList<RenamePair> renamePairsFromJsonText(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    QList<RenamePair> pairs;
    // Needs no error branches: text that fails to parse gives an empty object, and a missing or
    // wrongly typed "pairs" gives an empty array.
    for (const QJsonValue& entry : document.object().value(u"pairs"_s).toArray()) {
        // An entry that is not an object yields undefined values, so both paths come out empty and
        // the pair is dropped below.
        RenamePair pair{pathFrom(entry[u"old"_s]), pathFrom(entry[u"new"_s])};
        if (!pair.oldPath.isEmpty() && !pair.newPath.isEmpty())
            pairs.append(std::move(pair));
    }
    return pairs;
}

Status saveRenameUndo(KeyValueStore& store, const QList<RenamePair>& pairs)
{
    if (pairs.isEmpty())
        return store.remove(renameUndoStoreKey);
    return store.writeUtf8(renameUndoStoreKey, renamePairsToJsonText(pairs));
}

Result<QList<RenamePair>> loadRenameUndo(const KeyValueStore& store)
{
    const Result<std::optional<QByteArray>> text = store.readUtf8(renameUndoStoreKey);
    if (!text)
        return fail(text.error());
    return *text ? renamePairsFromJsonText(**text) : QList<RenamePair>();
}

} // namespace mazhou::store
