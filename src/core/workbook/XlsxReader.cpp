#include "workbook/XlsxReader.h"

#include "common/HexDigit.h"
#include "workbook/NumberFormat.h"
#include "workbook/SheetGrid.h"
#include "workbook/SheetXml.h"
#include "workbook/WorkbookModule.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

// Limits on what a workbook may unpack to. A million rows of codes fit in each; a zip bomb or a
// hostile sheet is refused long before it could exhaust memory. The sheet is streamed, so its
// size costs time, not memory; what is kept is bounded on its own (kMaxKeptTextChars).
constexpr qint64 kMaxSheetBytes = qint64(256) << 20;
constexpr qint64 kMaxSharedStringsBytes = qint64(64) << 20; // held whole, as UTF-8
constexpr qint64 kMaxOtherPartBytes = qint64(16) << 20;     // workbook, relationships, styles
constexpr qint64 kMaxKeptTextChars = qint64(32) << 20;      // the texts of all kept cells together
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString damaged(const QString& part)
{
    return u"工作簿已损坏，无法读取（"_s + part + u"）"_s;
}

QString tooLarge()
{
    return u"工作簿过大，无法读取"_s;
}

QString unsafe()
{
    return u"工作簿含有文档类型声明（DOCTYPE），可能借此读取其他文件或耗尽内存，出于安全考虑已拒绝读取"_s;
}

/// Watches the XML of a part go by and stops any single piece of it (a text, a tag, a comment,
/// a CDATA section) from growing past a length no real cell reaches: the XML reader holds each
/// piece whole, so one endless text would otherwise cost twice its size in memory. A document
/// type declaration (never part of a workbook, and the door to entity tricks) is refused too.
class XmlPieceGuard {
public:
    /// Most bytes in one piece: a cell holds at most 32,767 characters, escaped at most 6 bytes each.
    static constexpr qint64 kMaxPieceBytes = qint64(1) << 20;

    /// False when the bytes break the rule. Every byte of a sheet goes through here: the last
    /// bytes seen are kept as one number, and only the byte that ends a marker is compared.
    bool accept(const char* data, qint64 size)
    {
        for (qint64 i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            m_ninth = static_cast<unsigned char>(m_last >> 56);
            m_last = (m_last << 8) | c;
            ++m_piece;
            switch (m_mode) {
            case Mode::Markup:
                if (c == '<')
                    m_piece = 0;
                else if (c == '-' && (m_last & 0xFFFFFFFFu) == packed("<!--"))
                    m_mode = Mode::Comment;
                else if (c == '[' && m_last == packed("![CDATA[") && m_ninth == '<')
                    m_mode = Mode::CData;
                else if (c == '?' && (m_last & 0xFFFFu) == packed("<?"))
                    m_mode = Mode::Instruction;
                else if (c == 'E' && m_last == packed("!DOCTYPE") && m_ninth == '<') {
                    m_doctype = true;
                    return false;
                }
                break;
            case Mode::Comment:
                if (c == '>' && (m_last & 0xFFFFFFu) == packed("-->"))
                    m_mode = Mode::Markup;
                break;
            case Mode::CData:
                if (c == '>' && (m_last & 0xFFFFFFu) == packed("]]>"))
                    m_mode = Mode::Markup;
                break;
            case Mode::Instruction:
                if (c == '>' && (m_last & 0xFFFFu) == packed("?>"))
                    m_mode = Mode::Markup;
                break;
            }
            if (m_piece > kMaxPieceBytes)
                return false;
        }
        return true;
    }

    /// The rule broken was a document type declaration.
    bool sawDoctype() const { return m_doctype; }

private:
    enum class Mode { Markup, Comment, CData, Instruction };

    /// Up to eight bytes as the number they make when shifted in one by one.
    template <size_t N>
    static constexpr quint64 packed(const char (&text)[N])
    {
        static_assert(N - 1 <= 8);
        quint64 value = 0;
        for (size_t k = 0; k + 1 < N; ++k)
            value = (value << 8) | static_cast<unsigned char>(text[k]);
        return value;
    }

