/*
 * Compiles a regular expression typed by the user and substitutes matches in a text. Compiling
 * reports a bad pattern as a message instead of a usable expression. Replacing copies the text
 * between matches unchanged and expands the `$` references anew for each match, since they depend
 * on its captures.
 */
#include "tools/ToolPatterns.h"

using namespace Qt::StringLiterals;

namespace mazhou::tools {

Result<QRegularExpression> compileUserPattern(const QString& pattern)
{
    // An empty pattern is valid to QRegularExpression and matches at every position, so it has to
    // be refused here.
    if (pattern.isEmpty())
        return fail(u"正则表达式无效：表达式为空"_s);
    QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        return fail(u"正则表达式无效：%1（第 %2 个字符处）"_s.arg(expression.errorString())
                        .arg(std::max<qsizetype>(1, expression.patternErrorOffset())));
    }
    expression.optimize();
    return expression;
}

namespace {

/// Appends the replacement for one match, expanding `$n` and `$$`.
void appendReplacement(QString& out, const QRegularExpressionMatch& match, const QString& replacement, int groups)
{
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
            continue;
        }
        if (!next.isDigit() || next.unicode() > u'9') {
            out += c;
            continue;
        }
        // The longest group number (at most two digits) that exists.
        int number = next.unicode() - u'0';
        qsizetype used = 1;
        if (i + 2 < replacement.size()) {
            const char16_t second = replacement[i + 2].unicode();
            // With 12 groups `$12` names group 12; with 3 groups 12 is too large, so it gives
            // group 1 followed by a plain "2".
            const int twoDigits = number * 10 + (second - u'0');
            if (second >= u'0' && second <= u'9' && twoDigits <= groups) {
                number = twoDigits;
                used = 2;
            }
        }
        if (number > groups) {
            // Only the "$" is written; the digit follows as ordinary text on the next pass.
            out += c;
            continue;
        }
        out += match.capturedView(number);
        i += used;
    }
}

} // namespace

QString replaceMatches(QStringView text, const QRegularExpression& pattern, const QString& replacement)
{
    const int groups = pattern.captureCount();
    QString out;
    qsizetype copiedTo = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    if (!matches.hasNext())
        return text.toString();
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += text.mid(copiedTo, match.capturedStart() - copiedTo);
        appendReplacement(out, match, replacement, groups);
        // An empty match leaves this at its own start, so no text is lost: `x*` replaced by "-"
        // turns "ab" into "-a-b-".
        copiedTo = match.capturedEnd();
    }
    out += text.mid(copiedTo);
    return out;
}

} // namespace mazhou::tools
