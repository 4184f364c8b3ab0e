#include "decode/Vp8lRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace mazhou::decode::webp {

namespace {

// ---- The bit stream: least significant bit first, within a byte and across bytes ----

/// Reads the stream's bits; past its end it gives zero bits and remembers the overrun, which
/// fails the stream (libwebp refuses a stream that needs bits it does not have).
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) { refill(); }

    /// At least 57 bits in the buffer while the data lasts.
    void refill()
    {
        if (m_pos + 8 <= m_size) {
            std::uint64_t word = 0;
            for (int i = 7; i >= 0; --i)
                word = word << 8 | m_data[m_pos + std::size_t(i)];
            m_bits |= word << m_count;
            m_pos += std::size_t(63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56 && m_pos < m_size) {
            m_bits |= std::uint64_t(m_data[m_pos++]) << m_count;
            m_count += 8;
        }
    }

    /// The next bits, without taking them (at least 15 valid while the data lasts).
    std::uint32_t peek()
    {
        if (m_count < 15)
            refill();
        return std::uint32_t(m_bits);
    }

    void skip(int count)
    {
        if (count > m_count) {
            m_overrun = true;
            m_bits = 0;
            m_count = 0;
            return;
        }
        m_bits >>= count;
        m_count -= count;
    }

    /// `count` (0–24) bits as a number, the first bit lowest.
    std::uint32_t read(int count)
    {
        if (m_count < count)
            refill();
        const std::uint32_t value = std::uint32_t(m_bits) & ((1u << count) - 1);
        skip(count);
        return value;
    }

    bool overrun() const { return m_overrun; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    bool m_overrun = false;
};

struct Failure {
    StreamStatus status;
};

[[noreturn]] void damaged()
{
    throw Failure{StreamStatus::Damaged};
}

// ---- Prefix codes, decoded by table ----

/// A table entry: a symbol and its code's length, or (link > 0) the start of a second-level
/// table indexed by the next `link` bits, after the root's bits.
struct TableEntry {
    std::uint16_t value = 0;
    std::uint8_t bits = 0;
    std::uint8_t link = 0;
};

/// A prefix code's place in a table store: a root of 2^rootBits entries (rootBits 0: a code of
/// one symbol, which takes no bits), then the second-level tables.
struct PrefixCode {
    std::uint32_t offset = 0;
    int rootBits = 0;
};

constexpr int kMaxCodeLength = 15;
constexpr int kRootBits = 8;

/// Appends the table of the canonical code with these lengths (0: symbol unused) to `store`.
/// As libwebp: one used symbol makes a code of no bits whatever its length; otherwise the code
/// must be complete. Fails on anything else.
PrefixCode buildCode(const std::uint8_t* lengths, int symbols, std::vector<TableEntry>& store)
{
    std::array<int, kMaxCodeLength + 1> perLength{};
    for (int s = 0; s < symbols; ++s)
        ++perLength[lengths[s]];
    const int used = symbols - perLength[0];
    if (used == 0)
        damaged();
    PrefixCode code{std::uint32_t(store.size()), 0};
    if (used == 1) {
        const int only = int(std::find_if(lengths, lengths + symbols, [](std::uint8_t l) { return l > 0; }) - lengths);
        store.push_back({std::uint16_t(only), 0, 0});
        return code;
    }
    // Complete: the lengths fill the code space exactly.
    int longest = 0;
    std::int64_t left = 1;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        left = left * 2 - perLength[length];
        if (left < 0)
            damaged();
        if (perLength[length] > 0)
            longest = length;
    }
    if (left != 0)
        damaged();

    // Canonical codes: by length, then by symbol; stored bit-reversed (the stream is read from
    // its lowest bit).
    const int rootBits = std::min(kRootBits, longest);
    code.rootBits = rootBits;
    const int rootSize = 1 << rootBits;
    std::array<int, kMaxCodeLength + 1> next{};  // the next code of each length
    for (int length = 2; length <= kMaxCodeLength; ++length)
        next[length] = (next[length - 1] + perLength[length - 1]) << 1;
    const auto reversed = [](int value, int bits) {
        int out = 0;
        for (int i = 0; i < bits; ++i)
            out |= ((value >> i) & 1) << (bits - 1 - i);
        return out;
    };
    std::vector<int> codes(std::size_t(symbols), 0);
    // The longest code under each root entry sizes its second-level table.
    std::vector<std::uint8_t> deepest(std::size_t(rootSize), 0);
    for (int s = 0; s < symbols; ++s) {
        const int length = lengths[s];
        if (length == 0)
            continue;
        codes[std::size_t(s)] = reversed(next[length]++, length);
        if (length > rootBits) {
            std::uint8_t& d = deepest[std::size_t(codes[std::size_t(s)] & (rootSize - 1))];
            d = std::max<std::uint8_t>(d, std::uint8_t(length));
        }
    }
    const std::size_t base = store.size();
    store.resize(base + std::size_t(rootSize));
    std::vector<std::uint32_t> subtable(std::size_t(rootSize), 0);
    for (int r = 0; r < rootSize; ++r) {
        if (deepest[std::size_t(r)] == 0)
            continue;
        const int linkBits = deepest[std::size_t(r)] - rootBits;
        subtable[std::size_t(r)] = std::uint32_t(store.size() - base);
        store[base + std::size_t(r)] = {std::uint16_t(subtable[std::size_t(r)]), std::uint8_t(rootBits), std::uint8_t(linkBits)};
        store.resize(store.size() + (std::size_t(1) << linkBits));
    }
    for (int s = 0; s < symbols; ++s) {
        const int length = lengths[s];
        if (length == 0)
            continue;
        const int c = codes[std::size_t(s)];
        if (length <= rootBits) {
            for (int r = c; r < rootSize; r += 1 << length)
                store[base + std::size_t(r)] = {std::uint16_t(s), std::uint8_t(length), 0};
        } else {
            const int root = c & (rootSize - 1);
            const int linkBits = store[base + std::size_t(root)].link;
            const std::size_t sub = base + subtable[std::size_t(root)];
            for (int r = c >> rootBits; r < (1 << linkBits); r += 1 << (length - rootBits))
                store[sub + std::size_t(r)] = {std::uint16_t(s), std::uint8_t(length - rootBits), 0};
        }
    }
    return code;
}

