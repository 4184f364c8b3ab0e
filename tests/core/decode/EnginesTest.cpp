// The engines on real images (fixtures made by qrencode, zint and ImageMagick:
// tests/fixtures/decode/make_fixtures.sh), alone and combined by decodeImage.
#include "decode/DecodeRules.h"
#include "decode/Decoding.h"
#include "decode/SymbolMask.h"
#include "decode/WeChatEngine.h"
#include "decode/ZbarEngine.h"
#include "decode/ZxingEngine.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
using mazhou::Result;
using mazhou::test::fixturePath;
using mazhou::test::readFileBytes;

namespace {

QByteArray fixture(const QString& name)
{
    return readFileBytes(fixturePath(u"decode/"_s + name));
}

// Comparing with this one-row list also demands that nothing else was found.
QList<DecodeResult> qr(const QString& text)
{
    return {{text, u"qrcode"_s}};
}

TEST(Engines, OneQrCodeIsReadByBothEnginesAndGivesOneResult)
{
    const QByteArray bytes = fixture(u"qr-hello.png"_s);
    EXPECT_EQ(decodeWithZxing(bytes, DecodeTarget::All), qr(u"https://example.com/hello"_s));
    EXPECT_EQ(decodeWithWeChat(bytes), (DecodeResult{u"https://example.com/hello"_s, u"qrcode"_s}));
    // Both engines read the same text, yet the combined result has a single row.
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::All), qr(u"https://example.com/hello"_s));
}

TEST(Engines, QrCodeAndEan13InZxingsOrderAndPerTarget)
{
    const QByteArray bytes = fixture(u"qr-and-ean13.png"_s);

    // The reader's own order for this image, straight from ZXing.
    const QImage grey = QImage::fromData(bytes).convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels of grey, which must outlive it. The row length is passed
    // because QImage pads its rows to four bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    QStringList zxingOrder;
    // The order is taken from ZXing at run time and not written down, so the test only demands
    // that decodeImage keeps it, whatever it is.
    for (const ZXing::Barcode& r : ZXing::ReadBarcodes(view, ZXing::ReaderOptions().setTryHarder(true)))
        zxingOrder.append(QString::fromStdString(r.text()));
    ASSERT_EQ(zxingOrder.size(), 2);

    const Result<QList<DecodeResult>> all = decodeImage(bytes, DecodeTarget::All);
    ASSERT_TRUE(all) << all.error().toStdString();
    ASSERT_EQ(all->size(), 2);
    EXPECT_EQ((QStringList{all->at(0).content, all->at(1).content}), zxingOrder);
    EXPECT_TRUE(all->contains(DecodeResult{u"QR+EAN 2026"_s, u"qrcode"_s}));
    EXPECT_TRUE(all->contains(DecodeResult{u"5901234123457"_s, u"ean13"_s}));

    // The other symbol is in the same picture, so a single row shows that the target filters the
    // results.
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::Barcode), (QList<DecodeResult>{{u"5901234123457"_s, u"ean13"_s}}));
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::QrCode), qr(u"QR+EAN 2026"_s));
}

TEST(Engines, NothingFoundGivesTheTargetsText)
{
    const QByteArray bytes = fixture(u"nothing.png"_s);
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::All).error(), u"未识别到二维码或条码"_s);
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::QrCode).error(), u"未识别到二维码"_s);
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::Barcode).error(), u"未识别到条码"_s);
    EXPECT_EQ(decodeWithZxing(bytes, DecodeTarget::Barcode).error(), u"未识别到条码"_s);
    // The detector takes no target, so its failure carries the QR text; decodeImage turns that
    // into the text of the target asked for.
    EXPECT_EQ(decodeWithWeChat(bytes).error(), u"未识别到二维码"_s);
}

TEST(Engines, TwoQrCodesComeFromZxingAndTheDetectorsTextIsDropped)
{
    const QByteArray bytes = fixture(u"two-qr.png"_s);
    // The detector returns one result even when the picture holds two codes, and which of them is
    // not fixed. The test therefore only asks that its text is among the two rows and adds no
    // third.
    const Result<DecodeResult> detector = decodeWithWeChat(bytes);
    ASSERT_TRUE(detector);
    const Result<QList<DecodeResult>> results = decodeImage(bytes, DecodeTarget::QrCode);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->size(), 2);
    EXPECT_TRUE(results->contains(DecodeResult{u"first code"_s, u"qrcode"_s}));
    EXPECT_TRUE(results->contains(DecodeResult{u"second code"_s, u"qrcode"_s}));
    EXPECT_TRUE(results->contains(*detector));
}

