#pragma once

// The decoding module: the QR detector (OpenCV's wechat_qrcode with its models) and zbar
// live in a library of their own, loaded on first use. A program that never decodes never
// maps OpenCV, protobuf, BLAS, TBB or zbar; one that does loads them once, in its own
// process, and calls them directly.
// It is looked for as every module of the program is (common/ModuleLoading.h).
#include "common/Result.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <cstdint>
#include <memory>

class QIODevice;

namespace mazhou::decode {

/// One symbol zbar read: its bytes as stored and ZXing's name of its symbology.
struct ZbarSymbol {
    QByteArray bytes;
    QString type;        ///< "ean13", "code128", "qrcode", …
    bool matrix = false; ///< a QR code: its text is decided from the bytes (qrTextFromBytes)
};

/// A PDF file opened by the module (poppler). Used by one thread at a time.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    /// Pages in the file (≥ 1).
    virtual int pageCount() const = 0;
    /// The size of page `page` (0-based) in points (1/72 inch) as it is shown, its rotation applied;
    /// an empty size when the page cannot be read.
    virtual QSizeF pageSize(int page) const = 0;
    /// The part `area` (in pixels at `dpi`) of page `page` rendered on white; a null image when
    /// the page cannot be rendered.
    virtual QImage render(int page, double dpi, const QRect& area) const = 0;
};

/// What the module offers. Made once by the module; lives as long as the process.
/// Every function is thread-safe.
class DecodeEngines {
public:
    /// Starts building the QR detector on a background thread, if it is not built yet.
    virtual void prepareDetector() = 0;
    /// Waits for a build started by prepareDetector() (it reads the module's resources).
    virtual void finishPreparation() = 0;
    /// One thread per detector run from now on.
    virtual void limitThreads() = 0;
    /// The detector's build failure, or nothing when it is ready. Waits for the build.
    virtual Result<void> detectorStatus() = 0;
    /// The raw bytes of the first QR code the detector reads in `rgb` (8-bit RGB or grey levels
    /// (Grayscale8), not empty).
    /// Fails with the build failure, "未识别到二维码" or "二维码识别出错：…".
    virtual Result<QByteArray> readQrBytes(const QImage& rgb) = 0;
    /// What zbar reads in `width` × `height` grey levels (rows without padding) for the
    /// target's symbologies; possibly nothing.
    virtual QList<ZbarSymbol> readZbar(const std::uint8_t* grey, int width, int height, DecodeTarget target) = 0;
    /// Opens the PDF file `bytes` (kept by the document while it lives). Fails with
    /// "PDF 文件已加密，需要密码才能打开", "PDF 文件已损坏或不是有效的 PDF" or "PDF 文件没有页面".
    virtual Result<std::unique_ptr<PdfDocument>> openPdf(const QByteArray& bytes) = 0;
    /// The same for the PDF file open in `file` (read from it as pages need it: `file` must
    /// outlive the document).
    virtual Result<std::unique_ptr<PdfDocument>> openPdfFile(QIODevice& file) = 0;

protected:
    ~DecodeEngines() = default;
};

/// The name of the function the module exports (DecodeEngines* (), made once). The name carries
/// the interface's version: a module of another version is refused, never called.
inline constexpr char kDecodeEnginesEntry[] = "mazhouDecodeEngines3";

/// The module's engines, loaded on the first successful call and kept for the process.
/// Fails with "无法加载解码组件：…" saying which file is missing or why it did not load
/// (a failure is not kept). Needs a QCoreApplication: it looks next to the executable.
Result<DecodeEngines*> decodeEngines();

} // namespace mazhou::decode
