/*
 * Turns a file's path, its place in the selection and the user's rules into a new file name. The
 * steps have a fixed order: split off the extension, replace text, append the number, add prefix
 * and suffix, put the extension back, clean the result. The shorter computeNewName compiles the
 * pattern and hands over to the longer one, which takes a compiled pattern for many names. An
 * empty string means that no usable name came out, so callers must test for it.
 */
#include "tools/RenameRules.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/WhiteSpace.h"
#include "tools/ToolPatterns.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

constexpr qsizetype kMaxNameCodePoints = 120;

bool isForbiddenInName(char16_t c)
{
    if (c <= 0x1F)
        return true;
    switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'/': case u'\\': case u'|': case u'?': case u'*':
        return true;
    default:
        return false;
    }
}

bool isReservedDeviceName(const QString& name)
{
    // Built once, on the first call. No entry is longer than four characters, so longer names skip
    // the search.
    static const QStringList reserved = [] {
        QStringList names {u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
        for (int n = 1; n <= 9; ++n)
            names << u"COM"_s + QString::number(n) << u"LPT"_s + QString::number(n);
        return names;
    }();
    return name.size() <= 4 && reserved.contains(name.toUpper());
}

/// The first `count` code points of `text` (a surrogate pair counts once).
QString leftCodePoints(const QString& text, qsizetype count)
{
    // Counts UTF-16 units. For "a", a surrogate pair and "b" with `count` 2 it reaches 1 + 2 = 3,
    // so the cut does not split the pair.
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points)
        units += (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(units);
}

QString paddedNumber(double startNumber, qsizetype index, double numberDigits)
{
    const double start = std::isfinite(startNumber) ? std::trunc(startNumber) : 0;
    // Start 1 and index 11 give 12, or "012" at width 3. A number wider than the padding keeps its
    // digits.
    const double number = std::max(0.0, start + double(index));
    const int width = std::isfinite(numberDigits) ? int(clampSetting(std::trunc(numberDigits), 1, 8)) : 1;
    return QString::number(qint64(number)).rightJustified(width, u'0');
}

} // namespace

SplitName splitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // -1 means no dot and 0 a leading one. "archive.tar.gz" has its last dot at 11 and splits into
    // "archive.tar" and ".gz".
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

QString cleanFileName(const QString& text)
{
    // 1. Characters no file system takes become "_".
    QString name = text;
    for (QChar& c : name) {
        if (isForbiddenInName(c.unicode()))
            c = u'_';
    }
    // 2. and 3. White space, then dots, off both ends.
    name = trimWhiteSpace(name);
    qsizetype begin = 0;
    qsizetype end = name.size();
    // A name of dots alone ends with `begin` equal to `end` and so comes out empty.
    while (begin < end && name[begin] == u'.')
        ++begin;
    while (end > begin && name[end - 1] == u'.')
        --end;
    name = name.mid(begin, end - begin);
    if (name.isEmpty())
        return {};
    // 5. Reserved device names get "_"; 6. at most 120 code points.
    if (isReservedDeviceName(name))
        name += u'_';
    return leftCodePoints(name, kMaxNameCodePoints);
}

std::optional<QString> renamePatternError(const RenameRules& rules)
{
    if (!rules.useRegex || rules.find.isEmpty())
        return std::nullopt;
    const Result<QRegularExpression> compiled = compileUserPattern(rules.find);
    return compiled ? std::nullopt : std::optional<QString>(compiled.error());
}

QString computeNewName(const QString& path, qsizetype index, const RenameRules& rules)
{
    // Plain replacing needs no pattern; the other overload does not look at it in this case.
    if (!rules.useRegex || rules.find.isEmpty())
        return computeNewName(path, index, rules, QRegularExpression());
    const Result<QRegularExpression> compiled = compileUserPattern(rules.find);
    return compiled ? computeNewName(path, index, rules, *compiled) : QString();
}

QString computeNewName(const QString& path, qsizetype index, const RenameRules& rules,
                       const QRegularExpression& pattern)
{
    const QString name = baseName(path);
    const SplitName split = splitExtension(name);
    // Without `preserveExtension` the replacing reaches the extension too, and the number lands
    // behind it: "a.txt" becomes "a.txt_001".
    QString base = rules.preserveExtension ? split.stem : name;
    if (!rules.find.isEmpty()) {
        if (!rules.useRegex)
            base.replace(rules.find, rules.replace, Qt::CaseSensitive);
        else if (pattern.isValid())
            base = replaceMatches(base, pattern, rules.replace);
        else
            return {};
    }
    // Added after the replacing, so `find` cannot match the number.
    if (rules.addNumber)
        base += u'_' + paddedNumber(rules.startNumber, index, rules.numberDigits);
    QString candidate = rules.prefix + base + rules.suffix;
    if (rules.preserveExtension)
        candidate += split.extension;
    // Cleaning takes the assembled name, so characters brought in by prefix, suffix or replacement
    // are covered too.
    return cleanFileName(candidate);
}

std::optional<double> ruleNumberFromText(const QString& text, double min, double max)
{
    const QString trimmed = trimWhiteSpace(text);
    if (trimmed.isEmpty())
        return clampSetting(0, min, max);
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || std::isnan(value))
        return std::nullopt;
    return clampSetting(value, min, max);
}

} // namespace mazhou::tools
