/*
 * Turns the bytes or characters of a delimited text into rows of cells for a sink.
 * readBatchDataRows sends zip and OLE2 containers and unrecognised names to the workbook reader,
 * and the rest to the byte overload of readTextTableRows, which picks a decoder and feeds decoded
 * pieces to a TableParser. The parser is a state machine that calls onRow as rows complete, so it
 * holds only the current row; finish must follow the last feed to flush an unterminated line.
 */
#include "batch/sources/TextTable.h"

#include "common/Paths.h"
#include "common/WhiteSpace.h"
#include "workbook/WorkbookReader.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

namespace {

QString tooLarge() { return u"工作簿过大，无法读取"_s; }
QString damaged(const QString& why) { return u"文件已损坏，无法读取（%1）"_s.arg(why); }

/// Splits characters into rows of cells as they arrive, one chunk after another.
class TableParser {
public:
    // onRow is kept by reference, so the sink has to outlive the parser. At least one column is
    // kept, which lets finish rely on m_cells being non-empty once a field has ended.
    TableParser(TextTableKind kind, int columns, const workbook::SheetRowSink& onRow)
        : m_kind(kind), m_columns(std::max(columns, 1)), m_onRow(onRow) {}

    // The state, the partial field and m_afterCr live in members, so a chunk may end inside a
    // quoted field or between CR and LF.
    Status feed(QStringView chunk)
    {
        for (const QChar c : chunk) {
            const char16_t u = c.unicode();
            // Line ends are counted once: CRLF is one line end.
            const bool lineEnd = u == u'\n' || u == u'\r';
            const bool secondOfCrLf = u == u'\n' && m_afterCr;
            m_afterCr = u == u'\r';
            if ((u < 0x20 && u != u'\t' && !lineEnd) || u == 0x7F)
                return fail(damaged(u"第 %1 行含有二进制数据"_s.arg(m_line)));

            if (m_state == State::Quoted) {
                // This quote either closes the field or is the first half of an escaped pair; the
                // next character, perhaps in the next chunk, decides.
                if (u == u'"')
                    m_state = State::QuoteInQuoted;
                else
                    append(c);
            } else if (m_state == State::QuoteInQuoted && u == u'"') {
                append(c); // "" inside quotes: one quote
                m_state = State::Quoted;
            } else if (lineEnd) {
                if (!secondOfCrLf)
                    if (Status ended = endRow(); !ended)
                        return ended;
            } else if (u == separator()) {
                endField();
            } else if (m_state == State::FieldStart && u == u'"' && m_kind == TextTableKind::Csv) {
                m_state = State::Quoted;
                // Line breaks inside quotes move m_line on, so the opening line is kept for finish
                // to report.
                m_quoteLine = m_line;
            } else {
                // Text after a closing quote ("ab"c) is kept as spreadsheets keep it.
                append(c);
                m_state = State::Unquoted;
            }
            if (lineEnd && !secondOfCrLf)
                ++m_line;
        }
        return {};
    }