inline int readSymbol(BitReader& in, const TableEntry* table, const PrefixCode& code)
{
    const std::uint32_t bits = in.peek();
    const TableEntry* root = table + code.offset;
    TableEntry entry = root[bits & ((1u << code.rootBits) - 1)];
    if (entry.link > 0) {
        entry = root[entry.value + ((bits >> code.rootBits) & ((1u << entry.link) - 1))];
        in.skip(code.rootBits + entry.bits);
    } else {
        in.skip(entry.bits);
    }
    return entry.value;
}

// The code lengths' own alphabet: 0–15 literal lengths, 16 repeats the last non-zero length
// 3–6 times, 17 writes 3–10 zeros, 18 writes 11–138 zeros.
constexpr int kCodeLengthSymbols = 19;
constexpr std::array<int, kCodeLengthSymbols> kCodeLengthOrder = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6,
                                                                   7,  8,  9, 10, 11, 12, 13, 14, 15};

/// Reads one prefix code's description for an alphabet of `symbols` and appends its table.
PrefixCode readCode(BitReader& in, int symbols, std::vector<TableEntry>& store)
{
    std::vector<std::uint8_t> lengths(std::size_t(symbols), 0);
    if (in.read(1) == 1) {
        // Simple: one or two symbols below 256 (one of 1 bit, or of 8), each of length 1. A
        // symbol outside the alphabet is left out, as libwebp leaves it.
        const int count = int(in.read(1)) + 1;
        const int first = int(in.read(in.read(1) == 1 ? 8 : 1));
        if (first < symbols)
            lengths[std::size_t(first)] = 1;
        if (count == 2) {
            const int second = int(in.read(8));
            if (second < symbols)
                lengths[std::size_t(second)] = 1;
        }
    } else {
        std::array<std::uint8_t, kCodeLengthSymbols> lengthLengths{};
        const int given = int(in.read(4)) + 4;
        for (int i = 0; i < given; ++i)
            lengthLengths[std::size_t(kCodeLengthOrder[std::size_t(i)])] = std::uint8_t(in.read(3));
        std::vector<TableEntry> lengthStore;
        const PrefixCode lengthCode = buildCode(lengthLengths.data(), kCodeLengthSymbols, lengthStore);
        int tokens = symbols;
        if (in.read(1) == 1) {
            const int bits = 2 + 2 * int(in.read(3));
            tokens = 2 + int(in.read(bits));
            if (tokens > symbols)
                damaged();
        }
        int previous = 8;
        for (int s = 0; s < symbols && tokens > 0; --tokens) {
            const int token = readSymbol(in, lengthStore.data(), lengthCode);
            if (token < 16) {
                lengths[std::size_t(s++)] = std::uint8_t(token);
                if (token != 0)
                    previous = token;
                continue;
            }
            static constexpr int kExtraBits[3] = {2, 3, 7};
            static constexpr int kOffsets[3] = {3, 3, 11};
            const int repeat = int(in.read(kExtraBits[token - 16])) + kOffsets[token - 16];
            if (s + repeat > symbols)
                damaged();
            std::fill_n(lengths.begin() + s, repeat, std::uint8_t(token == 16 ? previous : 0));
            s += repeat;
        }
    }
    if (in.overrun())
        damaged();
    return buildCode(lengths.data(), symbols, store);
}

