/*
 * Decodes a stored PNG and shows it over a window as a titled picture that is shrunk to fit but
 * never enlarged. The static open refuses empty or unreadable bytes before a dialog is built, so
 * the constructor can rely on a non-null image.
 */
#include "app/common/PreviewDialog.h"

#include "app/common/PreviewImage.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

PreviewDialog* PreviewDialog::open(QWidget* window, const PreviewItem& item, const QString& symbologyLabel)
{
    if (item.png.isEmpty())
        return nullptr;
    const QImage image = previewImageFromPng(item.png);
    if (image.isNull())
        return nullptr;
    auto* dialog = new PreviewDialog(window, image, item, symbologyLabel);
    // Qualified because the static open of this class hides the inherited method of the same name.
    dialog->OverlayDialog::open();
    return dialog;
}

PreviewDialog::PreviewDialog(QWidget* window, const QImage& image, const PreviewItem& item, const QString& symbologyLabel)
    : OverlayDialog(window, 0)
{
    setObjectName(u"previewDialog"_s);
    auto* title = new QLabel(item.id.isEmpty() ? u"预览大图"_s : item.id);
    title->setObjectName(u"dialogTitle"_s);
    auto* label = new QLabel(symbologyLabel);
    label->setObjectName(u"dialogLine"_s);

    // Fit the image into two thirds of the window's height (and most of its width), never enlarged.
    const QSize limit(std::max(120, window->width() * 4 / 5 - 48), std::max(120, window->height() * 2 / 3));
    const qreal ratio = window->devicePixelRatioF();
    QImage shown = image;
    // The limit counts logical pixels, the image device pixels: a 1200 by 900 window at ratio 2
    // allows 912 by 600 logical, so an image of 2400 by 1200 shrinks to 1824 by 912.
    if (image.width() > limit.width() * ratio || image.height() > limit.height() * ratio)
        shown = image.scaled(limit * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(ratio);
    auto* picture = new QLabel;
    picture->setObjectName(u"previewImage"_s);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(pixmap);

    content()->addWidget(title);
    content()->addWidget(label);
    content()->addWidget(picture, 0, Qt::AlignHCenter);
    // Adds back the 48 that the width limit took off, here 912 + 48 = 960; a small picture still
    // gets a box of 320.
    const int boxWidth = std::max(320, int(pixmap.width() / ratio) + 48);
    box()->setFixedWidth(boxWidth);
}

} // namespace mazhou::app
