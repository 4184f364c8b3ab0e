/*
 * Cleans text line by line or extracts matches from it, and counts lines and characters.
 * processText compiles the user's pattern first; it then either joins the extracted items or
 * splits the input into views and sends them through the chosen steps before joining them. The
 * views point into `input` or into strings held in `replacedLines`, so both must stay alive and
 * unaltered until joinLines has copied the characters. A cleaning run stopped by the time its
 * replacing step is over returns without output.
 */
#include "tools/TextCleaning.h"

#include "common/WhiteSpace.h"
#include "tools/ToolPatterns.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QStringView>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace mazhou::tools {

namespace {

/// The lines of `text` split at LF, a CR right before an LF dropped with it.
/// Views into `text`: nothing is copied.
std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    lines.reserve(size_t(text.count(u'\n')) + 1);
    qsizetype start = 0;
    while (true) {
        const qsizetype lineFeed = text.indexOf(u'\n', start);
        // What follows the last LF is a line even when empty: "a\n" gives "a" and "".
        if (lineFeed < 0) {
            lines.push_back(text.mid(start));
            return lines;
        }
        // The bound on `start` keeps the CR test inside the current line. In "a\r\n\nb" the first
        // LF is at 2 and the line ends at 1; the second is at 3, equal to `start`, and gives an
        // empty line.
        const qsizetype end = (lineFeed > start && text[lineFeed - 1] == u'\r') ? lineFeed - 1 : lineFeed;
        lines.push_back(text.mid(start, end - start));
        start = lineFeed + 1;
    }
}

QStringView trimmed(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isWhiteSpace(line[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(line[end - 1].unicode()))
        --end;
    return line.mid(begin, end - begin);
}

// An empty line counts as blank, since all_of holds for an empty range. The white space test is
// the one `trimmed` uses, so both agree on what is blank.
bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return isWhiteSpace(c.unicode()); });
}

// A null pointer means the work cannot be stopped. Relaxed order is enough because the flag guards
// no other data.
bool stopped(const std::atomic_bool* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

/// Replaces within every line; changed lines are kept in `storage` and viewed from there.
/// With a pattern, its matches are replaced; without, the plain text `find`.
void replaceInLines(std::vector<QStringView>& lines, const QString& find, const QString& replace,
                    const QRegularExpression* pattern, std::vector<QString>& storage, const std::atomic_bool* stop)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        // Reads the flag once in 256 lines to keep the check cheap. A stop leaves the lines partly
        // replaced, so the caller must test the flag again and drop them.
        if (i % 256 == 0 && stopped(stop))
            return;
        QStringView& line = lines[i];
        QString changed;
        if (pattern) {
            // Lines without a match stay views of the input and cost no new string.
            if (!pattern->match(line).hasMatch())
                continue;
            changed = replaceMatches(line, *pattern, replace);
        } else {
            if (!line.contains(find, Qt::CaseSensitive))
                continue;
            changed = line.toString();
            changed.replace(find, replace, Qt::CaseSensitive);
        }
        storage.push_back(std::move(changed));
        line = QStringView(storage.back()); // a QString's characters stay put when the vector grows
    }
}

void keepFirstOfEach(std::vector<QStringView>& lines)
{
    QSet<QStringView> seen;
    seen.reserve(qsizetype(lines.size()));
    // Lines are visited in order, so the first of equal lines stays. The set holds views of the
    // characters, not of the vector's slots, so moving the lines does not disturb it.
    std::erase_if(lines, [&seen](QStringView line) {
        if (seen.contains(line))
            return true;
        seen.insert(line);
        return false;
    });
}

