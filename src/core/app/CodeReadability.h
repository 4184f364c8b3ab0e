#pragma once

#include "batch/BatchRow.h"
#include "batch/CodeVerification.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace mazhou::app {

// What the single generator's preview shows and whether it reads: the preview drawn at a
// size the page can follow while typing, the read-back of what a download writes, and
// the nearest settings that make a code read that does not.

/// The longest side of the live preview in pixels. A larger image (a code on a photo) is
/// drawn smaller for the preview, through the same drawing as the download.
inline constexpr int kPreviewLongestSide = 1200;

/// The live preview of `row`.
struct CodePreview {
    QByteArray png;        // the image, at most kPreviewLongestSide on its longer side when drawn smaller
    bool fullSize = true;  // `png` is the image a download writes (not drawn smaller)
};
/// Fails with renderCodeImage's messages.
Result<CodePreview> renderCodePreview(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config);

/// Reads the code back as a download of it would be read: `fullSizePng` when given (the
/// whole image at full size), else the image rendered anew; for a code on a background
/// picture, the part round its card at full size. Status Unsupported where the reader does
/// not know the symbology; a render failure is a Failed status with its message.
batch::VerifyResult checkReadable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                  const config::GeneratorConfig& config, const QByteArray& fullSizePng = {});

/// One change of the settings after which the code reads.
struct ReadableFix {
    enum class Kind { ErrorCorrection, LogoSize };
    Kind kind = Kind::ErrorCorrection;
    QString ecc;          // ErrorCorrection: "Q" or "H"
    double logoSize = 0;  // LogoSize: the logo's percent of the image side, a whole number
    QString label;        // its button: "纠错改为 Q" / "Logo 缩小到 14%"

    bool operator==(const ReadableFix&) const = default;
};

/// `config` with `fix` applied (only the one setting it changes).
config::GeneratorConfig withFix(const config::GeneratorConfig& config, const ReadableFix& fix);

/// Why a code does not read and what makes it read.
struct ReadableAdvice {
    QString why;               // one sentence for the page
    QList<ReadableFix> fixes;  // nearest first; empty when no candidate reads

    bool operator==(const ReadableAdvice&) const = default;
};

/// The share of a QR code's codewords its error correction `ecc` ("L" "M" "Q" "H") can
/// restore, in percent: 7, 15, 25, 30.
int errorCorrectionPercent(const QString& ecc);

/// Why the code of `row` did not read (`failure` is its read-back) and the nearest settings
/// that read, each found by rendering and reading the candidate as checkReadable does:
///  1. the lowest error correction above the current one (Q, then H) that reads;
///  2. with a logo, the largest whole logo size below the current one (down to the
///     smallest, 8 %) that reads at the current error correction, found by halving the
///     range between the smallest size that reads and the current one.
/// Only QR codes get fixes. `stop` is asked before each candidate: when it answers true
/// the search ends with what it found so far. Blocking; for a worker thread.
ReadableAdvice adviseReadable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                              const config::GeneratorConfig& config, const batch::VerifyResult& failure,
                              const std::function<bool()>& stop = {});

} // namespace mazhou::app