    Mode m_mode = Mode::Markup;
    qint64 m_piece = 0;
    quint64 m_last = 0;          // the last eight bytes, the latest lowest
    unsigned char m_ninth = 0;   // the byte before them
    bool m_doctype = false;
};

/// One entry of the archive, unpacked as it is read. Reading past `maxBytes`, a piece of XML
/// beyond XmlPieceGuard's rule, or a broken entry (bad data, a checksum that does not match)
/// ends the stream and is told by overLimit() or broken(); the XML reader then stops with an error.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(std::unique_ptr<ZipEntryReader> entry, qint64 size, qint64 maxBytes)
        : m_entry(std::move(entry)), m_size(size), m_maxBytes(maxBytes) {}

    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    /// The part declares a document type: refused whatever its size.
    bool unsafe() const { return m_guard.sawDoctype(); }
    bool broken() const { return m_broken; }
    /// The entry's size as its directory states it.
    qint64 statedSize() const { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_overLimit || m_broken)
            return -1;
        const qint64 wanted = std::min(maxSize, m_maxBytes + 1 - m_done);
        const qint64 got = m_entry->read(data, std::max<qint64>(wanted, 0));
        if (got < 0) {
            m_broken = true;
            return -1;
        }
        m_done += got;
        if (m_done > m_maxBytes || !m_guard.accept(data, got)) {
            m_overLimit = true;
            return -1;
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<ZipEntryReader> m_entry;
    qint64 m_size;
    qint64 m_maxBytes;
    qint64 m_done = 0;
    XmlPieceGuard m_guard;
    bool m_overLimit = false;
    bool m_broken = false;
};

/// The message for a part whose XML reading stopped: too large, or damaged.
Status endOfPart(const QXmlStreamReader& xml, const ZipEntryDevice& device, const QString& part)
{
    if (device.unsafe())
        return fail(unsafe());
    if (device.overLimit())
        return fail(tooLarge());
    if (xml.hasError() || device.broken())
        return fail(damaged(part));
    return {};
}

/// The archive opened over bytes kept alive by the caller (unpacked by the workbook module).
class ZipArchive {
public:
    static Result<std::unique_ptr<ZipArchive>> open(const QByteArray& bytes)
    {
        const Result<WorkbookEngines*> engines = workbookEngines();
        if (!engines)
            return fail(engines.error());
        std::unique_ptr<ZipArchiveReader> archive = (*engines)->openZip(bytes);
        if (!archive)
            return fail(damaged(u"压缩包"_s));
        return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(archive)));
    }

    bool contains(const QString& name) const { return m_archive->contains(name.toUtf8()); }

    /// The entry as a stream of at most `maxBytes` unpacked bytes; fails for a missing or
    /// oversized entry (by its own stated size; the stream stops at the limit whatever it says).
    Result<std::unique_ptr<ZipEntryDevice>> openEntry(const QString& name, qint64 maxBytes) const
    {
        const QByteArray utf8 = name.toUtf8();
        const std::optional<quint64> size = m_archive->statedSize(utf8);
        if (!size)
            return fail(damaged(u"缺少 "_s + name));
        if (*size > quint64(maxBytes))
            return fail(tooLarge());
        std::unique_ptr<ZipEntryReader> entry = m_archive->open(utf8);
        if (!entry)
            return fail(damaged(name));
        auto device = std::make_unique<ZipEntryDevice>(std::move(entry), qint64(*size), maxBytes);
        device->open(QIODevice::ReadOnly);
        return device;
    }

private:
    explicit ZipArchive(std::unique_ptr<ZipArchiveReader> archive) : m_archive(std::move(archive)) {}
    std::unique_ptr<ZipArchiveReader> m_archive;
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

