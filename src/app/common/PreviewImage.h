#pragma once

#include <QByteArray>
#include <QImage>

namespace mazhou::app {

/// A generated PNG as an image to scale for the screen, in full colour: Qt scales a palette
/// image (our 1-, 2- and 4-bit PNGs load as one) back into a palette of 216 colours with
/// dithering, which speckles the white around bars and text. Null when the bytes are no image.
QImage previewImageFromPng(const QByteArray& png);

} // namespace mazhou::app