/// Stable sort in zh-CN collation. Sort keys are made once per line (in parallel
/// slices, one collator each), so the comparisons of the sort are byte comparisons.
void sortByCollation(std::vector<QStringView>& lines)
{
    constexpr size_t kSliceLines = 16384;
    // Optional because a sort key has no default constructor; the slices below fill every slot
    // before the sort reads one.
    std::vector<std::optional<QCollatorSortKey>> keys(lines.size());
    std::vector<size_t> sliceStarts;
    for (size_t start = 0; start < lines.size(); start += kSliceLines)
        sliceStarts.push_back(start);
    // Returns when all slices are done. The slices do not overlap, so the threads write to
    // separate slots without a lock: 40000 lines start at 0, 16384 and 32768, the last slice
    // holding 7232.
    QtConcurrent::blockingMap(sliceStarts, [&lines, &keys](size_t start) {
        const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        for (size_t i = start; i < std::min(lines.size(), start + kSliceLines); ++i)
            keys[i] = collator.sortKey(QString::fromRawData(lines[i].data(), lines[i].size())); // no copy
    });

    // Sorts indexes rather than lines, so that a line and its key stay matched while the order
    // changes.
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a]->compare(*keys[b]) < 0; });
    std::vector<QStringView> sorted;
    sorted.reserve(lines.size());
    for (size_t index : order)
        sorted.push_back(lines[index]);
    lines = std::move(sorted);
}

QString joinLines(const std::vector<QStringView>& lines)
{
    // One separator fewer than lines: lengths 3 and 2 need 3 + 2 + 1 = 6, reserved in one go.
    qsizetype length = lines.empty() ? 0 : qsizetype(lines.size()) - 1;
    for (QStringView line : lines)
        length += line.size();
    QString joined;
    joined.reserve(length);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += u'\n';
        joined += lines[i];
    }
    return joined;
}

// Counts in the joined text, not the list, because a replacement may bring line feeds into a line.
qsizetype countOutputLines(const QString& output)
{
    return output.isEmpty() ? 0 : output.count(u'\n') + 1;
}

} // namespace

TextToolResult processText(const QString& input, const TextToolOptions& options, const std::atomic_bool* stop)
{
    TextToolResult result;
    if (input.isEmpty())
        return result;
    result.inputLines = input.count(u'\n') + 1; // a CR LF holds one LF

    // The user's pattern, compiled once; one that does not compile stops here.
    const bool custom = options.mode == TextMode::Extract && options.extractKind == ExtractKind::Custom;
    const bool replacing = options.mode == TextMode::Clean && options.useRegex && !options.find.isEmpty();
    std::optional<QRegularExpression> pattern;
    // An empty custom pattern is no error: `pattern` stays unset and the extraction yields no
    // items.
    if (custom && !options.extractPattern.isEmpty()) {
        Result<QRegularExpression> compiled = compileUserPattern(options.extractPattern);
        if (!compiled) {
            result.error = compiled.error();
            return result;
        }
        pattern = std::move(*compiled);
    } else if (replacing) {
        Result<QRegularExpression> compiled = compileUserPattern(options.find);
        if (!compiled) {
            result.error = compiled.error();
            return result;
        }
        pattern = std::move(*compiled);
    }

    if (options.mode == TextMode::Extract) {
        const QStringList items = custom ? (pattern ? extractMatches(input, *pattern, stop) : QStringList())
                                         : extractItems(input, options.extractKind);
        result.output = items.join(u'\n');
        result.matches = items.size();
        result.outputLines = items.size();
        result.characters = result.output.size();
        return result;
    }

    std::vector<QStringView> lines = splitLines(input);
    std::vector<QString> replacedLines;
    // Trimming comes before replacing, so an anchored pattern meets the line without its
    // indentation, while white space from a replacement stays.
    if (options.trimLines) {
        for (QStringView& line : lines)
            line = trimmed(line);
    }
    if (!options.find.isEmpty())
        replaceInLines(lines, options.find, options.replace, pattern ? &*pattern : nullptr, replacedLines, stop);
    if (stopped(stop))
        return result;
    // Follows the replacing, which can empty a line.
    if (options.removeEmptyLines)
        std::erase_if(lines, isBlankLine);
    // Done before sorting, so repeated lines need no sort key.
    if (options.deduplicateLines)
        keepFirstOfEach(lines);
    if (options.sortLines)
        sortByCollation(lines);

    result.output = joinLines(lines);
    result.outputLines = countOutputLines(result.output);
    result.characters = result.output.size();
    return result;
}

ToolBadge textToolsBadge(const TextToolResult& result)
{
    // Goes by the output alone, so a failed pattern or a search without matches shows the idle
    // badge too.
    if (result.output.isEmpty())
        return {BadgeTone::Idle, QStringLiteral("待输入")};
    return {BadgeTone::Success, QStringLiteral("%1 行").arg(result.outputLines)};
}

} // namespace mazhou::tools
