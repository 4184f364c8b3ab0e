#pragma once

// Pictures read by a decoding helper straight from their files.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"

#include <QString>

namespace mazhou::decode {

/// loadDecodePicture for the file at `path`, read by this process: an uncompressed BMP a band
/// of rows at a time (its file is often four times its grey levels), anything else whole once
/// its start shows a picture. Fails with readImageFileItem's "Failed to read <path>: …" when
/// the file cannot be read, else as loadDecodePicture: a file that is not a picture, or larger
/// than 1 GB, is refused ("图片加载失败") without being read.
Result<DecodePicture> loadDecodePictureFile(const QString& path);

} // namespace mazhou::decode