/// Walks every start element of the part, calling `onElement(xml)`; fails on malformed XML.
template <typename Handler>
Status walkXml(const ZipArchive& zip, const QString& part, qint64 maxBytes, Handler&& onElement)
{
    auto device = zip.openEntry(part, maxBytes);
    if (!device)
        return fail(device.error());
    QXmlStreamReader xml(device->get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            onElement(xml);
    }
    return endOfPart(xml, **device, part);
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
    const Status walked = walkXml(zip, relsPart, kMaxOtherPartBytes, [&](QXmlStreamReader& xml) {
        if (xml.name() != u"Relationship"_s)
            return;
        if (attribute(xml, u"TargetMode").compare(u"External"_s, Qt::CaseInsensitive) != 0)
            relationships.insert(attribute(xml, u"Id"), {attribute(xml, u"Type"), resolvePart(baseDir, attribute(xml, u"Target"))});
    });
    if (!walked)
        return fail(walked.error());
    return relationships;
}

/// A string item's text as the spreadsheet shows it: "_xHHHH_" (four hex digits) stands for the
/// UTF-16 unit HHHH, which is how a workbook writes characters XML can't hold (a tab in
/// "tab_x0009_B"); "_x005F_" writes the underscore itself, so "_x005F_x0009_" reads "_x0009_".
QString unescapeStringItem(const QString& text)
{
    if (!text.contains(u"_x"_s))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = hexDigitValue(text[k]);
                hex = digit >= 0;
                value = value * 16 + digit;
            }
            if (hex) {
                plain += QChar(char16_t(value));
                i += 7;
                continue;
            }
        }
        plain += text[i++];
    }
    return plain;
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
                text += unescapeStringItem(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh"_s)
                --phoneticDepth;
            else if (xml.name() == element)
                break;
        }
    }
    return text;
}

/// The workbook's shared strings, held as one UTF-8 buffer (no per-string overhead, however many).
class SharedStrings {
public:
    qsizetype size() const { return qsizetype(m_ends.size()); }
    QString at(qsizetype index) const
    {
        const qsizetype start = index == 0 ? 0 : m_ends[size_t(index - 1)];
        return QString::fromUtf8(m_text.constData() + start, m_ends[size_t(index)] - start);
    }
    void reserve(qint64 bytes) { m_text.reserve(qsizetype(bytes)); }
    void append(const QString& text)
    {
        m_text += text.toUtf8();
        m_ends.push_back(m_text.size());
    }

private:
    QByteArray m_text;
    std::vector<qsizetype> m_ends;
};

Result<SharedStrings> readSharedStrings(const ZipArchive& zip, const QString& part)
{
    SharedStrings strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    auto device = zip.openEntry(part, kMaxSharedStringsBytes);
    if (!device)
        return fail(device.error());
    // The texts never take more bytes than the XML that holds them.
    strings.reserve((*device)->statedSize());
    QXmlStreamReader xml(device->get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si"_s)
            strings.append(readStringItem(xml));
    }
    if (const Status ended = endOfPart(xml, **device, part); !ended)
        return fail(ended.error());
    return strings;
}

/// The number format code of each cell style (<cellXfs>), by style index.
Result<QStringList> readCellFormats(const ZipArchive& zip, const QString& part)
{
    QStringList codes;
    if (part.isEmpty() || !zip.contains(part))
        return codes;
    auto device = zip.openEntry(part, kMaxOtherPartBytes);
    if (!device)
        return fail(device.error());

    QHash<int, QString> custom;
    QList<int> styleFormatIds;
    bool inCellXfs = false;
    QXmlStreamReader xml(device->get());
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
    if (const Status ended = endOfPart(xml, **device, part); !ended)
        return fail(ended.error());
    for (int id : styleFormatIds)
        codes.append(custom.contains(id) ? custom.value(id) : builtinFormatCode(id));
    return codes;
}