    Status finish()
    {
        if (m_state == State::Quoted)
            return fail(damaged(u"第 %1 行的引号没有闭合"_s.arg(m_quoteLine)));
        // Text that ends with a line break has nothing left here, so no extra row appears. After a
        // trailing separator the state is FieldStart again but m_cells holds a cell, so that last
        // row is still handed over.
        if (m_state != State::FieldStart || !m_cells.isEmpty())
            return endRow();
        return {};
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    char16_t separator() const { return m_kind == TextTableKind::Csv ? u',' : u'\t'; }

    void append(QChar c)
    {
        if (m_fieldIndex < m_columns)
            m_field.append(c);
    }

    void endField()
    {
        // Fields past the limit are not stored but still counted, since endRow needs the true
        // number of fields.
        if (m_fieldIndex < m_columns)
            m_cells.append(std::exchange(m_field, {}));
        ++m_fieldIndex;
        m_state = State::FieldStart;
    }

    Status endRow()
    {
        // No separator follows the last field, so it is closed here; an empty line thus becomes
        // one blank field and is dropped below.
        endField();
        const int fields = m_fieldIndex;
        QStringList cells = std::exchange(m_cells, {});
        m_fieldIndex = 0;
        // Returns before m_rows is raised, so blank lines use up neither the row limit nor a
        // number: the tabless lines x, blank, y get the ids 1 and 2.
        if (std::ranges::all_of(cells, [](const QString& cell) { return isBlank(cell); }))
            return {};
        if (++m_rows > kMaxTextTableRows)
            return fail(tooLarge());
        // A tab-separated line without a tab is a content; its row number stands in for the id.
        if (m_kind == TextTableKind::TabSeparated && fields == 1) {
            cells.prepend(QString::number(m_rows));
            while (cells.size() > m_columns)
                cells.removeLast();
        }
        for (const QString& cell : cells)
            m_chars += cell.size();
        if (m_chars > kMaxTextTableChars)
            return fail(tooLarge());
        m_onRow(std::move(cells));
        return {};
    }

    TextTableKind m_kind;
    int m_columns;
    const workbook::SheetRowSink& m_onRow;
    State m_state = State::FieldStart;
    QString m_field;
    QStringList m_cells;
    int m_fieldIndex = 0;
    bool m_afterCr = false;
    qint64 m_line = 1;
    qint64 m_quoteLine = 1;
    qint64 m_rows = 0;
    qint64 m_chars = 0;
};

constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

/// True when the whole of `bytes` is UTF-8, checked a piece at a time (nothing kept).
bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size() && !utf8.hasError(); at += kChunkBytes) {
        [[maybe_unused]] const QString piece = utf8(QByteArrayView(bytes).sliced(at, std::min(kChunkBytes, bytes.size() - at)));
    }
    [[maybe_unused]] const QString rest = utf8(QByteArrayView());
    return !utf8.hasError();
}

QStringDecoder decoderFor(const QByteArray& bytes)
{
    // Without a BOM, UTF-16 is not considered: the bytes are tried as UTF-8 and finally taken as
    // GB18030.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE);
    if (isUtf8(bytes))
        return QStringDecoder(QStringDecoder::Utf8);
    // Looked up by name; the decoder is invalid where Qt lacks this converter, which the caller
    // checks with isValid.
    return QStringDecoder("GB18030");
}

} // namespace

std::optional<TextTableKind> textTableKind(const QString& path)
{
    const QString extension = fileExtension(path).toLower();
    if (extension == u"csv"_s)
        return TextTableKind::Csv;
    if (extension == u"tsv"_s || extension == u"txt"_s)
        return TextTableKind::TabSeparated;
    return std::nullopt;
}

Status readTextTableRows(const QByteArray& bytes, TextTableKind kind, int columns, const workbook::SheetRowSink& onRow)
{
    // Also covers a std::bad_alloc that leaves onRow.
    try {
        QStringDecoder decoder = decoderFor(bytes);
        if (!decoder.isValid())
            return fail(damaged(u"不是 UTF-8 或 GB18030 文本"_s));
        TableParser parser(kind, columns, onRow);
        // Decoded a piece at a time: the text is never held whole beside the bytes.
        for (qsizetype at = 0; at < bytes.size(); at += kChunkBytes) {
            const QString piece = decoder(QByteArrayView(bytes).sliced(at, std::min(kChunkBytes, bytes.size() - at)));
            if (decoder.hasError())
                return fail(damaged(u"不是 UTF-8 或 GB18030 文本"_s));
            if (Status fed = parser.feed(piece); !fed)
                return fed;
        }
        const QString rest = decoder(QByteArrayView());
        if (decoder.hasError())
            return fail(damaged(u"不是 UTF-8 或 GB18030 文本"_s));
        if (Status fed = parser.feed(rest); !fed)
            return fed;
        return parser.finish();
    } catch (const std::bad_alloc&) {
        return fail(tooLarge());
    }
}

Status readTextTableRows(QStringView text, TextTableKind kind, int columns, const workbook::SheetRowSink& onRow)
{
    TableParser parser(kind, columns, onRow);
    if (Status fed = parser.feed(text); !fed)
        return fed;
    return parser.finish();
}

Status readBatchDataRows(const QByteArray& bytes, const QString& path, int columns, const workbook::SheetRowSink& onRow)
{
    // An empty zip has no file entry and starts with PK 05 06 instead of PK 03 04.
    const bool container = bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")
                           || bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    if (const std::optional<TextTableKind> kind = textTableKind(path); kind && !container)
        return readTextTableRows(bytes, *kind, columns, onRow);
    return workbook::readWorkbookRows(bytes, columns, onRow);
}

} // namespace mazhou::batch
