#include "decode/DecodeFileInput.h"

#include "common/ImageLoading.h"
#include "decode/PictureRowReaders.h"
#include "decode/WeChatEngine.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"

#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mazhou::decode {

namespace {

// Enough of a file's start for its image header.
constexpr qint64 kHeaderBytes = 64 * 1024;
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

// A BMP read from the file itself; nothing when the file is not one, or one its reader leaves
// to the whole-file path (which then gives the same messages it always gave).
std::optional<Result<DecodePicture>> readBmpInPlace(const QString& path)
{
    QFile file;
    QString errorText;
    if (!host::openForReading(file, path, errorText) || file.peek(2) != "BM")
        return std::nullopt;
    const Result<ImageHeader> header = readImageHeader(file.peek(kHeaderBytes), file.size());
    if (!header || header->format != "bmp")
        return std::nullopt;
    return rows::readBmpFile(file, kMaxDetectorPixels);
}

} // namespace

Result<DecodePicture> loadDecodePictureFile(const QString& path)
{
    if (std::optional<Result<DecodePicture>> bmp = readBmpInPlace(path))
        return std::move(*bmp);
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
