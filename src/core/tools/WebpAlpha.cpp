#include "tools/WebpAlpha.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <vector>

namespace mazhou::tools {

namespace {

// ---- The bit stream: least significant bit first, within a byte and across bytes ----

class BitWriter {
public:
    /// Appends the `count` (0–32) low bits of `value`.
    void put(std::uint32_t value, int count)
    {
        m_bits |= std::uint64_t(value) << m_used;
        m_used += count;
        while (m_used >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_used -= 8;
        }
    }

    /// The stream, its last byte padded with zero bits.
    QByteArray finish()
    {
        if (m_used > 0)
            m_bytes.append(char(m_bits & 0xff));
        m_bits = 0;
        m_used = 0;
        return std::move(m_bytes);
    }

    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
    std::uint64_t m_bits = 0;
    int m_used = 0;
};

// ---- Canonical prefix codes (as DEFLATE's), at most `maxLength` bits long ----

/// Code lengths for symbol counts: a Huffman code over the used symbols, with the smallest
/// counts raised until no code is longer than `maxLength` (the code stays complete).
std::vector<std::uint8_t> codeLengths(const std::vector<std::uint32_t>& counts, int maxLength)
{
    std::vector<std::uint8_t> lengths(counts.size(), 0);
    std::vector<int> used;
    for (int symbol = 0; symbol < int(counts.size()); ++symbol) {
        if (counts[symbol] > 0)
            used.push_back(symbol);
    }
    if (used.size() <= 1) {
        // One symbol (or none): a code of no bits at all, described by any non-zero length.
        lengths[used.empty() ? 0 : used.front()] = 1;
        return lengths;
    }
    for (std::uint64_t floor = 1;; floor *= 2) {
        // Nodes: the used symbols first, then the merged pairs; `parent` links each to its merge.
        struct Node {
            std::uint64_t weight;
            int index;
            bool operator>(const Node& other) const
            {
                return weight != other.weight ? weight > other.weight : index > other.index;
            }
        };
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        std::vector<int> parent(used.size() * 2, -1);
        for (int i = 0; i < int(used.size()); ++i)
            queue.push({std::max<std::uint64_t>(counts[used[i]], floor), i});
        int next = int(used.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.index] = next;
            parent[b.index] = next;
            queue.push({a.weight + b.weight, next++});
        }
        int longest = 0;
        for (int i = 0; i < int(used.size()); ++i) {
            int depth = 0;
            for (int node = i; parent[node] >= 0; node = parent[node])
                ++depth;
            lengths[used[i]] = std::uint8_t(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= maxLength)
            return lengths;
    }
}

/// A prefix code ready for writing: each symbol's code, bit-reversed so that the stream
/// carries the code's top bit first.
struct PrefixCode {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> codes;
    bool single = false;  ///< one symbol: its code takes no bits

    explicit PrefixCode(std::vector<std::uint8_t> codeLengths) : lengths(std::move(codeLengths)), codes(lengths.size(), 0)
    {
        single = std::count_if(lengths.begin(), lengths.end(), [](std::uint8_t l) { return l > 0; }) == 1;
        std::array<int, 16> perLength{};
        for (std::uint8_t length : lengths)
            ++perLength[length];
        perLength[0] = 0;
        std::array<int, 16> nextCode{};
        for (int length = 1, code = 0; length < 16; ++length) {
            code = (code + perLength[length - 1]) << 1;
            nextCode[length] = code;
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int length = lengths[symbol];
            if (length == 0)
                continue;
            const int code = nextCode[length]++;
            int reversed = 0;
            for (int bit = 0; bit < length; ++bit)
                reversed |= ((code >> bit) & 1) << (length - 1 - bit);
            codes[symbol] = std::uint16_t(reversed);
        }
    }

