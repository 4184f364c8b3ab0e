/*
 * Takes a number format code apart into sections and tokens that the renderers can walk without
 * looking at the code again. parseFormat cuts the code with splitSections and passes each piece to
 * parseSection, which first asks looksLikeDate whether the section is a date, because the same
 * character can mean different things in the two kinds. The three scanners step over quotes,
 * escapes and brackets in the same way, and a change to that syntax has to be made in all of them.
 */
#include "workbook/FormatCode.h"

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

std::optional<Condition> parseCondition(const QString& bracket)
{
    // The two-character operators come first, so "<=5" is read as "<=" with operand 5. Text that
    // yields no number after any operator, such as a colour name, gives no condition.
    static const QStringList operators{u"<="_s, u">="_s, u"<>"_s, u"<"_s, u">"_s, u"="_s};
    for (const QString& op : operators) {
        if (bracket.startsWith(op)) {
            bool ok = false;
            const double operand = bracket.mid(op.size()).trimmed().toDouble(&ok);
            if (ok)
                return Condition{op, operand};
        }
    }
    return std::nullopt;
}

// "e" and "a" are left out although parseSection accepts them in dates: counting "e" would make a
// date of "0.00E+00".
bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'y': case u'm': case u'd': case u'h': case u's':
        return true;
    default:
        return false;
    }
}

// Joins neighbouring literals, so a written denominator such as 16 reaches renderFraction as one
// token.
void appendLiteral(QList<Token>& tokens, const QString& text)
{
    if (!tokens.isEmpty() && tokens.last().kind == TokenKind::Literal)
        tokens.last().text += text;
    else
        tokens.append({TokenKind::Literal, text});
}

