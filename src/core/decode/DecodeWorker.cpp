#include "decode/DecodeWorker.h"

#include "decode/DecodeFileInput.h"
#include "decode/DecodeRules.h"
#include "decode/PdfPageInput.h"
#include "decode/WeChatEngine.h"
#include "decode/WorkerProtocol.h"
#include "host/ImageFileCommands.h"

#include <QCoreApplication>
#include <cstring>
#include <optional>
#include <utility>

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
#ifdef Q_OS_LINUX
#include <csignal>
#include <malloc.h>
#include <sys/prctl.h>
#endif

namespace mazhou::decode {

namespace {

// Every this many images the helper hands freed memory back to the system.
constexpr int kImagesPerTrim = 32;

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
    const std::optional<quint32> size = protocol::frameBodySize(header, protocol::kMaxFrameBytes);
    if (!size)
        return std::nullopt;
    QByteArray body(static_cast<qsizetype>(*size), Qt::Uninitialized);
    if (!readExactly(fd, body.data(), *size))
        return std::nullopt;
    return body;
}

// The helper ends with the program that started it: a busy helper would otherwise go on
// at full speed with nobody to read its answer.
void endWithParent()
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)  // the parent died before the line above
        std::_Exit(0);
#endif
}

// The detectors allocate and free large buffers for every image; glibc would hand them
// back to the system and fault them in again each time (zeroed pages dominated the profile).
// Keeping them in the heap, and trimming every few images, saves that at a bounded cost.
void keepBuffersBetweenImages()
{
#ifdef Q_OS_LINUX
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

void trimMemory()
{
#ifdef Q_OS_LINUX
    ::malloc_trim(64 * 1024 * 1024);
#endif
}

// Runs the stages of one image in this process, telling the program before each one and
// skipping the stages that took an earlier helper down.
class ReportingRunner final : public DecodeStageRunner {
public:
    ReportingRunner(LocalStageRunner& local, int output, protocol::StageMask skipped, const QByteArray& bytes,
                    const DecodeWorkerHook& hook)
        : m_local(local), m_output(output), m_skipped(skipped), m_bytes(bytes), m_hook(hook) {}

    Result<void> loadImage() override { return m_local.loadImage(); }

    StageOutcome runStage(DecodeStage stage, DecodeTarget target) override
    {
        StageOutcome outcome;
        if (m_skipped & protocol::stageBit(stage)) {
            outcome.crashed = true;
            outcome.failure = decoderCrashedText();
            return outcome;
        }
        writeAll(m_output, protocol::frame(protocol::stageStarted(stage)));
        if (m_hook && !m_hook(m_bytes, stage)) {
            if (stage == DecodeStage::WeChat)
                outcome.failure = notFoundText(DecodeTarget::QrCode);
            return outcome;
        }
        outcome = m_local.runStage(stage, target);
        m_detectorUnavailable = m_detectorUnavailable || outcome.detectorUnavailable;
        return outcome;
    }

    bool detectorUnavailable() const { return m_detectorUnavailable; }

private:
    LocalStageRunner& m_local;
    int m_output;
    protocol::StageMask m_skipped;
    const QByteArray& m_bytes;
    const DecodeWorkerHook& m_hook;
    bool m_detectorUnavailable = false;
};

// The PDF a request names: sent along with it, held from an earlier one, or in a file.
Result<const PdfDocument*> heldDocument(HeldPdf& pdf, const protocol::Request& request)
{
    const bool inFile = request.kind == protocol::Kind::OpenPdfFile || request.kind == protocol::Kind::DecodePdfFilePage;
    return inFile ? pdf.documentInFile(request.document, request.path) : pdf.document(request.document, request.imageBytes);
}

// What the stages of an image or a PDF page read.
LocalStageRunner stageRunnerFor(protocol::Request& request, HeldPdf& pdf)
{
    switch (request.kind) {
    case protocol::Kind::DecodePdfPage:
    case protocol::Kind::DecodePdfFilePage:
        return LocalStageRunner([&pdf, &request]() -> Result<DecodePicture> {
            const Result<const PdfDocument*> document = heldDocument(pdf, request);
            if (!document)
                return fail(document.error());
            return renderPdfPage(**document, request.page);
        });
    case protocol::Kind::DecodeImageFile:
        return LocalStageRunner([path = request.path] { return loadDecodePictureFile(path); });
    default:
        return LocalStageRunner(std::exchange(request.imageBytes, {}));  // freed once the picture is read
    }
}

// The image file a test's hook is shown.
QByteArray hookBytesOf(const protocol::Request& request)
{
    if (request.kind != protocol::Kind::DecodeImageFile)
        return request.imageBytes;
    const Result<host::ImageFileItem> file = host::readImageFileItem(request.path);
    return file ? file->bytes : QByteArray();
}

int serveRequests(int input, int output, const DecodeWorkerHook& beforeStage)
{
    int images = 0;
    HeldPdf pdf;  // the PDF whose pages are being read
    while (std::optional<QByteArray> body = readFrame(input)) {
        std::optional<protocol::Request> request = protocol::readRequest(std::move(*body));
        body.reset();  // the request holds the file: one copy of it is enough
        if (!request)
            return 2;
        if (request->kind == protocol::Kind::PrepareDetector) {
            prepareWeChatDetector();
            continue;
        }
        if (request->kind == protocol::Kind::OpenPdf || request->kind == protocol::Kind::OpenPdfFile) {
            const Result<const PdfDocument*> document = heldDocument(pdf, *request);
            const Result<int> pages = document ? Result<int>((*document)->pageCount()) : Result<int>(fail(document.error()));
            if (!writeAll(output, protocol::frame(protocol::pdfOpened(pages))))
                return 1;
            continue;
        }
        const QByteArray hookBytes = beforeStage ? hookBytesOf(*request) : QByteArray();
        LocalStageRunner local = stageRunnerFor(*request, pdf);
        ReportingRunner runner(local, output, request->skipped, hookBytes, beforeStage);
        const Result<QList<DecodeResult>> results = decodeByStages(runner, request->target);
        if (!writeAll(output, protocol::frame(protocol::imageDone(results, runner.detectorUnavailable()))))
            return 1;
        if (++images % kImagesPerTrim == 0)
            trimMemory();
    }
    return 0;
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
    endWithParent();
    keepBuffersBetweenImages();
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
    limitWeChatThreads();
    const int code = serveRequests(input, output, beforeStage);
    // The detector may still be loading its models from the resources: Qt must outlive that.
    finishWeChatPreparation();
    return code;
}

} // namespace mazhou::decode
