/*
 * Pins down how generation and decode histories are filled, capped and exported. Rows go in
 * through addGenerationRecord or appendDecodeRun, which put new records at the front of the
 * caller's list and drop the oldest beyond the cap; the sheet functions then turn those lists into
 * rows of text. A fixed run time makes the timestamps, file names and the leading part of the ids
 * predictable. Found and failed rows come from two small helpers.
 */
#include "records/HistoryRecords.h"
#include "records/RecordExport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::records;
using namespace Qt::StringLiterals;
using decode::DecodeTarget;
using decode::RawDecodeResult;

namespace {

const QDateTime runTime = QDateTime::fromMSecsSinceEpoch(1767582245006, Qt::UTC); // 2026-01-05T03:04:05.006Z

// The file name is the last path segment: "/scan/a.png" gives "a.png". An empty error marks the
// row as a success.
RawDecodeResult found(const QString& path, const QString& type, const QString& content)
{
    return {path.section(u'/', -1), path, type, content, std::nullopt};
}

// A failure carries its message and leaves type and content empty.
RawDecodeResult failed(const QString& path, const QString& error)
{
    return {path.section(u'/', -1), path, QString(), QString(), error};
}

} // namespace

// Contents 0 to 120 make 121 records, so exactly one, "content 0", has to go.
TEST(GenerationRecords, NewestFirstCappedAt120)
{
    QList<GenerationRecord> list;
    for (int i = 0; i < 121; ++i)
        addGenerationRecord(list, runTime.addSecs(i), u"content %1"_s.arg(i), u"qrcode"_s, u"QR Code"_s, std::nullopt);
    ASSERT_EQ(list.size(), 120);
    EXPECT_EQ(list.front().content, u"content 120"_s);
    EXPECT_EQ(list.back().content, u"content 1"_s); // the oldest fell off

    // This time is earlier than that of the records already listed, yet the record must land in
    // front: the order follows insertion, not createdAt.
    const GenerationRecord record = addGenerationRecord(list, runTime, u"  \thttps://example.com \n"_s, u"ean13"_s,
                                                        u"EAN-13"_s, u"data:image/png;base64,AA"_s);
    EXPECT_EQ(list.front(), record);
    EXPECT_EQ(record.createdAt, u"2026-01-05T03:04:05.006Z"_s);
    EXPECT_EQ(record.filename, u"single-20260105-030405"_s);
    EXPECT_EQ(record.content, u"https://example.com"_s);
    // The id holds the run time in milliseconds and a suffix of at most six base-36 characters,
    // which may also be empty.
    EXPECT_TRUE(QRegularExpression(u"^gen-1767582245006-[0-9a-z]{0,6}$"_s).match(record.id).hasMatch()) << qPrintable(record.id);
    EXPECT_TRUE(record.isDownloadable());
    // The file name follows UTC whatever the local zone.
    EXPECT_EQ(generationFileName(u"2025-12-31T23:59:59.999Z"_s), u"single-20251231-235959"_s);
}

// Nine rows for four files become four records in order of first appearance. Files are told apart
// by path, or by name where the path is empty, as with d.png.
TEST(DecodeRuns, GroupsByFileAndDropsRepeatedItems)
{
    QList<DecodeRecord> list;
    const QList<RawDecodeResult> rows = {
        found(u"/scan/a.png"_s, u"QRCode"_s, u"first"_s),
        found(u"/scan/b.png"_s, u"EAN-13"_s, u"4006381333931"_s),
        found(u"/scan/a.png"_s, u"QRCode"_s, u"first"_s),     // the same symbol read twice
        found(u"/scan/a.png"_s, u"DataMatrix"_s, u"  "_s),    // blank: an item, but not in the content
        found(u"/scan/a.png"_s, u"Code128"_s, u"second"_s),
        failed(u"/scan/c.png"_s, u"未识别到二维码"_s),
        failed(u"/scan/c.png"_s, u"未识别到二维码"_s),
        {u"d.png"_s, QString(), u"QRCode"_s, u"by name"_s, std::nullopt},
        {u"d.png"_s, QString(), u"QRCode"_s, u"by name 2"_s, std::nullopt},
    };
    // A record already in the list must stay behind the whole new run.
    DecodeRecord old;
    old.id = u"dec-old"_s;
    list.append(old);
    EXPECT_EQ(appendDecodeRun(list, rows, DecodeSource::Directory, DecodeTarget::QrCode, runTime), 4);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.back().id, u"dec-old"_s);

    const DecodeRecord& a = list[0];
    EXPECT_EQ(a.path, u"/scan/a.png"_s);
    EXPECT_EQ(a.filename, u"a.png"_s);
    // Four rows for a.png leave three items: the repeated "first" is dropped, while the blank
    // DataMatrix row stays an item.
    EXPECT_EQ(a.items->size(), 3);
    // The record takes the type of its first item, although DataMatrix and Code128 follow.
    EXPECT_EQ(a.type, std::optional(u"QRCode"_s));
    EXPECT_EQ(a.content, u"first\nsecond"_s);
    EXPECT_EQ(a.error, std::nullopt);
    EXPECT_EQ(a.source, DecodeSource::Directory);
    EXPECT_EQ(a.target, DecodeTarget::QrCode);

    EXPECT_EQ(list[1].path, u"/scan/b.png"_s);
    const DecodeRecord& c = list[2];
    // Two identical failures collapse into one item with no type. The message is kept both on the
    // item and on the record.
    EXPECT_EQ(c.items, std::optional(QList<DecodeItem>({{QString(), std::nullopt, u"未识别到二维码"_s}})));
    EXPECT_EQ(c.content, QString());
    EXPECT_EQ(c.error, std::optional(u"未识别到二维码"_s));
    EXPECT_EQ(c.type, std::nullopt);
    EXPECT_EQ(list[3].filename, u"d.png"_s);
    EXPECT_EQ(list[3].content, u"by name\nby name 2"_s);

    // One timestamp for the run; ids carry its time.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].createdAt, u"2026-01-05T03:04:05.006Z"_s);
        EXPECT_TRUE(list[i].id.startsWith(u"dec-1767582245006-"_s));
    }
    // A run without rows adds nothing and leaves the list as it was.
    EXPECT_EQ(appendDecodeRun(list, {}, DecodeSource::File, DecodeTarget::All, runTime), 0);
    EXPECT_EQ(list.size(), 5);
}

