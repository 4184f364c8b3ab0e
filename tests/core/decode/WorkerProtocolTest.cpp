// The messages between the program and its decoding helpers: what is written reads back
// unchanged, anything damaged is refused, and a helper that sends damaged bytes costs one
// image at once instead of the whole time limit.
#include "decode/DecodeWorker.h"
#include "decode/Decoding.h"
#include "decode/WorkerProtocol.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
namespace protocol = mazhou::decode::protocol;

namespace {

// Checks the messages exchanged with decoding helpers, first in memory and then through the real
// decoding calls. A builder such as decodeImage or imageDone yields a body, frame puts a four-byte
// length before it, takeFrame cuts bodies back out of a byte stream, and readRequest or readAnswer
// parses one body or refuses it. The first four tests stay within those functions. The last two go
// through decodeImage and decodeFiles, and the final one swaps the helper command, a setting that
// outlives the test unless it is put back. The symbols below are shared, and one damaged case
// depends on the length of "ean13".
const QList<DecodeResult> kSymbols = {{u"https://例子.cn/码舟"_s, u"qrcode"_s}, {u"5901234123457"_s, u"ean13"_s}};

// Each builder's output goes straight into its reader without framing, so a failure here points at
// the body layout and not at the stream. Distinct values per message, such as documents 7, 8 and 9
// or pages 41 and 199, make a mixed-up field show.
TEST(WorkerProtocol, EveryMessageReadsBackAsWritten)
{
    const QByteArray image = "\x89PNG not really";
    const auto request = protocol::readRequest(protocol::decodeImage(image, DecodeTarget::QrCode, protocol::stageBit(DecodeStage::Zbar)));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, protocol::Kind::DecodeImage);
    EXPECT_EQ(request->imageBytes, image);
    EXPECT_EQ(request->target, DecodeTarget::QrCode);
    EXPECT_EQ(request->skipped, protocol::stageBit(DecodeStage::Zbar));
    EXPECT_EQ(protocol::readRequest(protocol::prepareDetector())->kind, protocol::Kind::PrepareDetector);
    const auto file = protocol::readRequest(protocol::decodeImageFile(u"/照片/标签 1.png"_s, DecodeTarget::Barcode, 0));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->kind, protocol::Kind::DecodeImageFile);
    EXPECT_EQ(file->path, u"/照片/标签 1.png"_s);
    EXPECT_EQ(file->target, DecodeTarget::Barcode);
    EXPECT_TRUE(file->imageBytes.isEmpty());
    // An empty path is refused on reading, although the builder writes it without complaint.
    EXPECT_FALSE(protocol::readRequest(protocol::decodeImageFile({}, DecodeTarget::All, 0)));
    const auto pdfFile = protocol::readRequest(protocol::openPdfFile(9, u"/单据/发票.pdf"_s));
    ASSERT_TRUE(pdfFile);
    EXPECT_EQ(pdfFile->kind, protocol::Kind::OpenPdfFile);
    EXPECT_EQ(pdfFile->document, 9u);
    EXPECT_EQ(pdfFile->path, u"/单据/发票.pdf"_s);
    const auto filePage = protocol::readRequest(protocol::decodePdfFilePage(9, u"/单据/发票.pdf"_s, 41, DecodeTarget::QrCode, 0));
    ASSERT_TRUE(filePage);
    EXPECT_EQ(filePage->kind, protocol::Kind::DecodePdfFilePage);
    EXPECT_EQ(filePage->path, u"/单据/发票.pdf"_s);
    EXPECT_EQ(filePage->page, 41);
    EXPECT_EQ(filePage->target, DecodeTarget::QrCode);

    const auto stage = protocol::readAnswer(protocol::stageStarted(DecodeStage::WeChat));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->kind, protocol::Kind::StageStarted);
    EXPECT_EQ(stage->stage, DecodeStage::WeChat);

    // An image answer has three outcomes that must stay apart: symbols found, a successful search
    // that found nothing, and a failure with its text. The outer check says the body was readable,
    // the inner one whether decoding succeeded, hence the double test before the dereference.
    const auto done = protocol::readAnswer(protocol::imageDone(kSymbols, true));
    ASSERT_TRUE(done && done->results);
    EXPECT_EQ(*done->results, kSymbols);
    EXPECT_TRUE(done->detectorUnavailable);
    const auto none = protocol::readAnswer(protocol::imageDone(QList<DecodeResult>{}, false));
    ASSERT_TRUE(none && none->results);
    EXPECT_TRUE(none->results->isEmpty());
    const auto failed = protocol::readAnswer(protocol::imageDone(mazhou::fail(u"图片加载失败"_s), false));
    ASSERT_TRUE(failed && !failed->results);
    EXPECT_EQ(failed->results.error(), u"图片加载失败"_s);

    // PDF pages: the file's number goes along, its bytes only when the helper lacks them.
    const auto page = protocol::readRequest(protocol::decodePdfPage(7, "%PDF-1.7", 199, DecodeTarget::Barcode, 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind, protocol::Kind::DecodePdfPage);
    EXPECT_EQ(page->document, 7u);
    EXPECT_EQ(page->imageBytes, "%PDF-1.7");
    EXPECT_EQ(page->page, 199);
    EXPECT_EQ(page->target, DecodeTarget::Barcode);
    // Opening without bytes is a valid request, unlike opening an empty path: the number alone
    // names the document.
    const auto open = protocol::readRequest(protocol::openPdf(8, {}));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->kind, protocol::Kind::OpenPdf);
    EXPECT_EQ(open->document, 8u);
    EXPECT_TRUE(open->imageBytes.isEmpty());
    const auto opened = protocol::readAnswer(protocol::pdfOpened(200));
    ASSERT_TRUE(opened && opened->pageCount);
    EXPECT_EQ(*opened->pageCount, 200);
    const auto locked = protocol::readAnswer(protocol::pdfOpened(mazhou::fail(u"PDF 文件已加密，需要密码才能打开"_s)));
    ASSERT_TRUE(locked && !locked->pageCount);
    EXPECT_EQ(locked->pageCount.error(), u"PDF 文件已加密，需要密码才能打开"_s);
}

