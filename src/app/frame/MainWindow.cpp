#include "app/frame/MainWindow.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace mazhou::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(u"码舟"_s);
    setMinimumSize(860, 620);
    resize(1120, 760);
    auto* placeholder = new QLabel(u"码舟"_s, this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace mazhou::app