// ---- Entropy-coded images: literals, back references, the colour cache ----

constexpr int kLiteralSymbols = 256;
constexpr int kLengthSymbols = 24;
constexpr int kDistanceSymbols = 40;
constexpr int kNeighbourCodes = 120;
constexpr std::size_t kRingPixels = std::size_t(1) << 21;

/// The nearest neighbours a distance code 1–120 names, as (columns back, rows back).
constexpr std::array<std::array<std::int8_t, 2>, kNeighbourCodes> kNeighbours = {{
    {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1}, {2, 2},  {-2, 2},
    {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3}, {3, 2},  {-3, 2}, {0, 4},  {4, 0},
    {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3}, {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5},  {3, 4},
    {-3, 4}, {4, 3},  {-4, 3}, {5, 0},  {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2},  {-5, 2},
    {4, 4},  {-4, 4}, {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1},  {-6, 1},
    {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6}, {6, 3},  {-6, 3},
    {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1}, {4, 6},  {-4, 6}, {6, 4},  {-6, 4},
    {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7}, {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5},  {-6, 5},
    {8, 0},  {4, 7},  {-4, 7}, {7, 4},  {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7},  {-5, 7},
    {7, 5},  {-7, 5}, {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6},  {8, 7},
}};

/// A length or a distance code from its prefix symbol and extra bits: 1–4096 for lengths,
/// 1–1,048,576 for distance codes.
inline std::uint32_t prefixValue(int symbol, BitReader& in)
{
    if (symbol < 4)
        return std::uint32_t(symbol) + 1;
    const int extraBits = (symbol - 2) >> 1;
    const std::uint32_t offset = std::uint32_t(2 + (symbol & 1)) << extraBits;
    return offset + in.read(extraBits) + 1;
}

/// The pixel distance of a distance code in a picture `width` wide: codes 1–120 name the
/// neighbours (at least 1 back, in a picture narrower than the neighbour's column), larger
/// codes count pixels back from 121 on.
inline std::uint32_t distanceOf(std::uint32_t code, int width)
{
    if (code > std::uint32_t(kNeighbourCodes))
        return code - std::uint32_t(kNeighbourCodes);
    const auto& n = kNeighbours[code - 1];
    const std::int64_t distance = std::int64_t(n[0]) + std::int64_t(n[1]) * width;
    return distance >= 1 ? std::uint32_t(distance) : 1;
}

/// The five codes of one group: green with the lengths and the cache, red, blue, alpha, distance.
struct CodeGroup {
    std::array<PrefixCode, 5> codes;
};

/// The prefix codes of an entropy-coded image: the groups and, for the main image, which
/// group codes each block of pixels.
struct ImageCodes {
    std::vector<TableEntry> store;
    std::vector<CodeGroup> groups;
    std::vector<std::uint16_t> blockGroups;  ///< empty: group 0 everywhere
    int blockBits = 0;
    int blocksPerRow = 0;
    int cacheBits = 0;  ///< 0: no colour cache
};

constexpr int subSampled(int size, int bits)
{
    return (size + (1 << bits) - 1) >> bits;
}

