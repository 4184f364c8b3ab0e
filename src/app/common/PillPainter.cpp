/*
 * Paints pills into item view cells by borrowing the look of one hidden Pill. PillDelegate asks
 * the model for a tone; a cell with one gets its background from paintCellBackground and then a
 * pill from PillPainter, and other cells go to the base delegate. The sample widget is shared
 * state: each pill painted sets its text and tone before measuring, so that order matters.
 */
#include "app/common/PillPainter.h"

#include "app/common/Pill.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace mazhou::app {

PillPainter::PillPainter() : m_sample(std::make_unique<Pill>())
{
    m_sample->setAttribute(Qt::WA_DontShowOnScreen);
    // A widget that is not shown is not polished by itself, so font and padding from the sheet are
    // fetched here.
    m_sample->ensurePolished();
}

// Defined here because unique_ptr needs the complete Pill type to delete it.
PillPainter::~PillPainter() = default;

QSize PillPainter::size(const QString& text) const
{
    const QMargins padding = m_sample->contentsMargins(); // the sheet's padding and border
    const int frame = padding.left() + padding.right() + 2 * m_sample->frameWidth() + 2;
    return {m_sample->fontMetrics().horizontalAdvance(text) + frame, m_sample->sizeHint().height()};
}

void PillPainter::paint(QPainter* painter, const QRect& area, const StatusBadge& badge) const
{
    m_sample->showBadge(badge);
    const QSize natural = size(badge.text);
    const int width = std::min(natural.width(), area.width());
    QStyleOption look;
    look.initFrom(m_sample.get());
    look.rect = QRect(area.left(), area.top() + (area.height() - natural.height()) / 2, width, natural.height());
    // If the text is 58 wide and the frame 22, an area of 60 leaves 38 for the elided text.
    const int frame = natural.width() - m_sample->fontMetrics().horizontalAdvance(badge.text);
    const QString shown = width == natural.width()
                              ? badge.text
                              : m_sample->fontMetrics().elidedText(badge.text, Qt::ElideRight, width - frame);
    painter->save();
    m_sample->style()->drawPrimitive(QStyle::PE_Widget, &look, painter, m_sample.get());
    // drawItemText uses the painter's font, so the sample's must be set.
    painter->setFont(m_sample->font());
    m_sample->style()->drawItemText(painter, look.rect, Qt::AlignCenter, m_sample->palette(), true, shown,
                                    QPalette::WindowText);
    painter->restore();
}

void paintCellBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem background = option;
    background.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
}

PillDelegate::PillDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void PillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant tone = index.data(kBadgeToneRole);
    if (!tone.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    paintCellBackground(painter, cell);
    m_pill.paint(painter, option.rect.adjusted(8, 0, -8, 0),
                 {static_cast<StatusBadge::Tone>(tone.toInt()), index.data(Qt::DisplayRole).toString()});
}

QSize PillDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The extra 16 matches the 8 pixels that paint leaves free on each side.
    if (index.data(kBadgeToneRole).isValid())
        size.setWidth(std::max(size.width(), m_pill.size(index.data().toString()).width() + 16));
    return size;
}

} // namespace mazhou::app
