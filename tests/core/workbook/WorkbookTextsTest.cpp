// What a workbook's cells read as: codes in General cells, Excel's escapes in texts, NULs in old
// workbooks, broken references to shared strings, document type declarations, wide sheets.
#include "support/TestSupport.h"
#include "WorkbookParts.h"

#include "workbook/WorkbookReader.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace mazhou::workbook;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

const QByteArray sharedStringsHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";

/// A workbook whose first sheet has these rows (XML inside <sheetData>) and, when given, these
/// shared strings (XML inside <sst>).
QByteArray sheetWorkbook(const QByteArray& rows, const QByteArray& sharedStrings = {})
{
    std::vector<std::pair<const char*, GeneratedPart>> parts{{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + rows + sheetTail)}};
    if (!sharedStrings.isNull())
        parts.push_back({"xl/sharedStrings.xml", xmlPart(sharedStringsHead + sharedStrings + "</sst>")});
    return workbookWithParts(parts);
}

} // namespace

TEST(WorkbookTexts, CodesInGeneralCellsGiveTheirDigitsOtherFormatsTheirDisplay)
{
    // The same rows from four writers: openpyxl, LibreOffice (.xls and .xlsx) and xlwt.
    const Rows expected{
        {u"ean13"_s, u"6901234567890"_s},
        {u"fifteen digits"_s, u"123456789012345"_s},
        {u"sixteen digits"_s, u"1.23457E+15"_s}, // beyond 15 digits a double has no exact integer
        {u"negative"_s, u"-6901234567890"_s},
        {u"decimal"_s, u"1234567.5"_s},
        {u"long decimal"_s, u"1.23457E+11"_s}, // not an integer: the General display
        {u"two decimals"_s, u"6901234567890.00"_s},
        {u"leading zeros"_s, u"001234"_s},
        {u"percent"_s, u"100%"_s},
        {u"text"_s, u"6901234567890"_s},
    };
    for (const QString& name : {u"codes.xlsx"_s, u"codes.xls"_s, u"codes_xlwt.xls"_s, u"codes_libreoffice.xlsx"_s}) {
        const auto rows = readWorkbookRows(readFileBytes(fixturePath(u"workbook/"_s + name)));
        ASSERT_TRUE(rows.has_value()) << name.toStdString() << ": " << rows.error().toStdString();
        EXPECT_EQ(rows->mid(0, expected.size()), expected) << name.toStdString();
    }
}

TEST(WorkbookTexts, ANulInAnOldWorkbooksTextKeepsTheRestOfIt)
{
    const auto rows = readWorkbookRows(readFileBytes(fixturePath(u"workbook/codes_xlwt.xls"_s)));
    ASSERT_TRUE(rows.has_value()) << rows.error().toStdString();
    EXPECT_EQ(rows->value(10), (QStringList{u"nul"_s, u"前"_s + QChar(u'\0') + u"后"_s}));
}

TEST(WorkbookTexts, ExcelEscapesInSharedAndInlineStringsAreUnescaped)
{
    const QByteArray strings = "<si><t>tab_x0009_B</t></si>"
                               "<si><t>_x005F_x0009_</t></si>"                           // the escaped underscore
                               "<si><r><t>a_x4E2D_</t></r><r><t>b_x00e9_</t></r></si>"   // runs, lower-case hex
                               "<si><t>_x12_ _xZZZZ_ x0041_ _x0041</t></si>";            // not escapes
    const QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                            R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                            R"(<row r="3"><c r="A3" t="inlineStr"><is><t>in_x000A_line</t></is></c>)"
                            R"(<c r="B3" t="inlineStr"><is><t>_x005f_x005F_</t></is></c></row>)";
    const auto read = readWorkbookRows(sheetWorkbook(rows, strings));
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    const Rows expected{{u"tab\tB"_s, u"_x0009_"_s},
                        {u"a中bé"_s, u"_x12_ _xZZZZ_ x0041_ _x0041"_s},
                        {u"in\nline"_s, u"_x005F_"_s}};
    EXPECT_EQ(*read, expected);
}