/// Reads the codes of the groups: `used[i]` < 0 for a group no block names, whose codes are
/// read and checked but not kept.
void readGroups(BitReader& in, ImageCodes& codes, int groupCount, const std::vector<int>& kept)
{
    const int greenSymbols = kLiteralSymbols + kLengthSymbols + (codes.cacheBits > 0 ? 1 << codes.cacheBits : 0);
    const std::array<int, 5> alphabet = {greenSymbols, kLiteralSymbols, kLiteralSymbols, kLiteralSymbols, kDistanceSymbols};
    std::vector<TableEntry> unkept;
    for (int g = 0; g < groupCount; ++g) {
        const bool keep = kept.empty() || kept[std::size_t(g)] >= 0;
        CodeGroup group;
        for (std::size_t c = 0; c < alphabet.size(); ++c) {
            if (keep) {
                group.codes[c] = readCode(in, alphabet[c], codes.store);
            } else {
                unkept.clear();
                readCode(in, alphabet[c], unkept);
            }
        }
        if (keep)
            codes.groups.push_back(group);
    }
}

class Lossless {
public:
    explicit Lossless(BitReader& in) : m_in(in) {}

    /// Reads the codes of an entropy-coded image `width` × `height`; `main`: the image may
    /// name a group of codes per block.
    ImageCodes readCodes(int width, int height, bool main)
    {
        ImageCodes codes;
        if (m_in.read(1) == 1) {
            codes.cacheBits = int(m_in.read(4));
            if (codes.cacheBits < 1 || codes.cacheBits > 11)
                damaged();
        }
        int groupCount = 1;
        std::vector<int> kept;
        if (main && m_in.read(1) == 1) {
            codes.blockBits = int(m_in.read(3)) + 2;
            codes.blocksPerRow = subSampled(width, codes.blockBits);
            const std::vector<std::uint32_t> blocks = subImage(codes.blocksPerRow, subSampled(height, codes.blockBits));
            // The group numbers in use, renumbered densely in their order so that only their
            // tables are kept.
            int largest = 0;
            for (std::uint32_t block : blocks)
                largest = std::max(largest, int((block >> 8) & 0xffff));
            groupCount = largest + 1;
            kept.assign(std::size_t(groupCount), -1);
            for (std::uint32_t block : blocks)
                kept[(block >> 8) & 0xffff] = 0;
            for (int g = 0, next = 0; g < groupCount; ++g) {
                if (kept[std::size_t(g)] == 0)
                    kept[std::size_t(g)] = next++;
            }
            codes.blockGroups.resize(blocks.size());
            for (std::size_t i = 0; i < blocks.size(); ++i)
                codes.blockGroups[i] = std::uint16_t(kept[(blocks[i] >> 8) & 0xffff]);
        }
        readGroups(m_in, codes, groupCount, kept);
        return codes;
    }

    /// A sub-image (transform data, prefix-code image, palette): its codes, then its pixels.
    std::vector<std::uint32_t> subImage(int width, int height)
    {
        const ImageCodes codes = readCodes(width, height, false);
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
        decodePixels(codes, width, height, [&](int y, const std::uint32_t* row) {
            std::copy_n(row, width, pixels.begin() + std::ptrdiff_t(y) * width);
        });
        return pixels;
    }

