/*
 * Builds a JSON tree that keeps object members in the order they were inserted, and writes it as
 * compact or indented text. A node is an object, an array or a scalar held as a QJsonValue; Qt
 * containers are converted into nodes on construction. Writing recurses through the tree and
 * appends to one shared buffer, with strings and numbers formatted by the helpers here.
 */
#include "config/OrderedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace mazhou::config {

namespace {

// Surrogates are only flagged here; writeString then decides whether they form a pair, which needs
// no escape.
bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || QChar::isSurrogate(c);
}

void writeString(QByteArray& out, const QString& text)
{
    out += '"';
    const QStringView view(text);
    // Start of the stretch not yet written. Plain text is copied in whole stretches: for a"b the
    // quote at index 1 flushes "a", the start moves to 2, and "b" goes out after the loop.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        const char16_t c = view.at(i).unicode();
        if (!needsEscape(c))
            continue;
        // A well-formed surrogate pair is plain text.
        if (QChar::isHighSurrogate(c) && i + 1 < view.size() && QChar::isLowSurrogate(view.at(i + 1).unicode())) {
            // Steps over the low half and leaves the stretch unbroken, so toUtf8 sees both halves
            // together and encodes one character.
            ++i;
            continue;
        }
        out += view.mid(runStart, i - runStart).toUtf8();
        runStart = i + 1;
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            // Other control characters and lone surrogates travel as escapes, so the text stays valid UTF-8.
            out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
            break;
        }
    }
    out += view.mid(runStart).toUtf8();
    out += '"';
}

void writeNumber(QByteArray& out, double number)
{
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(number)) {
        out += "null";
    } else if (number == 0) {
        out += '0'; // also for -0, as JSON.stringify writes it
    } else if (number == std::trunc(number) && std::abs(number) < 1e21) {
        // Whole numbers are written without exponent or decimal point, so 100000000 does not
        // become 1e+08.
        out += QByteArray::number(number, 'f', 0);
    } else {
        // The fewest digits that read back as the same double: 0.1 stays 0.1.
        out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    }
}

void newline(QByteArray& out, OrderedJson::Layout layout, int depth)
{
    if (layout == OrderedJson::Layout::Indented) {
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    }
}

// Recurses through containers only. A scalar goes to the constructor, which calls back here just
// for arrays and objects, so the two cannot loop.
OrderedJson fromQt(const QJsonValue& value)
{
    if (value.isArray()) {
        OrderedJson array = OrderedJson::array();
        for (const QJsonValue& element : value.toArray())
            array.append(fromQt(element));
        return array;
    }
    if (value.isObject()) {
        OrderedJson object = OrderedJson::object();
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            object.insert(it.key(), fromQt(it.value()));
        return object;
    }
    return OrderedJson(value);
}

} // namespace

OrderedJson::OrderedJson(QJsonValue value)
{
    if (value.isArray() || value.isObject())
        *this = fromQt(value);
    else
        m_value = std::move(value);
}

OrderedJson OrderedJson::object()
{
    OrderedJson json;
    json.m_kind = Kind::Object;
    return json;
}

OrderedJson OrderedJson::array()
{
    OrderedJson json;
    json.m_kind = Kind::Array;
    return json;
}

// Appends without looking for an existing key: inserting the same key twice writes it twice, so
// callers must keep keys unique.
OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value)
{
    Q_ASSERT(m_kind == Kind::Object);
    m_members.emplace_back(key, std::move(value));
    return *this;
}

OrderedJson& OrderedJson::append(OrderedJson value)
{
    Q_ASSERT(m_kind == Kind::Array);
    m_elements.push_back(std::move(value));
    return *this;
}

QByteArray OrderedJson::toJson(Layout layout) const
{
    QByteArray out;
    write(out, layout, 0);
    return out;
}

// `depth` is the level of this node's own brackets; its contents sit one level deeper. At depth 0
// in the indented layout, members start with two spaces and the closing bracket with none. Empty
// containers return early to stay on one line.
void OrderedJson::write(QByteArray& out, Layout layout, int depth) const
{
    switch (m_kind) {
    case Kind::Object:
        if (m_members.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, layout, depth + 1);
            writeString(out, m_members[i].first);
            out += layout == Layout::Indented ? ": " : ":";
            m_members[i].second.write(out, layout, depth + 1);
        }
        newline(out, layout, depth);
        out += '}';
        return;
    case Kind::Array:
        if (m_elements.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, layout, depth + 1);
            m_elements[i].write(out, layout, depth + 1);
        }
        newline(out, layout, depth);
        out += ']';
        return;
    case Kind::Scalar:
        break;
    }
    switch (m_value.type()) {
    case QJsonValue::Bool: out += m_value.toBool() ? "true" : "false"; break;
    case QJsonValue::Double: writeNumber(out, m_value.toDouble()); break;
    case QJsonValue::String: writeString(out, m_value.toString()); break;
    // Null and undefined values both end here.
    default: out += "null"; break;
    }
}

} // namespace mazhou::config
