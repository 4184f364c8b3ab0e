#include "app/home/CardGrid.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>

namespace mazhou::app {

namespace {
constexpr int spacing = 16;
constexpr int maximumColumns = 4;
}

CardGrid::CardGrid(int minimumCardWidth, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_minimumCardWidth(minimumCardWidth)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
}

void CardGrid::addCard(QWidget* card)
{
    // Every column takes the same share, whatever a card's own text would ask for.
    card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
    m_cards.append(card);
    arrange(std::max(1, m_columns));
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Never more columns than the widest grid of the home view has cards, so that
    // the cards of both grids keep one width.
    const int fit = std::clamp((event->size().width() + spacing) / (m_minimumCardWidth + spacing), 1, maximumColumns);
    if (fit != m_columns)
        arrange(fit);
}

void CardGrid::arrange(int columns)
{
    m_columns = columns;
    // Taking an item out of the grid leaves its card alive; only its place goes.
    while (QLayoutItem* item = m_grid->takeAt(0))
        delete item;
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
    // Empty places of the last row keep their share of the width, sized like a card.
    qDeleteAll(m_fillers);
    m_fillers.clear();
    for (qsizetype i = m_cards.size(); i % columns != 0; ++i) {
        auto* filler = new QWidget(this);
        filler->setMinimumWidth(m_minimumCardWidth);
        filler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
        m_fillers.append(filler);
        m_grid->addWidget(filler, int(i / columns), int(i % columns));
    }
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
}

} // namespace mazhou::app
