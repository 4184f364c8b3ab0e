/*
 * Applies isWhiteSpace to whole texts: trimming moves two indexes inwards, and the blank test
 * stops at the first other character.
 */
#include "common/WhiteSpace.h"

namespace mazhou {

QString trimWhiteSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    // For a blank text `begin` has already reached `end`, so the result is empty.
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!isWhiteSpace(c.unicode()))
            return false;
    }
    return true;
}

} // namespace mazhou
