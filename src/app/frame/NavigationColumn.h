#pragma once

#include "app/ViewId.h"

#include <QFrame>
#include <QMap>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

namespace mazhou::app {

/// The 280 px left column: one entry per view in navigation order, the current one
/// selected. Under the entries, a slot for the generator views' symbology list.
class NavigationColumn : public QFrame {
    Q_OBJECT
public:
    explicit NavigationColumn(QWidget* parent = nullptr);

    void showCurrent(ViewId view);
    QPushButton* entry(ViewId view) const { return m_entries.value(view); }
    /// Holds what the generator views put under the navigation.
    QVBoxLayout* lowerSlot() const { return m_lowerSlot; }

Q_SIGNALS:
    void navigationRequested(mazhou::app::ViewId view);

private:
    QMap<ViewId, QPushButton*> m_entries;
    QVBoxLayout* m_lowerSlot;
};

} // namespace mazhou::app