/// "BC12" → column 54, row 11 (0-based); false for anything else or beyond the sheet's limits.
bool parseCellReference(QByteArrayView reference, int& row, int& column)
{
    qsizetype i = 0;
    long long col = 0, r = 0;
    auto at = [&](qsizetype k) { return char16_t(static_cast<unsigned char>(reference[k])); };
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    while (i < reference.size() && upper(at(i)) >= u'A' && upper(at(i)) <= u'Z') {
        col = col * 26 + (upper(at(i)) - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < reference.size() && at(i) >= u'0' && at(i) <= u'9') {
        r = r * 10 + (at(i) - u'0');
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
    const SharedStrings& sharedStrings;
    const QStringList& formats;
    DateSystem dateSystem;

    QString formatOf(int style) const
    {
        return style >= 0 && style < formats.size() ? formats[style] : u"General"_s;
    }
};

/// What a <c> element holds.
struct CellParts {
    QByteArray type; // t: "s", "inlineStr", "str", "b", "e", "d", or empty for a number
    int style = 0;   // s
    QString value;   // <v>
    QString inlineText;
    bool hasInline = false;
};

/// The display text of a cell. Fails for a shared string the workbook does not have.
Result<QString> cellText(const CellParts& cell, const CellContext& context)
{
    const QString format = context.formatOf(cell.style);
    const QByteArray& type = cell.type;
    if (type == "inlineStr")
        return formatText(cell.hasInline ? cell.inlineText : cell.value, format);
    if (type == "s") {
        const QString index = cell.value.trimmed();
        if (index.isEmpty())
            return QString();
        bool ok = false;
        const qsizetype at = index.toLongLong(&ok);
        if (!ok || at < 0 || at >= context.sharedStrings.size())
            return fail(damaged(u"共享字符串 "_s + index + u" 不存在"_s));
        return formatText(context.sharedStrings.at(at), format);
    }
    if (type == "str")
        return formatText(cell.value, format);
    if (type == "b")
        return cell.value.trimmed() == u"1"_s ? u"TRUE"_s : cell.value.isEmpty() ? QString() : u"FALSE"_s;
    if (type == "e")
        return cell.value;
    if (type == "d") {
        const auto serial = isoToSerial(cell.value.trimmed());
        return serial ? formatNumber(*serial, format, DateSystem::Date1900) : cell.value;
    }
    if (cell.value.isEmpty())
        return cell.hasInline ? cell.inlineText : QString();
    bool ok = false;
    const double number = cell.value.trimmed().toDouble(&ok);
    return ok ? formatCellNumber(number, format, context.dateSystem) : cell.value;
}

/// The texts of the element the reader stands on (its start read), to its end; elements inside
/// it are skipped. False on an error in the XML.
bool readElementText(SheetXml& xml, QString& text)
{
    for (;;) {
        switch (xml.next()) {
        case SheetXml::Token::Text: xml.appendText(text); break;
        case SheetXml::Token::StartElement:
            if (!xml.skipElement())
                return false;
            break;
        case SheetXml::Token::EndElement: return true;
        default: return false;
        }
    }
}

/// An inline string (<is>): its <t> texts, runs included, phonetic guides (<rPh>) left out.
bool readInlineString(SheetXml& xml, QString& text)
{
    int depth = 1;
    while (depth > 0) {
        switch (xml.next()) {
        case SheetXml::Token::StartElement:
            if (xml.localName() == "rPh") {
                if (!xml.skipElement())
                    return false;
            } else if (xml.localName() == "t") {
                QString piece;
                if (!readElementText(xml, piece))
                    return false;
                text += unescapeStringItem(piece);
            } else {
                ++depth;
            }
            break;
        case SheetXml::Token::EndElement: --depth; break;
        case SheetXml::Token::Text: break;
        default: return false;
        }
    }
    return true;
}

/// The parts of the <c> element whose start the reader just read, to its end. False on an
/// error in the XML.
bool readCellParts(SheetXml& xml, CellParts& cell)
{
    cell.type = xml.attribute("t").toByteArray();
    cell.style = xml.attribute("s").toInt();
    for (;;) {
        switch (xml.next()) {
        case SheetXml::Token::StartElement:
            if (xml.localName() == "v") {
                cell.value.clear();
                if (!readElementText(xml, cell.value))
                    return false;
            } else if (xml.localName() == "is") {
                cell.inlineText.clear();
                cell.hasInline = true;
                if (!readInlineString(xml, cell.inlineText))
                    return false;
            } else if (!xml.skipElement()) {
                return false;
            }
            break;
        case SheetXml::Token::EndElement: return true;
        case SheetXml::Token::Text: break;
        default: return false;
        }
    }
}

/// Reads the sheet's cells into a grid of the first `columns` columns. The XML goes by at the
/// speed of a byte scan: a cell right of what its row already keeps is skipped unread, so a
/// wide sheet costs little more than its two columns.
Status readSheet(const ZipArchive& zip, const QString& part, const CellContext& context, int columns, const SheetRowSink& onRow)
{
    auto device = zip.openEntry(part, kMaxSheetBytes);
    if (!device)
        return fail(device.error());
    const ZipEntryDevice& entry = **device;
    // What ended the part early: the device's limits first, then the XML.
    auto stopped = [&](const QString& message) -> Status {
        if (entry.unsafe())
            return fail(unsafe());
        if (entry.overLimit())
            return fail(tooLarge());
        return fail(entry.broken() ? damaged(part) : message);
    };

    SheetGrid grid(columns);
    SheetXml xml(*device->get());
    int row = -1;
    int nextColumn = 0;
    qint64 keptChars = 0;
    CellParts cell;
    for (;;) {
        const SheetXml::Token token = xml.next();
        if (token == SheetXml::Token::EndOfDocument)
            break;
        if (token == SheetXml::Token::Error)
            return stopped(damaged(part));
        if (token != SheetXml::Token::StartElement)
            continue;
        const QByteArrayView name = xml.localName();
        if (name == "c") {
            const QByteArrayView reference = xml.attribute("r");
            int cellRow = std::max(row, 0), column = nextColumn;
            if (!reference.isEmpty() && !parseCellReference(reference, cellRow, column))
                return stopped(damaged(part));
            if (column >= kMaxColumns || cellRow >= kMaxRows)
                return stopped(damaged(part));
            nextColumn = column + 1;
            if (grid.isFullBefore(cellRow, column)) {
                if (!xml.skipElement())
                    return stopped(damaged(part));
                continue;
            }
            cell = CellParts();
            if (!readCellParts(xml, cell))
                return stopped(damaged(part));
            const Result<QString> text = cellText(cell, context);
            if (!text)
                return fail(text.error());
            if (grid.setText(cellRow, column, *text)) {
                keptChars += text->size();
                if (keptChars > kMaxKeptTextChars)
                    return fail(tooLarge());
            }
        } else if (name == "row") {
            bool ok = false;
            const int number = xml.attribute("r").toInt(&ok);
            row = ok && number >= 1 && number <= kMaxRows ? number - 1 : row + 1;
            nextColumn = 0;
        } else if (name == "dimension") {
            // "C2:D9": the used range starts at its first cell.
            QByteArray start = xml.attribute("ref").toByteArray();
            start = start.left(start.indexOf(':') < 0 ? start.size() : start.indexOf(':')).replace("$", "");
            int firstRow = 0, firstColumn = 0;
            if (parseCellReference(start, firstRow, firstColumn))
                grid.includeColumn(firstColumn);
        }
    }
    if (entry.unsafe() || entry.overLimit() || entry.broken())
        return stopped(damaged(part));
    grid.takeRows(onRow);
    return {};
}

} // namespace

Status readXlsxRows(const QByteArray& bytes, int columns, const SheetRowSink& onRow)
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

    // The date system and the relationship id of the first sheet.
    DateSystem dateSystem = DateSystem::Date1900;
    QString firstSheetId;
    bool sawSheet = false;
    const Status walked = walkXml(zip, workbookPart, kMaxOtherPartBytes, [&](QXmlStreamReader& xml) {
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
        return {};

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
        return {}; // a chart sheet or a dialog sheet holds no cells
    return readSheet(zip, sheet.target, CellContext{*sharedStrings, *formats, dateSystem}, columns, onRow);
}

} // namespace mazhou::workbook
