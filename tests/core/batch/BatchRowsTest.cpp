/*
 * Turns workbook fixtures into batch rows and compares them with the expected lists, so the
 * numbering, trimming and dropping of rows are pinned down together. rowsOf reads a file into
 * lists of cell texts and passes them to extractBatchRows; the last two checks call that function
 * directly with rows built in place. Skipping the header doesn't renumber the rest, so the
 * template's data starts at 2.
 */
#include "batch/BatchRows.h"
#include "workbook/WorkbookReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mazhou::batch;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

QList<BatchRow> rowsOf(const QString& fixture, bool skipHeader)
{
    const auto sheet = mazhou::workbook::readWorkbookRows(readFileBytes(fixturePath(u"workbook/"_s + fixture)));
    EXPECT_TRUE(sheet.has_value()) << fixture.toStdString();
    return extractBatchRows(sheet.value_or(QList<QStringList>()), skipHeader);
}

} // namespace

TEST(BatchRows, TemplateWithAndWithoutTheHeaderRule)
{
    const QList<BatchRow> all = rowsOf(u"template.xlsx"_s, false);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0], (BatchRow{1, u"编号"_s, u"二维码内容"_s}));
    EXPECT_EQ(all[3], (BatchRow{4, u"sample-003"_s, u"CODE128-123456"_s}));

    const QList<BatchRow> data = rowsOf(u"template.xlsx"_s, true);
    ASSERT_EQ(data.size(), 3);
    EXPECT_EQ(data[0], (BatchRow{2, u"sample-001"_s, u"https://www.example.com/products/001"_s}));
    EXPECT_EQ(data[2].sourceRow, 4);
}

TEST(BatchRows, NumbersCountedRowsTrimsAndDropsUnusableRows)
{
    // gaps.xlsx: header, a-1, a-2, an empty row, a-3, a-4 without content, a-5 with blank content,
    // and a-6 padded with an ideographic space, a tab and a no-break space.
    const QList<BatchRow> rows = rowsOf(u"gaps.xlsx"_s, true);
    // The empty row takes no number, while rows without usable content do: a-3 follows a-2 as 4,
    // a-4 and a-5 use up 5 and 6 before they are dropped, and a-6 gets 7.
    const QList<BatchRow> expected{
        {2, u"a-1"_s, u"first"_s},
        {3, u"a-2"_s, u"second"_s},
        {4, u"a-3"_s, u"after the gap"_s},
        {7, u"a-6"_s, u"sixth"_s},
    };
    EXPECT_EQ(rows, expected);

    EXPECT_TRUE(rowsOf(u"only_column_a.xlsx"_s, false).isEmpty());
    EXPECT_EQ(rowsOf(u"starts_at_column_c.xlsx"_s, false), (QList<BatchRow>{{1, u"c-1"_s, u"content one"_s}, {2, u"c-2"_s, u"content two"_s}}));
    EXPECT_TRUE(rowsOf(u"empty_first_sheet.xlsx"_s, false).isEmpty());
    EXPECT_EQ(rowsOf(u"formats.xlsx"_s, false).first(), (BatchRow{1, u"fixed"_s, u"12.50"_s}));
    EXPECT_TRUE(extractBatchRows({{u"only header"_s, u"x"_s}}, true).isEmpty());
    EXPECT_TRUE(extractBatchRows({}, true).isEmpty());
}
