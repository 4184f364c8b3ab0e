// Every workbook we write must open in another spreadsheet program with the right sheet,
// headers, cell kinds and column widths: LibreOffice converts them all in one run.
#include "workbook/ProgramWorkbooks.h"
#include "workbook/RecordWorkbooks.h"
#include "workbook/WorkbookReader.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace mazhou;
using namespace mazhou::workbook;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

/// One sheet as LibreOffice sees it: name, column widths in inches, and each cell as
/// "kind:text" (kind "string", "float" or "" for an empty cell).
struct OpenedSheet {
    // Taken from the first table only; later sheets are not read.
    QString name;
    // One entry per column, with repeated columns spelled out. A column whose style gives no known
    // width counts as 0.
    QList<double> widths;
    QList<QStringList> rows;
};

// Turns an OpenDocument length into inches by cutting off the two-letter unit: "2.54cm" becomes
// 2.54 / 2.54 = 1. An empty text or another unit gives 0, which the width check then reports as a
// mismatch.
double inches(const QString& length)
{
    if (length.endsWith(u"in"_s)) return length.chopped(2).toDouble();
    if (length.endsWith(u"cm"_s)) return length.chopped(2).toDouble() / 2.54;
    if (length.endsWith(u"mm"_s)) return length.chopped(2).toDouble() / 25.4;
    return 0;
}

/// Reads the first table of a flat OpenDocument spreadsheet (.fods).
OpenedSheet readFlatOds(const QByteArray& xml)
{
    OpenedSheet sheet;
    // Column styles stand before the tables in a flat file, so this map is already filled when the
    // table's columns look up their widths by style name.
    QHash<QString, double> columnStyles;
    // The width sits in a child element that carries no name, so the name of the enclosing style
    // is remembered until that child turns up.
    QString currentStyle;
    QXmlStreamReader reader(xml);
    bool inTable = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Names are compared without their prefix. Stopping at the end of the first table keeps
        // the rows and columns of later sheets out of the result.
        if (reader.isEndElement() && reader.name() == u"table"_s && inTable)
            break;
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == u"style"_s) {
            currentStyle = attributes.value(u"style:name"_s).toString();
        } else if (reader.name() == u"table-column-properties"_s) {
            columnStyles.insert(currentStyle, inches(attributes.value(u"style:column-width"_s).toString()));
        } else if (reader.name() == u"table"_s) {
            inTable = true;
            sheet.name = attributes.value(u"table:name"_s).toString();
        } else if (reader.name() == u"table-column"_s && inTable) {
            // A missing repeat count reads as 0, which the loop below raises to 1. The cap of 8
            // keeps padding columns, which can be repeated across the rest of the sheet, from
            // filling the list; the widest expected sheet has seven columns, so nothing wanted is
            // lost.
            const int repeat = std::min(attributes.value(u"table:number-columns-repeated"_s).toInt(), 8);
            for (int i = 0; i < std::max(repeat, 1); ++i)
                sheet.widths.append(columnStyles.value(attributes.value(u"table:style-name"_s).toString()));
        } else if (reader.name() == u"table-row"_s && inTable) {
            // A row is added once whatever repeat count it carries, so rows that follow one
            // another in the expected lists must differ.
            sheet.rows.append(QStringList());
        } else if (reader.name() == u"table-cell"_s && inTable) {
            // An empty cell has no value type, so its entry starts with nothing before the colon.
            const QString kind = attributes.value(u"office:value-type"_s).toString();
            const int repeat = std::min(attributes.value(u"table:number-columns-repeated"_s).toInt(), 8);
            QStringList paragraphs; // the cell's <text:p> elements, without the file's indentation
            // This loop moves the reader to the cell's own end tag, so the outer loop goes on with
            // the next cell. The test for the end of the file stops it on broken XML, where that
            // tag never comes.
            while (!(reader.isEndElement() && reader.name() == u"table-cell"_s) && !reader.atEnd()) {
                reader.readNext();
                // Text inside nested elements, such as a link or a formatted run, belongs to the
                // cell too; without this option readElementText would raise an error on them.
                if (reader.isStartElement() && reader.name() == u"p"_s)
                    paragraphs.append(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            }
            const QString text = paragraphs.join(u'\n');
            // Neighbouring equal cells may be stored as one with a count: two empty cells with a
            // count of 2 give ":" twice, as the last row of the decoding sheet expects.
            for (int i = 0; i < std::max(repeat, 1); ++i)
                sheet.rows.last().append(kind + u':' + text);
        }
    }
    // Trailing empty cells and rows are LibreOffice's padding.
    for (QStringList& row : sheet.rows) {
        // Only the end of a row is trimmed. The row of two.png shrinks to its file name, while
        // empty cells with a text to their right stay and hold their columns.
        while (!row.isEmpty() && row.last() == u":"_s)
            row.removeLast();
    }
    // This has to follow the trimming of cells, since a padding row becomes empty only then.
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
        sheet.rows.removeLast();
    return sheet;
}

