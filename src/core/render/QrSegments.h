#pragma once

#include <QString>
#include <vector>

namespace mazhou::render {

/// The QR data modes this encoder writes (no kanji, no ECI).
enum class QrMode { Numeric, Alphanumeric, Byte };

/// Error-correction levels, lowest to highest (ISO/IEC 18004 §7.5.1).
enum class QrEcc { Low, Medium, Quartile, High };

/// One planned segment: its mode and the characters it carries.
struct QrSegmentPlan {
    QrMode mode = QrMode::Byte;
    QString text;
    friend bool operator==(const QrSegmentPlan&, const QrSegmentPlan&) = default;
};

/// True for the 45 characters of the alphanumeric mode: 0–9, A–Z, space and $ % * + - . / :
bool isQrAlphanumeric(char16_t c);

/// Bits of a segment's data (without mode and count indicators) holding `chars`
/// characters in `mode`; for Byte, `chars` counts UTF-8 bytes.
int qrSegmentDataBits(QrMode mode, int chars);

/// Width of the character-count indicator of `mode` in `version` (1..40).
int qrCountBits(QrMode mode, int version);

/// Data bits that `version` (1..40) holds at `ecc` (ISO/IEC 18004 Table 7 × 8).
int qrDataCapacityBits(int version, QrEcc ecc);

/// Splits `text` into maximal runs of digits, of the other alphanumeric characters
/// and of everything else, and gives each run a mode so that the total bit count
/// is smallest. The count widths are those of the smallest version that holds the
/// text written one segment per run in the run's own mode (version 40 when none
/// does). Neighbouring runs of the same mode form one segment. Empty text gives
/// no segments.
std::vector<QrSegmentPlan> chooseQrSegments(const QString& text, QrEcc ecc);

/// Total bits (mode indicators, counts, data) of `segments` in `version`, or -1 when a
/// segment's length does not fit its count indicator there.
int qrSegmentsTotalBits(const std::vector<QrSegmentPlan>& segments, int version);

} // namespace mazhou::render
