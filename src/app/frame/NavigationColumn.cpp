/*
 * Turns the list of views into a column of checkable buttons that report a click and show a
 * selection, without deciding on either. A click leaves as navigationRequested; the selection
 * comes back from outside through showCurrent, which finds the button in the map the constructor
 * filled. The exclusive button group keeps one entry checked at a time.
 */
#include "app/frame/NavigationColumn.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

IconKind navigationIcon(ViewId view)
{
    switch (view) {
    case ViewId::Home: return IconKind::House;
    case ViewId::SingleGenerator: return IconKind::QrSymbol;
    case ViewId::FileDecoder: return IconKind::QrScan;
    case ViewId::Generator: return IconKind::Spreadsheet;
    case ViewId::Decoder: return IconKind::FolderOpen;
    case ViewId::ImageTools: return IconKind::Picture;
    case ViewId::FileRenamer: return IconKind::TextFile;
    case ViewId::TextTools: return IconKind::Clipboard;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a view added without an icon.
    return IconKind::House;
}

} // namespace

NavigationColumn::NavigationColumn(QWidget* parent) : QFrame(parent), m_lowerSlot(new QVBoxLayout)
{
    setObjectName(u"navColumn"_s);
    setFixedWidth(280);
    // The entries and the generator views' symbology list scroll together when the
    // window is too short for both.
    auto* content = new QWidget;
    content->setObjectName(u"navContent"_s);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(u"navScroll"_s);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 1, 0);
    frame->addWidget(scroller);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 18, 16, 16);
    column->setSpacing(4);
    auto* caption = new QLabel(u"功能"_s, content);
    caption->setObjectName(u"navCaption"_s);
    column->addWidget(caption);
    column->addSpacing(4);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (ViewId view : allViews) {
        auto* button = new QPushButton(lineIcon(navigationIcon(view), QColor(0x47, 0x54, 0x67), palette::primary),
                                       navigationLabel(view), content);
        button->setObjectName(u"navButton"_s);
        button->setProperty("view", viewIdText(view));
        button->setCheckable(true);
        button->setIconSize(QSize(20, 20));
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button);
        // clicked comes from the user's click and not from setChecked, so showCurrent can follow a
        // navigation without asking for another one.
        connect(button, &QPushButton::clicked, this, [this, view] { Q_EMIT navigationRequested(view); });
        m_entries.insert(view, button);
        column->addWidget(button);
    }
    // The generator views' symbology list takes the room under the entries; without
    // it the entries stay at the top.
    m_lowerSlot->setContentsMargins(0, 12, 0, 0);
    m_lowerSlot->addStretch(0);
    // The stretch factor 1 hands the height left over by the entries to the slot; the column also
    // takes ownership of m_lowerSlot, which was made without a parent.
    column->addLayout(m_lowerSlot, 1);
}

void NavigationColumn::showCurrent(ViewId view)
{
    // A view without an entry yields null and leaves the selection as it was.
    if (QPushButton* button = m_entries.value(view))
        button->setChecked(true);
}

} // namespace mazhou::app