// What one converted workbook must show. The file name without its ending ties it to the workbook
// written under that name.
struct Expected {
    QString file;
    QString sheetName;
    QList<int> widths; // characters
    QList<QStringList> rows;
};

} // namespace

// Builds five workbooks, saves them to a temporary folder, converts them with a single soffice
// call and compares each result with its expected sheet.
TEST(WrittenWorkbooks, OpenInLibreOfficeWithTheirSheetHeadersKindsAndWidths)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    // The row numbers must arrive as numbers ("float:3"), the other columns as text.
    QList<batch::BatchFailure> failures{{3, u"a-3"_s, u"not digits"_s, u"Invalid input"_s},
                                        {12, u"第十二"_s, u"x"_s, u"The amount of data is too big"_s}};
    // The second result has neither type nor content, so its row must hold just the file name.
    QList<decode::RawDecodeResult> results{
        {u"one.png"_s, u"/d/one.png"_s, u"qrcode"_s, u"https://example.com"_s, std::nullopt},
        {u"two.png"_s, u"/d/two.png"_s, QString(), QString(), u"未识别到二维码"_s},
    };
    // A time that cannot be parsed is expected in the sheet unchanged, which keeps the expected
    // rows independent of time zone and locale.
    records::GenerationRecord generated{u"gen-1-a"_s, u"not a date"_s, u"single-20240305-143001"_s, u"hello"_s,
                                        u"qrcode"_s, u"QR Code"_s, std::nullopt, std::nullopt, u"broken"_s};
    records::DecodeRecord decoded;
    decoded.id = u"dec-1-a"_s;
    decoded.createdAt = u"not a date"_s;
    decoded.source = records::DecodeSource::Directory;
    decoded.target = decode::DecodeTarget::QrCode;
    decoded.filename = u"pic.png"_s;
    decoded.path = u"/d/pic.png"_s;
    // One record with two items gives two rows that repeat the record's time, source, file name
    // and decoding type.
    decoded.items = QList<records::DecodeItem>{{u"first"_s, u"qrcode"_s, std::nullopt}, {QString(), std::nullopt, u"未识别到二维码"_s}};

    const std::vector<std::pair<QString, Result<QByteArray>>> written{
        {u"template"_s, batchTemplateWorkbook()},
        {u"failures"_s, failureDetailsWorkbook(failures, u"EAN-13"_s)},
        {u"results"_s, decodeResultsWorkbook(results)},
        {u"generation"_s, generationRecordsWorkbook({generated})},
        {u"decoding"_s, decodeRecordsWorkbook({decoded})},
    };
    const std::vector<Expected> expected{
        {u"template"_s, u"批量数据"_s, {22, 48},
         {{u"string:编号"_s, u"string:二维码内容"_s}, {u"string:sample-001"_s, u"string:https://www.example.com/products/001"_s},
          {u"string:sample-002"_s, u"string:文本内容示例"_s}, {u"string:sample-003"_s, u"string:CODE128-123456"_s}}},
        {u"failures"_s, u"失败明细"_s, {10, 24, 48, 18, 56},
         {{u"string:Excel行号"_s, u"string:编号"_s, u"string:内容"_s, u"string:类型"_s, u"string:失败原因"_s},
          {u"float:3"_s, u"string:a-3"_s, u"string:not digits"_s, u"string:EAN-13"_s, u"string:Invalid input"_s},
          {u"float:12"_s, u"string:第十二"_s, u"string:x"_s, u"string:EAN-13"_s, u"string:The amount of data is too big"_s}}},
        {u"results"_s, u"解码结果"_s, {28, 64, 18},
         {{u"string:文件名"_s, u"string:二维码内容"_s, u"string:二维码类型"_s},
          {u"string:one.png"_s, u"string:https://example.com"_s, u"string:qrcode"_s},
          {u"string:two.png"_s}}},
        {u"generation"_s, u"生成记录"_s, {18, 28, 18, 64, 10, 40},
         {{u"string:时间"_s, u"string:文件名"_s, u"string:类型"_s, u"string:内容"_s, u"string:状态"_s, u"string:失败原因"_s},
          {u"string:not a date"_s, u"string:single-20240305-143001"_s, u"string:QR Code"_s, u"string:hello"_s,
           u"string:失败"_s, u"string:broken"_s}}},
        {u"decoding"_s, u"解码记录"_s, {18, 10, 28, 12, 18, 64, 30},
         {{u"string:时间"_s, u"string:来源"_s, u"string:文件名"_s, u"string:解码类型"_s, u"string:二维码类型"_s,
           u"string:内容"_s, u"string:状态"_s},
          {u"string:not a date"_s, u"string:目录"_s, u"string:pic.png"_s, u"string:二维码"_s, u"string:qrcode"_s,
           u"string:first"_s, u"string:成功"_s},
          {u"string:not a date"_s, u"string:目录"_s, u"string:pic.png"_s, u"string:二维码"_s, u":"_s, u":"_s,
           u"string:未识别到二维码"_s}}},
    };

    QTemporaryDir dir;
    QStringList inputs;
    for (const auto& [name, bytes] : written) {
        // The check comes before the bytes are used, because a failed result holds a message and
        // no workbook.
        ASSERT_TRUE(bytes.has_value()) << name.toStdString() << ": " << bytes.error().toStdString();
        writeFileBytes(dir.filePath(name + u".xlsx"_s), *bytes);
        inputs.append(dir.filePath(name + u".xlsx"_s));
        // Our own reader reads every workbook we write.
        EXPECT_TRUE(readWorkbookRows(*bytes).has_value()) << name.toStdString();
    }

    // A profile kept between runs spares LibreOffice most of its start-up.
    const QString profile = QDir::tempPath() + u"/mazhou-test-soffice-profile"_s;
    QProcess process;
    // A separate profile keeps this run apart from a LibreOffice the user already has open. Each
    // output takes its input's base name, so template.xlsx becomes out/template.fods.
    process.start(soffice, QStringList{u"-env:UserInstallation=file://"_s + profile, u"--headless"_s,
                                       u"--convert-to"_s, u"fods"_s, u"--outdir"_s, dir.filePath(u"out"_s)} + inputs);
    // Three minutes cover all five conversions. The wait also fails when soffice could not be
    // started.
    ASSERT_TRUE(process.waitForFinished(180000)) << "LibreOffice did not finish";

    for (const Expected& want : expected) {
        // The exit code is not looked at; a workbook that was not converted shows up here as a
        // missing or empty file.
        const QByteArray fods = readFileBytes(dir.filePath(u"out/"_s + want.file + u".fods"_s));
        ASSERT_FALSE(fods.isEmpty()) << want.file.toStdString() << " was not converted: " << process.readAllStandardError().toStdString();
        const OpenedSheet sheet = readFlatOds(fods);
        EXPECT_EQ(sheet.name, want.sheetName) << want.file.toStdString();
        EXPECT_EQ(sheet.rows, want.rows) << want.file.toStdString();
        // LibreOffice shows a width of n characters (plus the writer's padding) as about
        // (n + 0.71) × 0.0973 inches.
        ASSERT_GE(sheet.widths.size(), want.widths.size()) << want.file.toStdString();
        // The sheet may list more columns than expected because of padding, so only the expected
        // ones are compared.
        for (qsizetype c = 0; c < want.widths.size(); ++c) {
            // For 22 characters this is 22.71 × 0.0973 ≈ 2.21 inches, with a tolerance of about
            // 0.044, less than half a character.
            const double wanted = (want.widths[c] + 0.71) * 0.0973;
            EXPECT_NEAR(sheet.widths[c], wanted, wanted * 0.02) << want.file.toStdString() << " column " << c;
        }
    }
}

// One text of 40000 characters must make the whole call fail with a message that names the limit
// and the row, instead of giving a workbook with the text cut short.
TEST(WrittenWorkbooks, RefusesTextBeyondTheCellLimit)
{
    const auto bytes = failureDetailsWorkbook({{2, u"long"_s, QString(40000, u'x'), u"reason"_s}}, u"QR Code"_s);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error(), u"单元格文本超过 32767 个字符，无法写入工作簿（第 2 行）"_s);
}
