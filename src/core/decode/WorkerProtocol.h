#pragma once

// The messages between the program and its decoding helper processes. Each message is a
// frame: a 4-byte big-endian length, then the body (QDataStream, version Qt 6.4).
// The program sends image files (their paths, or their bytes when they are not files on disk;
// never decoded pixels); the helper answers
// each DecodeImage with a StageStarted notice before every stage it runs and one ImageDone
// with the image's results: one round trip per image. A PDF file goes the same way page by
// page (DecodePdfPage, or DecodePdfFilePage with its path); the helper keeps the last PDF it
// was sent under the number the program gave it, so a PDF's bytes travel to each helper once,
// not once per page, and a file named by its path is opened once. When a helper dies, the last notice
// tells the program which stage took it down, so the image can be sent again without it.
#include "decode/DecodeStages.h"

#include <QByteArray>
#include <optional>

namespace mazhou::decode::protocol {

enum class Kind : quint8 {
    PrepareDetector = 1,  ///< program → helper: start building the QR detector; no answer
    DecodeImage,          ///< program → helper: image file, target, stages to skip
    StageStarted,         ///< helper → program: the stage about to run
    ImageDone,            ///< helper → program: the image's results or its failure
    OpenPdf,              ///< program → helper: a PDF file (or the one it holds) to count the pages of
    PdfOpened,            ///< helper → program: the PDF's page count or why it cannot be read
    DecodePdfPage,        ///< program → helper: one page of a PDF file, target, stages to skip
    DecodeImageFile,      ///< program → helper: an image file's path, target, stages to skip
    OpenPdfFile,          ///< program → helper: a PDF file's path, to count the pages of
    DecodePdfFilePage,    ///< program → helper: one page of a PDF file named by its path
};

/// Requests larger than this are refused on reading (an image file is at most a few hundred MB).
inline constexpr quint32 kMaxFrameBytes = 1024u * 1024u * 1024u;
/// Answers larger than this are refused on reading: a symbol's text is at most a few KB, so
/// even thousands of symbols in one image stay far below it.
inline constexpr quint32 kMaxAnswerBytes = 64u * 1024u * 1024u;

/// The 4 bytes before a body of `bodySize` bytes: its size, big-endian.
QByteArray frameHeader(qsizetype bodySize);
QByteArray frame(const QByteArray& body);

/// The body size announced by a frame's 4-byte `header`; nothing when it is over `limit`
/// (the stream is damaged and must not be read on).
std::optional<quint32> frameBodySize(const char* header, quint32 limit);

/// What the front of a stream of frames holds.
enum class FrameCut {
    Whole,     ///< a whole frame: it was taken off the stream
    Partial,   ///< not yet a whole frame: wait for more bytes
    Oversized, ///< a frame announced over the limit: the stream is damaged
};
/// Takes the first whole frame off the front of `stream` and puts its body into `body`.
FrameCut takeFrame(QByteArray& stream, QByteArray& body, quint32 limit);

/// A bit per DecodeStage: the stages not to run (they count as crashed).
using StageMask = quint8;
inline constexpr StageMask stageBit(DecodeStage stage) { return StageMask(1u << unsigned(stage)); }

/// A request body in three parts: its one large field (an image's or a PDF's bytes) shares
/// the caller's memory, so that a file of hundreds of megabytes is sent from where it lies
/// rather than copied into a body and again into the process's write buffer. The body is
/// `before` + `bytes` + `after`.
struct SplitBody {
    QByteArray before;
    QByteArray bytes;
    QByteArray after;

    qsizetype size() const { return before.size() + bytes.size() + after.size(); }
    QByteArray joined() const { return before + bytes + after; }
};

/// Bodies of the messages.
QByteArray prepareDetector();
SplitBody decodeImageParts(const QByteArray& imageBytes, DecodeTarget target, StageMask skipped);
SplitBody openPdfParts(quint64 document, const QByteArray& pdfBytes);
SplitBody decodePdfPageParts(quint64 document, const QByteArray& pdfBytes, int page, DecodeTarget target,
                             StageMask skipped);
QByteArray decodeImage(const QByteArray& imageBytes, DecodeTarget target, StageMask skipped);
/// The helper reads the file itself: the program holds none of it, and the helper only what its
/// reader needs (an uncompressed BMP is read a band of rows at a time).
QByteArray decodeImageFile(const QString& path, DecodeTarget target, StageMask skipped);
QByteArray stageStarted(DecodeStage stage);
QByteArray imageDone(const Result<QList<DecodeResult>>& results, bool detectorUnavailable);
/// `pdfBytes` empty: the PDF the helper holds under `document`.
QByteArray openPdf(quint64 document, const QByteArray& pdfBytes);
QByteArray pdfOpened(const Result<int>& pageCount);
QByteArray decodePdfPage(quint64 document, const QByteArray& pdfBytes, int page, DecodeTarget target, StageMask skipped);
/// The same for a PDF the helper reads from its file (poppler reads the pages it renders).
QByteArray openPdfFile(quint64 document, const QString& path);
QByteArray decodePdfFilePage(quint64 document, const QString& path, int page, DecodeTarget target, StageMask skipped);

/// A request taken apart. Unknown or damaged bodies give nothing: an unknown kind or
/// target, stage bits beyond the known stages, a flag other than 0 or 1, bytes missing or
/// left over. Whatever is taken apart is written back by the functions above byte for byte.
struct Request {
    Kind kind = Kind::PrepareDetector;
    QByteArray imageBytes;          ///< the image file, or the PDF file (may be empty: the one held)
    QString path;                   ///< DecodeImageFile, OpenPdfFile, DecodePdfFilePage: the file (never empty)
    quint64 document = 0;           ///< OpenPdf…, DecodePdf…Page: the PDF's number in the program
    int page = 0;                   ///< DecodePdf…Page: the page, from 0
    DecodeTarget target = DecodeTarget::All;
    StageMask skipped = 0;
};
/// Reads a request body; the file's bytes are taken over in the body's own memory (pass the
/// body moved in to have no copy made).
std::optional<Request> readRequest(QByteArray body);

/// An answer taken apart, under the same rules as a request. A failure needs its text and a
/// symbol its content and type name: an answer without them is damaged.
struct Answer {
    Kind kind = Kind::ImageDone;
    DecodeStage stage = DecodeStage::Zxing;          ///< StageStarted
    Result<QList<DecodeResult>> results = {};        ///< ImageDone
    bool detectorUnavailable = false;                ///< ImageDone: the QR detector could not be built
    Result<int> pageCount = 0;                       ///< PdfOpened: ≥ 1, or the failure
};
std::optional<Answer> readAnswer(const QByteArray& body);

} // namespace mazhou::decode::protocol
