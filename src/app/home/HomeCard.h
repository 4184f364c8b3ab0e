#pragma once

#include "app/ViewId.h"

#include <QPushButton>

namespace mazhou::app {

/// One card of the home view: the illustration (64 × 64) centred on top, the title
/// in bold, the description under it. The whole card is one button.
class HomeCard : public QPushButton {
    Q_OBJECT
public:
    HomeCard(ViewId target, const QString& illustration, const QString& title, const QString& description,
             QWidget* parent = nullptr);
    ViewId target() const { return m_target; }

private:
    ViewId m_target;
};

} // namespace mazhou::app
