/*
 * Recognises PDF bytes, names single pages, turns a page into the grey picture the engines read,
 * and keeps one PDF open between page requests. HeldPdf stores either a document or the reason it
 * failed; both of its entry points release the old state before opening anew and answer through
 * held(). The pointer they return belongs to HeldPdf and dies at the next release, so a page must
 * be rendered before another PDF is asked for.
 */
#include "decode/PdfPageInput.h"

#include "common/ImageLoading.h"
#include "decode/WeChatEngine.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

bool looksLikePdf(const QByteArray& bytes)
{
    // A picture's own signature comes first: "%PDF-" in a PNG's text or a JPEG's comment near
    // its start does not make it a PDF.
    static const char* const pictureSignatures[] = {"\x89PNG\r\n\x1a\n", "\xff\xd8\xff", "GIF87a", "GIF89a", "BM"};
    for (const char* signature : pictureSignatures) {
        if (bytes.startsWith(signature))
            return false;
    }
    // The four bytes between the two tags hold the RIFF size, so they are skipped.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return false;
    // The cut keeps the answer the same for whole files in memory and for the 1024 bytes
    // decodeInputs reads from disk.
    return bytes.left(1024).contains("%PDF-");
}

QString pdfPagePath(const QString& path, int page)
{
    return path + u'#' + QString::number(page + 1);
}

QString pdfPageName(const QString& stem, int page)
{
    return stem + u" (第"_s + QString::number(page + 1) + u"页)"_s;
}

namespace {

QString unreadablePageText(int page)
{
    return u"PDF 第%1页无法读取"_s.arg(page + 1);
}

// A band exactly `size`, on white: poppler may round the last column or row differently.
QImage fitted(const QImage& band, QSize size)
{
    if (band.size() == size)
        return band;
    QImage exact(size, QImage::Format_RGB32);
    if (exact.isNull())
        return exact;
    exact.fill(Qt::white);
    QPainter painter(&exact);
    painter.drawImage(0, 0, band);
    return exact;
}

} // namespace

Result<DecodePicture> renderPdfPage(const PdfDocument& document, int page)
{
    // 1. The page's size in pixels at the reading resolution, less for a giant page.
    const QSizeF points = document.pageSize(page);
    if (points.isEmpty())
        return fail(unreadablePageText(page));
    double dpi = kPdfPageDpi;
    const double pixels = points.width() * points.height() * (dpi / 72.0) * (dpi / 72.0);
    // Pixels grow with the square of the resolution, hence the root: a page at four times the
    // limit is rendered at half the dpi.
    if (pixels > double(kMaxImagePixels))
        dpi *= std::sqrt(double(kMaxImagePixels) / pixels);
    // At 304.8 dpi a page of 595 × 842 points becomes 2518 × 3564 pixels; truncation can bring a
    // sliver of a page to 0, which is refused below.
    const int width = int(points.width() * dpi / 72.0);
    const int height = int(points.height() * dpi / 72.0);
    if (width < 1 || height < 1)
        return fail(unreadablePageText(page));

    // 2. Band by band into grey levels (and the detector's view).
    Result<DecodePictureBuilder> builder = DecodePictureBuilder::create(width, height, kMaxDetectorPixels);
    if (!builder)
        return fail(builder.error());
    // A width of 10000 gives bands of 1677 rows; the lower bound of 1 keeps the loop advancing
    // when a single row exceeds the band limit.
    const int bandRows = int(std::max<qint64>(1, kPdfBandPixels / width));
    for (int top = 0; top < height; top += bandRows) {
        const QRect area(0, top, width, std::min(bandRows, height - top));
        const QImage band = fitted(document.render(page, dpi, area), area.size());
        if (band.isNull())
            return fail(unreadablePageText(page));
        builder->setRows(band, top);
    }
    return builder->finish();
}

Result<const PdfDocument*> HeldPdf::document(quint64 number, const QByteArray& bytes)
{
    // Empty bytes refer to the PDF sent earlier under this number. 0 is the value before anything
    // was sent, so it never matches.
    if (bytes.isEmpty()) {
        if (number == 0 || number != m_number)
            return fail(u"PDF 文件未送达解码进程"_s);
        return held();
    }
    release();
    m_number = number;
    m_bytes = bytes;
    // Opened from the member, not the parameter, because the document goes on reading from these
    // bytes after the call returns.
    open([this](DecodeEngines& engines) { return engines.openPdf(m_bytes); });
    if (!m_document)
        m_bytes.clear();
    return held();
}

Result<const PdfDocument*> HeldPdf::documentInFile(quint64 number, const QString& path)
{
    // A held failure is returned here too, so the remaining pages of a broken file do not open it
    // again.
    if (number != 0 && number == m_number)
        return held();
    release();
    m_number = number;
    auto file = std::make_unique<QFile>();
    QString errorText;
    if (!host::openForReading(*file, path, errorText)) {
        m_failure = host::readFailedText(path, errorText);
        return held();
    }
    m_file = std::move(file);
    open([this](DecodeEngines& engines) { return engines.openPdfFile(*m_file); });
    if (!m_document)
        m_file.reset();
    return held();
}

// Expects release() to have run: it sets either m_document or m_failure and leaves the other as it
// was.
void HeldPdf::open(const std::function<Result<std::unique_ptr<PdfDocument>>(DecodeEngines&)>& how)
{
    Result<DecodeEngines*> engines = decodeEngines();
    Result<std::unique_ptr<PdfDocument>> opened = engines ? how(**engines) : fail(engines.error());
    if (opened)
        m_document = std::move(*opened);
    else
        m_failure = opened.error();
}

Result<const PdfDocument*> HeldPdf::held() const
{
    // Checked first so that a failed open reports its own reason rather than the text for a PDF
    // never sent.
    if (m_failure)
        return fail(*m_failure);
    if (!m_document)
        return fail(u"PDF 文件未送达解码进程"_s);
    return m_document.get();
}

void HeldPdf::release()
{
    m_document.reset();  // before what it reads from
    m_file.reset();
    m_bytes.clear();
    m_failure.reset();
}

} // namespace mazhou::decode
