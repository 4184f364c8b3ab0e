#include "render/QrMaskChoice.h"

#include <qrcodegen/qrcodegen.hpp>

#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace mazhou::render {

namespace {

constexpr int largestSize = 177; // version 40
constexpr int wordsPerLine = 3;  // 177 modules in 64-bit words

/// One row (or column) of modules, module i in bit i % 64 of word i / 64; bits past the
/// symbol's edge stay 0.
using Line = std::array<std::uint64_t, wordsPerLine>;
using Lines = std::array<Line, largestSize>;

int wordsFor(int size)
{
    return (size + 63) / 64;
}

void setBit(Line& line, int i)
{
    line[size_t(i >> 6)] |= std::uint64_t(1) << (i & 63);
}

void clearBit(Line& line, int i)
{
    line[size_t(i >> 6)] &= ~(std::uint64_t(1) << (i & 63));
}

/// Whether mask `mask` inverts the module at column x, row y (ISO/IEC 18004 table 10).
bool maskInverts(int mask, int x, int y)
{
    switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: break;
    }
    return ((x + y) % 2 + x * y % 3) % 2 == 0;
}

/// Centres of the alignment patterns on each axis.
std::vector<int> alignmentCentres(int version)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> centres(static_cast<size_t>(count));
    centres[0] = 6;
    for (int i = count - 1, position = version * 4 + 10; i > 0; --i, position -= step)
        centres[size_t(i)] = position;
    return centres;
}

/// Modules that hold no data: finders with their separators, timing, alignment patterns,
/// format and version information and the dark module.
std::vector<bool> functionModules(int version)
{
    const int size = version * 4 + 17;
    std::vector<bool> function(size_t(size * size));
    const auto mark = [&](int x, int y) {
        if (x >= 0 && x < size && y >= 0 && y < size)
            function[size_t(y * size + x)] = true;
    };
    for (int i = 0; i < size; ++i) {
        mark(6, i);
        mark(i, 6);
    }
    for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{size - 4, 3}, std::pair{3, size - 4}}) {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx)
                mark(cx + dx, cy + dy);
        }
    }
    const std::vector<int> centres = alignmentCentres(version);
    const size_t last = centres.empty() ? 0 : centres.size() - 1;
    for (size_t i = 0; i < centres.size(); ++i) {
        for (size_t j = 0; j < centres.size(); ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
                continue; // on a finder
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx)
                    mark(centres[i] + dx, centres[j] + dy);
            }
        }
    }
    for (int i = 0; i <= 8; ++i) {
        mark(8, i);
        mark(i, 8);
    }
    for (int i = 0; i < 8; ++i) {
        mark(size - 1 - i, 8);
        mark(8, size - 1 - i); // includes the dark module
    }
    if (version >= 7) {
        for (int i = 0; i < 18; ++i) {
            mark(size - 11 + i % 3, i / 3);
            mark(i / 3, size - 11 + i % 3);
        }
    }
    return function;
}

/// Where the 15 format bits go, twice: column, row and the bit's number.
struct FormatModule {
    int x;
    int y;
    int bit;
};

std::array<FormatModule, 30> formatModules(int size)
{
    std::array<FormatModule, 30> modules{};
    size_t n = 0;
    for (int i = 0; i <= 5; ++i)
        modules[n++] = {8, i, i};
    modules[n++] = {8, 7, 6};
    modules[n++] = {8, 8, 7};
    modules[n++] = {7, 8, 8};
    for (int i = 9; i < 15; ++i)
        modules[n++] = {14 - i, 8, i};
    for (int i = 0; i < 8; ++i)
        modules[n++] = {size - 1 - i, 8, i};
    for (int i = 8; i < 15; ++i)
        modules[n++] = {8, size - 15 + i, i};
    return modules;
}