// Starts from valid bodies and harms each in one way, so a refusal can be traced to that one
// change. The byte positions are fixed numbers: changing the order or width of a field, or the
// sample contents "img" and "pdf", moves them and the cases would then damage something else.
TEST(WorkerProtocol, DamagedBodiesAreRefused)
{
    const QByteArray decode = protocol::decodeImage("img", DecodeTarget::All, 0);
    const QByteArray done = protocol::imageDone(kSymbols, false);
    const QByteArray failed = protocol::imageDone(mazhou::fail(u"x"_s), false);
    const QByteArray page = protocol::decodePdfPage(1, "pdf", 2, DecodeTarget::All, 0);
    // The body is taken by value, so the write detaches a private copy and the same valid original
    // serves several cases.
    const auto withByte = [](QByteArray body, qsizetype at, char value) { body[at] = value; return body; };
    // Offsets: kind 0; DecodeImage: image 1..7, target 8, skipped 9; ImageDone: ok 1, detector 2.
    struct Case { const char* what; QByteArray body; bool request; };
    // The last member picks the reader: true for readRequest, false for readAnswer. Numeric values
    // sit just past the valid range where possible, for example kDecodeStageCount as a stage, or 1
    // << kDecodeStageCount as the first skip bit without a stage. Case 13 cuts 4 + 2 * 5 = 14
    // bytes, the room for a four-byte length and the five UTF-16 units of "ean13". In case 18 byte
    // 16 is the high byte of the page, so page 2 becomes 0x7f000002: still positive, hence refused
    // for its size and not its sign.
    const Case cases[] = {
        /*0*/ {"empty", {}, true},
        /*1*/ {"unknown kind", withByte(decode, 0, 9), true},
        /*2*/ {"an answer sent as a request", protocol::stageStarted(DecodeStage::Zxing), true},
        /*3*/ {"unknown target", withByte(decode, 8, 3), true},
        /*4*/ {"a stage that does not exist skipped", withByte(decode, 9, char(1 << kDecodeStageCount)), true},
        /*5*/ {"a byte left over", decode + '\0', true},
        /*6*/ {"a byte missing", decode.chopped(1), true},
        /*7*/ {"prepare with a byte left over", protocol::prepareDetector() + '\0', true},
        /*8*/ {"a request sent as an answer", decode, false},
        /*9*/ {"unknown stage", withByte(protocol::stageStarted(DecodeStage::Zxing), 1, kDecodeStageCount), false},
        /*10*/ {"a flag that is neither 0 nor 1", withByte(done, 1, 2), false},
        /*11*/ {"a second flag that is neither 0 nor 1", withByte(done, 2, 7), false},
        /*12*/ {"a byte left over", done + '\0', false},
        /*13*/ {"a symbol missing", done.chopped(4 + 2 * 5), false},
        /*14*/ {"a failure without its text", protocol::imageDone(mazhou::fail(QString()), false), false},
        /*15*/ {"a failure with a byte left over", failed + '\0', false},
        /*16*/ {"a symbol without content", protocol::imageDone(QList<DecodeResult>{{QString(), u"qrcode"_s}}, false), false},
        /*17*/ {"a symbol without type", protocol::imageDone(QList<DecodeResult>{{u"1"_s, QString()}}, false), false},
        // DecodePdfPage: number 1..8, file 9..15 ("pdf"), page 16..19, target 20, skipped 21.
        /*18*/ {"a page past any PDF", withByte(page, 16, 0x7f), true},
        /*19*/ {"a page with an unknown target", withByte(page, 20, 3), true},
        /*20*/ {"a page with a byte missing", page.chopped(1), true},
        /*21*/ {"no pages", protocol::pdfOpened(0), false},
        /*22*/ {"a count with a byte left over", protocol::pdfOpened(3) + '\0', false},
        /*23*/ {"a failure to open without its text", protocol::pdfOpened(mazhou::fail(QString())), false},
    };
    // EXPECT lets the remaining cases run after a failure, and the printed label tells which one
    // it was.
    for (const Case& c : cases) {
        if (c.request)
            EXPECT_FALSE(protocol::readRequest(c.body)) << c.what;
        else
            EXPECT_FALSE(protocol::readAnswer(c.body)) << c.what;
    }
}

