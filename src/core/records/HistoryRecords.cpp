/*
 * Adds new generation and decode records to the front of the caller's lists and trims the lists to
 * their caps. A decoding run arrives as flat rows; groupByFile gathers them per image file, and
 * appendDecodeRun makes one record of each group, summing it up from the group's items. The lists
 * are changed in place and are expected newest first, since trimming cuts from the end.
 */
#include "records/HistoryRecords.h"

#include "common/RecordId.h"
#include "common/WhiteSpace.h"
#include "config/ConfigFile.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace mazhou::records {

QString nothingRecognisedText()
{
    return u"未识别到内容"_s;
}

GenerationRecord addGenerationRecord(QList<GenerationRecord>& records, const QDateTime& now, const QString& content,
                                     const QString& symbologyId, const QString& symbologyLabel,
                                     const std::optional<QString>& dataUrl)
{
    // One text serves both the createdAt field and the file name, so the two cannot disagree.
    const QString createdAt = config::isoUtcTimestamp(now);
    GenerationRecord record{
        newRecordId(u"gen"_s, now.toMSecsSinceEpoch()),
        createdAt,
        generationFileName(createdAt),
        trimWhiteSpace(content),
        symbologyId,
        symbologyLabel,
        dataUrl,
        std::nullopt,
        std::nullopt,
    };
    records.prepend(record);
    if (records.size() > generationRecordCap)
        records.resize(generationRecordCap);
    return record;
}

namespace {

/// The rows of one image file, in run order.
struct FileGroup {
    QString filename;
    QString path;
    QList<DecodeItem> items;
};

QList<FileGroup> groupByFile(const QList<decode::RawDecodeResult>& rows)
{
    // The list keeps the order of first appearance, which the hash does not; the hash only finds a
    // group's index.
    QList<FileGroup> groups;
    QHash<QString, qsizetype> indexByKey;
    for (const decode::RawDecodeResult& row : rows) {
        // Paths and bare file names never collide: the key says which it is.
        const QString key = row.path.isEmpty() ? u"name:"_s + row.filename : u"path:"_s + row.path;
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            // The size before the append is the index the new group is about to get.
            found = indexByKey.insert(key, groups.size());
            groups.append(FileGroup{row.filename, row.path, {}});
        }
        FileGroup& group = groups[*found];
        const DecodeItem item{row.content, row.type.isEmpty() ? std::nullopt : std::optional<QString>(row.type), row.error};
        // Rows of one file with equal content, type and error collapse into one item; a difference
        // in any of the three keeps both.
        if (!group.items.contains(item))
            group.items.append(item);
    }
    return groups;
}

// Leaves out failed and blank items, so a file whose items all failed gets an empty text.
QString joinedContent(const QList<DecodeItem>& items)
{
    QStringList contents;
    for (const DecodeItem& item : items) {
        if (!item.error && !isBlank(item.content))
            contents.append(item.content);
    }
    return contents.join(u'\n');
}

} // namespace

qsizetype appendDecodeRun(QList<DecodeRecord>& records, const QList<decode::RawDecodeResult>& rows,
                          DecodeSource source, decode::DecodeTarget target, const QDateTime& now)
{
    const QString createdAt = config::isoUtcTimestamp(now);
    QList<DecodeRecord> added;
    for (FileGroup& group : groupByFile(rows)) {
        if (group.items.isEmpty())
            group.items.append(DecodeItem{QString(), std::nullopt, nothingRecognisedText()});
        const DecodeItem& first = group.items.front();
        added.append(DecodeRecord{
            newRecordId(u"dec"_s, now.toMSecsSinceEpoch()),
            createdAt,
            source,
            target,
            group.filename,
            group.path,
            first.type,
            joinedContent(group.items),
            first.error,
            group.items,
        });
    }
    // The whole run goes in front as one block, its files still in run order, so the cap drops the
    // oldest records first.
    records = added + records;
    if (records.size() > decodeRecordCap)
        records.resize(decodeRecordCap);
    // Counts the records built from this run before the cap: a run of 600 files returns 600 while
    // 500 records stay in the list.
    return added.size();
}

} // namespace mazhou::records
