#include "workbook/XlsxReader.h"

#include "workbook/NumberFormat.h"
#include "workbook/SheetGrid.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

// An entry larger than this (uncompressed) is refused: a few hundred thousand rows fit easily,
// a zip bomb does not.
constexpr zip_uint64_t kMaxEntryBytes = 512ull * 1024 * 1024;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString damaged(const QString& part)
{
    return u"工作簿已损坏，无法读取（"_s + part + u"）"_s;
}

/// The archive opened over bytes kept alive by the caller.
class ZipArchive {
public:
    static Result<std::unique_ptr<ZipArchive>> open(const QByteArray& bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (!source) {
            zip_error_fini(&error);
            return fail(damaged(u"压缩包"_s));
        }
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_error_fini(&error);
        if (!archive) {
            zip_source_free(source);
            return fail(damaged(u"压缩包"_s));
        }
        return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
    }

    ~ZipArchive() { zip_discard(m_archive); }

    bool contains(const QString& name) const
    {
        return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
    }

    /// The whole entry; fails for a missing, oversized or unreadable entry.
    Result<QByteArray> read(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(m_archive, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return fail(damaged(u"缺少 "_s + name));
        if (stat.size > kMaxEntryBytes)
            return fail(u"工作簿过大，无法读取"_s);
        zip_file_t* file = zip_fopen(m_archive, utf8.constData(), 0);
        if (!file)
            return fail(damaged(name));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        const bool closed = zip_fclose(file) == 0; // checks the CRC
        if (got < 0 || zip_uint64_t(got) != stat.size || !closed)
            return fail(damaged(name));
        return data;
    }

private:
    explicit ZipArchive(zip_t* archive) : m_archive(archive) {}
    zip_t* m_archive;
};

/// "xl/worksheets/sheet1.xml" from a relationship target written relative to `baseDir`
/// ("xl/") or absolute ("/xl/…"), with "." and ".." resolved.
QString resolvePart(const QString& baseDir, const QString& target)
{
    const QString joined = target.startsWith(u'/') ? target.mid(1) : baseDir + target;
    QStringList parts;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".."_s) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u"."_s) {
            parts.append(part);
        }
    }
    return parts.join(u'/');
}

QString directoryOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

/// An attribute by local name, whatever its namespace prefix.
QString attribute(const QXmlStreamReader& xml, QStringView localName)
{
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == localName)
            return a.value().toString();
    }
    return {};
}

/// Walks every start element of `data`, calling `onElement(xml)`; fails on malformed XML.
template <typename Handler>
Status walkXml(const QByteArray& data, const QString& part, Handler&& onElement)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            onElement(xml);
    }
    if (xml.hasError())
        return fail(damaged(part));
    return {};
}

struct Relationship {
    QString type;
    QString target;
};

Result<QHash<QString, Relationship>> readRelationships(const ZipArchive& zip, const QString& relsPart, const QString& baseDir)
{
    QHash<QString, Relationship> relationships;
    if (!zip.contains(relsPart))
        return relationships;
    const auto data = zip.read(relsPart);
    if (!data)
        return fail(data.error());
    const Status walked = walkXml(*data, relsPart, [&](QXmlStreamReader& xml) {
        if (xml.name() != u"Relationship"_s)
            return;
        if (attribute(xml, u"TargetMode").compare(u"External"_s, Qt::CaseInsensitive) != 0)
            relationships.insert(attribute(xml, u"Id"), {attribute(xml, u"Type"), resolvePart(baseDir, attribute(xml, u"Target"))});
    });
    if (!walked)
        return fail(walked.error());
    return relationships;
}

/// The text of a shared string or inline string element (<si>, <is>): its <t> texts, runs
/// included, phonetic guides (<rPh>) left out. The reader stands on the element's start.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString element = xml.name().toString();
    int phoneticDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh"_s)
                ++phoneticDepth;
            else if (xml.name() == u"t"_s && phoneticDepth == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh"_s)
                --phoneticDepth;
            else if (xml.name() == element)
                break;
        }
    }
    return text;
}

