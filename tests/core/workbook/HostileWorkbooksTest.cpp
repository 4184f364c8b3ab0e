// Workbooks made to exhaust memory: a zip bomb, sheets with far cells in every row, shared
// strings repeated beyond reason. Each must end in rows or "工作簿过大，无法读取" while holding
// little: only the first columns of each row are kept, and every part has its limit.
#include "support/TestSupport.h"
#include "WorkbookParts.h"

#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>


using namespace mazhou;
using namespace mazhou::test;
using namespace mazhou::workbook;
using namespace Qt::StringLiterals;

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
