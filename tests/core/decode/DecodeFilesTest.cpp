// decodeFiles: order, cadence, and images that break things — they cost one row, never the run.
#include "decode/DecodeRules.h"
#include "decode/DecodeStages.h"
#include "decode/DecodeWorker.h"
#include "decode/Decoding.h"
#include "decode/WorkerProtocol.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
using mazhou::host::ImageFileItem;
using mazhou::test::fixturePath;
using mazhou::test::readFileBytes;
using mazhou::test::sharedPath;

namespace {

ImageFileItem item(const QString& name, QByteArray bytes = {})
{
    const QString path = fixturePath(u"decode/"_s + name);
    if (bytes.isNull())
        bytes = readFileBytes(path);
    return {name.section(u'.', 0, 0), path, bytes};
}

RawDecodeResult found(const ImageFileItem& from, const QString& type, const QString& content)
{
    return {from.filename, from.path, type, content, std::nullopt};
}

RawDecodeResult failedRow(const ImageFileItem& from, const QString& error)
{
    return {from.filename, from.path, {}, {}, error};
}

// Appends the marker that makes the test helper abort at `stage` (see TestMain.cpp).
QByteArray abortingAt(QByteArray bytes, DecodeStage stage)
{
    return bytes + "MAZHOU-TEST-ABORT " + QByteArray::number(int(stage));
}

// Appends the marker that makes the test helper run `stage` alone, the others finding nothing.
QByteArray onlyStage(QByteArray bytes, DecodeStage stage)
{
    return bytes + "MAZHOU-TEST-ONLY " + QByteArray::number(int(stage));
}

TEST(DecodeFiles, ThirteenImagesInOrderWithPartialResultsAfter1_7And13)
{
    QList<ImageFileItem> items;
    for (int i = 0; i < 13; ++i)
        items.append(item(i % 3 == 1 ? u"nothing.png"_s : u"qr-hello.png"_s));

    QList<int> progress;
    QList<qsizetype> partialSizes;
    const auto rows = decodeFiles(items, DecodeTarget::QrCode, [&](int p) { progress.append(p); },
                                  [&](const QList<RawDecodeResult>& soFar) { partialSizes.append(soFar.size()); });
    ASSERT_TRUE(rows) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 13);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows->at(i), i % 3 == 1 ? failedRow(items[i], u"未识别到二维码"_s)
                                          : found(items[i], u"qrcode"_s, u"https://example.com/hello"_s));
    }
    EXPECT_EQ(progress, (QList<int>{8, 15, 23, 31, 38, 46, 54, 62, 69, 77, 85, 92, 100}));
    EXPECT_EQ(partialSizes, (QList<qsizetype>{1, 7, 13}));

    // An image with two symbols gives two rows; an empty run gives none and no callback.
    const auto two = decodeFiles({item(u"two-qr.png"_s)}, DecodeTarget::QrCode);
    EXPECT_EQ(two->size(), 2);
    int calls = 0;
    EXPECT_TRUE(decodeFiles({}, DecodeTarget::All, [&](int) { ++calls; }, [&](auto&) { ++calls; })->isEmpty());
    EXPECT_EQ(calls, 0);
}

TEST(DecodeFiles, BadInputsGiveOneRowEachAndTheRunGoesOn)
{
    struct Case { QString name; QString expected; };  // expected: the error, or the QR text
    const Case cases[] = {
        /*0*/ {u"empty.png"_s, u"图片加载失败"_s},
        /*1*/ {u"truncated.png"_s, u"图片加载失败"_s},
        /*2*/ {u"text.png"_s, u"图片加载失败"_s},
        /*3*/ {u"huge-header.png"_s, u"图片加载失败"_s},
        /*4*/ {u"one-pixel.png"_s, u"未识别到二维码或条码"_s},
        /*5*/ {u"qr-animated.gif"_s, u"https://example.com/hello"_s},  // the first frame
        /*6*/ {u"qr-cmyk.jpg"_s, u"https://example.com/hello"_s},
        /*7*/ {u"huge-gif.gif"_s, u"图片加载失败"_s},  // 89 megapixels announced in 28 bytes
        /*8*/ {u"qr-cut.jpg"_s, u"图片不完整"_s},      // qr-cmyk.jpg broken off after 60 % of its bytes
    };
    QList<ImageFileItem> items;
    for (const Case& c : cases) {
        if (c.name == u"qr-cut.jpg"_s) {
            const QByteArray whole = readFileBytes(fixturePath(u"decode/qr-cmyk.jpg"_s));
            items.append(item(c.name, whole.left(whole.size() * 6 / 10)));
        } else {
            items.append(item(c.name));
        }
        items.append(item(u"qr-and-ean13.png"_s));
    }
    const auto rows = decodeFiles(items, DecodeTarget::All);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        const RawDecodeResult& row = rows->at(3 * i);
        EXPECT_EQ(row.path, items[2 * i].path);
        if (row.error)
            EXPECT_EQ(*row.error, cases[i].expected);
        else
            EXPECT_EQ(row.content, cases[i].expected);
        EXPECT_EQ(rows->at(3 * i + 1).path, items[2 * i + 1].path);
        EXPECT_FALSE(rows->at(3 * i + 1).error.has_value());
    }
}

