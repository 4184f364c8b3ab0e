#include "decode/DecodeWorker.h"

#include "decode/DecodeRules.h"
#include "decode/WeChatEngine.h"
#include "decode/WorkerProtocol.h"

#include <QCoreApplication>
#include <QtEndian>
#include <cstring>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#define MAZHOU_READ _read
#define MAZHOU_WRITE _write
#define MAZHOU_DUP _dup
#define MAZHOU_DUP2 _dup2
#else
#include <unistd.h>
#define MAZHOU_READ ::read
#define MAZHOU_WRITE ::write
#define MAZHOU_DUP ::dup
#define MAZHOU_DUP2 ::dup2
#endif

namespace mazhou::decode {

namespace {

bool readExactly(int fd, char* data, qint64 size)
{
    while (size > 0) {
        const auto chunk = static_cast<unsigned>(std::min<qint64>(size, 1 << 20));
        const auto got = MAZHOU_READ(fd, data, chunk);
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const auto chunk = static_cast<unsigned>(std::min<qint64>(left, 1 << 20));
        const auto put = MAZHOU_WRITE(fd, data, chunk);
        if (put <= 0)
            return false;
        data += put;
        left -= put;
    }
    return true;
}

std::optional<QByteArray> readFrame(int fd)
{
    char header[4];
    if (!readExactly(fd, header, 4))
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > protocol::kMaxFrameBytes)
        return std::nullopt;
    QByteArray body(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!readExactly(fd, body.data(), size))
        return std::nullopt;
    return body;
}

} // namespace

const char* decodeWorkerArgument()
{
    return "--mazhou-decode-worker";
}

bool isDecodeWorkerInvocation(int argc, char** argv)
{
    return argc >= 2 && argv[1] && std::strcmp(argv[1], decodeWorkerArgument()) == 0;
}

int runDecodeWorker(int argc, char** argv, const DecodeWorkerHook& beforeStage)
{
    QCoreApplication app(argc, argv);  // finds the image format plugins

    // The answers get a private copy of standard output; whatever a library prints goes
    // to standard error instead, so it can never break a frame.
    const int input = 0;
    const int output = MAZHOU_DUP(1);
    MAZHOU_DUP2(2, 1);
#ifdef Q_OS_WIN
    _setmode(input, _O_BINARY);
    _setmode(output, _O_BINARY);
#endif

    std::optional<LocalStageRunner> image;
    QByteArray imageBytes;
    while (const std::optional<QByteArray> body = readFrame(input)) {
        const std::optional<protocol::Request> request = protocol::readRequest(*body);
        if (!request)
            return 2;
        QByteArray answer;
        switch (request->kind) {
        case protocol::Kind::PrepareDetector:
            prepareWeChatDetector();
            continue;
        case protocol::Kind::LoadImage:
            imageBytes = request->imageBytes;
            image.emplace(imageBytes);
            answer = protocol::imageLoaded(image->loadImage());
            break;
        case protocol::Kind::RunStage:
            if (!image)
                return 2;
            if (beforeStage && !beforeStage(imageBytes, request->stage, request->singleSymbol)) {
                StageOutcome skipped;
                if (request->stage == DecodeStage::WeChat)
                    skipped.failure = notFoundText(DecodeTarget::QrCode);
                answer = protocol::stageDone(skipped);
                break;
            }
            answer = protocol::stageDone(image->runStage(request->stage, request->target, request->singleSymbol));
            break;
        default:
            return 2;
        }
        if (!writeAll(output, protocol::frame(answer)))
            return 1;
    }
    return 0;
}

} // namespace mazhou::decode