TEST(WorkbookTexts, DamageAndUnsafeDeclarationsAreToldForWhatTheyAre)
{
    const QString damagedIndex = u"工作簿已损坏，无法读取（共享字符串 %1 不存在）"_s;
    const QString unsafe = u"工作簿含有文档类型声明（DOCTYPE），可能借此读取其他文件或耗尽内存，出于安全考虑已拒绝读取"_s;
    struct Case {
        QByteArray workbook;
        QString message;
    };
    const std::vector<Case> cases{
        // 0 An index past the table's end, 1 a negative one, 2 one that is no number.
        /*0*/ {sheetWorkbook(R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)", "<si><t>only</t></si>"), damagedIndex.arg(1)},
        /*1*/ {sheetWorkbook(R"(<row><c t="s"><v>-1</v></c></row>)", "<si><t>only</t></si>"), damagedIndex.arg(-1)},
        /*2*/ {sheetWorkbook(R"(<row><c t="s"><v>x</v></c></row>)", "<si><t>only</t></si>"), damagedIndex.arg(u"x"_s)},
        // 3 A small sheet, 4 small shared strings, each with a document type declaration.
        /*3*/ {workbookWithParts({{"xl/worksheets/sheet1.xml",
                                  xmlPart("<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ENTITY x \"y\">]>\n"
                                          + sheetHead.mid(sheetHead.indexOf("<worksheet")) + sheetTail)}}),
               unsafe},
        /*4*/ {workbookWithParts({{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + sheetTail)},
                                  {"xl/sharedStrings.xml", xmlPart("<!DOCTYPE sst>" + sharedStringsHead.mid(sharedStringsHead.indexOf("<sst")) + "</sst>")}}),
               unsafe},
        // 5 A sheet whose tags do not close is damaged, not unsafe or large.
        /*5*/ {workbookWithParts({{"xl/worksheets/sheet1.xml", xmlPart(sheetHead + "<row><c><v>1</v></row>" + sheetTail)}}),
               u"工作簿已损坏，无法读取（xl/worksheets/sheet1.xml）"_s},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const auto read = readWorkbookRows(cases[row].workbook, 2);
        ASSERT_FALSE(read.has_value()) << "row " << row;
        EXPECT_EQ(read.error(), cases[row].message) << "row " << row;
    }
    // An empty shared-string cell is just empty.
    const auto empty = readWorkbookRows(sheetWorkbook(R"(<row><c t="s"/><c t="inlineStr"><is><t>b</t></is></c></row>)"), 2);
    ASSERT_TRUE(empty.has_value()) << empty.error().toStdString();
    EXPECT_EQ(*empty, (Rows{{u"b"_s}}));
}

TEST(WorkbookTexts, AWideSheetKeepsItsFirstTextsWhateverTheCellsBeyond)
{
    // Each row: empty cells first, then texts; cells right of two texts are skipped unread, yet a
    // row whose only text is far right still counts, and XML details read as the reader reads them.
    const QByteArray rows =
        R"(<row r="1"><c r="A1"/><c r="B1" t="s"><v>0</v></c><c r="C1"><v>3</v></c><c r="D1"><v>4</v></c><c r="E1" t="s"><v>99</v></c></row>)"
        R"(<row r="2"><c r="C2" t="inlineStr"><is><t>far</t></is></c></row>)"
        R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><![CDATA[skip]]><v>2</v></c><c r="C3"><v><![CDATA[</c>]]></v></c><c r="D3"><v>&amp;</v></c></row>)"
        R"(<row r="4"><x:c xmlns:x="urn:x" r="A4" t="inlineStr"><x:is><x:t>a&lt;&#x4E2D;&#20013;</x:t></x:is></x:c><c r="B4" t="str"><v>l1&#13;&#10;l2&#xD;l3</v></c></row>)"
        "<!-- a comment --><?instruction?>";
    const auto read = readWorkbookRows(sheetWorkbook(rows, "<si><t>s0</t></si>"), 2);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    const Rows expected{{u""_s, u"s0"_s},
                        {u""_s, u""_s},
                        {u"1"_s, u"2"_s},
                        {u"a<中中"_s, u"l1\r\nl2\rl3"_s}};
    EXPECT_EQ(*read, expected);
}