Result<QStringList> readSharedStrings(const ZipArchive& zip, const QString& part)
{
    QStringList strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    const auto data = zip.read(part);
    if (!data)
        return fail(data.error());
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si"_s)
            strings.append(readStringItem(xml));
    }
    if (xml.hasError())
        return fail(damaged(part));
    return strings;
}

/// The number format code of each cell style (<cellXfs>), by style index.
Result<QStringList> readCellFormats(const ZipArchive& zip, const QString& part)
{
    QStringList codes;
    if (part.isEmpty() || !zip.contains(part))
        return codes;
    const auto data = zip.read(part);
    if (!data)
        return fail(data.error());

    QHash<int, QString> custom;
    QList<int> styleFormatIds;
    bool inCellXfs = false;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt"_s)
                custom.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
            else if (xml.name() == u"cellXfs"_s)
                inCellXfs = true;
            else if (xml.name() == u"xf"_s && inCellXfs)
                styleFormatIds.append(attribute(xml, u"numFmtId").toInt());
        } else if (xml.isEndElement() && xml.name() == u"cellXfs"_s) {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        return fail(damaged(part));
    for (int id : styleFormatIds)
        codes.append(custom.contains(id) ? custom.value(id) : builtinFormatCode(id));
    return codes;
}

/// "BC12" → column 54, row 11 (0-based); false for anything else or beyond the sheet's limits.
bool parseCellReference(QStringView reference, int& row, int& column)
{
    qsizetype i = 0;
    long long col = 0, r = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        col = col * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < reference.size() && reference[i].isDigit() && reference[i].unicode() < 128) {
        r = r * 10 + (reference[i].unicode() - u'0');
        if (r > kMaxRows)
            return false;
        ++i;
    }
    if (col == 0 || i == digitsStart || i != reference.size() || r == 0)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

/// An ISO 8601 date cell (t="d") as a serial number of the 1900 system.
std::optional<double> isoToSerial(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        moment = QDateTime(date, QTime(0, 0));
    }
    const QDate date = moment.date();
    const QDate epoch = date < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return double(epoch.daysTo(date)) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

struct CellContext {
    const QStringList& sharedStrings;
    const QStringList& formats;
    DateSystem dateSystem;

    QString formatOf(int style) const
    {
        return style >= 0 && style < formats.size() ? formats[style] : u"General"_s;
    }
};

/// The display text of one <c> element; the reader stands on its start and ends on its end.
QString readCell(QXmlStreamReader& xml, const CellContext& context)
{
    const QString type = attribute(xml, u"t");
    const QString format = context.formatOf(attribute(xml, u"s").toInt());
    QString value;
    QString inlineText;
    bool hasInline = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"v"_s)
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == u"is"_s) {
                inlineText = readStringItem(xml);
                hasInline = true;
            } else
                xml.skipCurrentElement();
        } else if (xml.isEndElement() && xml.name() == u"c"_s) {
            break;
        }
    }

    if (type == u"inlineStr"_s)
        return formatText(hasInline ? inlineText : value, format);
    if (type == u"s"_s) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        return ok && index >= 0 && index < context.sharedStrings.size() ? formatText(context.sharedStrings[index], format) : QString();
    }
    if (type == u"str"_s)
        return formatText(value, format);
    if (type == u"b"_s)
        return value.trimmed() == u"1"_s ? u"TRUE"_s : value.isEmpty() ? QString() : u"FALSE"_s;
    if (type == u"e"_s)
        return value;
    if (type == u"d"_s) {
        const auto serial = isoToSerial(value.trimmed());
        return serial ? formatNumber(*serial, format, DateSystem::Date1900) : value;
    }
    if (value.isEmpty())
        return hasInline ? inlineText : QString();
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok ? formatNumber(number, format, context.dateSystem) : value;
}

