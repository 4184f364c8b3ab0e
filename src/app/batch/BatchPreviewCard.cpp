/*
 * Shows one row of the batch state as an image, a message or an empty hint, on three stacked
 * pages. showState finds the row, fills the caption and picks the page; a new PNG is decoded once
 * and kept. fitImage makes the button's icon from that decoded image, both after showState and on
 * each resize, so repeated scaling never builds on an already scaled picture.
 */
#include "app/batch/BatchPreviewCard.h"

#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/PreviewImage.h"
#include "app/common/Theme.h"
#include "app/BatchPageRules.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// Fixed height of the page stack; fitImage also computes with it, so the two stay in step.
constexpr int tileHeight = 260;

// Indexes into m_pages: their order must match the addWidget calls in the constructor.
enum Page { EmptyPage, ImagePage, MessagePage };

} // namespace

BatchPreviewCard::BatchPreviewCard(QWidget* parent)
    : Card(u"预览"_s, parent),
      m_count(new Pill),
      m_pages(new QStackedWidget(this)),
      m_empty(new QWidget),
      m_image(new QPushButton),
      m_message(new QLabel),
      m_caption(new QLabel(this))
{
    m_count->setObjectName(u"pill"_s);
    m_count->setAccessibleName(u"预览数量"_s);
    addHeaderWidget(m_count);

    // No rows: an image icon and the hint.
    auto* icon = new QLabel(m_empty);
    icon->setObjectName(u"batchPreviewEmptyIcon"_s);
    icon->setPixmap(iconPixmap(IconKind::Picture, palette::muted, 40, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(u"导入 Excel 后显示预览"_s, m_empty);
    hint->setObjectName(u"batchPreviewHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(icon);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);

    m_image->setObjectName(u"batchPreviewImage"_s);
    m_image->setAccessibleName(u"查看大图"_s);
    m_image->setToolTip(u"查看大图"_s);
    m_image->setCursor(Qt::PointingHandCursor);
    m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_image, &QPushButton::clicked, this, &BatchPreviewCard::openRequested);

    m_message->setObjectName(u"batchPreviewMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);

    m_pages->setObjectName(u"batchPreviewTile"_s);
    m_pages->setAttribute(Qt::WA_StyledBackground);
    // The pages were made without a parent; the stack takes ownership here. They are added in the
    // order of Page.
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_image);
    m_pages->addWidget(m_message);
    m_pages->setFixedHeight(tileHeight);

    m_caption->setObjectName(u"batchPreviewCaption"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setMinimumWidth(0);
    // A label normally asks for the width of its text. With Ignored the layout disregards that, so
    // a long row id cannot widen the card.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    body()->addWidget(m_pages);
    body()->addWidget(m_caption);
    body()->addStretch(1);
}

void BatchPreviewCard::showState(const BatchGeneratorState& state)
{
    m_count->setText(previewCountText(state));
    const std::optional<qsizetype> index = previewRowIndex(state.rows, state.selectedKey);
    // No row to preview. The decoded image stays in m_shown, so the same PNG coming back needs no
    // second decoding.
    if (!index) {
        m_pages->setCurrentIndex(EmptyPage);
        m_caption->clear();
        m_caption->hide();
        return;
    }
    const batch::BatchRow& row = state.rows[*index];
    // The id is put in last, so an id holding "%1" is shown as it is and not filled in as a place
    // marker.
    m_caption->setText(u"第 %1 行 · %2"_s.arg(row.sourceRow).arg(row.id));
    m_caption->setToolTip(row.content);
    m_caption->show();

    // Image data wins over an error flag. Without it, only a preview that carries an error reads
    // as failed; no preview yet, or an empty one without an error, reads as still rendering.
    if (state.preview && !state.preview->png.isEmpty()) {
        if (state.preview->png != m_shownPng) {
            m_shownPng = state.preview->png;
            m_shown = previewImageFromPng(m_shownPng);
        }
        fitImage();
        m_pages->setCurrentIndex(ImagePage);
    } else {
        m_message->setText(state.preview && state.preview->error ? u"内容格式错误"_s : u"生成中"_s);
        m_pages->setCurrentIndex(MessagePage);
    }
}

void BatchPreviewCard::resizeEvent(QResizeEvent* event)
{
    Card::resizeEvent(event);
    fitImage();
}

void BatchPreviewCard::fitImage()
{
    if (m_shown.isNull())
        return;
    // The whole image inside the tile, never enlarged past twice its size.
    const QSize room = QSize(std::max(40, m_pages->width() - 24), tileHeight - 24);
    // With a stack 400 wide the room is 376 x 236. A 100 x 100 image is held to twice its size,
    // 200 x 200; a 300 x 150 image is limited by the width and becomes 376 x 188.
    const QSize fitted = m_shown.size().scaled(room.boundedTo(m_shown.size() * 2), Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatioF();
    // Enlarged symbols keep their sharp module edges.
    const Qt::TransformationMode mode = fitted.width() * ratio > m_shown.width() ? Qt::FastTransformation
                                                                                 : Qt::SmoothTransformation;
    // Scaled in device pixels, then marked with the ratio: at ratio 2 a fitted size of 200 x 200
    // makes a 400 x 400 pixmap that still takes up 200 x 200 on the page.
    QPixmap pixmap = QPixmap::fromImage(m_shown.scaled(fitted * ratio, Qt::KeepAspectRatio, mode));
    pixmap.setDevicePixelRatio(ratio);
    m_image->setIcon(QIcon(pixmap));
    // A button draws its icon no larger than iconSize, so the picture would otherwise shrink to
    // the style's small default.
    m_image->setIconSize(fitted);
}

} // namespace mazhou::app