    void write(BitWriter& out, int symbol) const
    {
        if (!single)
            out.put(codes[symbol], lengths[symbol]);
    }
};

// The code lengths' own alphabet: 0–15 literal lengths, 16 repeats the last non-zero length
// 3–6 times, 17 writes 3–10 zeros, 18 writes 11–138 zeros (RFC 9649 §3.7.2.1.2).
constexpr int kCodeLengthSymbols = 19;
constexpr std::array<int, kCodeLengthSymbols> kCodeLengthOrder = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6,
                                                                   7,  8,  9, 10, 11, 12, 13, 14, 15};

struct LengthToken {
    int symbol;
    int extra;      // the repeat count's extra bits
    int extraBits;
};

std::vector<LengthToken> lengthTokens(const std::vector<std::uint8_t>& lengths)
{
    std::vector<LengthToken> tokens;
    int previous = 8;  // what 16 repeats before any non-zero length
    const int size = int(lengths.size());
    for (int i = 0; i < size;) {
        const int value = lengths[i];
        int run = 1;
        while (i + run < size && lengths[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int taken = std::min(run, 138);
                tokens.push_back({18, taken - 11, 7});
                run -= taken;
            }
            if (run >= 3) {
                tokens.push_back({17, run - 3, 3});
                run = 0;
            }
        } else {
            if (value != previous) {
                tokens.push_back({value, 0, 0});
                previous = value;
                --run;
            }
            while (run >= 3) {
                const int taken = std::min(run, 6);
                tokens.push_back({16, taken - 3, 2});
                run -= taken;
            }
        }
        for (; run > 0; --run)
            tokens.push_back({value, 0, 0});
    }
    return tokens;
}

/// Writes a code's description and returns the code: a one-symbol code below 256 as the
/// "simple" form, every other as its lengths, themselves prefix-coded.
PrefixCode writeCode(BitWriter& out, const std::vector<std::uint32_t>& counts)
{
    PrefixCode code(codeLengths(counts, 15));
    const auto only = std::find_if(code.lengths.begin(), code.lengths.end(), [](std::uint8_t l) { return l > 0; });
    const int onlySymbol = int(only - code.lengths.begin());
    if (code.single && onlySymbol < 256) {
        out.put(1, 1);  // simple
        out.put(0, 1);  // one symbol
        const bool wide = onlySymbol > 1;
        out.put(wide ? 1 : 0, 1);
        out.put(std::uint32_t(onlySymbol), wide ? 8 : 1);
        return code;
    }
    out.put(0, 1);  // code lengths follow
    const std::vector<LengthToken> tokens = lengthTokens(code.lengths);
    std::vector<std::uint32_t> tokenCounts(kCodeLengthSymbols, 0);
    for (const LengthToken& token : tokens)
        ++tokenCounts[token.symbol];
    const PrefixCode lengthCode(codeLengths(tokenCounts, 7));
    int written = kCodeLengthSymbols;
    while (written > 4 && lengthCode.lengths[kCodeLengthOrder[written - 1]] == 0)
        --written;
    out.put(std::uint32_t(written - 4), 4);
    for (int i = 0; i < written; ++i)
        out.put(lengthCode.lengths[kCodeLengthOrder[i]], 3);
    out.put(0, 1);  // every symbol's length is given
    for (const LengthToken& token : tokens) {
        lengthCode.write(out, token.symbol);
        out.put(std::uint32_t(token.extra), token.extraBits);
    }
    return code;
}

// ---- Filters: each level replaced by its difference from a prediction (RFC 9649 §2.7.2.3) ----

enum class AlphaFilter { None = 0, Horizontal = 1, Vertical = 2, Gradient = 3 };

/// The filtered levels of `row` (`above`: the row before it, null for the first row). The
/// first pixel of a row is predicted from above, the first row from the left, (0, 0) from 0.
void filterRow(AlphaFilter filter, const std::uint8_t* row, const std::uint8_t* above, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        int predicted = 0;
        if (filter != AlphaFilter::None) {
            if (!above)
                predicted = x > 0 ? row[x - 1] : 0;
            else if (x == 0 || filter == AlphaFilter::Vertical)
                predicted = above[x];
            else if (filter == AlphaFilter::Horizontal)
                predicted = row[x - 1];
            else
                predicted = std::clamp(row[x - 1] + above[x] - above[x - 1], 0, 255);
        }
        out[x] = std::uint8_t(row[x] - predicted);
    }
}