Result<QList<QStringList>> readSheet(const ZipArchive& zip, const QString& part, const CellContext& context)
{
    const auto data = zip.read(part);
    if (!data)
        return fail(data.error());

    SheetGrid grid;
    QXmlStreamReader xml(*data);
    int row = -1;
    int nextColumn = 0;
    bool badReference = false;
    while (!xml.atEnd() && !badReference) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"dimension"_s) {
            // "C2:D9": the used range starts at its first cell.
            int firstRow = 0, firstColumn = 0;
            const QString start = attribute(xml, u"ref").section(u':', 0, 0).remove(u'$');
            if (parseCellReference(start, firstRow, firstColumn))
                grid.includeColumn(firstColumn);
        } else if (xml.name() == u"row"_s) {
            bool ok = false;
            const int number = attribute(xml, u"r").toInt(&ok);
            row = ok && number >= 1 && number <= kMaxRows ? number - 1 : row + 1;
            nextColumn = 0;
        } else if (xml.name() == u"c"_s) {
            const QString reference = attribute(xml, u"r");
            int cellRow = std::max(row, 0), column = nextColumn;
            if (!reference.isEmpty() && !parseCellReference(reference, cellRow, column)) {
                badReference = true;
                break;
            }
            if (column >= kMaxColumns) {
                badReference = true;
                break;
            }
            grid.setText(cellRow, column, readCell(xml, context));
            nextColumn = column + 1;
        }
    }
    if (xml.hasError() || badReference)
        return fail(damaged(part));
    return grid.rows();
}

} // namespace

Result<QList<QStringList>> readXlsxRows(const QByteArray& bytes)
{
    auto opened = ZipArchive::open(bytes);
    if (!opened)
        return fail(opened.error());
    const ZipArchive& zip = **opened;

    // The package relationships name the workbook part.
    const auto packageRels = readRelationships(zip, u"_rels/.rels"_s, QString());
    if (!packageRels)
        return fail(packageRels.error());
    QString workbookPart = u"xl/workbook.xml"_s;
    for (const Relationship& relationship : *packageRels) {
        if (relationship.type.endsWith(u"/officeDocument"_s))
            workbookPart = relationship.target;
    }
    const auto workbookXml = zip.read(workbookPart);
    if (!workbookXml)
        return fail(workbookXml.error());

    // The date system and the relationship id of the first sheet.
    DateSystem dateSystem = DateSystem::Date1900;
    QString firstSheetId;
    bool sawSheet = false;
    const Status walked = walkXml(*workbookXml, workbookPart, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"workbookPr"_s) {
            const QString flag = attribute(xml, u"date1904").toLower();
            if (flag == u"1"_s || flag == u"true"_s)
                dateSystem = DateSystem::Date1904;
        } else if (xml.name() == u"sheet"_s && !sawSheet) {
            sawSheet = true;
            firstSheetId = attribute(xml, u"id");
        }
    });
    if (!walked)
        return fail(walked.error());
    if (!sawSheet)
        return QList<QStringList>();

    const QString baseDir = directoryOf(workbookPart);
    const QString relsPart = baseDir + u"_rels/"_s + workbookPart.mid(baseDir.size()) + u".rels"_s;
    const auto workbookRels = readRelationships(zip, relsPart, baseDir);
    if (!workbookRels)
        return fail(workbookRels.error());
    if (!workbookRels->contains(firstSheetId))
        return fail(damaged(workbookPart));
    QString sharedStringsPart, stylesPart;
    for (const Relationship& relationship : *workbookRels) {
        if (relationship.type.endsWith(u"/sharedStrings"_s))
            sharedStringsPart = relationship.target;
        else if (relationship.type.endsWith(u"/styles"_s))
            stylesPart = relationship.target;
    }

    const auto sharedStrings = readSharedStrings(zip, sharedStringsPart);
    if (!sharedStrings)
        return fail(sharedStrings.error());
    const auto formats = readCellFormats(zip, stylesPart);
    if (!formats)
        return fail(formats.error());

    const Relationship sheet = workbookRels->value(firstSheetId);
    if (!sheet.type.endsWith(u"/worksheet"_s))
        return QList<QStringList>(); // a chart sheet or a dialog sheet holds no cells
    return readSheet(zip, sheet.target, CellContext{*sharedStrings, *formats, dateSystem});
}

} // namespace mazhou::workbook
