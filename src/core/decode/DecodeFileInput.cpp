#include "decode/DecodeFileInput.h"

#include "common/ImageLoading.h"
#include "decode/PictureRowReaders.h"
#include "decode/WeChatEngine.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"

#include <QFile>

namespace mazhou::decode {

namespace {

// Enough of a file's start for its image header.
constexpr qint64 kHeaderBytes = 64 * 1024;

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
    return loadDecodePicture(std::exchange(file->bytes, {}));
}

} // namespace mazhou::decode
