/*
 * Shows and changes one picture that the generator config holds as a data URL: the logo or the
 * background, depending on the slot. Choosing reads a file in the background and then puts its
 * data URL into the application state; removing passes an empty one. Neither redraws the tile
 * after that write, so the owner has to call showConfig when the config changes. showConfig
 * decodes the picture in the background if its URL differs from the last one shown, and hands a
 * reduced copy to the tile, which paints it with the look the config describes.
 */
#include "app/settings/PictureSection.h"

#include "app/AppState.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"
#include "app/generator/BackgroundWork.h"
#include "render/DataUrl.h"
#include "render/DrawingPrimitives.h"
#include "render/LogoComposition.h"
#include "render/PictureCache.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int tileSide = 76;

} // namespace

PictureTile::PictureTile(PictureSlot slot, QWidget* parent) : QWidget(parent), m_slot(slot)
{
    setObjectName(slot == PictureSlot::Logo ? u"logoTile"_s : u"backgroundTile"_s);
    setFixedSize(tileSide, tileSide);
}

void PictureTile::showPicture(const QImage& picture, const config::GeneratorConfig& config)
{
    m_picture = picture;
    m_config = config;
    update();
}

void PictureTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = tileSide;
    if (m_slot == PictureSlot::Background) {
        // The outline is inset by half a pixel because a 1 pixel pen is centred on its path: from
        // 0.5 to 75.5 the stroke covers whole pixels and stays inside the widget.
        const QPainterPath outline = render::roundedRectPath(0.5, 0.5, side - 1, side - 1, 10);
        painter.setClipPath(outline);
        painter.fillPath(outline, palette::page);
        if (!m_picture.isNull())
            render::coverDraw(painter, m_picture, 0, 0, side, side);
        // The clip would cut off the outer half of the border stroke, so it ends before the
        // outline is drawn.
        painter.setClipping(false);
        painter.setPen(QPen(palette::border, 1));
        painter.drawPath(outline);
        return;
    }
    // The logo as it sits in the symbol: its border, its corners, faded for a cutout.
    const double border = std::clamp(m_config.qrLogoBorderWidth, 0.0, 16.0);
    // The outer radius grows by the border width so that both curves share a centre: radius 10
    // with border 6 gives 16 outside and 10 inside. In circle mode, border 6 gives 38 outside and
    // 64 / 2 = 32 inside.
    const double outerRadius = m_config.qrLogoCircle ? side / 2 : m_config.qrLogoRadius + border;
    const double innerSide = side - 2 * border;
    const double innerRadius = m_config.qrLogoCircle ? innerSide / 2 : m_config.qrLogoRadius;
    // Set before the first fill, so the border and the surface under the picture fade together.
    painter.setOpacity(m_config.qrLogoCutout ? 0.35 : 1.0);
    painter.fillPath(render::roundedRectPath(0, 0, side, side, outerRadius),
                     render::colorWithOpacity(m_config.qrLogoBorderColor, m_config.qrLogoBorderOpacity));
    const QPainterPath inner = render::roundedRectPath(border, border, innerSide, innerSide, innerRadius);
    painter.setClipPath(inner);
    painter.fillPath(inner, palette::surface);
    if (!m_picture.isNull())
        render::coverDraw(painter, m_picture, border, border, innerSide, innerSide);
}

PictureSection::PictureSection(PictureSlot slot, AppState& state, DialogService& dialogs, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_state(state), m_dialogs(dialogs), m_shown(new QWidget(this)),
      m_tile(new PictureTile(slot, m_shown)), m_caption(new QLabel(m_shown)),
      m_choose(new QPushButton(slot == PictureSlot::Logo ? u"选择 Logo"_s : u"选择图片"_s, this)),
      m_remove(new QPushButton(u"移除"_s, this))
{
    setObjectName(slot == PictureSlot::Logo ? u"logoSection"_s : u"backgroundSection"_s);
    m_caption->setObjectName(u"fieldNote"_s);
    m_caption->setWordWrap(true);
    auto* shownRow = new QHBoxLayout(m_shown);
    shownRow->setContentsMargins(0, 0, 0, 0);
    shownRow->setSpacing(12);
    shownRow->addWidget(m_tile);
    shownRow->addWidget(m_caption, 1);

    m_choose->setObjectName(u"outlineButton"_s);
    m_choose->setIcon(lineIcon(IconKind::Upload, palette::muted));
    m_remove->setObjectName(u"outlineButton"_s);
    m_remove->setIcon(lineIcon(IconKind::Trash, palette::muted));
    m_remove->setToolTip(slot == PictureSlot::Logo ? u"移除 Logo"_s : u"移除背景图"_s);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_choose, 1);
    buttons->addWidget(m_remove, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_shown);
    column->addLayout(buttons);

    connect(m_choose, &QPushButton::clicked, this, &PictureSection::choose);
    connect(m_remove, &QPushButton::clicked, this, &PictureSection::remove);
}