// Two runs of 300 make 600 records, 100 over the cap. The second run takes places 0 to 299 and the
// first run's files 0 to 199 follow, so file 199 is last. Rows keep their order within a run.
TEST(DecodeRuns, CappedAt500OldestFallOff)
{
    QList<DecodeRecord> list;
    QList<RawDecodeResult> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(found(u"/run/%1.png"_s.arg(i), u"QRCode"_s, QString::number(i)));
    appendDecodeRun(list, rows, DecodeSource::File, DecodeTarget::All, runTime);
    appendDecodeRun(list, rows, DecodeSource::Directory, DecodeTarget::Barcode, runTime.addSecs(1));
    ASSERT_EQ(list.size(), 500);
    EXPECT_EQ(list.front().source, DecodeSource::Directory);
    EXPECT_EQ(list.back().path, u"/run/199.png"_s); // the first run's last 100 fell off
}

TEST(RecordExport, SheetsOfBothLists)
{
    qputenv("TZ", "UTC");
    QList<GenerationRecord> generation;
    addGenerationRecord(generation, runTime, u"ok"_s, u"qrcode"_s, u"QR Code"_s, u"data:image/png;base64,AA"_s);
    // A copy that differs in its error alone, so the changed state cells must come from that
    // field.
    GenerationRecord failedRecord = generation.front();
    failedRecord.error = u"渲染失败"_s;
    generation.append(failedRecord);
    const ExportSheet generationSheet = generationRecordSheet(generation);
    EXPECT_EQ(generationSheet.sheetName, u"生成记录"_s);
    ASSERT_EQ(generationSheet.columns.size(), 6);
    EXPECT_EQ(generationSheet.columns[3].header, u"内容"_s);
    EXPECT_EQ(generationSheet.columns[3].width, 64);
    ASSERT_EQ(generationSheet.rows.size(), 2);
    // The comparison starts at the second cell; the first is left out here and in the checks
    // below.
    EXPECT_EQ(generationSheet.rows[0].mid(1), QStringList({u"single-20260105-030405"_s, u"QR Code"_s, u"ok"_s, u"成功"_s, QString()}));
    EXPECT_EQ(generationSheet.rows[1].mid(4), QStringList({u"失败"_s, u"渲染失败"_s}));
    // The state function words success differently from the sheet: 已生成 here, 成功 in the exported
    // row. Failure reads the same in both.
    EXPECT_EQ(generationRecordState(generation[0]), u"已生成"_s);
    EXPECT_EQ(generationRecordState(generation[1]), u"失败"_s);

    QList<DecodeRecord> decoded;
    // Gives two records: a.png with two items and b.png with one failure.
    appendDecodeRun(decoded, {found(u"/a.png"_s, u"QRCode"_s, u"one"_s), found(u"/a.png"_s, u"QRCode"_s, u"two"_s),
                              failed(u"/b.png"_s, u"未识别到二维码"_s)},
                    DecodeSource::Directory, DecodeTarget::Barcode, runTime);
    DecodeRecord withoutItems = decoded[0];
    withoutItems.items.reset(); // an older record: one row of its own fields
    withoutItems.source = DecodeSource::File;
    decoded.append(withoutItems);
    const ExportSheet decodeSheet = decodeRecordSheet(decoded);
    EXPECT_EQ(decodeSheet.sheetName, u"解码记录"_s);
    // One row per item: two for a.png, one for b.png, and one for the record without items.
    ASSERT_EQ(decodeSheet.rows.size(), 4);
    EXPECT_EQ(decodeSheet.rows[0].mid(1), QStringList({u"目录"_s, u"a.png"_s, u"条码"_s, u"QRCode"_s, u"one"_s, u"成功"_s}));
    EXPECT_EQ(decodeSheet.rows[1][5], u"two"_s);
    // For a failure the type and content cells are empty, and the last cell holds the message
    // where a success has 成功.
    EXPECT_EQ(decodeSheet.rows[2].mid(4), QStringList({QString(), QString(), u"未识别到二维码"_s}));
    // Without items the record's joined content stays in a single cell, line break included.
    EXPECT_EQ(decodeSheet.rows[3].mid(1), QStringList({u"文件"_s, u"a.png"_s, u"条码"_s, u"QRCode"_s, u"one\ntwo"_s, u"成功"_s}));
}
