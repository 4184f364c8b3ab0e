#include "render/QrSegments.h"

#include <array>
#include <limits>

namespace mazhou::render {

namespace {

// Error-correction codewords per block and number of blocks, by level (L, M, Q, H)
// and version (index 0 unused): ISO/IEC 18004 Table 9.
constexpr std::array<std::array<int, 41>, 4> kEccCodewordsPerBlock{{
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};
constexpr std::array<std::array<int, 41>, 4> kEccBlocks{{
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Modules left for data and error correction once the function patterns are placed.
int rawDataModules(int version)
{
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int alignPerAxis = version / 7 + 2;
        modules -= (25 * alignPerAxis - 10) * alignPerAxis - 55;
        if (version >= 7)
            modules -= 36; // two version-information blocks
    }
    return modules;
}

enum class RunKind { Digits, Alphanumeric, Other };

struct Run {
    RunKind kind;
    QString text;
    int utf8Bytes;
};

RunKind kindOf(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return RunKind::Digits;
    return isQrAlphanumeric(c) ? RunKind::Alphanumeric : RunKind::Other;
}

// Step 1: maximal runs of one character class. Surrogate pairs are never digits
// or alphanumeric, so both halves always land in the same "other" run.
std::vector<Run> splitRuns(const QString& text)
{
    std::vector<Run> runs;
    qsizetype start = 0;
    while (start < text.size()) {
        const RunKind kind = kindOf(text[start].unicode());
        qsizetype end = start + 1;
        while (end < text.size() && kindOf(text[end].unicode()) == kind)
            ++end;
        const QString part = text.mid(start, end - start);
        runs.push_back({kind, part, static_cast<int>(part.toUtf8().size())});
        start = end;
    }
    return runs;
}

QrMode ownMode(RunKind kind)
{
    switch (kind) {
    case RunKind::Digits: return QrMode::Numeric;
    case RunKind::Alphanumeric: return QrMode::Alphanumeric;
    case RunKind::Other: break;
    }
    return QrMode::Byte;
}

int charCount(const QrSegmentPlan& segment)
{
    return segment.mode == QrMode::Byte ? static_cast<int>(segment.text.toUtf8().size())
                                        : static_cast<int>(segment.text.size());
}

// Step 2: the version whose count widths steer the search: the smallest that holds
// the text written one segment per run in its own mode, else 40.
int widthVersion(const std::vector<Run>& runs, QrEcc ecc)
{
    std::vector<QrSegmentPlan> ownForm;
    for (const Run& run : runs)
        ownForm.push_back({ownMode(run.kind), run.text});
    for (int version = 1; version <= 40; ++version) {
        const int bits = qrSegmentsTotalBits(ownForm, version);
        if (bits >= 0 && bits <= qrDataCapacityBits(version, ecc))
            return version;
    }
    return 40;
}

// Search states after a run: which mode its segment is in and, for an open
// alphanumeric segment, the parity of its length (an odd character costs 6 bits,
// a pair 11, so the next run's cost depends on it).
enum State { InNumeric, InAlphaEven, InAlphaOdd, InByte, StateCount };

QrMode modeOf(int state)
{
    switch (state) {
    case InNumeric: return QrMode::Numeric;
    case InAlphaEven:
    case InAlphaOdd: return QrMode::Alphanumeric;
    default: return QrMode::Byte;
    }
}

} // namespace

bool isQrAlphanumeric(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return true;
    switch (c) {
    case u' ': case u'$': case u'%': case u'*': case u'+': case u'-': case u'.': case u'/': case u':':
        return true;
    default:
        return false;
    }
}

int qrSegmentDataBits(QrMode mode, int chars)
{
    switch (mode) {
    case QrMode::Numeric: return 10 * (chars / 3) + (chars % 3 == 0 ? 0 : chars % 3 * 3 + 1);
    case QrMode::Alphanumeric: return 11 * (chars / 2) + 6 * (chars % 2);
    case QrMode::Byte: break;
    }
    return 8 * chars;
}

int qrCountBits(QrMode mode, int version)
{
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static constexpr int widths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return widths[static_cast<int>(mode)][group];
}

int qrDataCapacityBits(int version, QrEcc ecc)
{
    const auto level = static_cast<size_t>(ecc);
    const auto v = static_cast<size_t>(version);
    return (rawDataModules(version) / 8 - kEccCodewordsPerBlock[level][v] * kEccBlocks[level][v]) * 8;
}

int qrSegmentsTotalBits(const std::vector<QrSegmentPlan>& segments, int version)
{
    long long total = 0;
    for (const QrSegmentPlan& segment : segments) {
        const int countBits = qrCountBits(segment.mode, version);
        const int chars = charCount(segment);
        if (chars >= (1 << countBits))
            return -1;
        total += 4 + countBits + qrSegmentDataBits(segment.mode, chars);
        if (total > std::numeric_limits<int>::max())
            return -1;
    }
    return static_cast<int>(total);
}

std::vector<QrSegmentPlan> chooseQrSegments(const QString& text, QrEcc ecc)
{
    const std::vector<Run> runs = splitRuns(text);
    if (runs.empty())
        return {};
    const int version = widthVersion(runs, ecc);
    const int headerBits[3] = {4 + qrCountBits(QrMode::Numeric, version),
                               4 + qrCountBits(QrMode::Alphanumeric, version),
                               4 + qrCountBits(QrMode::Byte, version)};

    // Shortest path over the runs: cost[s] is the fewest bits that write the runs so
    // far ending in state s; from[i][s] remembers the state before run i.
    constexpr long long unreachable = std::numeric_limits<long long>::max();
    std::array<long long, StateCount> cost;
    cost.fill(unreachable);
    std::vector<std::array<int, StateCount>> from(runs.size());
    constexpr int nothingYet = -1; // the state before the first run

    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        const int chars = static_cast<int>(run.text.size());
        std::array<long long, StateCount> next;
        next.fill(unreachable);
        std::array<int, StateCount>& back = from[i];
        back.fill(-1);
        auto offer = [&](int state, long long bits, int previous) {
            if (bits < next[state]) {
                next[state] = bits;
                back[state] = previous;
            }
        };
        // Ties keep the earliest offer: compact modes before bytes, earlier states first.
        const std::vector<int> previousStates = i == 0 ? std::vector<int>{nothingYet}
                                                       : std::vector<int>{InNumeric, InAlphaEven, InAlphaOdd, InByte};
        for (const int previous : previousStates) {
            const long long base = previous == nothingYet ? 0 : cost[previous];
            if (base == unreachable)
                continue;
            if (run.kind == RunKind::Digits)
                offer(InNumeric, base + headerBits[0] + qrSegmentDataBits(QrMode::Numeric, chars), previous);
            if (run.kind != RunKind::Other) {
                const bool continues = previous == InAlphaEven || previous == InAlphaOdd;
                const int before = previous == InAlphaOdd ? 1 : 0;
                const long long added = qrSegmentDataBits(QrMode::Alphanumeric, before + chars)
                    - qrSegmentDataBits(QrMode::Alphanumeric, before) + (continues ? 0 : headerBits[1]);
                offer((before + chars) % 2 == 0 ? InAlphaEven : InAlphaOdd, base + added, previous);
            }
            offer(InByte, base + 8LL * run.utf8Bytes + (previous == InByte ? 0 : headerBits[2]), previous);
        }
        cost = next;
    }

    // Walk back to a mode per run, then join neighbours of the same mode.
    int state = 0;
    for (int s = 1; s < StateCount; ++s) {
        if (cost[s] < cost[state])
            state = s;
    }
    std::vector<QrMode> modes(runs.size());
    for (size_t i = runs.size(); i-- > 0;) {
        modes[i] = modeOf(state);
        state = from[i][state];
    }
    std::vector<QrSegmentPlan> segments;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!segments.empty() && segments.back().mode == modes[i])
            segments.back().text += runs[i].text;
        else
            segments.push_back({modes[i], runs[i].text});
    }
    return segments;
}

} // namespace mazhou::render
