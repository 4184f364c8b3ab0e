#include "PdfPages.h"

#include <QColor>
#include <mutex>
#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

namespace mazhou::decodemodule {

namespace {

// Poppler's own complaints about damaged files would only fill standard error: each page
// that fails says so in its row instead.
void ignorePopplerMessage(const QString&, const QVariant&) {}

class PopplerDocument final : public decode::PdfDocument {
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document)) {}

    int pageCount() const override { return m_document->numPages(); }

    QSizeF pageSize(int page) const override
    {
        const std::unique_ptr<Poppler::Page> shown = m_document->page(page);
        return shown ? shown->pageSizeF() : QSizeF();
    }

    QImage render(int page, double dpi, const QRect& area) const override
    {
        const std::unique_ptr<Poppler::Page> shown = m_document->page(page);
        if (!shown || area.isEmpty())
            return {};
        return shown->renderToImage(dpi, dpi, area.x(), area.y(), area.width(), area.height());
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace

namespace {

// The document as the engines read it, or why it cannot be read.
Result<std::unique_ptr<decode::PdfDocument>> readable(std::unique_ptr<Poppler::Document> document)
{
    if (!document)
        return fail(u"PDF 文件已损坏或不是有效的 PDF"_s);
    if (document->isLocked())
        return fail(u"PDF 文件已加密，需要密码才能打开"_s);
    if (document->numPages() < 1)
        return fail(u"PDF 文件没有页面"_s);
    // Codes are read from the page as printed: on white, edges smoothed as a scanner sees them.
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return std::unique_ptr<decode::PdfDocument>(std::make_unique<PopplerDocument>(std::move(document)));
}

void quietPoppler()
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant()); });
}

} // namespace

Result<std::unique_ptr<decode::PdfDocument>> openPdf(const QByteArray& bytes)
{
    quietPoppler();
    return readable(Poppler::Document::loadFromData(bytes));
}

Result<std::unique_ptr<decode::PdfDocument>> openPdfFile(QIODevice& file)
{
    quietPoppler();
    return readable(Poppler::Document::load(&file));
}

} // namespace mazhou::decodemodule