TEST(DecodeFiles, ThePhotoThatAbortedTheOldReaderIsRead)
{
    const QString photo = sharedPath(u"fixtures/decoder-abort/databar-expanded-photo.png"_s);
    if (!QFile::exists(photo))
        GTEST_SKIP() << "shared fixture missing: " << photo.toStdString();
    const ImageFileItem abortPhoto{u"databar-expanded-photo"_s, photo, readFileBytes(photo)};
    const ImageFileItem next = item(u"qr-hello.png"_s);

    for (DecodeTarget target : {DecodeTarget::All, DecodeTarget::Barcode}) {
        const auto rows = decodeFiles({abortPhoto, next, abortPhoto}, target);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 3);
        // GS1 element string (10)12A in its plain form.
        EXPECT_EQ(rows->at(0), found(abortPhoto, u"databarexpanded"_s, u"1012A"_s));
        if (target == DecodeTarget::All)
            EXPECT_EQ(rows->at(1), found(next, u"qrcode"_s, u"https://example.com/hello"_s));
        else
            EXPECT_EQ(rows->at(1), failedRow(next, u"未识别到条码"_s));
        EXPECT_EQ(rows->at(2), rows->at(0));
    }
}

TEST(DecodeFiles, AHelperThatAbortsKeepsWhatTheOtherStagesFound)
{
    const QByteArray both = readFileBytes(fixturePath(u"decode/qr-and-ean13.png"_s));
    const QByteArray nothing = readFileBytes(fixturePath(u"decode/nothing.png"_s));
    const QList<ImageFileItem> items = {
        // 0: ZXing aborts every time: the detector's QR code still counts
        item(u"qr-and-ean13.png"_s, abortingAt(both, DecodeStage::Zxing)),
        // 1: the detector aborts: ZXing's two symbols count
        item(u"qr-and-ean13.png"_s, abortingAt(both, DecodeStage::WeChat)),
        // 2: aborts, nothing else finds anything: our text, not "未识别到二维码或条码"
        item(u"nothing.png"_s, abortingAt(nothing, DecodeStage::Zxing)),
        // 3: a plain image after all that
        item(u"qr-and-ean13.png"_s),
    };
    const auto rows = decodeFiles(items, DecodeTarget::All);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (QList<RawDecodeResult>{found(items[0], u"qrcode"_s, u"QR+EAN 2026"_s),
                                             found(items[1], u"ean13"_s, u"5901234123457"_s),
                                             found(items[1], u"qrcode"_s, u"QR+EAN 2026"_s),
                                             failedRow(items[2], decoderCrashedText()),
                                             found(items[3], u"ean13"_s, u"5901234123457"_s),
                                             found(items[3], u"qrcode"_s, u"QR+EAN 2026"_s)}));
}

TEST(DecodeFiles, ZbarReadsOnlyWhereTheOtherEnginesFoundNothing)
{
    const QByteArray both = readFileBytes(fixturePath(u"decode/qr-and-ean13.png"_s));
    // Only zbar reads the image: its symbols, named as ZXing names them, one row each.
    const ImageFileItem zbarOnly = item(u"qr-and-ean13.png"_s, onlyStage(both, DecodeStage::Zbar));
    const auto barcode = decodeFiles({zbarOnly}, DecodeTarget::Barcode);
    ASSERT_TRUE(barcode);
    EXPECT_EQ(*barcode, (QList<RawDecodeResult>{found(zbarOnly, u"ean13"_s, u"5901234123457"_s)}));
    const auto qr = decodeFiles({zbarOnly}, DecodeTarget::QrCode);
    ASSERT_TRUE(qr);
    EXPECT_EQ(*qr, (QList<RawDecodeResult>{found(zbarOnly, u"qrcode"_s, u"QR+EAN 2026"_s)}));
    // ZXing read the EAN-13: zbar is not asked, so no second row.
    const ImageFileItem zxingOnly = item(u"qr-and-ean13.png"_s, onlyStage(both, DecodeStage::Zxing));
    const auto rows = decodeFiles({zxingOnly}, DecodeTarget::Barcode);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (QList<RawDecodeResult>{found(zxingOnly, u"ean13"_s, u"5901234123457"_s)}));
}

