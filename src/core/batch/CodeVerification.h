#pragma once

// Reading a generated image back before it is called done.
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QString>

namespace mazhou::batch {

/// How a read-back ended.
enum class VerifyStatus {
    Verified,    ///< read, and the text is the content
    Failed,      ///< not readable, or read as something else (`reason` says which)
    Unsupported, ///< the reader does not know this symbology: nothing was checked
};

struct VerifyResult {
    VerifyStatus status = VerifyStatus::Unsupported;
    QString reason; ///< for Failed: "校验失败：…"
};

/// True when the reader knows `symbology`, so that verifyCodeImage can check it.
bool canVerify(const render::SymbologyDef& symbology);

/// Reads the PNG (or any image file) `image` back and compares what it holds with `content`.
/// The fast reader tries first (the symbology's own format, upright, not inverted); when it
/// finds nothing the program's thorough reader tries, and for QR codes the QR detector too,
/// which finds styled codes the others miss. A light symbol on a dark ground is not read:
/// scanners expect dark modules. Fails with "校验失败：无法识别",
/// "校验失败：识别结果 “…” 与内容不符", "校验失败：交叉二五码少于 6 位数字时…" (an
/// Interleaved 2 of 5 shorter than the program's decoder accepts), or "校验失败：无法加载解码组件：…" when a QR code
/// needs the detector and the decoding module cannot be loaded. Thread-safe.
VerifyResult verifyCodeImage(const QByteArray& image, const QString& content, const render::SymbologyDef& symbology);

/// True when `decoded`, as the reader gives it, is what `content` asks for in `symbology`:
/// the same text, or the text the encoder makes of it (EAN/UPC and ITF-14 check digits,
/// ISBN and ISSN as their EAN-13, GS1 element strings with or without brackets and
/// separators, DataBar without its AI 01).
bool decodedMatches(const QString& decoded, const QString& content, const render::SymbologyDef& symbology);

} // namespace mazhou::batch