// ---- The pixels: literals and back references ----

constexpr int kLiteralSymbols = 256;
constexpr int kLengthSymbols = 24;
constexpr int kDistanceSymbols = 40;
constexpr int kLongestCopy = 4096;
/// Copies shorter than this cost more than their literals.
constexpr int kShortestCopy = 3;

/// The pixels a copy may come from: the first entries of the format's neighbourhood table,
/// as (columns back, rows back); distance code `i + 1` names entry `i`.
struct Neighbour {
    int dx;
    int dy;
};
constexpr std::array<Neighbour, 10> kNeighbours = {{
    {0, 1}, {1, 0}, {1, 1}, {-1, 1}, {0, 2}, {2, 0}, {1, 2}, {-1, 2}, {2, 1}, {-2, 1},
}};
constexpr int kRowsKept = 3;  // the current row and the two above it

/// The prefix coding of a value of 1 or more (a length up to 4096, a distance code): its
/// symbol and extra bits.
struct PrefixValue {
    int symbol;
    int extraBits;
    std::uint32_t extra;
};

PrefixValue prefixOf(int value)
{
    if (value <= 4)
        return {value - 1, 0, 0};
    const int rest = value - 1;
    const int highest = 31 - __builtin_clz(unsigned(rest));
    const int second = (rest >> (highest - 1)) & 1;
    return {2 * highest + second, highest - 1, std::uint32_t(rest) & ((1u << (highest - 1)) - 1)};
}

/// Walks the filtered plane as tokens, row by row: `literal(level)` or `copy(length,
/// distanceCode)` from one of the neighbours, the longest, never leaving its row.
template <typename Literal, typename Copy>
void forEachToken(const std::uint8_t* alpha, qsizetype stride, int width, int height, AlphaFilter filter, Literal literal,
                  Copy copy)
{
    std::vector<std::uint8_t> kept(std::size_t(width) * kRowsKept);
    const auto filteredRow = [&](int y) { return kept.data() + std::size_t(y % kRowsKept) * std::size_t(width); };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* original = alpha + qsizetype(y) * stride;
        std::uint8_t* row = filteredRow(y);
        filterRow(filter, original, y > 0 ? original - stride : nullptr, width, row);
        for (int x = 0; x < width;) {
            int longest = 0;
            int code = 0;
            for (int i = 0; i < int(kNeighbours.size()); ++i) {
                const Neighbour n = kNeighbours[i];
                const int from = x - n.dx;
                if (n.dy > y || from < 0 || from >= width)
                    continue;
                const std::uint8_t* source = filteredRow(y - n.dy) + from;
                const int most = std::min(width - x, width - from);
                int length = 0;
                while (length < most && row[x + length] == source[length])
                    ++length;
                if (length > longest) {
                    longest = length;
                    code = i + 1;
                }
            }
            if (longest < kShortestCopy) {
                literal(row[x]);
                ++x;
                continue;
            }
            while (longest > 0) {
                const int length = std::min(longest, kLongestCopy);
                copy(length, code);
                longest -= length;
                x += length;
            }
        }
    }
}

/// Bits an ideal prefix code spends on symbols with these counts.
double entropyBits(const std::vector<std::uint32_t>& counts)
{
    double total = 0;
    for (std::uint32_t n : counts)
        total += n;
    double bits = 0;
    for (std::uint32_t n : counts) {
        if (n > 0)
            bits -= n * std::log2(n / total);
    }
    return bits;
}