#ifdef Q_OS_LINUX
// The processes whose parent is `pid` (from /proc), or none.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        QFile stat(u"/proc/%1/stat"_s.arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …: the name may hold spaces, so read after its last ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children.append(candidate);
    }
    return children;
}

bool processEnded(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

TEST(DecodeFiles, HelpersEndWhenTheProgramDiesEvenInTheMiddleOfAnImage)
{
    // A program decoding an image its helper hangs on (see TestMain.cpp) is killed.
    QTemporaryDir dir;
    const QString image = dir.filePath(u"hang.png"_s);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(readFileBytes(fixturePath(u"decode/qr-hello.png"_s)) + "MAZHOU-TEST-HANG 0");
    file.close();

    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {u"--mazhou-test-decode-files"_s, image});
    ASSERT_TRUE(program.waitForStarted());
    const auto cleanUp = qScopeGuard([&] { program.kill(); program.waitForFinished(); });
    QList<qint64> helpers;
    for (int i = 0; i < 200 && helpers.isEmpty(); ++i) {
        QThread::msleep(50);
        helpers = childrenOf(program.processId());
    }
    ASSERT_FALSE(helpers.isEmpty());
    QThread::msleep(1000);  // the helper has the image and hangs on it
    program.kill();
    program.waitForFinished();
    for (qint64 helper : helpers) {
        bool ended = processEnded(helper);
        for (int i = 0; i < 40 && !ended; ++i) {
            QThread::msleep(50);
            ended = processEnded(helper);
        }
        EXPECT_TRUE(ended) << "helper " << helper << " outlived its program";
    }
}
#endif

TEST(DecodeFiles, AHelperToldToEndWhileItsDetectorLoadsExitsCleanly)
{
    // The detector's models are still being read from the resources when the input ends:
    // the helper waits for that before Qt goes away (under the sanitizers this crashed).
    for (int i = 0; i < 5; ++i) {
        QProcess helper;
        helper.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(decodeWorkerArgument())});
        ASSERT_TRUE(helper.waitForStarted());
        helper.write(protocol::frame(protocol::prepareDetector()));
        helper.closeWriteChannel();
        ASSERT_TRUE(helper.waitForFinished(60'000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0);
    }
}

TEST(DecodeFiles, FailsBeforeAnyImageWhenNoHelperCanStart)
{
    setDecodeWorkerCommand(u"/nonexistent/mazhou-helper"_s, {});
    const auto rows = decodeFiles({item(u"qr-hello.png"_s)}, DecodeTarget::All);
    const auto single = decodeImage(readFileBytes(fixturePath(u"decode/qr-hello.png"_s)), DecodeTarget::All);
    setDecodeWorkerCommand({}, {});
    ASSERT_FALSE(rows);
    EXPECT_TRUE(rows.error().startsWith(u"无法启动解码进程："_s)) << rows.error().toStdString();
    EXPECT_TRUE(single.error().startsWith(u"无法启动解码进程："_s));
    // The default helper serves again.
    EXPECT_TRUE(decodeFiles({item(u"qr-hello.png"_s)}, DecodeTarget::All)->at(0).error == std::nullopt);
}

TEST(DecodeFiles, AHelperThatDiesAtOnceGivesErrorRowsNotAHang)
{
    // A helper program that exits at once: every image fails with our text, the run ends.
    setDecodeWorkerCommand(u"/bin/sh"_s, {u"-c"_s, u"exit 3"_s});
    const auto rows = decodeFiles({item(u"qr-hello.png"_s), item(u"nothing.png"_s)}, DecodeTarget::All);
    setDecodeWorkerCommand({}, {});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    for (const RawDecodeResult& row : *rows)
        EXPECT_TRUE(row.error.has_value() && !row.error->isEmpty());
}

TEST(DecodeFiles, RunsFromSeveralThreadsAtOnce)
{
    QList<ImageFileItem> items = {item(u"qr-hello.png"_s), item(u"qr-and-ean13.png"_s), item(u"nothing.png"_s)};
    auto run = [&] { return decodeFiles(items, DecodeTarget::All); };
    auto a = std::async(std::launch::async, run);
    auto b = std::async(std::launch::async, run);
    const auto first = a.get();
    const auto second = b.get();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->size(), 4);
}

} // namespace
