#pragma once

#include "render/QrSegments.h"

#include <cstdint>
#include <vector>

namespace qrcodegen {
class QrCode;
}

namespace mazhou::render {

/// A QR symbol's modules after the mask choice.
struct MaskedQr {
    int mask = 0;                     // 0..7
    std::vector<std::uint8_t> dark;   // row-major, 1 = dark
};

/// Chooses the mask of `maskZero` (a symbol encoded with mask 0 at level `ecc`) the way the
/// encoder library does when left to choose: the lowest penalty score (runs, 2 × 2 blocks,
/// finder-like patterns, balance of dark modules), the lowest-numbered mask on a tie. The
/// modules it returns, format bits included, are the ones the library would have drawn.
/// Works on rows and columns packed 64 modules to a word.
MaskedQr withBestQrMask(const qrcodegen::QrCode& maskZero, QrEcc ecc);

} // namespace mazhou::render
