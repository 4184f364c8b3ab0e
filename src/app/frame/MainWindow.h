#pragma once

#include <QMainWindow>

namespace mazhou::app {

/// The one window of the program: title "码舟", 1120 × 760 when restored, never below 860 × 620.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace mazhou::app
