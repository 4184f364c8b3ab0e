/*
 * Keeps a drawn preview in step with the newest picture and settings, with one background job at a
 * time. `show` records the wanted state and starts a read or a drawing unless `m_working` says one
 * is running. The worker hands its result back through `m_post`, and that closure compares it with
 * the current path or generation before it shows the result or starts the next job.
 */
#include "app/tools/WatermarkPreviewPanel.h"

#include "tools/WatermarkPreview.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// In logical pixels: at a device pixel ratio of 2 the drawing is asked for at 600 by 400.
constexpr QSize kBox(300, 200);

/// Whether two settings draw the same preview (quality and suffix do not show).
bool sameLook(const tools::ImageToolSettings& a, const tools::ImageToolSettings& b)
{
    const tools::WatermarkSettings& x = a.watermark;
    const tools::WatermarkSettings& y = b.watermark;
    return a.format == b.format && a.maxWidth == b.maxWidth && a.maxHeight == b.maxHeight && x.enabled == y.enabled
        && x.text == y.text && x.position == y.position && x.fontSize == y.fontSize && x.opacity == y.opacity
        && x.color == y.color && x.padding == y.padding;
}

} // namespace

WatermarkPreviewPanel::WatermarkPreviewPanel(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_post(this)
{
    setObjectName(u"watermarkPreviewPanel"_s);
    m_picture->setObjectName(u"watermarkPreview"_s);
    m_picture->setAlignment(Qt::AlignCenter);
    // 316 by 216, leaving room for the 8 px padding of the style sheet. A fixed size keeps the
    // layout still when text and picture alternate.
    m_picture->setFixedSize(kBox + QSize(16, 16));
    m_picture->setWordWrap(true);
    auto* caption = new QLabel(u"水印预览（第一张图片）"_s, this);
    caption->setObjectName(u"fieldLabel"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption);
    column->addWidget(m_picture);
    column->addStretch(1);
    showText(u"选择图片后在这里预览水印"_s);
}

void WatermarkPreviewPanel::show(const QString& firstPath, const tools::ImageToolSettings& settings)
{
    const bool newPicture = firstPath != m_path;
    if (!newPicture && sameLook(settings, m_settings))
        return;
    m_path = firstPath;
    m_settings = settings;
    // Marks a drawing under way as outdated; `render` compares the number it started with.
    ++m_generation;
    if (newPicture) {
        // A null source is what sends the next step to `loadPicture` instead of `render`.
        m_source = QImage();
        m_lastPreview = QImage();
        if (m_path.isEmpty()) {
            showText(u"选择图片后在这里预览水印"_s);
            return;
        }
        showText(u"正在读取图片…"_s);
    }
    if (m_working)
        return; // the work under way ends by starting on the newest state
    if (m_source.isNull())
        loadPicture();
    else
        render();
}

void WatermarkPreviewPanel::loadPicture()
{
    m_working = true;
    // A copy for the worker, because `m_path` may change while the file is read.
    const QString path = m_path;
    QThreadPool::globalInstance()->start([post = m_post, this, path] {
        Result<QImage> loaded = tools::loadPreviewPicture(path);
        post([this, path, loaded = std::move(loaded)] {
            m_working = false;
            // The path is compared, not the generation: a change of settings leaves the decoded
            // picture valid, and `render` picks up the newest settings by itself.
            if (path != m_path) {
                // The selection changed while reading: read the new first picture.
                if (!m_path.isEmpty())
                    loadPicture();
                return;
            }
            // After a failed read `m_source` stays null, so the next change of look tries the file
            // again.
            if (!loaded) {
                showText(u"无法预览：%1"_s.arg(loaded.error()));
                return;
            }
            m_source = *loaded;
            render();
        });
    });
}

void WatermarkPreviewPanel::render()
{
    m_working = true;
    // If a drawing starts at generation 4 and two changes follow, its result is dropped and a
    // single new drawing runs for 6; the look of 5 is skipped.
    const quint64 generation = m_generation;
    const qreal ratio = devicePixelRatioF();
    QThreadPool::globalInstance()->start([post = m_post, this, generation, picture = m_source, path = m_path, settings = m_settings,
                       box = kBox * ratio, ratio] {
        Result<QImage> drawn = tools::watermarkPreview(picture, path, settings, box);
        post([this, generation, ratio, drawn = std::move(drawn)] {
            m_working = false;
            if (generation != m_generation) {
                // Superseded: draw the newest look (or read the newest picture) instead.
                if (!m_path.isEmpty())
                    m_source.isNull() ? loadPicture() : render();
                return;
            }
            if (!drawn) {
                showText(u"无法预览：%1"_s.arg(drawn.error()));
                return;
            }
            m_lastPreview = *drawn;
            QPixmap pixmap = QPixmap::fromImage(*drawn);
            // Without the ratio a 600 by 400 drawing would show at twice its intended size on a
            // screen with ratio 2.
            pixmap.setDevicePixelRatio(ratio);
            m_picture->setPixmap(pixmap);
        });
    });
}

void WatermarkPreviewPanel::showText(const QString& text)
{
    m_picture->setPixmap(QPixmap());
    m_picture->setText(text);
}

} // namespace mazhou::app
