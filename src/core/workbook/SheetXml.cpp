/*
 * Turns a stream of UTF-8 XML into tokens without building a tree. next() tells the kind of markup
 * at m_pos and hands tags to readTag() and readEndTag(), which record the current token as views
 * into m_buffer. fill() refills and compacts that buffer, so positions are kept as offsets from
 * m_pos and a token's views must be used before the following next(). Tags are matched through the
 * stack of name hashes in m_open, and an error sticks in m_failed. Text is decoded only on
 * request, by appendDecoded().
 */
#include "workbook/SheetXml.h"

#include <QIODevice>

#include <cstring>

namespace mazhou::workbook {

namespace {

// Bytes read from the device at a time.
constexpr qsizetype kChunkBytes = qsizetype(1) << 18;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Hashes the full name, prefix included. m_open keeps these numbers rather than views because an
// element can stay open across many refills of the buffer, which would leave a view dangling.
std::uint64_t nameHash(QByteArrayView name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

QByteArrayView localPart(QByteArrayView qualified)
{
    for (qsizetype i = qualified.size() - 1; i >= 0; --i) {
        if (qualified[i] == ':')
            return qualified.sliced(i + 1);
    }
    return qualified;
}

/// A character XML allows in a document.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a value that isXmlChar() accepted, so surrogates and values past 0x10FFFF need no
// branch. The longer forms put the top bits in the lead byte and six bits in every following one:
// 0x20AC becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

/// The value of a reference's body ("amp", "#65", "#x41"), or 0 when it is none XML knows.
char32_t referenceValue(QByteArrayView body)
{
    if (body == "lt")
        return '<';
    if (body == "gt")
        return '>';
    if (body == "amp")
        return '&';
    if (body == "quot")
        return '"';
    if (body == "apos")
        return '\'';
    if (body.size() < 2 || body[0] != '#')
        return 0;
    const bool hex = body[1] == 'x';
    const QByteArrayView digits = body.sliced(hex ? 2 : 1);
    // Eight digits at most keep the sum below within 32 bits: hexadecimal FFFFFFFF just fits, and
    // decimal 99999999 is far smaller. Leading zeros count towards the eight.
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    return isXmlChar(value) ? value : 0;
}

// Collects bytes first and converts them to UTF-16 in one go at the end, so a bad reference
// returns false with `target` untouched. With `references` false, as for CDATA, an '&' is plain
// text but line ends are still normalised.
bool appendDecoded(QByteArrayView raw, QString& target, bool references)
{
    const bool plain = raw.indexOf('\r') < 0 && (!references || raw.indexOf('&') < 0);
    if (plain) {
        target += QString::fromUtf8(raw);
        return true;
    }
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            // CR LF and a lone CR both end a line as LF.
            bytes += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (c == '&' && references) {
            const qsizetype end = raw.indexOf(';', i + 1);
            if (end < 0)
                return false;
            const char32_t value = referenceValue(raw.sliced(i + 1, end - i - 1));
            if (value == 0)
                return false;
            // A character written as a reference bypasses the line-end rule above: "&#13;" stays a
            // CR.
            appendUtf8(bytes, value);
            // Stops on the ';' and lets the loop's own step pass it. In "a&amp;b" the body is
            // bytes 2 to 4 and i becomes 5.
            i = end;
        } else {
            bytes += c;
        }
    }
    target += QString::fromUtf8(bytes);
    return true;
}

} // namespace

bool appendXmlText(QByteArrayView raw, QString& target)
{
    return appendDecoded(raw, target, true);
}

SheetXml::SheetXml(QIODevice& device) : m_device(device)
{
    m_attributes.reserve(8);
    m_open.reserve(16);
}

// Makes at least `wanted` bytes available from m_pos, or returns false if the input ends first;
// the bytes that did arrive stay readable. It loops because a device may return less than asked.
// Removing and resizing can move the bytes, so views and pointers taken earlier must be rebuilt
// after a call.
bool SheetXml::fill(qsizetype wanted)
{
    while (!m_eof && m_buffer.size() - m_pos < wanted) {
        // Keep only the unread bytes: offsets from m_pos stay valid across a fill.
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kChunkBytes);
        const qint64 got = m_device.read(m_buffer.data() + had, kChunkBytes);
        m_buffer.resize(had + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true; // the end, or a device error its owner reports
    }
    return m_buffer.size() - m_pos >= wanted;
}

// Returns an offset from m_pos, not a pointer, so the result survives the refills made on the way;
// -1 means the input ended without a match.
qsizetype SheetXml::find(char c, qsizetype from)
{
    for (;;) {
        const qsizetype available = m_buffer.size() - m_pos;
        if (from < available) {
            const void* hit = std::memchr(m_buffer.constData() + m_pos + from, c, size_t(available - from));
            if (hit)
                return static_cast<const char*>(hit) - (m_buffer.constData() + m_pos);
            from = available;
        }
        if (!fill(available + 1))
            return -1;
    }
}

qsizetype SheetXml::findSequence(QByteArrayView sequence, qsizetype from)
{
    for (;;) {
        const qsizetype at = find(sequence[0], from);
        if (at < 0 || !fill(at + sequence.size()))
            return -1;
        if (QByteArrayView(m_buffer.constData() + m_pos + at, sequence.size()) == sequence)
            return at;
        // Moves on by one byte, not by the whole sequence, since a match may overlap a false
        // start: in "--->" the try at 0 fails and the one at 1 finds "-->".
        from = at + 1;
    }
}

SheetXml::Token SheetXml::fail()
{
    m_failed = true;
    return Token::Error;
}

// The first match in document order wins, also when two attributes differ only in their prefix. An
// empty value gives an empty view that is not null, which tells it from a missing attribute.
QByteArrayView SheetXml::attribute(QByteArrayView localName) const
{
    for (const Attribute& a : m_attributes) {
        if (a.name == localName)
            return a.value;
    }
    return {};
}

QString SheetXml::attributeText(QByteArrayView localName) const
{
    QString text;
    const QByteArrayView raw = attribute(localName);
    if (!raw.isNull() && !appendXmlText(raw, text))
        return {};
    return text;
}

QString SheetXml::text() const
{
    QString target;
    appendText(target);
    return target;
}

void SheetXml::appendText(QString& target) const
{
    appendDecoded(m_text, target, !m_textIsCData);
}

// `end` is the offset of the closing "?>" from m_pos. A declaration that names no encoding passes,
// as XML then assumes UTF-8.
bool SheetXml::checkDeclaration(qsizetype end)
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>: only UTF-8 is read here.
    const QByteArrayView declaration(m_buffer.constData() + m_pos, end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    qsizetype i = at + 8;
    while (i < declaration.size() && (isSpace(declaration[i]) || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return false;
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    if (close < 0)
        return false;
    const QByteArray name = declaration.sliced(i + 1, close - i - 1).toByteArray().toLower();
    return name == "utf-8" || name == "utf8";
}

SheetXml::Token SheetXml::next()
{
    if (m_failed)
        return Token::Error;
    // readTag() pushed the self-closing element on m_open. Its end is delivered here without
    // reading a byte, so m_localName still holds the name.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.pop_back();
        m_selfClosing = false;
        return Token::EndElement;
    }
    if (!m_started) {
        m_started = true;
        fill(3);
        const QByteArrayView start(m_buffer.constData(), std::min<qsizetype>(m_buffer.size(), 3));
        if (start.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        else if (start.startsWith("\xFE\xFF") || start.startsWith("\xFF\xFE"))
            return fail(); // UTF-16: not a worksheet any writer makes
    }
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill(1)) {
            // The input may end only after a root element that was closed, so an empty document is
            // an error.
            if (!m_open.empty() || !m_sawRoot)
                return fail();
            return Token::EndOfDocument;
        }
        if (m_buffer.constData()[m_pos] != '<') {
            // Text up to the next tag (or the end of the document).
            qsizetype end = find('<', 0);
            if (end < 0)
                end = m_buffer.size() - m_pos;
            // Built after find(), which may have moved the buffer. Advancing m_pos leaves the view
            // intact, as passed bytes are removed only by a later fill().
            const QByteArrayView raw(m_buffer.constData() + m_pos, end);
            m_pos += end;
            if (m_open.empty()) {
                for (const char c : raw) {
                    if (!isSpace(c))
                        return fail();
                }
                continue;
            }
            m_text = raw;
            m_textIsCData = false;
            return Token::Text;
        }
        // Nine bytes are the length of "<![CDATA[", the longest opening tested below. Fewer are
        // fine near the end of the input: "</a>" has four.
        if (m_buffer.size() - m_pos < 9)
            fill(9);
        const QByteArrayView head(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
        const char second = head.size() > 1 ? head[1] : '\0';
        if (second != '?' && second != '!' && second != '/')
            return readTag();
        if (second == '/')
            return readEndTag();
        if (second == '?') {
            // (`head` is left behind by the search, which may move the buffer.)
            const bool declaration = head.startsWith("<?xml") && head.size() > 5 && isSpace(head[5]);
            const qsizetype end = findSequence("?>", 2);
            if (end < 0)
                return fail();
            if (declaration && !m_sawRoot && !checkDeclaration(end))
                return fail();
            m_pos += end + 2;
            continue;
        }
        if (head.startsWith("<!--")) {
            // Starts past the opening's own dashes, so that "<!-->" does not count as a closed
            // comment.
            const qsizetype end = findSequence("-->", 4);
            if (end < 0)
                return fail();
            m_pos += end + 3;
            continue;
        }
        if (head.startsWith("<![CDATA[")) {
            const qsizetype end = findSequence("]]>", 9);
            if (end < 0 || m_open.empty())
                return fail();
            m_text = QByteArrayView(m_buffer.constData() + m_pos + 9, end - 9);
            m_textIsCData = true;
            m_pos += end + 3;
            return Token::Text;
        }
        return fail(); // <! … other than a comment or CDATA
    }
}

// Closes only the innermost open element, compared by qualified name: "</x:c>" does not close
// "<c>". Space may stand before the '>' but not right after the "</".
SheetXml::Token SheetXml::readEndTag()
{
    const qsizetype end = find('>', 2);
    if (end < 0)
        return fail();
    QByteArrayView name(m_buffer.constData() + m_pos + 2, end - 2);
    while (!name.isEmpty() && isSpace(name.back()))
        name.chop(1);
    if (name.isEmpty() || m_open.empty() || m_open.back() != nameHash(name))
        return fail();
    m_open.pop_back();
    m_localName = localPart(name);
    m_selfClosing = false;
    m_pos += end + 1;
    return Token::EndElement;
}

SheetXml::Token SheetXml::readTag()
{
    // Find the tag's end: a '>' outside quoted attribute values.
    qsizetype end = 1;
    char quote = 0;
    for (;;) {
        if (end >= m_buffer.size() - m_pos && !fill(end + 1))
            return fail();
        const char c = m_buffer.constData()[m_pos + end];
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '<')
                return fail();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            return fail();
        }
        ++end;
    }