TEST(Engines, NonUtf8QrCodesGiveOneRowOfTheRightText)
{
    // GBK and Shift_JIS bytes without an ECI: every engine's bytes are read the same way.
    EXPECT_EQ(decodeWithZxing(fixture(u"qr-gbk.png"_s), DecodeTarget::All), qr(u"中文内容"_s));
    EXPECT_EQ(decodeWithWeChat(fixture(u"qr-gbk.png"_s))->content, u"中文内容"_s);
    EXPECT_EQ(decodeImage(fixture(u"qr-gbk.png"_s), DecodeTarget::All), qr(u"中文内容"_s));
    EXPECT_EQ(decodeImage(fixture(u"qr-sjis.png"_s), DecodeTarget::All), qr(u"こんにちは世界"_s));
}

TEST(Engines, StructuredDataMatrixKeepsItsSeparatorsAsControlCharacters)
{
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1e06"
    // and "\x1d17" would each be read as one character. Before P no split is needed, as P is not a
    // hex digit.
    const QString expected = u"[)>\x1e" "06\x1d" "17V12345\x1dP987-654\x1e\x04"_s;
    EXPECT_EQ(decodeImage(fixture(u"datamatrix-gs-rs.png"_s), DecodeTarget::All),
              (QList<DecodeResult>{{expected, u"datamatrix"_s}}));
}

TEST(Engines, ZbarReadsWithZxingsNamesAndTheSameCharacterSetChoice)
{
    const auto luminance = [](const QString& name) {
        return LuminanceImage::fromRgb(*loadDecodeImage(fixture(name)));
    };
    const LuminanceImage both = luminance(u"qr-and-ean13.png"_s);
    // Compared without regard to order, since zbar need not list the symbols as ZXing does.
    const QList<DecodeResult> all = readZbar(both, DecodeTarget::All).value();
    EXPECT_EQ(all.size(), 2);
    EXPECT_TRUE(all.contains(DecodeResult{u"QR+EAN 2026"_s, u"qrcode"_s}));
    EXPECT_TRUE(all.contains(DecodeResult{u"5901234123457"_s, u"ean13"_s}));
    EXPECT_EQ(readZbar(both, DecodeTarget::Barcode), (QList<DecodeResult>{{u"5901234123457"_s, u"ean13"_s}}));
    EXPECT_EQ(readZbar(both, DecodeTarget::QrCode), qr(u"QR+EAN 2026"_s));
    EXPECT_EQ(readZbar(luminance(u"qr-gbk.png"_s), DecodeTarget::All), qr(u"中文内容"_s));
    EXPECT_EQ(readZbar(luminance(u"qr-sjis.png"_s), DecodeTarget::All), qr(u"こんにちは世界"_s));
    // Finding nothing is a success with an empty list here, not an error as it is from
    // decodeWithZxing; readZxing behaves the same way below.
    EXPECT_TRUE(readZbar(luminance(u"nothing.png"_s), DecodeTarget::All)->isEmpty());
}

