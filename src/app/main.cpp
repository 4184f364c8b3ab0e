// `mazhou-desk`: the desktop program of 码舟.
#include "app/frame/MainWindow.h"
#include "decode/DecodeWorker.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // A decoding helper process of this program (started by the decoder itself).
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"码舟"_s);
    QApplication::setApplicationVersion(QStringLiteral(MAZHOU_VERSION));

    mazhou::app::MainWindow window;
    window.showMaximized();
    return app.exec();
}