    // The bytes between '<' and '>'. Nothing below may call fill(), because the name and attribute
    // views handed to the caller point into this range.
    const QByteArrayView tag(m_buffer.constData() + m_pos + 1, end - 1);
    qsizetype i = 0;
    while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '/')
        ++i;
    const QByteArrayView name = tag.first(i);
    if (name.isEmpty() || (m_open.empty() && m_sawRoot))
        return fail();
    m_attributes.clear();
    m_selfClosing = false;
    for (;;) {
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i == tag.size())
            break;
        if (tag[i] == '/') {
            if (i + 1 != tag.size())
                return fail();
            m_selfClosing = true;
            break;
        }
        const qsizetype nameStart = i;
        while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=')
            ++i;
        const QByteArrayView attributeName = tag.sliced(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (attributeName.isEmpty() || i == tag.size() || tag[i] != '=')
            return fail();
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i == tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return fail();
        const qsizetype close = tag.indexOf(tag[i], i + 1);
        if (close < 0)
            return fail();
        m_attributes.push_back({localPart(attributeName), tag.sliced(i + 1, close - i - 1)});
        i = close + 1;
        // Attributes need space between them, so a="1"b="2" is refused.
        if (i < tag.size() && !isSpace(tag[i]) && tag[i] != '/')
            return fail();
    }

    // The element counts as open only once its whole tag has passed the checks. A self-closing one
    // is pushed as well, because next() pops it when it delivers the end.
    m_sawRoot = true;
    m_open.push_back(nameHash(name));
    m_localName = localPart(name);
    m_pendingEnd = m_selfClosing;
    m_pos += end + 1;
    return Token::StartElement;
}

// Depth starts at 1 for the element already reported. Inside "<a><b/></a>" it goes 2, 1, 0; if the
// element closes itself, its pending end brings the depth to 0 on the first call.
bool SheetXml::skipElement()
{
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::StartElement: ++depth; break;
        case Token::EndElement: --depth; break;
        case Token::Text: break;
        case Token::EndOfDocument:
        case Token::Error: return false;
        }
    }
    return true;
}

} // namespace mazhou::workbook