TEST(Engines, TheDetectorGetsThePictureWithoutTheSymbolsZxingRead)
{
    const QImage rgb = *loadDecodeImage(fixture(u"qr-and-ean13.png"_s));
    const LuminanceImage grey = LuminanceImage::fromRgb(rgb);
    QList<ZxingSymbolArea> areas;
    // The optional last argument receives one area per symbol read, in the coordinates of the grey
    // picture.
    ASSERT_EQ(readZxing(grey, DecodeTarget::All, &areas)->size(), 2);
    ASSERT_EQ(areas.size(), 2);

    // Everything read is painted out: neither engine finds anything left.
    const QImage bare = withoutSymbols(rgb, grey, areas);
    EXPECT_EQ(readWeChatBytes(bare).error(), u"未识别到二维码"_s);
    EXPECT_TRUE(readZxing(LuminanceImage::fromRgb(bare), DecodeTarget::All)->isEmpty());

    // Only the EAN-13 painted out (its outline grown over the whole height of its bars):
    // the QR code beside it is untouched.
    QList<ZxingSymbolArea> linear;
    // Areas carry the linear flag because a barcode's outline needs growing before it covers the
    // bars, which a matrix code's does not.
    for (const ZxingSymbolArea& area : areas) {
        if (area.linear)
            linear.append(area);
    }
    ASSERT_EQ(linear.size(), 1);
    const QImage qrLeft = withoutSymbols(rgb, grey, linear);
    // The detector's bytes are compared raw, before a character set is chosen.
    EXPECT_EQ(readWeChatBytes(qrLeft), QByteArray("QR+EAN 2026"));
    EXPECT_EQ(readZxing(LuminanceImage::fromRgb(qrLeft), DecodeTarget::All), qr(u"QR+EAN 2026"_s));

    // The same areas painted on a copy at half the size, as the detector gets a large photo.
    const QImage half = rgb.scaled(rgb.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The areas still refer to the full-size grey picture, so they have to be scaled by the ratio
    // of the two sizes: a point at x = 200 is painted at x = 100 here. The result keeps the size
    // of the half picture.
    const QImage bareHalf = withoutSymbols(half, grey, areas);
    EXPECT_EQ(bareHalf.size(), half.size());
    EXPECT_TRUE(readZxing(LuminanceImage::fromRgb(bareHalf), DecodeTarget::All)->isEmpty());
    EXPECT_EQ(readZxing(LuminanceImage::fromRgb(withoutSymbols(half, grey, linear)), DecodeTarget::All), qr(u"QR+EAN 2026"_s));
}

TEST(Engines, AQrCodeOnlyTheNeuralDetectorReads)
{
#if !MAZHOU_HAVE_WECHAT_MODELS
    // Skipping returns from the test at this point, so the checks below are compiled but do not
    // run.
    GTEST_SKIP() << "built without the QR detector's model files";
#endif
    const QByteArray bytes = fixture(u"qr-photo-neural.png"_s);
    // ZXing must fail on this picture, otherwise the result of decodeImage below would say nothing
    // about the stages after it.
    EXPECT_EQ(decodeWithZxing(bytes, DecodeTarget::All).error(), u"未识别到二维码或条码"_s);
    EXPECT_EQ(decodeImage(bytes, DecodeTarget::All), qr(u"https://example.com/p/neural-2026"_s));
}

TEST(Engines, TheDetectorReadsAPhotoLargerThanItTakesShrunkToItsSize)
{
    // 1 A phone photo's size goes as it is; a larger one keeps its shape within the limit.
    const QImage phone(4032, 3024, QImage::Format_RGB32);
    // Equal addresses mean the image data is shared and no copy was made; constBits() does not
    // detach. The pixels are left unset, since only address and size matter.
    EXPECT_EQ(detectorView(phone).constBits(), phone.constBits());
    for (const QSize photo : {QSize(8000, 6000), QSize(4800, 3200), QSize(20000, 900)}) {
        const QImage view = detectorView(QImage(photo, QImage::Format_RGB32));
        EXPECT_LE(qint64(view.width()) * view.height(), kMaxDetectorPixels) << photo.width();
        // Each side is rounded to whole pixels, which moves the ratio a little. The long strip of
        // 20000 x 900 is the hardest case, as one pixel weighs most on its short side.
        const double shapeKept = (double(view.width()) / view.height()) / (double(photo.width()) / photo.height());
        EXPECT_NEAR(shapeKept, 1.0, 0.005) << photo.width();
    }

#if !MAZHOU_HAVE_WECHAT_MODELS
    GTEST_SKIP() << "built without the QR detector's model files";
#endif
    // 2 The photo only the neural detector reads, enlarged twice on a 15-megapixel page.
    const QImage code = *loadDecodeImage(fixture(u"qr-photo-neural.png"_s));
    QImage page(4800, 3200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the page needs a ground before the code is drawn on
    // it.
    page.fill(Qt::white);
    QPainter painter(&page);
    // Twice the size makes up for the shrinking: 15.36 megapixels have to come down to the
    // detector's limit, a factor of about 0.9 per side, which leaves the code at about 1.8 times
    // its fixture size.
    painter.drawImage(QRect(QPoint(1700, 900), code.size() * 2), code);
    // Drawing has to be finished before the page is handed to the detector.
    painter.end();
    EXPECT_EQ(readWeChatBytes(page), QByteArray("https://example.com/p/neural-2026"));
}

TEST(Engines, EveryImageFormatAndLightSymbolsOnDarkGround)
{
    // One row per file also shows that an animated GIF does not give its code once for each frame.
    for (const QString& name : {u"qr-hello.jpg"_s, u"qr-hello.webp"_s, u"qr-hello.bmp"_s, u"qr-animated.gif"_s,
                               u"qr-cmyk.jpg"_s, u"qr-transparent.png"_s, u"qr-inverted.png"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(decodeWithZxing(fixture(name), DecodeTarget::QrCode), qr(u"https://example.com/hello"_s));
    }
    EXPECT_EQ(decodeImage(fixture(u"qr-inverted.png"_s), DecodeTarget::All), qr(u"https://example.com/hello"_s));
}

TEST(Engines, ModelFilesAreEmbeddedAndTheDetectorBuilds)
{
    // The models come with the decoding module: its resources are there once it is loaded.
    EXPECT_TRUE(weChatDetectorStatus().has_value());
#if MAZHOU_HAVE_WECHAT_MODELS
    // The exact sizes catch a model that was cut short or replaced; a resource that is not there
    // would report 0.
    EXPECT_EQ(QFile(u":/wechat_qrcode/detect.caffemodel"_s).size(), 965430);
    EXPECT_EQ(QFile(u":/wechat_qrcode/sr.prototxt"_s).size(), 5984);
#endif
}

} // namespace

namespace {

// `symbols` drawn by our renderer onto a white picture of `size`, each at its place and width.
struct Placed {
    // Not owned: it points to a string literal, which lives as long as the program.
    const char16_t* symbology;
    QString content;
    QRect where;
};
QImage pictureWith(QSize size, const QList<Placed>& symbols)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const Placed& symbol : symbols) {
        const auto png = mazhou::render::renderCodeImage({1, u"x"_s, symbol.content}, mazhou::render::findSymbology(symbol.symbology),
                                                         mazhou::config::defaultGeneratorConfig());
        EXPECT_TRUE(png.has_value());
        // The rendered picture is stretched to fill the rectangle, whatever its own shape, so the
        // places given by the test must suit each symbol's proportions.
        painter.drawImage(symbol.where, QImage::fromData(*png));
    }
    return picture;
}

} // namespace

