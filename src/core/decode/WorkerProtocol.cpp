/*
 * Turns requests and answers into byte bodies and back, and cuts bodies out of a stream of
 * length-prefixed frames. A body opens with its kind as one byte, followed by that kind's fields
 * in a fixed order without names or tags, so a writer and its case in readRequest or readAnswer
 * must change together. The readers check ranges as they go and refuse a body that does not end
 * exactly where its fields do.
 */
#include "decode/WorkerProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace mazhou::decode::protocol {

namespace {

// QDataStream's encoding depends on its version, so each stream here is set to this one; the two
// processes would otherwise rely on their library's default.
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

// The kind goes first because the readers choose the remaining fields by it; `write` then adds
// those fields to the same stream.
template <typename Write>
QByteArray body(Kind kind, Write write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << static_cast<quint8>(kind);
    write(out);
    return bytes;
}

// A body with one byte array in it, written as QDataStream writes a QByteArray (its length,
// 0xFFFFFFFF for a null one, then its bytes) but with the bytes left where they are.
template <typename WriteBefore, typename WriteAfter>
SplitBody splitBody(Kind kind, WriteBefore writeBefore, const QByteArray& bytes, WriteAfter writeAfter)
{
    SplitBody split;
    split.before = body(kind, [&](QDataStream& out) {
        writeBefore(out);
        // Null and empty stay distinct: a null array is the marker alone, an empty one a length of
        // 0. For an image of 100 bytes, `before` is 5 bytes (kind and length) and `after` 2
        // (target and mask), 107 in all.
        out << (bytes.isNull() ? quint32(0xFFFFFFFFu) : static_cast<quint32>(bytes.size()));
    });
    split.bytes = bytes;
    QDataStream out(&split.after, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    writeAfter(out);
    return split;
}

// Where a byte array lies in a body being read: its bytes are skipped, and taken afterwards.
struct ByteField {
    qint64 at = 0;
    qint64 size = 0;
    bool null = true;
};

void readByteField(QDataStream& in, ByteField& field)
{
    quint32 length = 0;
    in >> length;
    // Either way the field stays null. A failed read remains in the stream's status, where
    // readWhole finds it at the end.
    if (in.status() != QDataStream::Ok || length == 0xFFFFFFFFu)
        return;
    // The position is taken after the length, so it is that of the first byte of the content: 5 in
    // a DecodeImage body, 13 where an 8-byte document number comes first.
    field = {in.device()->pos(), qint64(length), false};
    // A body that ends inside the array is marked here, so that readWhole refuses it before the
    // field is taken.
    if (in.skipRawData(int(length)) != int(length))
        in.setStatus(QDataStream::ReadPastEnd);
}

// Expects a field whose body has passed readWhole, so that its range lies inside the body.
QByteArray takeByteField(QByteArray body, const ByteField& field)
{
    if (field.null)
        return {};
    // The front goes first, as `size` counts from the field's start: with a field of 100 bytes at
    // 5 in a body of 107, removing 5 leaves 102, and the cut to 100 drops the target and mask.
    body.remove(0, qsizetype(field.at));
    body.truncate(qsizetype(field.size));
    return body;
}

// A flag is written as 0 or 1; any other byte marks a damaged body.
void readFlag(QDataStream& in, bool& flag)
{
    // Read as a number, since reading a bool would turn any non-zero byte into true and hide the
    // damage.
    quint8 byte = 0;
    in >> byte;
    if (byte > 1)
        in.setStatus(QDataStream::ReadCorruptData);
    flag = byte == 1;
}

// A body is read whole: nothing missing, nothing left over.
bool readWhole(const QDataStream& in)
{
    // The stream keeps its first error, so this one look at the status covers all the reads before
    // it.
    return in.status() == QDataStream::Ok && in.atEnd();
}

// One bit for each known stage: three stages, for example, would give (1 << 3) − 1 = 7.
constexpr StageMask kKnownStages = StageMask((1u << kDecodeStageCount) - 1);
// More pages than any PDF reader opens: a larger number marks a damaged body.
constexpr quint32 kMostPdfPages = 1u << 24;

// The end of a page request: its page, target and stages to skip; false when one is out of range.
bool readPageRequest(QDataStream& in, Request& request)
{
    quint32 page = 0;
    quint8 target = 0;
    in >> page >> target >> request.skipped;
    // Checked before the casts below: the page then fits an int, and the target is no higher than
    // Barcode, so a target added after Barcode needs this bound raised. Fields missing from a
    // short body read as 0 and pass here; readWhole refuses them later.
    if (page >= kMostPdfPages || target > static_cast<quint8>(DecodeTarget::Barcode) || (request.skipped & ~kKnownStages))
        return false;
    request.page = int(page);
    request.target = static_cast<DecodeTarget>(target);
    return true;
}

} // namespace

QByteArray frameHeader(qsizetype bodySize)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(bodySize), header.data());
    return header;
}

