#include "batch/BatchRows.h"
#include "batch/sources/TextTable.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

namespace {

struct Read {
    QList<QStringList> rows;
    QString error;
};

Read readTable(const QByteArray& bytes, TextTableKind kind, int columns = kBatchColumns)
{
    Read read;
    const Status status = readTextTableRows(bytes, kind, columns, [&](QStringList&& row) { read.rows.append(row); });
    if (!status)
        read.error = status.error();
    return read;
}

} // namespace

TEST(TextTable, CsvQuotingAsRfc4180)
{
    struct Case {
        const char* bytes;
        QList<QStringList> expected;
    };
    const Case cases[] = {
        /* 0 */ {"a,b\r\nc,d\r\n", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        /* 1 */ {"id,\"x, y\"\n", {{u"id"_s, u"x, y"_s}}},
        /* 2 */ {"id,\"say \"\"hi\"\"\"\n", {{u"id"_s, u"say \"hi\""_s}}},
        /* 3 */ {"id,\"line 1\r\nline 2\"\nnext,2", {{u"id"_s, u"line 1\r\nline 2"_s}, {u"next"_s, u"2"_s}}},
        /* 4 */ {"a,b,c,d\n", {{u"a"_s, u"b"_s}}},                               // further columns read past
        /* 5 */ {"\n,\n  ,\t\nx,y\n\n", {{u"x"_s, u"y"_s}}},                    // blank rows left out
        /* 6 */ {"a,\"b\nc,d\",e\n", {{u"a"_s, u"b\nc,d"_s}}},                  // a quoted break is no row end
        /* 7 */ {"a\rb,c\r", {{u"a"_s}, {u"b"_s, u"c"_s}}},                       // old Mac line ends
        /* 8 */ {"a,b\"c\n", {{u"a"_s, u"b\"c"_s}}},                              // a stray quote is text
        /* 9 */ {"\xEF\xBB\xBFid,\xE5\x86\x85\xE5\xAE\xB9", {{u"id"_s, u"内容"_s}}}, // UTF-8 BOM dropped
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Read read = readTable(QByteArray(cases[i].bytes), TextTableKind::Csv);
        EXPECT_TRUE(read.error.isEmpty()) << "row " << i << ": " << read.error.toStdString();
        EXPECT_EQ(read.rows, cases[i].expected) << "row " << i;
    }
}

TEST(TextTable, GbkCsvFromExcelReadsRight)
{
    // "编号,内容\r\n甲-1,"中文,带逗号"\r\n" as iconv -t GBK writes it (what Excel saves on a Chinese system).
    const unsigned char gbk[] = {0xb1, 0xe0, 0xba, 0xc5, 0x2c, 0xc4, 0xda, 0xc8, 0xdd, 0x0d, 0x0a, 0xbc, 0xd7, 0x2d, 0x31, 0x2c,
                                 0x22, 0xd6, 0xd0, 0xce, 0xc4, 0x2c, 0xb4, 0xf8, 0xb6, 0xba, 0xba, 0xc5, 0x22, 0x0d, 0x0a};
    const Read read = readTable(QByteArray(reinterpret_cast<const char*>(gbk), sizeof gbk), TextTableKind::Csv);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.rows, (QList<QStringList>{{u"编号"_s, u"内容"_s}, {u"甲-1"_s, u"中文,带逗号"_s}}));

    // Excel's "Unicode text" is UTF-16 with its BOM.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = u"编号\t内容\r\n"_s;
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(readTable(utf16, TextTableKind::TabSeparated).rows, (QList<QStringList>{{u"编号"_s, u"内容"_s}}));
}

