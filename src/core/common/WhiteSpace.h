#pragma once

#include <QString>

namespace mazhou {

/// The program's white-space set: space, tab, LF, CR, vertical tab, form feed,
/// U+00A0, U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and
/// U+FEFF. (U+FEFF is in it, unlike QChar::isSpace; U+0085 is not.)
constexpr bool isWhiteSpace(char16_t c)
{
    switch (c) {
    case u' ': case u'\t': case u'\n': case u'\r': case u'\v': case u'\f':
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

/// `text` without white space (the set above) at both ends.
QString trimWhiteSpace(const QString& text);

/// True when `text` is empty or only white space.
bool isBlank(const QString& text);

} // namespace mazhou
