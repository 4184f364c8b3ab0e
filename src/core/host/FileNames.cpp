#include "host/FileNames.h"

#include "host/FsPath.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace {

constexpr qsizetype kMaxNameLength = 120;

bool isForbiddenInName(char32_t c)
{
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F))
        return true;
    switch (c) {
    case U'"': case U'*': case U'/': case U':': case U'<':
    case U'>': case U'?': case U'\\': case U'|':
        return true;
    default:
        return false;
    }
}

bool isReservedDeviceName(const QString& name)
{
    static const std::array<QString, 4> plain{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    // ASCII letter case only: toUpper of a non-ASCII letter must not make a match.
    QString upper;
    for (QChar c : name)
        upper += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
    if (std::find(plain.begin(), plain.end(), upper) != plain.end())
        return true;
    return upper.size() == 4 && (upper.startsWith(u"COM"_s) || upper.startsWith(u"LPT"_s))
        && upper[3] >= u'1' && upper[3] <= u'9';
}

// Unicode White_Space, the set a file name is trimmed by.
bool isUnicodeWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

// The code points of `text`; an unpaired surrogate that stands for a byte of a name that is not
// UTF-8 (U+DC80–U+DCFF, see FsPath.h) is kept as it is, any other one becomes U+FFFD.
QList<char32_t> codePointsKeepingBytes(const QString& text)
{
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text[++i].unicode()));
        } else if (QChar::isSurrogate(c)) {
            const bool escapedByte = c >= 0xDC80 && c <= 0xDCFF;
            points.append(escapedByte ? char32_t(c) : char32_t(QChar::ReplacementCharacter));
        } else {
            points.append(c);
        }
    }
    return points;
}

// The text of `points` (the inverse of codePointsKeepingBytes).
QString textOf(const QList<char32_t>& points, qsizetype count)
{
    QString text;
    text.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char32_t c = points[i];
        if (QChar::requiresSurrogates(c)) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(char16_t(c)));
        }
    }
    return text;
}

} // namespace

QString sanitizeFileName(const QString& name)
{
    // 1. Control characters and the nine forbidden characters become "_". The bytes of a name
    //    that is not UTF-8 stay as they are.
    QList<char32_t> chars;
    for (char32_t c : codePointsKeepingBytes(name))
        chars.append(isForbiddenInName(c) ? U'_' : c);

    // 2. White space at both ends, then 3. dots at both ends.
    auto trim = [&chars](auto&& drop) {
        qsizetype begin = 0;
        qsizetype end = chars.size();
        while (begin < end && drop(chars[begin]))
            ++begin;
        while (end > begin && drop(chars[end - 1]))
            --end;
        chars = chars.mid(begin, end - begin);
    };
    trim(isUnicodeWhiteSpace);
    trim([](char32_t c) { return c == U'.'; });

    // 4. Nothing left.
    if (chars.isEmpty())
        return u"untitled"_s;

    QString result = textOf(chars, chars.size());
    // 5. Reserved device names.
    if (isReservedDeviceName(result)) {
        result += u'_';
        chars.append(U'_');
    }
    // 6. At most 120 code points.
    if (chars.size() > kMaxNameLength)
        result = textOf(chars, kMaxNameLength);
    // A name that needed nothing shares the caller's text instead of holding a copy (a batch's
    // name table keeps one per row).
    return result == name ? name : result;
}

QString fitFileNameBytes(const QString& stem, const QString& tail)
{
    const qsizetype room = maxFileNameBytes - tail.toUtf8().size();
    if (stem.toUtf8().size() <= room)
        return stem + tail;
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < stem.size();) {
        const qsizetype length = stem[i].isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
        const qsizetype size = stem.mid(i, length).toUtf8().size();
        if (bytes + size > room)
            break;
        cut += stem.mid(i, length);
        bytes += size;
        i += length;
    }
    while (!cut.isEmpty() && (cut.back() == u'.' || cut.back().isSpace()))
        cut.chop(1);
    if (cut.isEmpty())
        cut = u"untitled"_s;
    return cut + tail;
}

QString lastPathComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString last = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    if (last == u"."_s || last == u".."_s)
        return {};
    return last;
}

QString fileStemOf(const QString& path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot <= 0 ? name : name.left(dot);
    if (stem.isEmpty() || stem.contains(QChar::ReplacementCharacter) || hasUndecodableBytes(stem)
        || stem.trimmed().isEmpty())
        return u"untitled"_s;
    return stem;
}

bool isImagePath(const QString& path)
{
    static const QStringList extensions{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"bmp"_s, u"gif"_s};
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1);
    return !extension.contains(QChar::ReplacementCharacter) && !hasUndecodableBytes(extension)
           && extensions.contains(extension.toLower());
}

bool isDecodablePath(const QString& path)
{
    if (isImagePath(path))
        return true;
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot + 1).compare(u"pdf"_s, Qt::CaseInsensitive) == 0;
}

QByteArray pathSortKey(const QString& path)
{
    return displayPath(path).toLower().toUtf8();
}

} // namespace mazhou::host
