/*
 * Builds a framed column of two layouts, a title row over a body. Neither has margins of its own,
 * so the column's margins alone set the distance to the card's edge.
 */
#include "app/common/Card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

Card::Card(const QString& title, QWidget* parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_header(new QHBoxLayout), m_body(new QVBoxLayout)
{
    setObjectName(u"card"_s);
    setAttribute(Qt::WA_StyledBackground);
    m_title->setObjectName(u"cardHeading"_s);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(8);
    m_header->addWidget(m_title);
    // The stretch holds the title at the left; widgets appended later land to the right of it.
    m_header->addStretch(1);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    column->addLayout(m_header);
    column->addLayout(m_body);
}

void Card::addHeaderWidget(QWidget* widget)
{
    m_header->addWidget(widget);
}

} // namespace mazhou::app
