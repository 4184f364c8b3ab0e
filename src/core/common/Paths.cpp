/*
 * Takes path texts apart by scanning their characters, without asking the file system whether
 * anything exists there. fileExtension works on what baseName returns, and pathKey on
 * lowerCaseKeepingBytes, which lower-cases the runs between unpaired surrogates and copies those
 * surrogates across.
 */
#include "common/Paths.h"

#include <algorithm>

namespace mazhou {

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// `i` must lie inside `text`. At either end of the text the missing neighbour counts as no
// partner.
bool isUnpairedSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

} // namespace

QString baseName(const QString& path)
{
    // Split by hand: a regular expression refuses a text with unpaired surrogates (the bytes of a
    // name that is not UTF-8) and would return the whole path.
    qsizetype end = path.size();
    // Trailing separators are skipped first, so "a/b/" gives "b". A text of separators only, such
    // as "//", comes back whole.
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return path;
    qsizetype begin = end;
    while (begin > 0 && !isSeparator(path[begin - 1]))
        --begin;
    return path.mid(begin, end - begin);
}

QString dirName(const QString& path)
{
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Trailing separators are not skipped here, unlike in baseName: "a/b/" gives "a/b". "/a" gives
    // an empty text, just as "a" does.
    return at < 0 ? QString() : path.left(at);
}

QString pathKey(const QString& path)
{
    QString key = path;
    key.replace(u'/', u'\\');
    return lowerCaseKeepingBytes(key);
}

QString lowerCaseKeepingBytes(const QString& text)
{
    QString lower;
    lower.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isUnpairedSurrogate(text, i))
            continue;
        // The run is lower-cased as a whole, so that a valid surrogate pair reaches toLower()
        // intact.
        lower += QStringView(text).sliced(runStart, i - runStart).toString().toLower();
        lower += text[i];
        runStart = i + 1;
    }
    // Still 0 only if no unpaired surrogate was found, since finding one sets it to at least 1.
    if (runStart == 0)
        return text.toLower();
    lower += QStringView(text).sliced(runStart).toString().toLower();
    return lower;
}

QString fileExtension(const QString& path)
{
    const QString name = baseName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot counts too: ".profile" gives "profile", and "a." gives an empty text.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace mazhou