// takeFrame removes a whole frame from the front of the stream and hands over its body without the
// length. Two complete frames followed by one that lacks its last byte cover both a read holding
// several messages and a read ending inside one.
TEST(WorkerProtocol, StreamIsCutAtItsFramesAndAnOversizedFrameIsDamage)
{
    const QByteArray first = protocol::stageStarted(DecodeStage::Zxing);
    const QByteArray second = protocol::imageDone(kSymbols, false);
    const QByteArray third = protocol::frame(protocol::stageStarted(DecodeStage::Zbar));
    QByteArray stream = protocol::frame(first) + protocol::frame(second) + third.first(third.size() - 1);
    QByteArray body;
    EXPECT_EQ(protocol::takeFrame(stream, body, protocol::kMaxAnswerBytes), protocol::FrameCut::Whole);
    EXPECT_EQ(body, first);
    EXPECT_EQ(protocol::takeFrame(stream, body, protocol::kMaxAnswerBytes), protocol::FrameCut::Whole);
    EXPECT_EQ(body, second);
    EXPECT_EQ(protocol::takeFrame(stream, body, protocol::kMaxAnswerBytes), protocol::FrameCut::Partial);
    EXPECT_EQ(stream, third.first(third.size() - 1));  // kept for the bytes still to come
    // Appending the missing byte completes the frame only because the partial cut left the earlier
    // bytes, header included, in the stream.
    stream += third.back();
    EXPECT_EQ(protocol::takeFrame(stream, body, protocol::kMaxAnswerBytes), protocol::FrameCut::Whole);
    EXPECT_TRUE(stream.isEmpty());

    // A header announcing more than the limit is damage, known before the body arrives.
    QByteArray oversized = protocol::frame(QByteArray(17, 'x')).first(4);
    // The limit is inclusive and applies to the body: an announced 17 is too much for 16, while
    // for 17 it is acceptable and merely waits for its bytes.
    EXPECT_EQ(protocol::takeFrame(oversized, body, 16), protocol::FrameCut::Oversized);
    EXPECT_EQ(protocol::takeFrame(oversized, body, 17), protocol::FrameCut::Partial);
    EXPECT_FALSE(protocol::frameBodySize("\xff\xff\xff\xff", protocol::kMaxFrameBytes));
    // The length is big-endian: 0x00000102 is 1 * 256 + 2 = 258. The four 0xff bytes above
    // announce 4294967295, which exceeds the largest frame and gives no size at all.
    EXPECT_EQ(protocol::frameBodySize("\x00\x00\x01\x02", protocol::kMaxFrameBytes), 258u);
}

