/*
 * Keeps a labelled drop-down in step with the decode target held in AppState. A user's pick is
 * written to the state, and state changes come back through refresh(), so the box is only a
 * mirror.
 */
#include "app/decode/DecodeTargetSelector.h"

#include "app/AppState.h"
#include "app/DecoderPageRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace mazhou::app {

DecodeTargetSelector::DecodeTargetSelector(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_box(new QComboBox(this))
{
    auto* label = new QLabel(u"解码类型"_s, this);
    label->setObjectName(u"fieldLabel"_s);
    label->setBuddy(m_box);
    m_box->setObjectName(u"decodeTarget"_s);
    m_box->setMinimumWidth(120);
    // The target's number is stored as item data, so lookups do not depend on the order of the
    // options.
    for (const DecodeTargetOption& option : decodeTargetOptions())
        m_box->addItem(option.label, int(option.target));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(label);
    row->addWidget(m_box);

    // activated reports a user's pick even when it is the entry already shown, hence the equality
    // test before the state is touched.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        const auto target = static_cast<decode::DecodeTarget>(m_box->itemData(index).toInt());
        if (target == sharedDecodeTarget(m_state.views()))
            return;
        m_state.changeView(ViewId::FileDecoder, [&](ViewStates& views) { setSharedDecodeTarget(views, target); });
    });
    connect(&m_state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::FileDecoder || view == ViewId::Decoder)
            refresh();
    });
    refresh();
}

void DecodeTargetSelector::refresh()
{
    const int index = m_box->findData(int(sharedDecodeTarget(m_state.views())));
    if (index != m_box->currentIndex()) {
        // Keeps the box's listeners from taking this update for a new choice.
        const QSignalBlocker blocker(m_box);
        m_box->setCurrentIndex(index);
    }
}

} // namespace mazhou::app
