#pragma once

#include "common/Result.h"
#include "render/vector/VectorScene.h"

#include <QSizeF>
#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;

namespace mazhou::print {

/// A PDF of vector pages written as it goes (QPdfWriter): each page the size of its
/// scene in millimetres, the scene drawn over the whole page. Pages are not kept in
/// memory, so a sheet of thousands of labels costs what one page costs.
class PdfDocument {
public:
    /// Writes to `device` (open for writing); `title` goes into the document information.
    PdfDocument(QIODevice* device, const QString& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    /// Adds a page of `sizeMm` showing `scene`. Fails with "无法写入 PDF 页面".
    Result<void> addPage(const render::VectorScene& scene, QSizeF sizeMm);

    /// Ends the document (at least one page must have been added). Fails with "无法写入 PDF 页面".
    Result<void> finish();

    int pageCount() const { return m_pages; }

private:
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

/// One scene as a one-page PDF of `sizeMm`.
Result<QByteArray> writeSinglePagePdf(const render::VectorScene& scene, QSizeF sizeMm, const QString& title);

} // namespace mazhou::print