QByteArray frame(const QByteArray& body)
{
    return frameHeader(body.size()) + body;
}

// `header` must point to at least 4 readable bytes. A size equal to the limit is still accepted.
std::optional<quint32> frameBodySize(const char* header, quint32 limit)
{
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > limit)
        return std::nullopt;
    return size;
}

// Takes one frame per call, so a caller with several queued calls again until the answer is
// Partial. `stream` and `body` are changed only for a Whole frame.
FrameCut takeFrame(QByteArray& stream, QByteArray& body, quint32 limit)
{
    if (stream.size() < 4)
        return FrameCut::Partial;
    // The limit is checked before the body has arrived, so an oversized frame is refused on its 4
    // header bytes instead of being collected first.
    const std::optional<quint32> size = frameBodySize(stream.constData(), limit);
    if (!size)
        return FrameCut::Oversized;
    if (stream.size() - 4 < qsizetype(*size))
        return FrameCut::Partial;
    // The body is copied out before the stream is cut. With 10 bytes queued and a length of 2,
    // bytes 4 and 5 become the body, 6 bytes go and 4 stay for the next call.
    body = stream.mid(4, *size);
    stream.remove(0, 4 + qsizetype(*size));
    return FrameCut::Whole;
}

QByteArray prepareDetector()
{
    return body(Kind::PrepareDetector, [](QDataStream&) {});
}

QByteArray decodeImage(const QByteArray& imageBytes, DecodeTarget target, StageMask skipped)
{
    // Joined from the parts, so that both forms share one layout; here the image's bytes are
    // copied.
    return decodeImageParts(imageBytes, target, skipped).joined();
}

SplitBody decodeImageParts(const QByteArray& imageBytes, DecodeTarget target, StageMask skipped)
{
    return splitBody(Kind::DecodeImage, [](QDataStream&) {}, imageBytes,
                     [&](QDataStream& out) { out << static_cast<quint8>(target) << skipped; });
}

QByteArray decodeImageFile(const QString& path, DecodeTarget target, StageMask skipped)
{
    return body(Kind::DecodeImageFile,
                [&](QDataStream& out) { out << path << static_cast<quint8>(target) << skipped; });
}

QByteArray stageStarted(DecodeStage stage)
{
    return body(Kind::StageStarted, [&](QDataStream& out) { out << static_cast<quint8>(stage); });
}

QByteArray imageDone(const Result<QList<DecodeResult>>& results, bool detectorUnavailable)
{
    return body(Kind::ImageDone, [&](QDataStream& out) {
        // Both flags come before the split into failure and results, so the detector's state is
        // carried in either case.
        out << results.has_value() << detectorUnavailable;
        if (!results) {
            out << results.error();
            return;
        }
        out << static_cast<quint32>(results->size());
        // readAnswer refuses the whole answer if a symbol's content or type is empty, so both must
        // be filled in here.
        for (const DecodeResult& symbol : *results)
            out << symbol.content << symbol.type;
    });
}

QByteArray openPdf(quint64 document, const QByteArray& pdfBytes)
{
    return openPdfParts(document, pdfBytes).joined();
}

SplitBody openPdfParts(quint64 document, const QByteArray& pdfBytes)
{
    return splitBody(Kind::OpenPdf, [&](QDataStream& out) { out << document; }, pdfBytes, [](QDataStream&) {});
}

QByteArray pdfOpened(const Result<int>& pageCount)
{
    // The flag says whether a count or an error text follows. The reader refuses a count of 0 and
    // an empty text.
    return body(Kind::PdfOpened, [&](QDataStream& out) {
        out << pageCount.has_value();
        if (pageCount)
            out << static_cast<quint32>(*pageCount);
        else
            out << pageCount.error();
    });
}

QByteArray decodePdfPage(quint64 document, const QByteArray& pdfBytes, int page, DecodeTarget target, StageMask skipped)
{
    return decodePdfPageParts(document, pdfBytes, page, target, skipped).joined();
}

SplitBody decodePdfPageParts(quint64 document, const QByteArray& pdfBytes, int page, DecodeTarget target,
                             StageMask skipped)
{
    // The document number precedes the PDF's bytes; page, target and mask follow them in the order
    // readPageRequest expects.
    return splitBody(Kind::DecodePdfPage, [&](QDataStream& out) { out << document; }, pdfBytes, [&](QDataStream& out) {
        out << static_cast<quint32>(page) << static_cast<quint8>(target) << skipped;
    });
}

QByteArray openPdfFile(quint64 document, const QString& path)
{
    return body(Kind::OpenPdfFile, [&](QDataStream& out) { out << document << path; });
}

QByteArray decodePdfFilePage(quint64 document, const QString& path, int page, DecodeTarget target, StageMask skipped)
{
    return body(Kind::DecodePdfFilePage, [&](QDataStream& out) {
        // Ends with the same three fields as decodePdfPage, so that readPageRequest serves both.
        out << document << path << static_cast<quint32>(page) << static_cast<quint8>(target) << skipped;
    });
}