    /// The pixels of an entropy-coded image, handed to `rowDone(y, row)` as each row completes.
    /// `lastMayOverrun`: the stream may end inside the last pixels' bits, which then read as
    /// zero bits (libwebp's leniency for its byte-per-level alpha path).
    template <typename RowDone>
    void decodePixels(const ImageCodes& codes, int width, int height, RowDone rowDone, bool lastMayOverrun = false)
    {
        const std::uint64_t total = std::uint64_t(width) * std::uint64_t(height);
        // The ring holds every pixel a back reference may reach (a power of two: a mask wraps it).
        const std::size_t ringSize = std::min<std::size_t>(kRingPixels, std::bit_ceil(std::size_t(total)));
        const std::size_t mask = ringSize - 1;
        std::vector<std::uint32_t> ring(ringSize);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        std::vector<std::uint32_t> cache(codes.cacheBits > 0 ? std::size_t(1) << codes.cacheBits : 0);
        const int cacheShift = 32 - codes.cacheBits;
        const TableEntry* tables = codes.store.data();

        std::uint64_t at = 0;
        int x = 0;
        int y = 0;
        const std::uint16_t* blockRow = codes.blockGroups.empty() ? nullptr : codes.blockGroups.data();
        const auto put = [&](std::uint32_t pixel) {
            ring[at & mask] = pixel;
            if (!cache.empty())
                cache[(0x1e35a7bdu * pixel) >> cacheShift] = pixel;
            ++at;
        };
        // After the last pixel of a row: hand it out (from the ring, which may wrap inside it).
        const auto endRow = [&] {
            const std::size_t start = (at - std::uint64_t(width)) & mask;
            const std::size_t first = std::min(std::size_t(width), ringSize - start);
            std::copy_n(ring.begin() + std::ptrdiff_t(start), first, row.begin());
            std::copy_n(ring.begin(), std::size_t(width) - first, row.begin() + std::ptrdiff_t(first));
            if (m_in.overrun() && !lastMayOverrun)
                damaged();
            rowDone(y, row.data());
            x = 0;
            ++y;
            if (blockRow && y < height && (y & ((1 << codes.blockBits) - 1)) == 0)
                blockRow += codes.blocksPerRow;
        };

        while (at < total) {
            if (m_in.overrun())
                damaged();
            const CodeGroup& group = codes.groups[blockRow ? blockRow[x >> codes.blockBits] : 0];
            const int green = readSymbol(m_in, tables, group.codes[0]);
            if (green < kLiteralSymbols) {
                const int red = readSymbol(m_in, tables, group.codes[1]);
                const int blue = readSymbol(m_in, tables, group.codes[2]);
                const int alpha = readSymbol(m_in, tables, group.codes[3]);
                put(std::uint32_t(alpha) << 24 | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue));
                if (++x == width)
                    endRow();
            } else if (green < kLiteralSymbols + kLengthSymbols) {
                std::uint32_t length = prefixValue(green - kLiteralSymbols, m_in);
                const int distanceSymbol = readSymbol(m_in, tables, group.codes[4]);
                const std::uint32_t distance = distanceOf(prefixValue(distanceSymbol, m_in), width);
                if ((m_in.overrun() && !lastMayOverrun) || distance > at || length > total - at)
                    damaged();
                // Row by row, so that each completed row is handed out before the ring moves on.
                while (length > 0) {
                    const std::uint32_t run = std::min(length, std::uint32_t(width - x));
                    for (std::uint32_t i = 0; i < run; ++i)
                        put(ring[(at - distance) & mask]);
                    length -= run;
                    x += int(run);
                    if (x == width)
                        endRow();
                }
            } else {
                put(cache[std::size_t(green - kLiteralSymbols - kLengthSymbols)]);
                if (++x == width)
                    endRow();
            }
        }
        if (m_in.overrun() && !lastMayOverrun)
            damaged();
    }

private:
    BitReader& m_in;
};

// ---- Transforms, undone row by row ----

inline std::uint32_t addPixels(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t alphaGreen = (a & 0xff00ff00u) + (b & 0xff00ff00u);
    const std::uint32_t redBlue = (a & 0x00ff00ffu) + (b & 0x00ff00ffu);
    return (alphaGreen & 0xff00ff00u) | (redBlue & 0x00ff00ffu);
}

inline std::uint32_t average2(std::uint32_t a, std::uint32_t b)
{
    return (((a ^ b) & 0xfefefefeu) >> 1) + (a & b);
}

inline int channel(std::uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xff);
}

inline int clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline std::uint32_t select(std::uint32_t left, std::uint32_t top, std::uint32_t topLeft)
{
    // Whichever of left and top is nearer (Manhattan, over the channels) to the estimate
    // left + top − top-left; top on a tie.
    int leftLessTop = 0;  // the estimate's distance to left, less its distance to top
    for (int shift = 0; shift < 32; shift += 8) {
        leftLessTop += std::abs(channel(top, shift) - channel(topLeft, shift)) -
                       std::abs(channel(left, shift) - channel(topLeft, shift));
    }
    return leftLessTop < 0 ? left : top;
}

inline std::uint32_t clampAddSubtractFull(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::uint32_t(clamp255(channel(a, shift) + channel(b, shift) - channel(c, shift))) << shift;
    return out;
}

inline std::uint32_t clampAddSubtractHalf(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = channel(a, shift);
        out |= std::uint32_t(clamp255(ca + (ca - channel(b, shift)) / 2)) << shift;
    }
    return out;
}

/// The prediction of mode `mode` (0–13; 14 and 15 predict as 0, as in libwebp).
inline std::uint32_t predict(int mode, std::uint32_t left, std::uint32_t top, std::uint32_t topLeft, std::uint32_t topRight)
{
    switch (mode) {
    case 1: return left;
    case 2: return top;
    case 3: return topRight;
    case 4: return topLeft;
    case 5: return average2(average2(left, topRight), top);
    case 6: return average2(left, topLeft);
    case 7: return average2(left, top);
    case 8: return average2(topLeft, top);
    case 9: return average2(top, topRight);
    case 10: return average2(average2(left, topLeft), average2(top, topRight));
    case 11: return select(left, top, topLeft);
    case 12: return clampAddSubtractFull(left, top, topLeft);
    case 13: return clampAddSubtractHalf(average2(left, top), topLeft);
    default: return 0xff000000u;
    }
}

