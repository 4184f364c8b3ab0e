// Workbooks made to exhaust memory: a zip bomb, sheets with far cells in every row, shared
// strings repeated beyond reason. Each must end in rows or "工作簿过大，无法读取" while holding
// little: only the first columns of each row are kept, and every part has its limit.
#include "support/TestSupport.h"

#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>

using namespace mazhou;
using namespace mazhou::test;
using namespace mazhou::workbook;
using namespace Qt::StringLiterals;

namespace {

/// An entry's content given as a head, `fillerBytes` copies of one byte, and a tail, produced as
/// the archive is written (so a part of a gigabyte never sits in memory).
struct GeneratedPart {
    QByteArray head;
    qint64 fillerBytes = 0;
    char filler = ' ';
    QByteArray tail;
    qint64 position = 0;
    zip_error_t error{};

    qint64 size() const { return head.size() + fillerBytes + tail.size(); }
    char at(qint64 i) const
    {
        if (i < head.size())
            return head[i];
        if (i < head.size() + fillerBytes)
            return filler;
        return tail[i - head.size() - fillerBytes];
    }
};

zip_int64_t generatePart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<GeneratedPart*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        part->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        const qint64 n = std::min<qint64>(qint64(length), part->size() - part->position);
        const qint64 headEnd = part->head.size(), fillerEnd = headEnd + part->fillerBytes;
        for (qint64 i = 0; i < n;) {
            const qint64 at = part->position + i;
            if (at >= headEnd && at < fillerEnd) {
                const qint64 run = std::min(n - i, fillerEnd - at);
                std::memset(out + i, part->filler, size_t(run));
                i += run;
            } else {
                out[i++] = part->at(at);
            }
        }
        part->position += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(part->size());
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&part->error, data, length);
    case ZIP_SOURCE_FREE:
        delete part;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

/// Our own writer's workbook with some of its parts replaced (or added).
QByteArray workbookWithParts(const std::vector<std::pair<const char*, GeneratedPart>>& parts)
{
    WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {{u"a"_s, u"b"_s}}};
    QByteArray bytes = writeWorkbook(sheet).value();

    zip_error_t error;
    zip_error_init(&error);
    // The buffer source takes ownership of a malloc'ed copy, as libzip's in-memory example does.
    void* copy = std::malloc(size_t(bytes.size()));
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t* buffer = zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &error);
    zip_t* archive = zip_open_from_source(buffer, 0, &error);
    EXPECT_NE(archive, nullptr);
    zip_source_keep(buffer);
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_function_create(generatePart, new GeneratedPart(content), &error);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0) << name;
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1); // fast: the content is uniform
    }
    EXPECT_EQ(zip_close(archive), 0);

    QByteArray written;
    zip_stat_t stat;
    zip_source_open(buffer);
    zip_source_stat(buffer, &stat);
    written.resize(qsizetype(stat.size));
    EXPECT_EQ(zip_source_read(buffer, written.data(), stat.size), zip_int64_t(stat.size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return written;
}

GeneratedPart xmlPart(const QByteArray& xml)
{
    return GeneratedPart{xml, 0, ' ', {}};
}

const QByteArray sheetHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray sheetTail = "</sheetData></worksheet>";

} // namespace

TEST(HostileWorkbooks, FarCellsCostOnlyTheColumnsAsked)
{
    // 1 Every row has A, B and a cell in the last column, XFD; the last row is the sheet's last.
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>id" + QByteArray::number(r)
              + "</t></is></c><c r=\"B" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r) + "</v></c><c r=\"XFD" + QByteArray::number(r)
              + "\"><v>1</v></c></row>";
    rows += R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)";
    const QByteArray bytes = workbookWithParts({{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + rows + sheetTail)}});

    const auto firstTwo = readWorkbookRows(bytes, 2);
    ASSERT_TRUE(firstTwo.has_value()) << firstTwo.error().toStdString();
    ASSERT_EQ(firstTwo->size(), 20001);
    EXPECT_EQ(firstTwo->at(0), (QStringList{u"id1"_s, u"1"_s}));
    EXPECT_EQ(firstTwo->at(19999), (QStringList{u"id20000"_s, u"20000"_s}));
    EXPECT_EQ(firstTwo->at(20000), (QStringList{u""_s, u""_s})); // a row with text, none of it in A or B

    // 2 A cell only beyond the limits of a sheet is damage, not a reason to allocate.
    for (const QByteArray& reference : {QByteArray("XFE1"), QByteArray("A1048577")}) {
        const QByteArray beyond = workbookWithParts(
            {{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + "<row><c r=\"" + reference + "\"><v>1</v></c></row>" + sheetTail)}});
        EXPECT_EQ(readWorkbookRows(beyond, 2).error(), u"工作簿已损坏，无法读取（xl/worksheets/sheet1.xml）"_s) << reference.data();
    }
}

TEST(HostileWorkbooks, PartsBeyondTheirLimitsAreRefused)
{
    const QString tooLarge = u"工作簿过大，无法读取"_s;
    struct Case {
        const char* part;
        GeneratedPart content;
    };
    const Case cases[] = {
        // 0 A zip bomb: a sheet that unpacks to 300 MiB of white space.
        {"xl/worksheets/sheet1.xml", GeneratedPart{sheetHead, qint64(300) << 20, ' ', sheetTail}},
        // 1 Shared strings of 65 MiB.
        {"xl/sharedStrings.xml", GeneratedPart{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", qint64(65) << 20, 'x', "</t></si></sst>"}},
        // 2 Styles of 17 MiB.
        {"xl/styles.xml", GeneratedPart{"<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">", qint64(17) << 20, ' ', "</styleSheet>"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray bytes = workbookWithParts({{cases[i].part, cases[i].content}});
        EXPECT_LT(bytes.size(), 2 << 20) << "row " << i; // it packs small: that is the danger
        const auto rows = readWorkbookRows(bytes, 2);
        ASSERT_FALSE(rows.has_value()) << "row " << i;
        EXPECT_EQ(rows.error(), tooLarge) << "row " << i;
    }

    // 3 One long shared string in both columns of many rows: the kept texts have their own limit.
    QByteArray rows;
    for (int r = 1; r <= 1100; ++r)
        rows += "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>";
    const QByteArray repeated = workbookWithParts(
        {{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + rows + sheetTail)},
         {"xl/sharedStrings.xml",
          GeneratedPart{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", 32000, 'y', "</t></si></sst>"}}});
    EXPECT_EQ(readWorkbookRows(repeated, 2).error(), tooLarge);
}

TEST(HostileWorkbooks, KeepingTwoColumnsGivesTheFullRowsCut)
{
    for (const QString& name : {u"formats.xlsx"_s, u"formats.xls"_s, u"gaps.xlsx"_s, u"mixed.xls"_s, u"mixed.xlsx"_s,
                                u"starts_at_column_c.xlsx"_s, u"handmade.xlsx"_s, u"formats_libreoffice.xlsx"_s}) {
        const QByteArray bytes = readFileBytes(fixturePath(u"workbook/"_s + name));
        const auto all = readWorkbookRows(bytes);
        const auto two = readWorkbookRows(bytes, 2);
        ASSERT_TRUE(all.has_value() && two.has_value()) << name.toStdString();
        ASSERT_EQ(all->size(), two->size()) << name.toStdString();
        for (qsizetype r = 0; r < all->size(); ++r)
            EXPECT_EQ(all->at(r).mid(0, 2), two->at(r)) << name.toStdString() << " row " << r;
    }
}