TEST(Engines, APictureOverTheOnePassSizeGivesTheSameSymbolsInTheirPlaces)
{
    // Above 12.6 megapixels ZXing reads linear symbols, the matrix codes and PDF417 in passes of
    // their own: every symbol is still found, once, where it lies.
    const QList<Placed> symbols{{u"pdf417", u"PDF417 第一行 ABC-123"_s, QRect(300, 300, 960, 252)},
                                {u"ean13", u"690123456789"_s, QRect(300, 1500, 1200, 700)},
                                {u"qrcode", u"https://example.com/大图/1"_s, QRect(2400, 1500, 900, 900)}};
    // 4200 x 3100 is 13.02 megapixels, just above the one-pass size, while the symbols lie far
    // apart so that each can be placed without doubt.
    const QImage big = pictureWith(QSize(4200, 3100), symbols);
    QList<ZxingSymbolArea> areas;
    const Result<QList<DecodeResult>> read = readZxing(LuminanceImage::fromRgb(big.convertToFormat(QImage::Format_RGB888)),
                                                       DecodeTarget::All, &areas);
    ASSERT_TRUE(read) << read.error().toStdString();
    QStringList found;
    for (const DecodeResult& symbol : *read)
        found.append(symbol.type + u' ' + symbol.content);
    // Sorted, because the order in which the passes deliver their symbols is not what is tested.
    found.sort();
    // The renderer was given 12 digits and the reader returns 13: the odd places add up to 26, the
    // even ones to 34, and 26 + 3 * 34 = 128 needs a check digit of 2 to reach 130.
    EXPECT_EQ(found, (QStringList{u"ean13 6901234567892"_s, u"pdf417 PDF417 第一行 ABC-123"_s,
                                  u"qrcode https://example.com/大图/1"_s}))
        << found.join(u'|').toStdString();
    // Areas and results go by the same index, so an extra or lost area would pair symbols with the
    // wrong places.
    ASSERT_EQ(areas.size(), read->size());
    for (qsizetype i = 0; i < read->size(); ++i) {
        // Matched by the beginning of the text, since the EAN-13 content has gained its check
        // digit.
        const QRect where = std::find_if(symbols.begin(), symbols.end(), [&](const Placed& s) {
                                return read->at(i).content.startsWith(s.content);
                            })->where;
        // The margin of 20 pixels allows for an outline slightly outside the drawn rectangle, but
        // is far too small to reach a neighbouring symbol. An area left in the coordinates of a
        // partial or scaled pass would fall outside it.
        EXPECT_TRUE(where.adjusted(-20, -20, 20, 20).contains(areas[i].outline.boundingRect()))
            << read->at(i).type.toStdString() << " at " << areas[i].outline.boundingRect().x() << ',' << areas[i].outline.boundingRect().y();
    }
}