inline int colourDelta(std::int8_t multiplier, std::int8_t value)
{
    return (int(multiplier) * int(value)) >> 5;
}

enum class TransformKind { Predictor = 0, Colour = 1, SubtractGreen = 2, ColourIndexing = 3 };

struct Transform {
    TransformKind kind = TransformKind::SubtractGreen;
    int width = 0;     ///< the width of the pixels it gives back (before colour indexing packs them)
    int bits = 0;      ///< block size (predictor, colour) or pixels per packed pixel (indexing), as a power of two
    std::vector<std::uint32_t> data;   ///< colour multipliers per block, or the palette
    std::vector<std::uint8_t> modes;   ///< predictor modes per block
    std::vector<std::uint32_t> above;  ///< predictor: the previous row it gave back
};

/// Undoes `t` on row `y`: `row` holds the transform's input (packed for colour indexing) and
/// receives its output in `out` (the same buffer, except for colour indexing).
void undo(Transform& t, int y, std::uint32_t* row, std::uint32_t* out)
{
    const int width = t.width;
    switch (t.kind) {
    case TransformKind::Predictor: {
        const int blocks = subSampled(width, t.bits);
        const std::uint8_t* modes = t.modes.data() + std::size_t(y >> t.bits) * std::size_t(blocks);
        const std::uint32_t* top = t.above.data();
        if (y == 0) {
            row[0] = addPixels(row[0], 0xff000000u);
            for (int x = 1; x < width; ++x)
                row[x] = addPixels(row[x], row[x - 1]);
        } else {
            row[0] = addPixels(row[0], top[0]);
            for (int x = 1; x < width; ++x) {
                // The top-right of the last column is the first pixel of this row.
                const std::uint32_t topRight = x + 1 < width ? top[x + 1] : row[0];
                row[x] = addPixels(row[x], predict(modes[x >> t.bits], row[x - 1], top[x], top[x - 1], topRight));
            }
        }
        std::copy_n(row, width, t.above.begin());
        return;
    }
    case TransformKind::Colour: {
        const std::uint32_t* multipliers = t.data.data() + std::size_t(y >> t.bits) * std::size_t(subSampled(width, t.bits));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t m = multipliers[x >> t.bits];
            const auto greenToRed = std::int8_t(m & 0xff);
            const auto greenToBlue = std::int8_t((m >> 8) & 0xff);
            const auto redToBlue = std::int8_t((m >> 16) & 0xff);
            const std::uint32_t pixel = row[x];
            const auto green = std::int8_t((pixel >> 8) & 0xff);
            const int red = (int((pixel >> 16) & 0xff) + colourDelta(greenToRed, green)) & 0xff;
            const int blue = (int(pixel & 0xff) + colourDelta(greenToBlue, green) + colourDelta(redToBlue, std::int8_t(red))) & 0xff;
            row[x] = (pixel & 0xff00ff00u) | std::uint32_t(red) << 16 | std::uint32_t(blue);
        }
        return;
    }
    case TransformKind::SubtractGreen:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t green = (row[x] >> 8) & 0xff;
            row[x] = addPixels(row[x], green << 16 | green);
        }
        return;
    case TransformKind::ColourIndexing: {
        const int perPixel = 1 << t.bits;           // indexes in one packed pixel
        const int indexBits = 8 >> t.bits;
        const std::uint32_t indexMask = (1u << indexBits) - 1;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t packed = (row[x >> t.bits] >> 8) & 0xff;
            const std::uint32_t index = (packed >> (indexBits * (x & (perPixel - 1)))) & indexMask;
            out[x] = t.data[index];  // the palette is padded with transparent black
        }
        return;
    }
    }
}

