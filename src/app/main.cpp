// `mazhou-desk`: the desktop program of 码舟.
#include "app/frame/MainWindow.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"码舟"_s);
    QApplication::setApplicationVersion(QStringLiteral(MAZHOU_VERSION));

    mazhou::app::MainWindow window;
    window.showMaximized();
    return app.exec();
}