TEST(WorkerProtocol, SplitBodiesAreTheBodiesAsOneWritesThem)
{
    // The large field sent from its own memory: the same bytes as the body written in one go,
    // for a file, an empty one and none (a PDF the helper holds already).
    for (const QByteArray& bytes : {QByteArray("%PDF-1.7 …"), QByteArray(""), QByteArray()}) {
        // The parts keep the large field separate from the rest; joined puts them together into
        // the body that readRequest understands.
        const protocol::SplitBody page = protocol::decodePdfPageParts(7, bytes, 3, DecodeTarget::All, 0);
        const auto read = protocol::readRequest(page.joined());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->imageBytes, bytes);
        EXPECT_EQ(read->page, 3);
        // Comparing addresses, not contents, is what proves the sharing; a deep copy would pass
        // the equality check above.
        EXPECT_EQ(page.bytes.constData(), bytes.constData()) << "shared, not copied";
        const auto open = protocol::readRequest(protocol::openPdfParts(9, bytes).joined());
        ASSERT_TRUE(open);
        EXPECT_EQ(open->document, 9u);
        // QByteArray treats null and empty as equal, so the distinction needs its own check: empty
        // is a file with no bytes, null means no file was sent.
        EXPECT_EQ(open->imageBytes.isNull(), bytes.isNull());
    }
}

TEST(WorkerProtocol, AFileOfManySlicesReachesTheHelperWhole)
{
    // A picture file of some 12 MB (noise around a QR code) goes to the helper in slices and
    // is read there as one file.
    const QString text = u"https://example.com/切片/发送"_s;
    const auto code = mazhou::render::renderCodeImage({1, text, text}, mazhou::render::findSymbology(u"qrcode"),
                                                      mazhou::config::defaultGeneratorConfig());
    ASSERT_TRUE(code);
    QImage picture(2400, 1800, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run, so a failure can be repeated. Noise hardly
    // compresses, which keeps the PNG near its raw 2400 * 1800 * 3 = 12,960,000 bytes.
    QRandomGenerator random(5);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    // The painter is a temporary that ends with this statement, so drawing is finished before the
    // picture is saved.
    QPainter(&picture).drawImage(800, 500, QImage::fromData(*code));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // Guards the premise of the test: a PNG that compressed well might be too small to need many
    // slices.
    ASSERT_GT(file.size(), 8 << 20);
    const auto results = decodeImage(file, DecodeTarget::All);
    ASSERT_TRUE(results) << results.error().toStdString();
    // Exactly one result also means that the surrounding noise was not taken for a further symbol.
    ASSERT_EQ(results->size(), 1);
    EXPECT_EQ(results->at(0).content, text);
}

TEST(WorkerProtocol, AHelperSendingDamagedBytesCostsTheImageAtOnce)
{
    // Helpers that answer with a frame announcing 4 GiB, or with a damaged body, then stay
    // silent: the image fails as a crash of the decoder, not after the time limit.
    const auto restore = qScopeGuard([] { setDecodeWorkerCommand({}, {}); });
    // The doubled backslashes reach printf as octal escapes. The first answer is only a header of
    // four 0xff bytes, refused for its length. The second announces two bytes and delivers both,
    // so the frame is whole and the refusal has to come from reading the body.
    const QString answers[] = {u"\\377\\377\\377\\377"_s, u"\\0\\0\\0\\2\\4\\2"_s};
    for (const QString& answer : answers) {
        // The exec turns the shell itself into the sleep, so stopping the started process leaves
        // no child behind. As it stays alive with its output open, neither an exit nor a closed
        // pipe can reveal the trouble; the bytes alone must.
        setDecodeWorkerCommand(u"/bin/sh"_s, {u"-c"_s, u"printf '%1'; exec sleep 300"_s.arg(answer)});
        const QString path = mazhou::test::fixturePath(u"decode/qr-hello.png"_s);
        const auto rows = decodeFiles({{u"qr-hello"_s, path, mazhou::test::readFileBytes(path)}}, DecodeTarget::All);
        // The call as a whole succeeds; the damage is reported in the row of the image concerned.
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->at(0).error, decoderCrashedText()) << answer.toStdString();
    }
}

} // namespace
