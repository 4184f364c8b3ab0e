#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QStringView>

namespace mazhou {

/// The most pixels one decoded image may have (about 100 megapixels, 400 MB as ARGB32).
/// A header announcing more is refused before any pixel memory is taken.
inline constexpr qint64 kMaxImagePixels = 100'000'000;

/// Images of up to this many pixels (64 MB as ARGB32) load whatever their file size; larger
/// ones only from a file that can hold their pixels in their format (a PNG needs at least
/// 1/1032 of its scanline bytes, the most deflate compresses; a GIF 12 bits per 4096 pixels;
/// a JPEG a byte per 1024 pixels; a WebP a byte per 65536).
inline constexpr qint64 kPlainImagePixels = 4096 * 4096;

/// The message of a picture whose file ends before its pixels do (a download or copy cut
/// short): the codecs would paint what they got and fill the rest with grey.
inline constexpr QStringView kIncompleteImageText = u"图片不完整";

/// Decodes PNG, JPEG, WebP, BMP or GIF (its first frame) from `bytes`, with the
/// EXIF orientation of photos applied. The format is recognised from the content.
/// Fails with "图片加载失败" for anything that is not a readable image, for images
/// larger than kMaxImagePixels, and for images larger than kPlainImagePixels whose file is
/// too small to hold them (a damaged or hostile header: the pixels are allocated as the
/// header announces them, before any is read). Fails with kIncompleteImageText ("图片不完整")
/// when the codec read a picture but the file ends before it does (a JPEG without its end
/// of image, a PNG without IEND, a GIF whose first frame's data breaks off, a WebP or BMP
/// shorter than its header says): a partial picture is never handed on as whole.
Result<QImage> loadImage(const QByteArray& bytes);

/// What a file's header says, for readers that decode the pixels themselves.
struct ImageHeader {
    QByteArray format;                                  ///< "png", "jpeg", "webp", … (from the content)
    QSize size;                                         ///< as stored, before `orientation`; invalid when the header does not say
    QImageIOHandler::Transformations orientation;       ///< the EXIF orientation to apply
};

/// The header of `bytes`, checked as loadImage checks it before taking pixel memory.
/// Fails with "图片加载失败" for what loadImage refuses on its header alone.
Result<ImageHeader> readImageHeader(const QByteArray& bytes);
/// The same from the start of a file of `fileBytes` bytes (enough of it for the header).
Result<ImageHeader> readImageHeader(const QByteArray& head, qint64 fileBytes);

} // namespace mazhou

namespace mazhou {

/// The size loadImage would give the image in `bytes` (its EXIF orientation applied), read
/// from its header alone. Fails with "图片加载失败" when the header announces no size.
Result<QSize> peekImageSize(const QByteArray& bytes);
/// The same from `device` (open, at the picture's first byte, which it is left at).
Result<QSize> peekImageSize(QIODevice& device);

/// loadImage for a picture that is to be shown or written no larger than `target`: a JPEG is
/// decoded by its reader at 1/2, 1/4 or 1/8 of its size, the smallest that still covers
/// `target` (a fraction of the memory and time of decoding it whole); any other picture, or
/// one that needs its full size, loads as loadImage does. The image is at least `target`
/// (in the orientation shown) and keeps the picture's aspect ratio; scale it down to size.
Result<QImage> loadImageCovering(const QByteArray& bytes, QSize target);

/// The same for a picture read from `device` (a file: its bytes never sit in memory whole,
/// only as much as the codec asks for at a time), under loadImage's rules: the pixel limit,
/// and a large picture only from a file that can hold it. `device` is open, random-access
/// and at the picture's first byte. An empty `target` loads the picture at full size.
Result<QImage> loadImageCovering(QIODevice& device, QSize target);

} // namespace mazhou
