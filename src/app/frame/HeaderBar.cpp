/*
 * Lays out a fixed-height bar and offers two setters through which the owner updates the badge and
 * the clear button. It keeps no state beyond its widgets, and a click on the button is only passed
 * on as clearRequested.
 */
#include "app/frame/HeaderBar.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

HeaderBar::HeaderBar(QWidget* parent)
    : QFrame(parent), m_clearButton(new QPushButton(u"清空数据"_s, this)), m_badge(new QLabel(this))
{
    setObjectName(u"header"_s);
    setFixedHeight(64);

    auto* logo = new QLabel(this);
    logo->setObjectName(u"logo"_s);
    QPixmap image(u":/images/logo.png"_s);
    // The picture is scaled to fit 72 by 72 pixels (36 times 2.0) and then marked with ratio 2, so
    // it fills at most 36 by 36 layout units and stays sharp on high-density screens.
    const qreal ratio = 2.0;
    image = image.scaled(QSize(36, 36) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    logo->setPixmap(image);
    logo->setFixedSize(36, 36);

    auto* name = new QLabel(u"码舟"_s, this);
    name->setObjectName(u"productName"_s);
    auto* line = new QLabel(u"二维码批量生成器"_s, this);
    line->setObjectName(u"productLine"_s);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // Equal stretches above and below keep the two lines centred in the bar's height.
    titles->addStretch(1);
    titles->addWidget(name);
    titles->addWidget(line);
    titles->addStretch(1);

    m_clearButton->setObjectName(u"clearButton"_s);
    m_clearButton->setIcon(lineIcon(IconKind::RefreshCcw, QColor(0x34, 0x40, 0x54)));
    m_clearButton->setIconSize(QSize(16, 16));
    m_clearButton->setToolTip(u"清空当前页面的数据"_s);
    m_clearButton->setCursor(Qt::PointingHandCursor);
    connect(m_clearButton, &QPushButton::clicked, this, &HeaderBar::clearRequested);

    m_badge->setObjectName(u"statusBadge"_s);
    m_badge->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 24, 0);
    row->setSpacing(12);
    row->addWidget(logo);
    row->addLayout(titles);
    row->addStretch(1);
    m_badge->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_badge->setMinimumWidth(56);
    row->addWidget(m_clearButton, 0, Qt::AlignVCenter);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
}

void HeaderBar::showBadge(const StatusBadge& badge)
{
    m_badge->setText(badge.text);
    m_badge->setProperty("tone", toneText(badge.tone));
    // Style sheet rules that select on a dynamic property are not evaluated again when it changes;
    // unpolishing and polishing the label applies the new tone.
    style()->unpolish(m_badge);
    style()->polish(m_badge);
}

void HeaderBar::showClearButton(bool shown, bool enabled)
{
    // Shown and enabled are set separately, so the button can be visible but greyed out.
    m_clearButton->setVisible(shown);
    m_clearButton->setEnabled(enabled);
}

} // namespace mazhou::app
