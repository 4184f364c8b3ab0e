#pragma once

#include "common/Result.h"
#include "tools/ImageToolSettings.h"
#include "tools/LossyWebp.h"

#include <QByteArray>
#include <QImage>
#include <memory>

namespace mazhou::tools {

/// A picture ready to be encoded in one format, any number of times at different
/// qualities. It holds the pixels in the form its encoder reads them, so that a WebP
/// picture gives its full-size pixels back once they are converted for the encoder.
class PreparedPicture {
public:
    /// Takes `image` (RGB32 for JPEG; ARGB32 or RGB32 for PNG and WebP).
    PreparedPicture(QImage image, OutputFormat format);
    ~PreparedPicture();
    PreparedPicture(const PreparedPicture&) = delete;
    PreparedPicture& operator=(const PreparedPicture&) = delete;

    /// The file at `quality` (1–100; PNG ignores it). Fails with "图片输出失败".
    Result<QByteArray> encode(int quality);

private:
    QImage m_image;
    OutputFormat m_format;
    std::unique_ptr<LossyWebpPicture> m_webp;  // the lossy encoder's planes, made on first use
};

/// The result of encoding under a size target.
struct SizedEncoding {
    QByteArray bytes;
    int quality = 0;
    bool fits = true;   // false: even the lowest quality gave a larger file (then `bytes` is that file)
    int encodes = 0;    // how many encodes the search took
};

/// The file at the highest quality from 1 to `quality` whose size is at most `targetBytes`
/// (file sizes grow with the quality), found by halving the range of qualities: at most 7
/// encodes for any quality up to 100 (the chosen quality is tried first when the halving
/// still fits in the bound). When even quality 1 is too large, that file, with `fits` false.
Result<SizedEncoding> encodeWithin(PreparedPicture& picture, int quality, qint64 targetBytes);

/// The most encodes encodeWithin makes for one picture.
inline constexpr int kMostSizedEncodes = 7;

} // namespace mazhou::tools