std::optional<Request> readRequest(QByteArray body)
{
    Request request;
    ByteField file;
    {
        // While it lives, the stream shares the body's memory, and removing bytes from the body
        // would then force a copy; the block ends it first.
        QDataStream in(body);
        in.setVersion(kStreamVersion);
        quint8 kind = 0;
        in >> kind;
        switch (static_cast<Kind>(kind)) {
        case Kind::PrepareDetector:
            request.kind = Kind::PrepareDetector;
            break;
        case Kind::DecodeImage: {
            quint8 target = 0;
            readByteField(in, file);
            in >> target >> request.skipped;
            if (target > static_cast<quint8>(DecodeTarget::Barcode) || (request.skipped & ~kKnownStages))
                return std::nullopt;
            request.kind = Kind::DecodeImage;
            request.target = static_cast<DecodeTarget>(target);
            break;
        }
        case Kind::DecodeImageFile: {
            quint8 target = 0;
            in >> request.path >> target >> request.skipped;
            // An empty path is refused here, which also covers one that could not be read.
            if (request.path.isEmpty() || target > static_cast<quint8>(DecodeTarget::Barcode)
                || (request.skipped & ~kKnownStages))
                return std::nullopt;
            request.kind = Kind::DecodeImageFile;
            request.target = static_cast<DecodeTarget>(target);
            break;
        }
        case Kind::OpenPdf:
            in >> request.document;
            // No check for an empty field: it stands for the PDF the helper already holds.
            readByteField(in, file);
            request.kind = Kind::OpenPdf;
            break;
        case Kind::OpenPdfFile:
            in >> request.document >> request.path;
            if (request.path.isEmpty())
                return std::nullopt;
            request.kind = Kind::OpenPdfFile;
            break;
        case Kind::DecodePdfFilePage:
            in >> request.document >> request.path;
            if (request.path.isEmpty() || !readPageRequest(in, request))
                return std::nullopt;
            request.kind = Kind::DecodePdfFilePage;
            break;
        case Kind::DecodePdfPage:
            in >> request.document;
            readByteField(in, file);
            if (!readPageRequest(in, request))
                return std::nullopt;
            request.kind = Kind::DecodePdfPage;
            break;
        // An empty body ends here too: its kind reads as 0, and the kinds start at 1.
        default:
            return std::nullopt;
        }
        if (!readWhole(in))
            return std::nullopt;
    }
    // The stream over the body is gone: the file's bytes are moved to the front of the body's
    // own memory, which becomes the request's, rather than copied out of it.
    request.imageBytes = takeByteField(std::move(body), file);
    return request;
}

std::optional<Answer> readAnswer(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind;
    Answer answer;
    switch (static_cast<Kind>(kind)) {
    case Kind::StageStarted: {
        quint8 stage = 0;
        in >> stage;
        if (stage >= kDecodeStageCount)
            return std::nullopt;
        answer.kind = Kind::StageStarted;
        answer.stage = static_cast<DecodeStage>(stage);
        break;
    }
    case Kind::ImageDone: {
        answer.kind = Kind::ImageDone;
        bool ok = false;
        readFlag(in, ok);
        readFlag(in, answer.detectorUnavailable);
        if (!ok) {
            QString failure;
            in >> failure;
            // Also catches a body cut off before the text, since a failed read leaves the string
            // empty.
            if (failure.isEmpty())
                return std::nullopt;
            answer.results = fail(failure);
            break;
        }
        quint32 count = 0;
        in >> count;
        QList<DecodeResult> symbols;
        // The count is not trusted for reserving memory or for ending the loop: if it is larger
        // than the symbols present, the first read past the end leaves an empty content and the
        // answer is refused.
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            DecodeResult symbol;
            in >> symbol.content >> symbol.type;
            if (symbol.content.isEmpty() || symbol.type.isEmpty())
                return std::nullopt;
            symbols.append(symbol);
        }
        answer.results = symbols;
        break;
    }
    case Kind::PdfOpened: {
        answer.kind = Kind::PdfOpened;
        bool ok = false;
        readFlag(in, ok);
        if (!ok) {
            QString failure;
            in >> failure;
            if (failure.isEmpty())
                return std::nullopt;
            answer.pageCount = fail(failure);
            break;
        }
        quint32 count = 0;
        in >> count;
        // The upper bound keeps the cast to int in range; the lower one also refuses a count that
        // could not be read, which is 0.
        if (count < 1 || count >= kMostPdfPages)
            return std::nullopt;
        answer.pageCount = int(count);
        break;
    }
    default:
        return std::nullopt;
    }
    // Failure answers come through here as well, so bytes left over after an error text are
    // refused like any others.
    if (!readWhole(in))
        return std::nullopt;
    return answer;
}

} // namespace mazhou::decode::protocol
