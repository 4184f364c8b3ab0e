#include "workbook/ProgramWorkbooks.h"
#include "workbook/WorkbookReader.h"
#include "workbook/XlsIsolation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mazhou::workbook;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

Rows readFixture(const QString& name)
{
    const QByteArray bytes = readFileBytes(fixturePath(u"workbook/"_s + name));
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    const auto rows = readWorkbookRows(bytes);
    EXPECT_TRUE(rows.has_value()) << name.toStdString() << ": " << (rows ? "" : rows.error().toStdString());
    return rows.value_or(Rows());
}

std::string show(const Rows& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += u'[' + row.join(u" | "_s) + u"]\n"_s;
    return text.toStdString();
}

} // namespace

TEST(WorkbookReader, ReadsTheFirstSheetAsDisplayTexts)
{
    struct Case {
        QString fixture;
        Rows expected;
    };
    const std::vector<Case> cases{
        /*0*/ {u"template.xlsx"_s, {{u"编号"_s, u"二维码内容"_s}, {u"sample-001"_s, u"https://www.example.com/products/001"_s},
                                    {u"sample-002"_s, u"文本内容示例"_s}, {u"sample-003"_s, u"CODE128-123456"_s}}},
        // The empty row 4 is skipped; a missing B cell gives a shorter row; texts are kept as read.
        /*1*/ {u"gaps.xlsx"_s, {{u"编号"_s, u"内容"_s}, {u"a-1"_s, u"first"_s}, {u"a-2"_s, u"second"_s},
                                {u"a-3"_s, u"after the gap"_s}, {u"a-4"_s}, {u"a-5"_s, u"   "_s},
                                {u"\u3000 a-6\t"_s, u" sixth\u00a0"_s}}},
        /*2*/ {u"only_column_a.xlsx"_s, {{u"编号"_s}, {u"x-1"_s}, {u"x-2"_s}}},
        // Columns count from the first column of the used range.
        /*3*/ {u"starts_at_column_c.xlsx"_s, {{u"c-1"_s, u"content one"_s}, {u"c-2"_s, u"content two"_s}}},
        // The second sheet is never read, even when the first is empty.
        /*4*/ {u"empty_first_sheet.xlsx"_s, {}},
        /*5*/ {u"no_sheets.xlsx"_s, {}},
        /*6*/ {u"formats.xlsx"_s, {{u"fixed"_s, u"12.50"_s}, {u"general"_s, u"1234567890123"_s},
                                   {u"thousands"_s, u"1,234,567.89"_s}, {u"percent"_s, u"12.50%"_s},
                                   {u"scientific"_s, u"1.23E+04"_s}, {u"date"_s, u"2024-03-05"_s},
                                   {u"datetime"_s, u"2024/3/5 14:30:01"_s}, {u"chinese date"_s, u"2024年3月5日"_s},
                                   {u"text format"_s, u"00123"_s}, {u"boolean"_s, u"TRUE"_s}, {u"integer"_s, u"42"_s}}},
        /*7*/ {u"date1904.xlsx"_s, {{u"date1904"_s, u"2024-03-05"_s}}},
        // A hidden first sheet in another folder; inline rich text without its phonetic guide,
        // a cached formula text, an error value, cells and a row without references.
        /*8*/ {u"handmade.xlsx"_s, {{u"rich text"_s, u"formula text"_s, u"#N/A"_s}, {u"FALSE"_s, u"3.5"_s}}},
        /*9*/ {u"mixed.xlsx"_s, {{u"编号"_s, u"内容"_s, u"数量"_s, u"日期"_s}, {u"m-1"_s, u"文本"_s, u"42"_s, u"2024-03-05"_s},
                                 {u"m-2"_s, u"12.5"_s, u"7"_s, u"1999-12-31"_s}}},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const Rows rows = readFixture(cases[row].fixture);
        EXPECT_EQ(rows, cases[row].expected) << "row " << row << " (" << cases[row].fixture.toStdString() << ") read:\n" << show(rows);
    }
}

TEST(WorkbookReader, OldFormatGivesTheSameRowsAsTheNewOne)
{
    // Each .xls is LibreOffice's copy of the .xlsx of the same name: number formats and the
    // 1904 date system included.
    for (const QString& name : {u"mixed"_s, u"formats"_s, u"date1904"_s}) {
        const Rows fromXls = readFixture(name + u".xls"_s);
        EXPECT_EQ(fromXls, readFixture(name + u".xlsx"_s)) << name.toStdString() << " read:\n" << show(fromXls);
    }
    // And LibreOffice's own .xlsx of formats.xls (its styles and number format ids).
    EXPECT_EQ(readFixture(u"formats_libreoffice.xlsx"_s), readFixture(u"formats.xlsx"_s));
}

