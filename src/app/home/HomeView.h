#pragma once

#include "app/ViewId.h"

#include <QWidget>

namespace mazhou::app {

/// The home view: heading, tagline and the two grids of cards (the four code
/// tools, then "提高工作效率" with the three desk tools). A card opens its view.
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(QWidget* parent = nullptr);

Q_SIGNALS:
    void navigationRequested(mazhou::app::ViewId view);
};

} // namespace mazhou::app