QString PictureSection::dataUrl(const config::GeneratorConfig& config) const
{
    return m_slot == PictureSlot::Logo ? config.qrLogoDataUrl : config.qrBackgroundDataUrl;
}

void PictureSection::showConfig(const config::GeneratorConfig& config)
{
    const QString url = dataUrl(config);
    m_shown->setVisible(!url.isEmpty());
    m_remove->setEnabled(!url.isEmpty());
    // A config change during a file read also ends up here, so the button follows m_reading and
    // stays disabled until the read is over.
    m_choose->setEnabled(!m_reading);
    if (m_slot == PictureSlot::Logo)
        m_caption->setText(config.qrLogoCutout ? u"Logo 镂空区域"_s : u"已选择 Logo"_s);
    else
        m_caption->setText(u"已选择背景图"_s);
    // The same picture, perhaps with another border, radius or cutout: the tile repaints what it
    // has and nothing is decoded again. The first call without a picture also ends here, since
    // m_loadedUrl starts empty.
    if (url == m_loadedUrl) {
        m_tile->showPicture(m_tile->picture(), config);
        return;
    }
    // A new picture: decode it away from the interface thread.
    m_loadedUrl = url;
    // Drops the old picture at once, so it is not seen while the new one decodes or after a
    // removal.
    m_tile->showPicture(QImage(), config);
    if (url.isEmpty())
        return;
    // The result is scaled to cover 152 by 152, twice the tile's side: 400 by 200 becomes 304 by
    // 152. The config is read again when the result arrives, as it may have changed during the
    // decoding.
    runInBackground(
        this, [url] { return render::cachedDataUrlImage(url); },
        [this, url](const Result<QImage>& picture) {
            // Results can arrive late. If B was set while A was still decoding, m_loadedUrl is B
            // and the picture of A is dropped.
            if (url != m_loadedUrl)
                return;
            // In full colour first: a palette picture would be scaled into a dithered palette.
            m_tile->showPicture(picture ? picture->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                              .scaled(tileSide * 2, tileSide * 2, Qt::KeepAspectRatioByExpanding,
                                                      Qt::SmoothTransformation)
                                        : QImage(),
                                m_state.config());
        });
}

void PictureSection::choose()
{
    if (m_reading)
        return;
    const QString path = m_dialogs.openFile(pictureDialogTitle(m_slot),
                                            {u"图片"_s, {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}});
    if (path.isEmpty())
        return;
    m_reading = true;
    m_choose->setEnabled(false);
    runInBackground(
        this, [path] { return readPictureDataUrl(path); },
        [this, path](const Result<QString>& dataUrl) {
            // Cleared before showConfig or setConfig runs, because showConfig enables the choose
            // button from this flag.
            m_reading = false;
            if (!dataUrl) {
                // A failed read changes no config, so this call is what enables the choose button
                // again.
                showConfig(m_state.config());
                Q_EMIT noticeRequested({Toast::Tone::Error, pictureFailedTitle(m_slot), dataUrl.error()});
                return;
            }
            // Starts from the config as it is now, not as it was when the file was picked, so
            // edits made during the read are kept.
            m_state.setConfig(withPicture(m_state.config(), m_slot, *dataUrl));
            Q_EMIT pictureChanged();
            Q_EMIT noticeRequested({Toast::Tone::Success, pictureSetTitle(m_slot), QFileInfo(path).fileName()});
        });
}

void PictureSection::remove()
{
    m_state.setConfig(withPicture(m_state.config(), m_slot, QString()));
    Q_EMIT pictureChanged();
}

} // namespace mazhou::app
