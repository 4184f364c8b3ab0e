// The messages between the program and its decoding helpers on any bytes, taken as a stream
// of frames the way either side receives it. Each whole frame is read as a request (what the
// helper reads) and as an answer (what the program reads): whatever is taken apart must be
// written back by the program's own writers byte for byte, and the stream must be cut
// exactly at its frames.
//
// `fuzz_worker_protocol --write-seeds DIR` writes the seed corpus (fuzz/seeds/worker_protocol)
// with those writers.
#include "FuzzSupport.h"

#include "decode/WorkerProtocol.h"
#include "render/PngEncoding.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;

namespace {

QByteArray writtenAgain(const protocol::Request& request)
{
    switch (request.kind) {
    case protocol::Kind::PrepareDetector:
        return protocol::prepareDetector();
    case protocol::Kind::OpenPdf:
        return protocol::openPdf(request.document, request.imageBytes);
    case protocol::Kind::DecodePdfPage:
        return protocol::decodePdfPage(request.document, request.imageBytes, request.page, request.target, request.skipped);
    case protocol::Kind::DecodeImageFile:
        return protocol::decodeImageFile(request.path, request.target, request.skipped);
    case protocol::Kind::OpenPdfFile:
        return protocol::openPdfFile(request.document, request.path);
    case protocol::Kind::DecodePdfFilePage:
        return protocol::decodePdfFilePage(request.document, request.path, request.page, request.target, request.skipped);
    default:
        return protocol::decodeImage(request.imageBytes, request.target, request.skipped);
    }
}

QByteArray writtenAgain(const protocol::Answer& answer)
{
    if (answer.kind == protocol::Kind::StageStarted)
        return protocol::stageStarted(answer.stage);
    if (answer.kind == protocol::Kind::PdfOpened)
        return protocol::pdfOpened(answer.pageCount);
    return protocol::imageDone(answer.results, answer.detectorUnavailable);
}

// A small picture as the program writes it: the image a DecodeImage request carries.
QByteArray samplePng()
{
    QImage image(29, 29, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 2; y < 27; y += 3)
        for (int x = 2 + y % 2; x < 27; x += 4)
            painter.fillRect(x, y, 2, 2, Qt::black);
    painter.end();
    return mazhou::render::encodePng(image);
}

int writeSeeds(const QString& directory)
{
    using namespace mazhou::decode::protocol;
    const QByteArray png = samplePng();
    const QList<DecodeResult> symbols = {{u"https://例子.cn/码舟?a=1"_s, u"qrcode"_s}, {u"6901234567892"_s, u"ean13"_s}};
    const QList<std::pair<QString, QByteArray>> seeds = {
        {u"prepare"_s, frame(prepareDetector())},
        {u"decode-all"_s, frame(decodeImage(png, DecodeTarget::All, 0))},
        {u"decode-qrcode-skipping"_s, frame(decodeImage(png, DecodeTarget::QrCode, stageBit(DecodeStage::WeChat)))},
        {u"decode-file"_s, frame(decodeImageFile(u"/照片/标签 1.png"_s, DecodeTarget::Barcode, 0))},
        {u"stage-started"_s, frame(stageStarted(DecodeStage::Zbar))},
        {u"image-done"_s, frame(imageDone(symbols, false))},
        {u"image-failed"_s, frame(imageDone(mazhou::fail(u"图片加载失败"_s), true))},
        {u"open-pdf"_s, frame(openPdf(1, "%PDF-1.7\n%%EOF\n"))},
        {u"pdf-opened"_s, frame(pdfOpened(12))},
        {u"pdf-locked"_s, frame(pdfOpened(mazhou::fail(u"PDF 文件已加密，需要密码才能打开"_s)))},
        {u"decode-pdf-page"_s, frame(decodePdfPage(1, {}, 11, DecodeTarget::All, 0))},
        {u"open-pdf-file"_s, frame(openPdfFile(2, u"/单据/发票.pdf"_s))},
        {u"decode-pdf-file-page"_s, frame(decodePdfFilePage(2, u"/单据/发票.pdf"_s, 3, DecodeTarget::QrCode, 0))},
        // One image's whole exchange, the way the program reads it.
        {u"exchange"_s, frame(stageStarted(DecodeStage::Zxing)) + frame(stageStarted(DecodeStage::WeChat)) +
                            frame(imageDone(symbols.mid(0, 1), false))},
    };
    QDir().mkpath(directory);
    for (const auto& [name, bytes] : seeds) {
        QFile file(QDir(directory).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (*argc >= 3 && std::strcmp((*argv)[1], "--write-seeds") == 0) {
        mazhou::fuzz::startQt(argc, argv);
        std::exit(writeSeeds(QString::fromLocal8Bit((*argv)[2])));
    }
    mazhou::fuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray body;
    qsizetype taken = 0;
    while (true) {
        const qsizetype before = stream.size();
        const protocol::FrameCut cut = protocol::takeFrame(stream, body, protocol::kMaxAnswerBytes);
        if (cut != protocol::FrameCut::Whole) {
            // What is left is not a whole frame: too short, or announcing too much.
            if (stream.size() != before || (cut == protocol::FrameCut::Oversized) != (before >= 4 && !protocol::frameBodySize(stream.constData(), protocol::kMaxAnswerBytes)))
                std::abort();
            break;
        }
        // The frame taken is exactly its header and its body.
        if (before - stream.size() != 4 + body.size() || std::memcmp(data + taken + 4, body.constData(), size_t(body.size())) != 0)
            std::abort();
        taken += 4 + body.size();

        if (const std::optional<protocol::Request> request = protocol::readRequest(body)) {
            if (writtenAgain(*request) != body)
                std::abort();
        }
        if (const std::optional<protocol::Answer> answer = protocol::readAnswer(body)) {
            if (writtenAgain(*answer) != body)
                std::abort();
            if (answer->kind == protocol::Kind::ImageDone && !answer->results && answer->results.error().isEmpty())
                std::abort();
        }
    }
    return 0;
}
