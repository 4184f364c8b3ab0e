#pragma once

#include <QString>
#include <cstdint>

namespace mazhou::render {

/// A repeatable source of numbers in [0, 1) seeded by a text: FNV-1a over the text's
/// UTF-16 code units (whole 16-bit units), then a linear congruential generator
/// h = h × 1664525 + 1013904223 (mod 2^32) per draw, returning h / 2^32.
class SeededRandom {
public:
    explicit SeededRandom(const QString& seed);

    /// The next number in [0, 1).
    double next();

private:
    std::uint32_t m_state;
};

} // namespace mazhou::render
