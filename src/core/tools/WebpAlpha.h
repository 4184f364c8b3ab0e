#pragma once

#include <QByteArray>
#include <cstdint>

namespace mazhou::tools {

/// The payload of a WebP file's ALPH chunk for an alpha plane of `width` × `height` levels
/// (both 1–16383), rows `stride` bytes apart: a header byte (lossless, no filter, no level
/// reduction) and the plane as a WebP lossless image stream (RFC 9649 §3) with no transform
/// and one group of prefix codes, whose back references copy runs of the level on the left
/// or of the row above. Whatever the picture's size, nothing beyond the payload itself and a
/// few kilobytes is held, where libwebp's own alpha coder takes some 13 bytes a pixel.
QByteArray webpAlphaPayload(const std::uint8_t* alpha, qsizetype stride, int width, int height);

} // namespace mazhou::tools