TEST(TextTable, TabsAndSingleColumnLines)
{
    // A line without a tab is a content; its row number (among rows with text) is its id.
    const Read read = readTable("id-1\thttps://a.example\r\n\r\nplain content\n\"quoted\"\tkept \"as is\"\n",
                                TextTableKind::TabSeparated);
    ASSERT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.rows, (QList<QStringList>{{u"id-1"_s, u"https://a.example"_s},
                                             {u"2"_s, u"plain content"_s},
                                             {u"\"quoted\""_s, u"kept \"as is\""_s}}));
    // Through the batch rules: the row number ids survive a skipped header.
    BatchRowCollector collector(true);
    readTextTableRows(u"header\none\ntwo"_s, TextTableKind::TabSeparated, kBatchColumns,
                      [&](QStringList&& row) { collector.add(row); });
    EXPECT_EQ(collector.take(), (QList<BatchRow>{{2, u"2"_s, u"one"_s}, {3, u"3"_s, u"two"_s}}));
}

TEST(TextTable, DamagedFilesAreErrorsNotPartialImports)
{
    struct Case {
        QByteArray bytes;
        TextTableKind kind;
        QString error;
    };
    const Case cases[] = {
        /* 0 */ {"a,b\nc,\"open\nd,e\n", TextTableKind::Csv, u"文件已损坏，无法读取（第 2 行的引号没有闭合）"_s},
        /* 1 */ {QByteArray("a,b\nPK\x03\x00\x14,x\n", 12), TextTableKind::Csv, u"文件已损坏，无法读取（第 2 行含有二进制数据）"_s},
        /* 2 */ {QByteArray("a\tb\n\x89PNG\r\n\x1a\n", 12), TextTableKind::TabSeparated,
                 u"文件已损坏，无法读取（第 3 行含有二进制数据）"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(readTable(cases[i].bytes, cases[i].kind).error, cases[i].error) << "row " << i;
}

TEST(TextTable, SameLimitsAsAWorkbook)
{
    // One row too many: the sheet's 1,048,576 rows.
    QByteArray rows;
    rows.reserve((kMaxTextTableRows + 1) * 4);
    for (qint64 i = 0; i <= kMaxTextTableRows; ++i)
        rows.append("a,b\n");
    qsizetype count = 0;
    const Status tooMany = readTextTableRows(rows, TextTableKind::Csv, kBatchColumns, [&](QStringList&&) { ++count; });
    EXPECT_EQ(tooMany, std::unexpected(u"工作簿过大，无法读取"_s));
    rows.chop(4);
    count = 0;
    EXPECT_TRUE(readTextTableRows(rows, TextTableKind::Csv, kBatchColumns, [&](QStringList&&) { ++count; }));
    EXPECT_EQ(count, kMaxTextTableRows);

    // More kept text than a workbook may hold; text in later columns does not count.
    const QByteArray longCell(kMaxTextTableChars / 2 + 1, 'x');
    EXPECT_EQ(readTable("id," + longCell + "\nid," + longCell + "\n", TextTableKind::Csv).error, u"工作簿过大，无法读取"_s);
    EXPECT_TRUE(readTable("a,b," + longCell + "\na,b," + longCell + "\n", TextTableKind::Csv).error.isEmpty());
}

TEST(TextTable, KindByExtensionAndWorkbooksByContent)
{
    EXPECT_EQ(textTableKind(u"/d/ROWS.CSV"_s), TextTableKind::Csv);
    EXPECT_EQ(textTableKind(u"rows.tsv"_s), TextTableKind::TabSeparated);
    EXPECT_EQ(textTableKind(u"rows.txt"_s), TextTableKind::TabSeparated);
    EXPECT_EQ(textTableKind(u"rows.xlsx"_s), std::nullopt);

    // A workbook renamed to .csv is still read as a workbook; other bytes under other names are no workbook.
    const QByteArray notAZip("PK\x03\x04garbage", 11);
    const Status asWorkbook = readBatchDataRows(notAZip, u"renamed.csv"_s, 2, [](QStringList&&) {});
    ASSERT_FALSE(asWorkbook);
    EXPECT_TRUE(asWorkbook.error().startsWith(u"工作簿"_s) || asWorkbook.error().startsWith(u"无法读取工作簿"_s))
        << asWorkbook.error().toStdString();
    EXPECT_EQ(readBatchDataRows("a,b\n", u"rows.dat"_s, 2, [](QStringList&&) {}).error(),
              u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s);
}