/// The 15 format bits of a level and mask, BCH-coded and masked with 0x5412.
int formatBits(QrEcc ecc, int mask)
{
    int level = 0;
    switch (ecc) {
    case QrEcc::Low: level = 1; break;
    case QrEcc::Medium: level = 0; break;
    case QrEcc::Quartile: level = 3; break;
    case QrEcc::High: level = 2; break;
    }
    const int data = level << 3 | mask;
    int remainder = data;
    for (int i = 0; i < 10; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    return (data << 10 | remainder) ^ 0x5412;
}

/// Each mask's pattern on a version's data modules, by rows and by columns.
struct MaskPatterns {
    std::array<std::vector<Line>, 8> rows;
    std::array<std::vector<Line>, 8> columns;
    std::array<FormatModule, 30> format{};
};

std::unique_ptr<MaskPatterns> makePatterns(int version)
{
    const int size = version * 4 + 17;
    const std::vector<bool> function = functionModules(version);
    auto patterns = std::make_unique<MaskPatterns>();
    for (int mask = 0; mask < 8; ++mask) {
        std::vector<Line>& rows = patterns->rows[size_t(mask)];
        std::vector<Line>& columns = patterns->columns[size_t(mask)];
        rows.assign(size_t(size), Line{});
        columns.assign(size_t(size), Line{});
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!function[size_t(y * size + x)] && maskInverts(mask, x, y)) {
                    setBit(rows[size_t(y)], x);
                    setBit(columns[size_t(x)], y);
                }
            }
        }
    }
    patterns->format = formatModules(size);
    return patterns;
}

const MaskPatterns& patternsFor(int version)
{
    static std::array<std::once_flag, 41> once;
    static std::array<std::unique_ptr<MaskPatterns>, 41> patterns;
    std::call_once(once[size_t(version)], [version] { patterns[size_t(version)] = makePatterns(version); });
    return *patterns[size_t(version)];
}

constexpr long runPenalty = 3;     // a run of 5 alike, +1 for each module more
constexpr long blockPenalty = 3;   // each 2 × 2 block alike
constexpr long finderPenalty = 40; // each 1:1:3:1:1 pattern with light space on one side
constexpr long balancePenalty = 10; // each 5 % of dark modules away from half

/// The last seven runs of a line, newest first; the light border outside the symbol counts
/// as one module-wide run as long as the symbol.
struct RunHistory {
    std::array<int, 7> runs{};
    int size = 0;

    void add(int length)
    {
        if (runs[0] == 0)
            length += size; // the light border before the line
        for (size_t i = runs.size() - 1; i > 0; --i)
            runs[i] = runs[i - 1];
        runs[0] = length;
    }

    /// 0, 1 or 2 finder-like patterns ending at the newest light run or starting at the oldest one.
    int finderLikePatterns() const
    {
        const int n = runs[1];
        const bool core = n > 0 && runs[2] == n && runs[3] == n * 3 && runs[4] == n && runs[5] == n;
        return (core && runs[0] >= n * 4 && runs[6] >= n ? 1 : 0) + (core && runs[6] >= n * 4 && runs[0] >= n ? 1 : 0);
    }
};

/// Runs of five or more alike and finder-like patterns in one line. The line is walked run by
/// run: the changes of colour are found 64 modules at a time.
long linePenalty(const Line& line, int size)
{
    long result = 0;
    RunHistory history;
    history.size = size;
    bool dark = false; // the colour of the run before the next change
    int start = 0;
    std::uint64_t previous = 0; // the module before the word; light before the line
    for (int w = 0; w < wordsFor(size); ++w) {
        const std::uint64_t bits = line[size_t(w)];
        std::uint64_t changes = bits ^ (bits << 1 | previous);
        previous = bits >> 63;
        const int inWord = size - w * 64;
        if (inWord < 64)
            changes &= (std::uint64_t(1) << inWord) - 1;
        while (changes != 0) {
            const int x = w * 64 + std::countr_zero(changes);
            changes &= changes - 1;
            const int length = x - start;
            if (length >= 5)
                result += runPenalty + length - 5;
            history.add(length);
            if (!dark)
                result += history.finderLikePatterns() * finderPenalty;
            dark = !dark;
            start = x;
        }
    }
    int length = size - start;
    if (length >= 5)
        result += runPenalty + length - 5;
    if (dark) {
        history.add(length);
        length = 0;
    }
    history.add(length + size); // the light border after the line
    return result + history.finderLikePatterns() * finderPenalty;
}

long linesPenalty(const Lines& lines, int size)
{
    long result = 0;
    for (int i = 0; i < size; ++i)
        result += linePenalty(lines[size_t(i)], size);
    return result;
}

