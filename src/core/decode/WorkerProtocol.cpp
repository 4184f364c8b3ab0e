#include "decode/WorkerProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace mazhou::decode::protocol {

namespace {

constexpr auto kStreamVersion = QDataStream::Qt_6_4;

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

// Opens a body for reading and checks its kind.
bool open(QDataStream& in, Kind expected)
{
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind;
    return in.status() == QDataStream::Ok && kind == static_cast<quint8>(expected);
}

} // namespace

QByteArray frame(const QByteArray& body)
{
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(body.size()), framed.data());
    return framed + body;
}

QByteArray prepareDetector()
{
    return body(Kind::PrepareDetector, [](QDataStream&) {});
}

QByteArray loadImage(const QByteArray& imageBytes)
{
    return body(Kind::LoadImage, [&](QDataStream& out) { out << imageBytes; });
}

QByteArray runStage(DecodeStage stage, DecodeTarget target, bool singleSymbol)
{
    return body(Kind::RunStage, [&](QDataStream& out) {
        out << static_cast<quint8>(stage) << static_cast<quint8>(target) << singleSymbol;
    });
}

QByteArray imageLoaded(const Result<void>& loaded)
{
    return body(Kind::ImageLoaded, [&](QDataStream& out) {
        out << loaded.has_value() << (loaded ? QString() : loaded.error());
    });
}

QByteArray stageDone(const StageOutcome& outcome)
{
    return body(Kind::StageDone, [&](QDataStream& out) {
        out << static_cast<quint32>(outcome.symbols.size());
        for (const DecodeResult& symbol : outcome.symbols)
            out << symbol.content << symbol.type;
        out << outcome.weChatBytes << outcome.failure.has_value() << outcome.failure.value_or(QString())
            << outcome.detectorUnavailable;
    });
}

std::optional<Request> readRequest(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind;
    Request request;
    switch (static_cast<Kind>(kind)) {
    case Kind::PrepareDetector:
        request.kind = Kind::PrepareDetector;
        break;
    case Kind::LoadImage:
        request.kind = Kind::LoadImage;
        in >> request.imageBytes;
        break;
    case Kind::RunStage: {
        quint8 stage = 0;
        quint8 target = 0;
        in >> stage >> target >> request.singleSymbol;
        if (stage > static_cast<quint8>(DecodeStage::ZxingDataBarInverted) || target > static_cast<quint8>(DecodeTarget::Barcode))
            return std::nullopt;
        request.kind = Kind::RunStage;
        request.stage = static_cast<DecodeStage>(stage);
        request.target = static_cast<DecodeTarget>(target);
        break;
    }
    default:
        return std::nullopt;
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return request;
}

std::optional<Result<void>> readImageLoaded(const QByteArray& bytes)
{
    QDataStream in(bytes);
    if (!open(in, Kind::ImageLoaded))
        return std::nullopt;
    bool ok = false;
    QString failure;
    in >> ok >> failure;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    if (ok)
        return Result<void>{};
    return Result<void>{fail(failure)};
}

std::optional<StageOutcome> readStageDone(const QByteArray& bytes)
{
    QDataStream in(bytes);
    if (!open(in, Kind::StageDone))
        return std::nullopt;
    StageOutcome outcome;
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        DecodeResult symbol;
        in >> symbol.content >> symbol.type;
        outcome.symbols.append(symbol);
    }
    bool failed = false;
    QString failure;
    in >> outcome.weChatBytes >> failed >> failure >> outcome.detectorUnavailable;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    if (failed)
        outcome.failure = failure;
    return outcome;
}

} // namespace mazhou::decode::protocol