/// Reads the transforms at the start of a lossless image stream; `width` becomes the width of
/// the coded pixels.
std::vector<Transform> readTransforms(BitReader& in, Lossless& lossless, int& width, int height)
{
    std::vector<Transform> transforms;
    unsigned seen = 0;
    while (in.read(1) == 1) {
        Transform t;
        t.kind = TransformKind(in.read(2));
        if (seen & (1u << int(t.kind)))
            damaged();  // each kind at most once
        seen |= 1u << int(t.kind);
        t.width = width;
        switch (t.kind) {
        case TransformKind::Predictor:
        case TransformKind::Colour: {
            t.bits = int(in.read(3)) + 2;
            std::vector<std::uint32_t> blocks = lossless.subImage(subSampled(width, t.bits), subSampled(height, t.bits));
            if (t.kind == TransformKind::Predictor) {
                t.modes.resize(blocks.size());
                for (std::size_t i = 0; i < blocks.size(); ++i)
                    t.modes[i] = std::uint8_t((blocks[i] >> 8) & 0xf);
                t.above.resize(std::size_t(width));
            } else {
                t.data = std::move(blocks);
            }
            break;
        }
        case TransformKind::SubtractGreen:
            break;
        case TransformKind::ColourIndexing: {
            const int colours = int(in.read(8)) + 1;
            t.bits = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
            std::vector<std::uint32_t> palette = lossless.subImage(colours, 1);
            for (std::size_t i = 1; i < palette.size(); ++i)
                palette[i] = addPixels(palette[i], palette[i - 1]);
            palette.resize(std::size_t(1) << (8 >> t.bits), 0);  // an index past the colours: transparent black
            t.data = std::move(palette);
            width = subSampled(width, t.bits);
            break;
        }
        }
        transforms.push_back(std::move(t));
        if (in.overrun())
            damaged();
    }
    return transforms;
}

/// Decodes an image stream (transforms, codes, pixels) `width` × `height` and hands out each
/// row with its transforms undone. `alpha`: the stream of an ALPH chunk.
void decodeImageStream(BitReader& in, int width, int height, const ArgbRows& rows, bool alpha)
{
    Lossless lossless(in);
    int codedWidth = width;
    std::vector<Transform> transforms = readTransforms(in, lossless, codedWidth, height);
    const ImageCodes codes = lossless.readCodes(codedWidth, height, true);
    if (in.overrun())
        damaged();
    // libwebp decodes alpha levels that are palette indexes with no colour cache and nothing
    // but green coded a byte each, and there accepts a stream whose last pixels run past its
    // end: so do we, for the same levels.
    const bool bytePerLevel = alpha && transforms.size() == 1 && transforms[0].kind == TransformKind::ColourIndexing &&
        codes.cacheBits == 0 && std::all_of(codes.groups.begin(), codes.groups.end(), [](const CodeGroup& g) {
            return g.codes[1].rootBits == 0 && g.codes[2].rootBits == 0 && g.codes[3].rootBits == 0;
        });
    std::vector<std::uint32_t> a(static_cast<std::size_t>(width));
    std::vector<std::uint32_t> b(static_cast<std::size_t>(width));
    lossless.decodePixels(codes, codedWidth, height, [&](int y, const std::uint32_t* coded) {
        std::uint32_t* row = a.data();
        std::uint32_t* spare = b.data();
        std::copy_n(coded, codedWidth, row);
        for (auto t = transforms.rbegin(); t != transforms.rend(); ++t) {
            undo(*t, y, row, spare);
            if (t->kind == TransformKind::ColourIndexing)
                std::swap(row, spare);
        }
        rows(y, row);
    }, bytePerLevel);
}

template <typename Decode>
StreamStatus guarded(Decode decode)
{
    try {
        decode();
        return StreamStatus::Ok;
    } catch (const Failure& failure) {
        return failure.status;
    } catch (const std::bad_alloc&) {
        return StreamStatus::OutOfMemory;
    } catch (const std::length_error&) {
        return StreamStatus::OutOfMemory;
    }
}

// ---- Alpha filters, undone row by row (the first row predicts from the left, the first
// pixel of a later row from above) ----

enum class AlphaFilter { None = 0, Horizontal = 1, Vertical = 2, Gradient = 3 };

void unfilter(AlphaFilter filter, const std::uint8_t* above, std::uint8_t* row, int width)
{
    if (filter == AlphaFilter::None)
        return;
    if (!above || filter == AlphaFilter::Horizontal) {
        std::uint8_t left = above ? above[0] : 0;
        for (int x = 0; x < width; ++x)
            left = row[x] = std::uint8_t(row[x] + left);
        return;
    }
    if (filter == AlphaFilter::Vertical) {
        for (int x = 0; x < width; ++x)
            row[x] = std::uint8_t(row[x] + above[x]);
        return;
    }
    row[0] = std::uint8_t(row[0] + above[0]);
    for (int x = 1; x < width; ++x)
        row[x] = std::uint8_t(row[x] + clamp255(row[x - 1] + above[x] - above[x - 1]));
}

