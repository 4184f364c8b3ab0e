// The mask chosen on packed rows against the encoder library's own choice.
#include "render/QrMaskChoice.h"
#include "render/QrSegments.h"

#include <bitset>
#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>
#include <random>
#include <string>

using namespace mazhou::render;

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// The enum value is used as an index, so QrEcc must number its levels 0 to 3 from Low to High, in
// the order of this array.
QrCode::Ecc libraryLevel(QrEcc ecc)
{
    using E = QrCode::Ecc;
    const E levels[] = {E::LOW, E::MEDIUM, E::QUARTILE, E::HIGH};
    return levels[static_cast<int>(ecc)];
}

// The numeric values enter the random seed and the failure text, so reordering the kinds changes
// the generated data.
enum class Content { Numeric, Alphanumeric, Byte, Kanji, Repeated };

/// A segment of `count` random characters of the kind (Repeated: the same byte over and over,
/// which gives long runs and finder-like patterns).
QrSegment segmentOf(Content content, int count, std::mt19937& random)
{
    std::string text;
    switch (content) {
    case Content::Numeric:
        for (int i = 0; i < count; ++i)
            text += char('0' + random() % 10);
        return QrSegment::makeNumeric(text.c_str());
    case Content::Alphanumeric: {
        // The array holds 46 chars with its terminator; drawing modulo 45 keeps the terminator out
        // of the text.
        static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        for (int i = 0; i < count; ++i)
            text += alphabet[random() % 45];
        return QrSegment::makeAlphanumeric(text.c_str());
    }
    case Content::Byte: {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(std::uint8_t(random()));
        return QrSegment::makeBytes(bytes);
    }
    case Content::Repeated:
        return QrSegment::makeBytes(std::vector<std::uint8_t>(size_t(count), std::uint8_t(random() % 2 ? 0x00 : 0xFF)));
    // The library has no maker for Kanji segments, so the bits are packed by hand below.
    case Content::Kanji:
        break;
    }
    // Shift JIS double-byte characters 0x889F..0x9FFC, 13 bits each.
    qrcodegen::BitBuffer bits;
    for (int i = 0; i < count; ++i) {
        const int lead = 0x89 + int(random() % (0x9F - 0x89 + 1));
        int trail = 0x40 + int(random() % (0xFC - 0x40 + 1));
        // 0x7F is not a valid trail byte in Shift JIS, so it moves to the next value.
        if (trail == 0x7F)
            trail = 0x80;
        // The trail is at least 0x40, so the subtraction never borrows from the high byte. Lead
        // 0x89 with trail 0x40 gives offset 0x0800, packed as 8 × 192 + 0 = 1536. The largest
        // pair, 0x9FFC, gives 5948, which still fits 13 bits.
        const int offset = ((lead << 8) | trail) - 0x8140;
        bits.appendBits(std::uint32_t((offset >> 8) * 0xC0 + (offset & 0xFF)), 13);
    }
    return QrSegment(QrSegment::Mode::KANJI, count, bits);
}

// Scaled by ten to stay in integers: three digits take 10 bits, rounded up to 3.4 each, and two
// alphanumeric characters take 11 bits, 5.5 each.
int bitsPerCharacterTimesTen(Content content)
{
    switch (content) {
    case Content::Numeric: return 34;
    case Content::Alphanumeric: return 55;
    case Content::Kanji: return 130;
    default: break;
    }
    return 80;
}

} // namespace

TEST(QrMaskChoice, EqualsTheLibrarysChoiceInEveryVersionLevelAndMode)
{
    std::bitset<8> masksSeen;
    int cases = 0;
    for (const Content content : {Content::Numeric, Content::Alphanumeric, Content::Byte, Content::Kanji, Content::Repeated}) {
        for (int version = 1; version <= 40; ++version) {
            for (const QrEcc ecc : {QrEcc::Low, QrEcc::Medium, QrEcc::Quartile, QrEcc::High}) {
                // A fixed seed for each combination makes a failing case repeat exactly.
                std::mt19937 random(unsigned(version * 16 + int(ecc) * 4 + int(content)));
                // Between a third of the room and all of it, so the data fill and padding vary.
                const int room = (qrDataCapacityBits(version, ecc) - 20) * 10 / bitsPerCharacterTimesTen(content);
                // With room 10 this gives 3 + (0 to 6), so 3 to 9 characters; the outer max keeps
                // at least one when room is tiny.
                int count = std::max(1, room / 3 + int(random() % unsigned(std::max(1, room - room / 3))));
                std::vector<QrSegment> segments{segmentOf(content, count, random)};
                // The library throws when data exceeds the fixed version, so content that is still
                // too long is drawn again a tenth shorter.
                while (QrSegment::getTotalBits(segments, version) > qrDataCapacityBits(version, ecc)) {
                    count = count * 9 / 10;
                    segments = {segmentOf(content, count, random)};
                }
                // Mask -1 lets the library choose. Equal version bounds and no level boost keep
                // both symbols at the requested version and level, so they differ only by mask.
                const QrCode library = QrCode::encodeSegments(segments, libraryLevel(ecc), version, version, -1, false);
                const QrCode maskZero = QrCode::encodeSegments(segments, libraryLevel(ecc), version, version, 0, false);
                const MaskedQr ours = withBestQrMask(maskZero, ecc);

                const std::string where = "mode " + std::to_string(int(content)) + ", version " + std::to_string(version)
                                          + ", level " + std::to_string(int(ecc));
                ASSERT_EQ(library.getVersion(), version) << where;
                EXPECT_EQ(ours.mask, library.getMask()) << where;
                const int size = library.getSize();
                // This must stop the test on a mismatch, because the loop below indexes the vector
                // by size.
                ASSERT_EQ(ours.dark.size(), size_t(size * size)) << where;
                // Counting gives one failure per symbol instead of one per module. The whole
                // symbol is compared, so the format bits that record the mask are checked too.
                int differing = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x)
                        differing += (ours.dark[size_t(y * size + x)] != 0) != library.getModule(x, y);
                }
                EXPECT_EQ(differing, 0) << where;
                masksSeen.set(size_t(ours.mask));
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 5 * 40 * 4);
    // Agreement proves little about a mask that was never chosen, so all eight must have occurred.
    EXPECT_TRUE(masksSeen.all()) << "masks chosen: " << masksSeen.to_string();
}
