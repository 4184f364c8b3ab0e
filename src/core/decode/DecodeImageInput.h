#pragma once

// The pixels both engines read, made once per image.
#include "common/Result.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <cstdint>
#include <vector>

namespace mazhou::decode {

/// Decodes an image file (PNG, JPEG, WebP, BMP, GIF's first frame; EXIF orientation applied)
/// into 8-bit RGB. Transparent parts are laid on white, as the picture looks on a page.
/// Fails with "图片加载失败" (not an image, damaged, too large) or "无法创建图片画布"
/// (no memory for the pixels).
Result<QImage> loadDecodeImage(const QByteArray& bytes);

/// Grey levels of an RGB image, one byte per pixel, rows without padding, with ZXing's own
/// weights (0.299 R + 0.587 G + 0.114 B).
struct LuminanceImage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;

    static LuminanceImage fromRgb(const QImage& rgb);
    /// The negative: 255 − every level.
    LuminanceImage inverted() const;

    /// A Grayscale8 image over these pixels, without a copy: valid while they live unchanged.
    QImage view() const;
};

/// What the engines read of one picture: its grey levels once, at full size, and for a
/// picture larger than the QR detector takes (kMaxDetectorPixels) the detector's smaller view,
/// made while the rows were read so that no full-size colour copy ever exists.
struct DecodePicture {
    LuminanceImage grey;
    LuminanceImage shrunk;  ///< empty when `grey` is small enough for the detector

    /// The grey levels the QR detector gets: `shrunk`, or `grey` itself.
    const LuminanceImage& detectorGrey() const { return shrunk.pixels.empty() ? grey : shrunk; }
};

/// Reads an image file (the formats and limits of loadDecodeImage) straight into grey levels
/// with the same weights and the same white behind transparent parts. JPEG, PNG (interlaced
/// too), WebP, uncompressed BMP and a GIF's first frame covering its screen are read row by row
/// by their own codecs: besides the grey levels and the detector's view (110 MB for 100
/// megapixels) a reader holds at most what its codec must (a progressive JPEG's luma coefficients,
/// a lossy WebP's chroma planes, a lossless WebP's window of recent pixels). A JPEG's grey
/// channel and a lossy WebP's luma are taken as stored, within a level or two of grey made from
/// their colours. Anything else (CMYK JPEG, RLE BMP, animated WebP, a GIF frame off its screen) goes
/// through Qt's reader and is turned grey in strips before the picture is freed.
/// Fails with "图片加载失败", "图片不完整" or "无法创建图片画布", as loadDecodeImage does.
Result<DecodePicture> loadDecodePicture(const QByteArray& bytes);

/// Collects a picture given as rows of grey levels, top to bottom, and makes the detector's
/// view on the way: each of its pixels is the mean of the block of pixels it covers.
class DecodePictureBuilder {
public:
    /// Room for `width` × `height` levels (both ≥ 1) and, when there are more than
    /// `viewPixels`, for a view of at most that many. Fails with "无法创建图片画布".
    static Result<DecodePictureBuilder> create(int width, int height, qint64 viewPixels);

    /// Where row `y` goes. Each row is written once, and rowDone() is called for the rows in
    /// order, each after its row is written (an interlaced picture writes all, then calls all).
    std::uint8_t* row(int y) { return m_picture.grey.pixels.data() + std::size_t(y) * std::size_t(m_picture.grey.width); }
    void rowDone(int y);
    /// Sets row `y` from a strip of a QImage of any format (transparent parts on white).
    void setRows(const QImage& strip, int firstRow);

    /// The picture, turned as `orientation` says (an EXIF orientation read from the file).
    Result<DecodePicture> finish(QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);

private:
    DecodePictureBuilder() = default;
    void flushViewRow();

    DecodePicture m_picture;
    std::vector<std::uint32_t> m_sums;     // sums of the view row being gathered
    std::vector<std::uint32_t> m_columns;  // source columns per view column
    std::vector<int> m_viewColumn;         // the view column of each source column
    int m_viewRow = 0;                     // the view row being gathered
    int m_rowsInViewRow = 0;
};

} // namespace mazhou::decode
