#pragma once

// The pages of PDF files as pictures for the engines: each page rendered by the decoding
// module (poppler) at a resolution fit for printed codes, turned grey band by band.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/EngineModule.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace mazhou::decode {

/// Pixels per inch a page is rendered at: a module of 0.25 mm (a small printed code) is
/// 3 pixels wide, 12 pixels per millimetre.
inline constexpr double kPdfPageDpi = 3.0 / 0.25 * 25.4;

/// Most pixels rendered in one piece (64 MB in colour): a larger page is rendered in bands.
inline constexpr qint64 kPdfBandPixels = qint64(4096) * 4096;

/// True for the bytes of a PDF file: "%PDF-" within its first 1024 bytes, as readers accept it,
/// in a file that does not start as a picture (PNG, JPEG, GIF, BMP, WebP) does.
bool looksLikePdf(const QByteArray& bytes);

/// Where page `page` (from 0) of the PDF at `path` is listed: "file.pdf#3".
QString pdfPagePath(const QString& path, int page);
/// The name page `page` of a PDF with stem `stem` is listed under: "file (第3页)".
QString pdfPageName(const QString& stem, int page);

/// Page `page` (from 0) of `document` as the engines read it, at kPdfPageDpi (less for a
/// page that would exceed the pixel limit of images, kMaxImagePixels), rendered in bands of
/// at most kPdfBandPixels. Fails with "PDF 第3页无法读取" or "无法创建图片画布".
Result<DecodePicture> renderPdfPage(const PdfDocument& document, int page);

/// The PDF a decoding helper holds between the pages of one file: the last one it was sent.
class HeldPdf {
public:
    /// The document numbered `number`: opened from `bytes`, or the one held when `bytes` is
    /// empty. Fails with openPdf's texts (the failure is held as well), the decoding module's
    /// "无法加载解码组件：…", or "PDF 文件未送达解码进程" for a number never sent.
    Result<const PdfDocument*> document(quint64 number, const QByteArray& bytes);
    /// The document numbered `number`: the one held, or else opened from the file at `path`
    /// (kept open while the document lives). Fails as above, or with readImageFileItem's
    /// "Failed to read <path>: …" when the file cannot be opened.
    Result<const PdfDocument*> documentInFile(quint64 number, const QString& path);

private:
    Result<const PdfDocument*> held() const;
    /// Opens the document `how` says with the decoding module: holds it, or why it failed.
    void open(const std::function<Result<std::unique_ptr<PdfDocument>>(DecodeEngines&)>& how);
    void release();

    quint64 m_number = 0;
    QByteArray m_bytes;            // poppler reads from them while the document lives
    std::unique_ptr<QFile> m_file; // or from this file
    std::unique_ptr<PdfDocument> m_document;
    std::optional<QString> m_failure;
};

} // namespace mazhou::decode
