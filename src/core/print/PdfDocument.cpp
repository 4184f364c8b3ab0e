/*
 * Streams vector scenes into a PDF, page by page, through one painter that stays open on the
 * writer. The first addPage call starts the painter and later calls ask the writer for a new page,
 * so finish has to come last to close the document. writeSinglePagePdf runs that same sequence
 * against a memory buffer.
 */
#include "print/PdfDocument.h"

#include "render/vector/ScenePainter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace mazhou::print {

namespace {

constexpr int resolution = 1200; // device units per inch: layout precision, not pixels

QPageSize pageSize(QSizeF sizeMm)
{
    // ExactMatch keeps a custom size such as 50 × 30 mm as given, not swapped for a nearby
    // standard paper size.
    return QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QString pageFailed() { return u"无法写入 PDF 页面"_s; }

} // namespace

PdfDocument::PdfDocument(QIODevice* device, const QString& title)
    : m_writer(std::make_unique<QPdfWriter>(device))
{
    m_writer->setTitle(title);
    m_writer->setCreator(u"码舟"_s);
    m_writer->setResolution(resolution);
    // With zero margins the writer's width() and height() cover the whole page, which the scaling
    // in addPage relies on.
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PdfDocument::~PdfDocument()
{
    // After an early return the painter may still be active; it must end while the writer it
    // paints on exists.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

Result<void> PdfDocument::addPage(const render::VectorScene& scene, QSizeF sizeMm)
{
    if (sizeMm.isEmpty() || scene.size.isEmpty())
        return fail(pageFailed());
    // The size has to be set before begin() or newPage(), because it applies to the page started
    // next.
    m_writer->setPageSize(pageSize(sizeMm));
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            return fail(pageFailed());
    } else if (!m_writer->newPage()) {
        return fail(pageFailed());
    }
    // The scene over the whole page (PDF pages are whole points: within 0.36 mm of the size).
    m_painter->resetTransform();
    // The painter keeps its transform between pages, so without the reset above each scale would
    // multiply the previous one.
    m_painter->scale(m_writer->width() / scene.size.width(), m_writer->height() / scene.size.height());
    render::paintScene(*m_painter, scene);
    ++m_pages;
    return {};
}

Result<void> PdfDocument::finish()
{
    if (!m_painter || !m_painter->end())
        return fail(pageFailed());
    return {};
}

Result<QByteArray> writeSinglePagePdf(const render::VectorScene& scene, QSizeF sizeMm, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        PdfDocument document(&buffer, title);
        if (Result<void> page = document.addPage(scene, sizeMm); !page)
            return fail(page.error());
        if (Result<void> done = document.finish(); !done)
            return fail(done.error());
    }
    return buffer.data();
}

} // namespace mazhou::print