// Reads one section from left to right; the first matching branch wins, so their order matters. In
// a date section "/", "," and "0" become plain literals, while in a number section they are a
// fraction bar, a separator and a placeholder. An unclosed quote or bracket runs to the end of the
// section.
Section parseSection(const QString& code)
{
    Section section;
    section.isDate = looksLikeDate(code);
    QList<Token>& tokens = section.tokens;
    bool afterSeconds = false; // a point after seconds starts fractional seconds

    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar lower = c.toLower();
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            appendLiteral(tokens, code.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < code.size())
                appendLiteral(tokens, code.mid(++i, 1));
        } else if (c == u'_') {
            // "_x" reserves the width of x, shown here as one space whatever x is.
            ++i;
            appendLiteral(tokens, u" "_s);
        } else if (c == u'*') {
            // The fill character after "*" is dropped, as the text has no column width to fill.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            const QString inside = code.mid(i + 1, stop - i - 1);
            const QString insideLower = inside.toLower();
            i = stop;
            if (inside.startsWith(u'$')) {
                // Currency and locale tag [$¥-804]: the symbol before the dash is shown.
                const qsizetype dash = inside.indexOf(u'-');
                // For "$¥-804" the dash is at 2, so one character is taken, "¥". "$-804" gives an
                // empty symbol, and without a dash the whole rest is shown.
                appendLiteral(tokens, inside.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (!insideLower.isEmpty() && (insideLower.count(u'h') == insideLower.size()
                                                  || insideLower.count(u'm') == insideLower.size()
                                                  || insideLower.count(u's') == insideLower.size())) {
                tokens.append({TokenKind::DatePart, u'[' + insideLower + u']'});
                afterSeconds = insideLower.startsWith(u's');
            } else if (auto condition = parseCondition(inside)) {
                section.condition = condition;
            } // colours ([Red], [Color10]) and other tags change nothing in the text
        } else if (code.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0) {
            // Tested ahead of the letter branches, because in a date section the first "e" of
            // General would turn into a year.
            tokens.append({TokenKind::General, {}});
            i += 6;
        } else if (section.isDate && code.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            // Also ahead of the letter branch, which would read the "M" as a month or minutes.
            tokens.append({TokenKind::AmPm, u"AM/PM"_s});
            i += 4;
        } else if (section.isDate && code.mid(i, 3).compare(u"A/P"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({TokenKind::AmPm, code.mid(i, 3)});
            i += 2;
        } else if (section.isDate && code.mid(i, 5) == u"上午/下午"_s) {
            tokens.append({TokenKind::AmPm, u"上午/下午"_s});
            i += 4;
        } else if (section.isDate && (isDateLetter(c) || lower == u'e' || lower == u'a')) {
            qsizetype end = i;
            while (end < code.size() && code[end].toLower() == lower)
                ++end;
            QString part = code.mid(i, end - i).toLower();
            if (lower == u'e')
                part = u"yyyy"_s;
            // One or two "a" are ordinary text; a weekday needs at least three.
            if (lower == u'a' && part.size() < 3) {
                appendLiteral(tokens, code.mid(i, end - i));
            } else {
                tokens.append({TokenKind::DatePart, part});
                afterSeconds = lower == u's';
            }
            i = end - 1;
        } else if (section.isDate && c == u'.' && afterSeconds && i + 1 < code.size() && code[i + 1] == u'0') {
            // The point is not stored, since renderDate writes it along with the digits. A point
            // with no "0" after it stays a literal.
            qsizetype end = i + 1;
            while (end < code.size() && code[end] == u'0')
                ++end;
            tokens.append({TokenKind::SubSecond, code.mid(i + 1, end - i - 1)});
            i = end - 1;
        } else if (!section.isDate && (c == u'0' || c == u'#' || c == u'?')) {
            tokens.append({TokenKind::Digit, QString(c)});
        } else if (!section.isDate && c == u'.') {
            tokens.append({TokenKind::Point, {}});
        } else if (!section.isDate && c == u',') {
            tokens.append({TokenKind::Comma, {}});
        } else if (!section.isDate && c == u'%') {
            tokens.append({TokenKind::Percent, {}});
        } else if (!section.isDate && lower == u'e' && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            // The sign is consumed with the "E" and kept as the token's text. An "E" without a
            // sign is a literal.
            tokens.append({TokenKind::Exponent, code.mid(++i, 1)});
        } else if (!section.isDate && c == u'/') {
            tokens.append({TokenKind::Slash, {}});
        } else if (c == u'@') {
            tokens.append({TokenKind::TextAt, {}});
            section.hasText = true;
        } else {
            appendLiteral(tokens, QString(c));
        }
    }
    return section;
}

} // namespace

// Compares the signed value exactly, with no tolerance; an operator not matched above the last
// line is treated as "=".
bool Condition::holds(double value) const
    {
        if (op == u"<"_s) return value < operand;
        if (op == u"<="_s) return value <= operand;
        if (op == u">"_s) return value > operand;
        if (op == u">="_s) return value >= operand;
        if (op == u"<>"_s) return value != operand;
        return value == operand;
    }

// Returns at least one entry and keeps empty ones, because a section's position carries meaning:
// "0;;" gives "0" and two empty sections, which show nothing for negatives and zero. Quotes,
// escapes and brackets are copied with their marks, as parseSection reads them again.
QStringList splitSections(const QString& code)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            current += code.mid(i, 2);
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

// Brackets are skipped unless they hold an elapsed part; otherwise the "d" in "[Red]0" would make
// a number section a date. AM/PM is skipped for its "M".
bool looksLikeDate(const QString& section)
{
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size()
                                      || inside.count(u's') == inside.size()))
                return true;
            i = end < 0 ? section.size() : end;
        } else if (section.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (section.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (isDateLetter(c) || section.mid(i, 3).compare(u"aaa"_s, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Keeps one entry for each split text, in order, because chooseSection and textSection pick by
// position.
QList<Section> parseFormat(const QString& code)
{
    QList<Section> sections;
    for (const QString& text : splitSections(code))
        sections.append(parseSection(text));
    return sections;
}

} // namespace mazhou::workbook
