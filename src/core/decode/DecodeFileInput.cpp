#include "decode/DecodeFileInput.h"

#include "common/ImageLoading.h"
#include "decode/PictureRowReaders.h"
#include "decode/WeChatEngine.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"

#include <QFile>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mazhou::decode {

namespace {

// Enough of a file's start for its image header.
constexpr qint64 kHeaderBytes = 64 * 1024;
// More than any picture within the pixel limit takes (100 megapixels of 16-bit RGBA stored
// uncompressed is 800 MB): a larger file is refused without being read.
constexpr qint64 kMostPictureFileBytes = qint64(1) << 30;
// A file this large is given back to the system once its picture is read: the helper keeps
// freed memory in its heap for the engines' buffers (keepBuffersBetweenImages), and the file's
// bytes would otherwise sit there beside them.
constexpr qsizetype kLargeFileBytes = 16 * 1024 * 1024;

void returnFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// What a file's start decides, the rest unread: a refusal (no picture reader takes the file,
// its header announces more than it holds, it is larger than any picture within the limits),
// or a BMP read from the file itself. Nothing when the file is to be read whole, or cannot be
// opened (the whole-file read says why).
std::optional<Result<DecodePicture>> readFromItsStart(const QString& path)
{
    QFile file;
    QString errorText;
    if (!host::openForReading(file, path, errorText))
        return std::nullopt;
    if (file.size() > kMostPictureFileBytes)
        return fail(rows::loadFailedText());
    const Result<ImageHeader> header = readImageHeader(file.peek(kHeaderBytes), file.size());
    if (!header)
        return fail(header.error());
    if (header->format == "bmp")
        return rows::readBmpFile(file, kMaxDetectorPixels);
    return std::nullopt;
}

} // namespace

Result<DecodePicture> loadDecodePictureFile(const QString& path)
{
    if (std::optional<Result<DecodePicture>> decided = readFromItsStart(path))
        return std::move(*decided);
    // Anything else is read whole (a file that cannot be opened says why here).
    Result<host::ImageFileItem> file = host::readImageFileItem(path);
    if (!file)
        return fail(file.error());
    const bool large = file->bytes.size() >= kLargeFileBytes;
    Result<DecodePicture> picture = loadDecodePicture(std::exchange(file->bytes, {}));
    if (large)
        returnFreedMemory();
    return picture;
}

} // namespace mazhou::decode
