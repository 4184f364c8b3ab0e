/*
 * Lays out one tile per caption in a row with equal stretch, each value starting at "0". The value
 * and caption labels go into two lists in the same order, so a tile's number is its place, from 0,
 * in the captions given to the constructor. The setters and getters look the labels up by that
 * number.
 */
#include "app/common/CounterTiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

CounterTiles::CounterTiles(const QStringList& captions, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"counterTiles"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const QString& caption : captions) {
        auto* tile = new QFrame(this);
        tile->setObjectName(u"counterTile"_s);
        tile->setAttribute(Qt::WA_StyledBackground);
        auto* captionLabel = new QLabel(caption, tile);
        captionLabel->setObjectName(u"counterCaption"_s);
        auto* value = new QLabel(u"0"_s, tile);
        value->setObjectName(u"counterValue"_s);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(0);
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(4);
        column->addWidget(captionLabel);
        column->addWidget(value);
        row->addWidget(tile, 1);
        m_values.append(value);
        m_captions.append(captionLabel);
    }
}

void CounterTiles::setValue(int tile, const QString& text)
{
    // QList::value() gives a null pointer for an index outside the list, so a tile number of -1,
    // or 4 in a row of four, changes nothing.
    if (QLabel* label = m_values.value(tile))
        label->setText(text);
}

void CounterTiles::setCaption(int tile, const QString& caption)
{
    if (QLabel* label = m_captions.value(tile))
        label->setText(caption);
}

QString CounterTiles::caption(int tile) const
{
    // The same lookup on the reading side: an unknown tile reads as an empty text.
    const QLabel* label = m_captions.value(tile);
    return label ? label->text() : QString();
}

QString CounterTiles::value(int tile) const
{
    const QLabel* label = m_values.value(tile);
    return label ? label->text() : QString();
}

} // namespace mazhou::app
