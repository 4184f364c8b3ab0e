#pragma once

// Reading symbols from image files: the entry points of the screens and the command line.
// The engines run in helper processes (DecoderPool), one per core by default, so no image
// can take the program down.
#include "common/Result.h"
#include "decode/DecodeTypes.h"
#include "host/HostTypes.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

namespace mazhou::decode {

/// Every symbol in one image file (PNG, JPEG, WebP, BMP or GIF, whole file bytes; not PDF):
/// ZXing's symbols in the reader's order, then the QR detector's when it is new (targets
/// all and qrcode). Fails with "图片加载失败", notFoundText(target), the engines' combined
/// failure ("ZXing: …；WeChat: …"), decoderCrashedText(), a time-out text or
/// "无法启动解码进程：…". Thread-safe; blocks until the image is read.
Result<QList<DecodeResult>> decodeImage(const QByteArray& bytes, DecodeTarget target);

using DecodeProgress = std::function<void(int percent)>;
using DecodePartialResults = std::function<void(const QList<RawDecodeResult>& rowsSoFar)>;
/// After each page of a PDF: the page (from 1), the file's page count and the whole percent of the run.
using DecodePageProgress = std::function<void(int page, int pageCount, int percent)>;

/// How many images the program decodes at the same time from now on; 0 or less: one per core.
void setDecodeJobs(int jobs);

/// Decodes `items` in parallel (setDecodeJobs) and
/// returns one row per symbol found, or one error row per image without any (its error
/// normalised with normalizeDecodeError). `progress` gets the whole percent after every
/// image; `partial` a copy of all rows so far after images 1, 7, 13, … and after the last.
/// Both are called on the calling thread, in order; either may be empty.
/// A PDF file (looksLikePdf) is read page by page, each page as an image: its rows are
/// listed as pdfPagePath / pdfPageName say ("file.pdf#3", "file (第3页)"); a PDF that cannot
/// be opened (encrypted, damaged) gives one error row under its own name and the run goes on.
/// Its pages are queued a few at a time, so a PDF of any length is read in bounded memory;
/// `pageProgress` is told after each page, `partial` after pages 1, 7, 13, … as well.
/// Fails before any image is read only when the helper processes cannot be started.
/// Thread-safe: several runs may go on at once; no state is kept between calls.
Result<QList<RawDecodeResult>> decodeFiles(const QList<host::ImageFileItem>& items, DecodeTarget target,
                                           const DecodeProgress& progress = {},
                                           const DecodePartialResults& partial = {},
                                           const DecodePageProgress& pageProgress = {});

/// decodeFiles for the files at `paths`, each read only when its turn comes, by the helpers
/// that decode it (a PDF is opened by each helper that reads one of its pages, and poppler reads
/// the parts of the file the pages need): the program holds none of them. A file that cannot be read gives its own
/// error row in its place ("Failed to read <path>: …").
Result<QList<RawDecodeResult>> decodePaths(const QStringList& paths, DecodeTarget target,
                                           const DecodeProgress& progress = {},
                                           const DecodePartialResults& partial = {},
                                           const DecodePageProgress& pageProgress = {});

} // namespace mazhou::decode
