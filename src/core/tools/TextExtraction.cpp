#include "tools/TextExtraction.h"

#include "common/WhiteSpace.h"

#include <QSet>
#include <QStringView>

using namespace Qt::StringLiterals;

// Hand-written scanners with exactly the matching rules of the three patterns
// (leftmost match, greedy runs, global search resuming at the match's end):
// they run in one pass over the text where a backtracking engine could not.
namespace mazhou::tools {

namespace {

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isEmailLocalChar(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool isEmailDomainChar(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-';
}

bool isUrlChar(char16_t c)
{
    return !isWhiteSpace(c) && c != u'"' && c != u'\'' && c != u'<' && c != u'>';
}

/// Collects items once each, in order of first occurrence.
class UniqueItems
{
public:
    void add(QStringView item)
    {
        if (!m_seen.contains(item)) {
            m_items.append(item.toString());
            m_seen.insert(QStringView(m_items.last()));
        }
    }
    QStringList take() { return std::move(m_items); }

private:
    QStringList m_items;
    QSet<QStringView> m_seen; // views into m_items' strings, whose data never moves
};

/// "1[3-9]\d{9}" at `at`, not followed by a digit.
bool isPhoneAt(QStringView text, qsizetype at)
{
    constexpr qsizetype length = 11;
    if (at + length > text.size() || text[at] != u'1' || text[at + 1] < u'3' || text[at + 1] > u'9')
        return false;
    for (qsizetype i = at + 2; i < at + length; ++i) {
        if (!isAsciiDigit(text[i].unicode()))
            return false;
    }
    return at + length == text.size() || !isAsciiDigit(text[at + length].unicode());
}

void findPhones(QStringView text, UniqueItems& items)
{
    qsizetype at = 0;
    while (at < text.size()) {
        // "^" (only at the very start), else one non-digit consumed before the number.
        qsizetype number = -1;
        if (at == 0 && isPhoneAt(text, 0))
            number = 0;
        else if (!isAsciiDigit(text[at].unicode()) && isPhoneAt(text, at + 1))
            number = at + 1;
        if (number < 0) {
            ++at;
            continue;
        }
        items.add(text.mid(number, 11));
        at = number + 11;
    }
}

/// End of the e-mail whose "@" is at `at`, or -1: the domain runs greedily and gives
/// back characters until it ends in "." and two or more letters.
qsizetype emailEndAfterAt(QStringView text, qsizetype at)
{
    qsizetype runEnd = at + 1;
    while (runEnd < text.size() && isEmailDomainChar(text[runEnd].unicode()))
        ++runEnd;
    // The dot must leave at least one domain character before it and two letters after it.
    for (qsizetype dot = runEnd - 3; dot >= at + 2; --dot) {
        if (text[dot] == u'.' && isAsciiLetter(text[dot + 1].unicode()) && isAsciiLetter(text[dot + 2].unicode())) {
            qsizetype end = dot + 3;
            while (end < text.size() && isAsciiLetter(text[end].unicode()))
                ++end;
            return end;
        }
    }
    return -1;
}

void findEmails(QStringView text, UniqueItems& items)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isEmailLocalChar(text[at].unicode())) {
            ++at;
            continue;
        }
        // Every start inside one run of local characters meets the same "@" and
        // the same domain, so the run either matches from its first character or not at all.
        qsizetype runEnd = at;
        while (runEnd < text.size() && isEmailLocalChar(text[runEnd].unicode()))
            ++runEnd;
        const qsizetype end = (runEnd < text.size() && text[runEnd] == u'@') ? emailEndAfterAt(text, runEnd) : -1;
        if (end < 0) {
            at = runEnd;
            continue;
        }
        items.add(text.mid(at, end - at));
        at = end;
    }
}

/// Length of "https://", "http://" or "www." (any case) at `at`, or 0.
qsizetype urlPrefixAt(QStringView text, qsizetype at)
{
    for (const QLatin1StringView prefix : {"https://"_L1, "http://"_L1, "www."_L1}) {
        if (text.mid(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0
            && at + prefix.size() <= text.size())
            return prefix.size();
    }
    return 0;
}

void findUrls(QStringView text, UniqueItems& items)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const char16_t c = text[at].unicode();
        const qsizetype prefix = (c == u'h' || c == u'H' || c == u'w' || c == u'W') ? urlPrefixAt(text, at) : 0;
        qsizetype end = at + prefix;
        while (prefix > 0 && end < text.size() && isUrlChar(text[end].unicode()))
            ++end;
        if (prefix == 0 || end == at + prefix) {
            ++at;
            continue;
        }
        items.add(text.mid(at, end - at));
        at = end;
    }
}

} // namespace

ExtractKind extractKindFromText(const QString& text)
{
    if (text == u"emails"_s)
        return ExtractKind::Emails;
    if (text == u"urls"_s)
        return ExtractKind::Urls;
    if (text == u"custom"_s)
        return ExtractKind::Custom;
    return ExtractKind::Phones;
}

QString extractKindName(ExtractKind kind)
{
    switch (kind) {
    case ExtractKind::Phones: return u"phones"_s;
    case ExtractKind::Emails: return u"emails"_s;
    case ExtractKind::Urls: return u"urls"_s;
    case ExtractKind::Custom: return u"custom"_s;
    }
    return u"phones"_s;
}

QStringList extractItems(const QString& text, ExtractKind kind)
{
    UniqueItems items;
    switch (kind) {
    case ExtractKind::Phones: findPhones(text, items); break;
    case ExtractKind::Emails: findEmails(text, items); break;
    case ExtractKind::Urls: findUrls(text, items); break;
    case ExtractKind::Custom: break;
    }
    return items.take();
}

QStringList extractMatches(QStringView text, const QRegularExpression& pattern, const std::atomic_bool* stop)
{
    UniqueItems items;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    for (qsizetype count = 0; matches.hasNext(); ++count) {
        if (stop && count % 1024 == 0 && stop->load(std::memory_order_relaxed))
            break;
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            items.add(match.capturedView());
    }
    return items.take();
}

} // namespace mazhou::tools