/// The filter under which a sample of the plane (bands of rows spread over it, or all of a
/// small plane) codes smallest, estimated from its tokens.
AlphaFilter chooseFilter(const std::uint8_t* alpha, qsizetype stride, int width, int height)
{
    constexpr int kBands = 16;
    constexpr int kBandRows = 16;
    const bool whole = qint64(height) <= qint64(kBands) * kBandRows * 2;
    AlphaFilter best = AlphaFilter::None;
    double bestBits = 0;
    for (const AlphaFilter filter : {AlphaFilter::None, AlphaFilter::Horizontal, AlphaFilter::Vertical, AlphaFilter::Gradient}) {
        std::vector<std::uint32_t> green(kLiteralSymbols + kLengthSymbols, 0);
        std::vector<std::uint32_t> distance(kDistanceSymbols, 0);
        double extraBits = 0;
        const auto count = [&](const std::uint8_t* rows, int count) {
            forEachToken(
                rows, stride, width, count, filter, [&](std::uint8_t level) { ++green[level]; },
                [&](int length, int neighbour) {
                    const PrefixValue lengthPrefix = prefixOf(length);
                    ++green[kLiteralSymbols + lengthPrefix.symbol];
                    extraBits += lengthPrefix.extraBits;
                    ++distance[prefixOf(neighbour).symbol];
                });
        };
        if (whole) {
            count(alpha, height);
        } else {
            for (int band = 0; band < kBands; ++band)
                count(alpha + qsizetype(qint64(height - kBandRows) * band / (kBands - 1)) * stride, kBandRows);
        }
        const double bits = entropyBits(green) + entropyBits(distance) + extraBits;
        // Another filter only when clearly better: on a tie no filter codes as well.
        if (filter == AlphaFilter::None || bits < 0.97 * bestBits) {
            best = filter;
            bestBits = bits;
        }
    }
    return best;
}

/// The plane stored as it is, for levels no coding makes smaller (noise).
QByteArray uncompressedPayload(const std::uint8_t* alpha, qsizetype stride, int width, int height)
{
    QByteArray payload;
    payload.reserve(1 + qsizetype(width) * height);
    payload.append(char(0x00));  // no compression, no filter
    for (int y = 0; y < height; ++y)
        payload.append(reinterpret_cast<const char*>(alpha + qsizetype(y) * stride), width);
    return payload;
}

} // namespace

QByteArray webpAlphaPayload(const std::uint8_t* alpha, qsizetype stride, int width, int height)
{
    const AlphaFilter filter = chooseFilter(alpha, stride, width, height);

    // 1. Count the symbols the tokens will use.
    std::vector<std::uint32_t> green(kLiteralSymbols + kLengthSymbols, 0);
    std::vector<std::uint32_t> distance(kDistanceSymbols, 0);
    forEachToken(
        alpha, stride, width, height, filter, [&](std::uint8_t level) { ++green[level]; },
        [&](int length, int neighbour) {
            ++green[kLiteralSymbols + prefixOf(length).symbol];
            ++distance[prefixOf(neighbour).symbol];
        });

    // 2. The header byte, then the image stream: no transform, no colour cache, one group of
    // five codes (green with the lengths, red, blue, alpha, distance). The level is green;
    // red, blue and alpha are always 0 and take no bits.
    BitWriter out;
    out.bytes().append(char(0x01 | (int(filter) << 2)));  // lossless, the filter, no level reduction
    out.put(0, 1);  // no transform
    out.put(0, 1);  // no colour cache
    out.put(0, 1);  // no meta prefix codes
    const PrefixCode greenCode = writeCode(out, green);
    const std::vector<std::uint32_t> zeroOnly = [] {
        std::vector<std::uint32_t> counts(kLiteralSymbols, 0);
        counts[0] = 1;
        return counts;
    }();
    for (int channel = 0; channel < 3; ++channel)
        writeCode(out, zeroOnly);
    const PrefixCode distanceCode = writeCode(out, distance);

    // 3. The tokens.
    forEachToken(
        alpha, stride, width, height, filter, [&](std::uint8_t level) { greenCode.write(out, level); },
        [&](int length, int neighbour) {
            const PrefixValue lengthPrefix = prefixOf(length);
            greenCode.write(out, kLiteralSymbols + lengthPrefix.symbol);
            out.put(lengthPrefix.extra, lengthPrefix.extraBits);
            const PrefixValue distancePrefix = prefixOf(neighbour);
            distanceCode.write(out, distancePrefix.symbol);
            out.put(distancePrefix.extra, distancePrefix.extraBits);
        });
    QByteArray payload = out.finish();
    if (payload.size() > 1 + qsizetype(width) * height)
        return uncompressedPayload(alpha, stride, width, height);
    return payload;
}

} // namespace mazhou::tools