/// 2 × 2 blocks of one colour: two rows alike at x and x + 1, and the row alike along.
long blocksPenalty(const Lines& rows, int size)
{
    const int words = wordsFor(size);
    long blocks = 0;
    for (int y = 0; y + 1 < size; ++y) {
        const Line& a = rows[size_t(y)];
        const Line& b = rows[size_t(y + 1)];
        for (int w = 0; w < words; ++w) {
            const int inWord = size - 1 - w * 64; // block corners x = 0 .. size - 2
            if (inWord <= 0)
                break;
            const bool more = w + 1 < words;
            const std::uint64_t same = ~(a[size_t(w)] ^ b[size_t(w)]);
            const std::uint64_t sameNext = same >> 1 | (more ? ~(a[size_t(w + 1)] ^ b[size_t(w + 1)]) << 63 : 0);
            const std::uint64_t aNext = a[size_t(w)] >> 1 | (more ? a[size_t(w + 1)] << 63 : 0);
            std::uint64_t found = same & sameNext & ~(a[size_t(w)] ^ aNext);
            if (inWord < 64)
                found &= (std::uint64_t(1) << inWord) - 1;
            blocks += std::popcount(found);
        }
    }
    return blocks * blockPenalty;
}

long balancePenaltyOf(const Lines& rows, int size)
{
    long dark = 0;
    for (int y = 0; y < size; ++y) {
        for (const std::uint64_t word : rows[size_t(y)])
            dark += std::popcount(word);
    }
    const long total = long(size) * size;
    const long steps = (std::labs(dark * 20 - total * 10) + total - 1) / total - 1;
    return steps * balancePenalty;
}

void drawFormat(Lines& rows, Lines* columns, const std::array<FormatModule, 30>& modules, int bits)
{
    for (const FormatModule& module : modules) {
        if ((bits >> module.bit) & 1) {
            setBit(rows[size_t(module.y)], module.x);
            if (columns)
                setBit((*columns)[size_t(module.x)], module.y);
        }
    }
}

} // namespace

MaskedQr withBestQrMask(const qrcodegen::QrCode& maskZero, QrEcc ecc)
{
    const int size = maskZero.getSize();
    const int words = wordsFor(size);
    const MaskPatterns& patterns = patternsFor(maskZero.getVersion());

    // The symbol without mask and without format bits, by rows and by columns.
    Lines rows{};
    Lines columns{};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (maskZero.getModule(x, y)) {
                setBit(rows[size_t(y)], x);
                setBit(columns[size_t(x)], y);
            }
        }
    }
    for (const FormatModule& module : patterns.format) {
        clearBit(rows[size_t(module.y)], module.x);
        clearBit(columns[size_t(module.x)], module.y);
    }
    for (int i = 0; i < size; ++i) {
        for (int w = 0; w < words; ++w) {
            rows[size_t(i)][size_t(w)] ^= patterns.rows[0][size_t(i)][size_t(w)];
            columns[size_t(i)][size_t(w)] ^= patterns.columns[0][size_t(i)][size_t(w)];
        }
    }

    const auto masked = [&](int mask, Lines& maskedRows, Lines* maskedColumns) {
        for (int i = 0; i < size; ++i) {
            for (int w = 0; w < words; ++w) {
                maskedRows[size_t(i)][size_t(w)] = rows[size_t(i)][size_t(w)] ^ patterns.rows[size_t(mask)][size_t(i)][size_t(w)];
                if (maskedColumns)
                    (*maskedColumns)[size_t(i)][size_t(w)]
                        = columns[size_t(i)][size_t(w)] ^ patterns.columns[size_t(mask)][size_t(i)][size_t(w)];
            }
        }
        drawFormat(maskedRows, maskedColumns, patterns.format, formatBits(ecc, mask));
    };

    // Every part of the score is ≥ 0: a mask stops being scored once it cannot be lower.
    int best = 0;
    long lowest = LONG_MAX;
    Lines maskedRows{};
    Lines maskedColumns{};
    for (int mask = 0; mask < 8; ++mask) {
        masked(mask, maskedRows, &maskedColumns);
        long penalty = balancePenaltyOf(maskedRows, size) + blocksPenalty(maskedRows, size);
        if (penalty < lowest)
            penalty += linesPenalty(maskedRows, size);
        if (penalty < lowest)
            penalty += linesPenalty(maskedColumns, size);
        if (penalty < lowest) {
            lowest = penalty;
            best = mask;
        }
    }

    masked(best, maskedRows, nullptr);
    MaskedQr result;
    result.mask = best;
    result.dark.resize(size_t(size * size));
    for (int y = 0; y < size; ++y) {
        const Line& row = maskedRows[size_t(y)];
        std::uint8_t* out = result.dark.data() + size_t(y * size);
        for (int x = 0; x < size; ++x)
            out[x] = std::uint8_t((row[size_t(x >> 6)] >> (x & 63)) & 1);
    }
    return result;
}

} // namespace mazhou::render
