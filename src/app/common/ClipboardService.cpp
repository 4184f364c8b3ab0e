/*
 * Forwards each clipboard call to QGuiApplication's clipboard and keeps no copy.
 */
#include "app/common/ClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace mazhou::app {

void QtClipboardService::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboardService::text() const
{
    return QGuiApplication::clipboard()->text();
}

QImage QtClipboardService::image() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // No MIME data and data without an image both come back as a null QImage.
    if (!data || !data->hasImage())
        return QImage();
    return qvariant_cast<QImage>(data->imageData());
}

} // namespace mazhou::app