TEST(WorkbookReader, OurTemplateReadsBack)
{
    const auto bytes = batchTemplateWorkbook();
    ASSERT_TRUE(bytes.has_value()) << bytes.error().toStdString();
    const auto rows = readWorkbookRows(*bytes);
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    EXPECT_EQ(*rows, readFixture(u"template.xlsx"_s));
}

TEST(WorkbookReader, RefusesWhatIsNoReadableWorkbook)
{
    const QByteArray template_ = readFileBytes(fixturePath(u"workbook/template.xlsx"_s));
    const QByteArray xls = readFileBytes(fixturePath(u"workbook/mixed.xls"_s));
    QByteArray encrypted("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    encrypted += QByteArray(504, '\0');
    encrypted += QByteArray(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
    encrypted += QByteArray(1024, '\0');

    struct Case {
        QByteArray bytes;
        QString message;
    };
    const std::vector<Case> cases{
        /*0*/ {QByteArray(), u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s},
        /*1*/ {"name,content\nx,y\n", u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s},
        /*2*/ {template_.left(template_.size() / 2), u"工作簿已损坏，无法读取（压缩包）"_s},
        /*3*/ {readFileBytes(fixturePath(u"workbook/plain_archive.zip"_s)), u"工作簿已损坏，无法读取（缺少 xl/workbook.xml）"_s},
        /*4*/ {xls.left(700), u"工作簿已损坏，无法读取（.xls）"_s},
        /*5*/ {encrypted, u"工作簿受密码保护，无法读取"_s},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const auto rows = readWorkbookRows(cases[row].bytes);
        ASSERT_FALSE(rows.has_value()) << "row " << row;
        EXPECT_EQ(rows.error(), cases[row].message) << "row " << row;
    }

    // A flipped byte inside a compressed part fails its checksum rather than giving other text.
    QByteArray corrupted = template_;
    const qsizetype sheetData = corrupted.indexOf("xl/worksheets/sheet1.xml") + 40;
    corrupted[sheetData] = char(corrupted[sheetData] ^ 0x5A);
    const auto rows = readWorkbookRows(corrupted);
    EXPECT_FALSE(rows.has_value());
}

TEST(WorkbookReader, DamagedBytesNeverCrashTheReaders)
{
    // Seeded byte flips through both containers: each read ends with rows or a message.
    for (const QString& name : {u"formats.xls"_s, u"formats.xlsx"_s, u"handmade.xlsx"_s}) {
        const QByteArray original = readFileBytes(fixturePath(u"workbook/"_s + name));
        quint32 state = 12345;
        auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
        for (int round = 0; round < 150; ++round) {
            QByteArray damaged = original;
            for (int flip = 0; flip < 1 + round % 4; ++flip) {
                const qsizetype at = qsizetype(next() % quint32(damaged.size()));
                damaged[at] = char(next() & 0xFF);
            }
            const auto rows = readWorkbookRows(damaged);
            if (!rows) {
                EXPECT_FALSE(rows.error().isEmpty());
            }
        }
    }
}

TEST(WorkbookReader, AnXlsParserThatCrashesCostsOnlyThatFile)
{
    // The helper reads the .xls: when it dies (here by the test marker), the file is damaged and
    // this process goes on; the next file reads as before.
    const QByteArray xls = readFileBytes(fixturePath(u"workbook/mixed.xls"_s));
    const auto crashed = readWorkbookRows(xls + "MAZHOU-TEST-ABORT-XLS");
    ASSERT_FALSE(crashed.has_value());
    EXPECT_EQ(crashed.error(), u"工作簿已损坏，无法读取（.xls）"_s);

    const auto isolated = readWorkbookRows(xls, 2);
    setXlsReadingIsolated(false);
    const auto inProcess = readWorkbookRows(xls, 2);
    setXlsReadingIsolated(true);
    ASSERT_TRUE(isolated.has_value() && inProcess.has_value());
    EXPECT_FALSE(isolated->isEmpty());
    EXPECT_EQ(*isolated, *inProcess);
}
