/*
 * Builds a searchable list of symbology buttons from the catalog and keeps its highlight in step
 * with the shared configuration. Typing in the search field makes the whole list again, while a
 * click writes the chosen id into AppState and then only moves the highlight. Each button carries
 * its id in the dynamic property "symbologyId", which marking, lookup and listing read back, so
 * the widgets are themselves the record of what is shown.
 */
#include "app/settings/TypePicker.h"

#include "app/AppState.h"
#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/Theme.h"
#include "render/SymbologyCatalog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

StatusBadge::Tone complexityTone(render::Complexity complexity)
{
    switch (complexity) {
    case render::Complexity::Simple: return StatusBadge::Tone::Success;
    case render::Complexity::Standard: return StatusBadge::Tone::Busy;
    case render::Complexity::Advanced: return StatusBadge::Tone::Warn;
    }
    // The switch has no default, so a compiler can warn when an enumerator is added; this return
    // covers a value outside the listed ones.
    return StatusBadge::Tone::Idle;
}

QLabel* passiveLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Mouse events pass through to the button beneath, so a click on the text or the icon square
    // still presses the entry.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One entry: the icon square, the label over the caption, the complexity badge.
QPushButton* makeEntry(const render::SymbologyDef& symbology, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(u"typeEntry"_s);
    button->setProperty("symbologyId", symbology.id);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(symbology.label);
    button->setToolTip(symbology.note);
    // A push button takes its size hint from its own text and icon, both unset here, and not from
    // the layout inside it. The height is therefore given by hand: the 36 px icon plus margins of
    // 7 above and below need 50.
    button->setMinimumHeight(52);

    auto* icon = passiveLabel(symbology.icon.isEmpty() ? u"BC"_s : symbology.icon, u"typeIcon"_s, button);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(36, 36);
    auto* label = passiveLabel(symbology.label, u"typeLabel"_s, button);
    auto* caption = passiveLabel(symbology.caption, u"typeCaption"_s, button);
    auto* badge = new Pill(render::complexityLabel(symbology.complexity), complexityTone(symbology.complexity), button);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(label);
    texts->addWidget(caption);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 7, 10, 7);
    row->setSpacing(10);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    return button;
}

} // namespace

// m_listLayout is built on m_list, so m_list must stay declared first in the class. m_list and
// m_empty start without a parent; the scroll area and the list layout adopt them.
TypePicker::TypePicker(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_search(new QLineEdit(this)), m_list(new QWidget),
      m_listLayout(new QVBoxLayout(m_list)), m_empty(new QLabel(render::noMatchingTypeText()))
{
    setObjectName(u"typePicker"_s);
    setMinimumHeight(300); // room for a few entries; the navigation scrolls in a short window
    m_search->setObjectName(u"typeSearch"_s);
    m_search->setPlaceholderText(u"搜索 QR、Code、EAN..."_s);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QIcon(iconPixmap(IconKind::Search, palette::muted, 16)), QLineEdit::LeadingPosition);

    m_list->setObjectName(u"typeList"_s);
    m_listLayout->setContentsMargins(0, 4, 4, 4);
    m_listLayout->setSpacing(4);
    m_empty->setObjectName(u"typeEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);

    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(u"typeScroll"_s);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(m_list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new QLabel(u"码制类型"_s, this);
    caption->setObjectName(u"navCaption"_s);
    column->addWidget(caption);
    column->addWidget(m_search);
    column->addWidget(scroller, 1);

    // rebuild ignores the signal's text and reads the field itself, so the same method also serves
    // the first fill below.
    connect(m_search, &QLineEdit::textChanged, this, &TypePicker::rebuild);
    connect(&m_state, &AppState::configChanged, this, &TypePicker::markSelected);
    rebuild();
}

void TypePicker::rebuild()
{
    // The empty-list text is kept; everything else is made again for the query.
    m_listLayout->removeWidget(m_empty);
    // takeAt hands over the item, and its widget is deleted with it; for the stretch widget() is
    // null, which delete accepts. The widgets go at once, so rebuild must not be called from an
    // entry's own click handler.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<render::SymbologySection> sections = render::pickerSections(m_search->text());
    for (const render::SymbologySection& section : sections) {
        auto* heading = new QLabel(section.category->label, m_list);
        heading->setObjectName(u"typeSection"_s);
        m_listLayout->addWidget(heading);
        for (const render::SymbologyDef* symbology : section.entries) {
            QPushButton* button = makeEntry(*symbology, m_list);
            // Copied for the handler below, which outlives the sections of this call.
            const QString id = symbology->id;
            connect(button, &QPushButton::clicked, this, [this, id] {
                config::GeneratorConfig config = m_state.config();
                config.selectedSymbologyId = id;
                m_state.setConfig(config);
                // A click toggles a checkable button, so clicking the chosen entry again would
                // leave it unchecked. Marking here puts the check back without relying on
                // setConfig to signal when the config stays the same.
                markSelected();
            });
            m_listLayout->addWidget(button);
        }
    }
    m_empty->setVisible(sections.empty());
    m_listLayout->addWidget(m_empty);
    m_listLayout->addStretch(1);
    markSelected();
}

void TypePicker::markSelected()
{
    // The stored id goes through the catalog first, so the entry marked is the one findSymbology
    // settles on.
    const QString selected = render::findSymbology(m_state.config().selectedSymbologyId).id;
    for (QPushButton* button : m_list->findChildren<QPushButton*>(u"typeEntry"_s)) {
        const bool chosen = button->property("symbologyId").toString() == selected;
        // setChecked does not emit clicked, so marking never writes the configuration back.
        button->setChecked(chosen);
        // The look of the icon square and the label follows the entry (a property, for the style sheet).
        for (QLabel* part : button->findChildren<QLabel*>()) {
            // A label that never had the property reads as false, so fresh unselected entries skip
            // the costly restyling.
            if (part->property("selected").toBool() == chosen)
                continue;
            part->setProperty("selected", chosen);
            part->style()->unpolish(part);
            part->style()->polish(part);
        }
    }
}

QPushButton* TypePicker::entry(const QString& id) const
{
    for (QPushButton* button : m_list->findChildren<QPushButton*>(u"typeEntry"_s)) {
        if (button->property("symbologyId").toString() == id)
            return button;
    }
    return nullptr;
}

QStringList TypePicker::shownIds() const
{
    // Walks the layout and not the child list, because the layout holds the display order. The
    // cast drops headings and the empty-list text, and gives null for the stretch, which has no
    // widget.
    QStringList ids;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(m_listLayout->itemAt(i)->widget()))
            ids << button->property("symbologyId").toString();
    }
    return ids;
}

QStringList TypePicker::shownSections() const
{
    QStringList headings;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(m_listLayout->itemAt(i)->widget());
        // The empty-list text is a QLabel in the same layout, so only the object name tells a
        // heading from it.
        if (label && label->objectName() == u"typeSection"_s)
            headings << label->text();
    }
    return headings;
}

} // namespace mazhou::app
