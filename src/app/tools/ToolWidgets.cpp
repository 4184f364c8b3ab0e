#include "app/tools/ToolWidgets.h"

#include "app/common/Pill.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

QWidget* labelledField(const QString& label, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(label, box);
    caption->setObjectName(u"fieldLabel"_s);
    caption->setBuddy(control);
    column->addWidget(caption);
    column->addWidget(control);
    return box;
}

QWidget* separatorLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(u"separator"_s);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    return line;
}

QTableView* toolTable(int height, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setFixedHeight(height);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(36);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

PillDelegate::PillDelegate(QWidget* view) : QStyledItemDelegate(view), m_view(view)
{
}

QPixmap PillDelegate::pill(const QString& text, StatusBadge::Tone tone) const
{
    const QString key = QString::number(int(tone)) + u'|' + text;
    if (const auto found = m_cache.constFind(key); found != m_cache.cend())
        return *found;
    // A real pill, styled by the sheet, photographed once.
    Pill sample(text, tone, m_view);
    sample.ensurePolished();
    sample.resize(sample.sizeHint());
    const QPixmap picture = sample.grab();
    m_cache.insert(key, picture);
    return picture;
}

void PillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant tone = index.data(kBadgeToneRole);
    if (!tone.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background (alternation, selection) first, then the pill on it.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    m_view->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, m_view);
    const QPixmap picture = pill(index.data(Qt::DisplayRole).toString(), StatusBadge::Tone(tone.toInt()));
    const QSize size = picture.deviceIndependentSize().toSize();
    const QPoint topLeft(option.rect.left() + 8, option.rect.center().y() - size.height() / 2 + 1);
    painter->drawPixmap(topLeft, picture);
}

QSize PillDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(kBadgeToneRole).isValid())
        size.setWidth(std::max(size.width(), pill(index.data().toString(), StatusBadge::Tone(index.data(kBadgeToneRole).toInt()))
                                                      .deviceIndependentSize().toSize().width() + 16));
    return size;
}

void placeNotice(QWidget* notice, QVBoxLayout* layout, int index)
{
    if (QWidget* parent = notice->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(notice);
    layout->insertWidget(index, notice);
}

} // namespace mazhou::app