inline std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

std::optional<LosslessHeader> readLosslessHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < 5 || data[0] != 0x2f)
        return std::nullopt;
    BitReader in(data + 1, 4);
    LosslessHeader header;
    header.width = int(in.read(14)) + 1;
    header.height = int(in.read(14)) + 1;
    header.alphaUsed = in.read(1) == 1;
    if (in.read(3) != 0)
        return std::nullopt;
    return header;
}

StreamStatus decodeLosslessRows(const std::uint8_t* data, std::size_t size, const ArgbRows& rows)
{
    const std::optional<LosslessHeader> header = readLosslessHeader(data, size);
    if (!header)
        return StreamStatus::Damaged;
    return guarded([&] {
        BitReader in(data + 5, size - 5);
        decodeImageStream(in, header->width, header->height, rows, false);
    });
}

StreamStatus decodeAlphaRows(const std::uint8_t* data, std::size_t size, int width, int height, const LevelRows& rows)
{
    if (size < 1 || width < 1 || height < 1)
        return StreamStatus::Damaged;
    const int compression = data[0] & 3;
    const auto filter = AlphaFilter((data[0] >> 2) & 3);
    const int reduction = (data[0] >> 4) & 3;
    // As libwebp: raw or lossless only, level reduction off or on, the top bits clear.
    if (compression > 1 || reduction > 1 || (data[0] >> 6) != 0)
        return StreamStatus::Damaged;
    return guarded([&] {
        std::vector<std::uint8_t> above(static_cast<std::size_t>(width));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        const auto finishRow = [&](int y) {
            unfilter(filter, y > 0 ? above.data() : nullptr, row.data(), width);
            rows(y, row.data());
            std::swap(row, above);
        };
        if (compression == 0) {
            if (size - 1 < std::uint64_t(width) * std::uint64_t(height))
                damaged();
            for (int y = 0; y < height; ++y) {
                std::copy_n(data + 1 + std::size_t(y) * std::size_t(width), width, row.begin());
                finishRow(y);
            }
            return;
        }
        BitReader in(data + 1, size - 1);
        decodeImageStream(in, width, height, [&](int y, const std::uint32_t* argb) {
            for (int x = 0; x < width; ++x)
                row[std::size_t(x)] = std::uint8_t(argb[x] >> 8);  // the level is green
            finishRow(y);
        }, true);
    });
}

std::optional<WebpChunks> findWebpChunks(const std::uint8_t* data, std::size_t size)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WEBP", 4) != 0)
        return std::nullopt;
    // A file shorter than its RIFF chunk is cut (libwebp refuses it); bytes past the chunk are
    // not the file's.
    const std::uint64_t riffSize = le32(data + 4);
    if (riffSize < 12 || riffSize + 8 > size)
        return std::nullopt;
    const std::uint64_t end = riffSize + 8;
    WebpChunks chunks;
    for (std::uint64_t at = 12; at + 8 <= end;) {
        const std::uint8_t* header = data + at;
        const std::uint64_t payload = le32(header + 4);
        if (at + 8 + payload > end)
            return std::nullopt;
        const std::uint8_t* start = header + 8;
        if (std::memcmp(header, "VP8 ", 4) == 0 || std::memcmp(header, "VP8L", 4) == 0) {
            chunks.image = start;
            chunks.imageSize = std::size_t(payload);
            chunks.imageReadable = std::size_t(end - (at + 8));
            chunks.lossless = header[3] == 'L';
            if (chunks.lossless) {
                chunks.alpha = nullptr;  // a lossless picture carries its own alpha
                chunks.alphaSize = 0;
            }
            return chunks;
        }
        if (std::memcmp(header, "VP8X", 4) == 0 && payload >= 1) {
            chunks.extended = true;
            chunks.extendedAlpha = (start[0] & 0x10) != 0;
        }
        if (std::memcmp(header, "ALPH", 4) == 0) {
            chunks.alpha = start;
            chunks.alphaSize = std::size_t(payload);
        }
        at += 8 + payload + (payload & 1);
    }
    return std::nullopt;
}

} // namespace mazhou::decode::webp
