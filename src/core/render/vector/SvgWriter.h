#pragma once

#include "render/vector/VectorScene.h"

#include <QByteArray>
#include <QSizeF>

namespace mazhou::render {

/// The scene as a standalone SVG 1.1 document (UTF-8): fills as paths with their colour
/// and opacity, pictures embedded as data URLs, texts as text with the font named.
/// The view box is the canvas; `physicalMm` (when not empty) gives the document its
/// printed width and height in millimetres, else they are the canvas in pixels.
/// The same scene always gives the same bytes.
QByteArray writeSvg(const VectorScene& scene, QSizeF physicalMm = {});

} // namespace mazhou::render
