/*
 * Puts an illustration, a title and a description as child labels on top of a push button that has
 * no text of its own, which is why the accessible name is set separately.
 */
#include "app/home/HomeCard.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

HomeCard::HomeCard(ViewId target, const QString& illustration, const QString& title, const QString& description,
                   QWidget* parent)
    : QPushButton(parent), m_target(target)
{
    setObjectName(u"homeCard"_s);
    setProperty("view", viewIdText(target));
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(220);
    setAccessibleName(title);

    auto* picture = new QLabel(this);
    const qreal ratio = 2.0;
    QPixmap image(u":/images/"_s + illustration + u".png"_s);
    // Scaled to fit 128 × 128 real pixels, then marked as ratio 2, so it fills at most 64 × 64
    // logical pixels and stays sharp on dense screens.
    image = image.scaled(QSize(64, 64) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    picture->setPixmap(image);
    picture->setFixedSize(64, 64);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(u"cardTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(description, this);
    text->setObjectName(u"cardText"_s);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);

    // Presses on a label must reach the button beneath.
    for (QLabel* label : {picture, heading, text})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 24, 20, 22);
    column->setSpacing(8);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(heading);
    column->addWidget(text, 1);
    // A push button's size hint ignores its child layout, so the height is set here.
    setMinimumHeight(200);
}

} // namespace mazhou::app
