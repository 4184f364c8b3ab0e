// Logo and background composition, the rendering entry and the PNG it returns.
#include "RenderTestImages.h"

#include "render/BackgroundComposition.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/LogoComposition.h"
#include "render/ModuleGrid.h"
#include "render/NearestSampling.h"
#include "render/QrEncoder.h"
#include "render/PngEncoding.h"
#include "render/QrRenderer.h"

#include <QPainter>
#include <QSet>
#include <cmath>
#include <limits>
#include <QBuffer>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using config::GeneratorConfig;
using namespace Qt::StringLiterals;

namespace {

const batch::BatchRow kPreviewRow{1, u"预览图片"_s, u"https://example.com/item/000001"_s};

QImage renderImage(const GeneratorConfig& config, const batch::BatchRow& row = kPreviewRow)
{
    const Result<QByteArray> png = renderCodeImage(row, findSymbology(u"qrcode"), config);
    EXPECT_TRUE(png.has_value()) << (png ? "" : png.error().toStdString());
    return png ? QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32) : QImage();
}

QString solidPictureUrl(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return pngDataUrl(encodePng(image));
}

// A 300 × 100 picture: red on the left half, blue on the right.
QString wideLogoUrl()
{
    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(150, 0, 150, 100, Qt::blue);
    painter.end();
    return pngDataUrl(encodePng(image));
}

} // namespace

TEST(LogoComposition, ClearedSquareBorderAndCoverFittedLogo)
{
    GeneratorConfig config;
    config.backgroundColor = u"#00ff00"_s;
    config.qrLogoBorderColor = u"#ff00ff"_s;
    config.qrLogoDataUrl = wideLogoUrl();
    const QImage image = renderImage(config);
    ASSERT_EQ(image.size(), QSize(420, 420));
    // Cleared square 104 at 158 in the background colour; border 88 at 166; logo 84 at 168.
    EXPECT_EQ(image.pixel(161, 210), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(166, 210), qRgb(255, 0, 255));
    // The wide logo fills the box's height and is cut left and right: its middle third shows.
    EXPECT_EQ(image.pixel(172, 210), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(247, 210), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(200, 169), qRgb(0, 255, 0)); // no background colour inside the box
}

TEST(LogoComposition, CutoutWithoutBackgroundShowsTheBackgroundColourAndARing)
{
    GeneratorConfig config;
    config.backgroundColor = u"#00ff00"_s;
    config.qrLogoBorderColor = u"#ff0000"_s;
    config.qrLogoCutout = true;
    config.qrLogoDataUrl = u"data:image/png;base64,bm90IGFuIGltYWdl"_s; // never loaded: a cutout needs no logo
    const QImage image = renderImage(config);
    EXPECT_EQ(image.pixel(210, 210), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(161, 210), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(166, 210), qRgb(255, 0, 0)); // the ring's outer edge is the border square
    EXPECT_EQ(image.pixel(167, 210), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(169, 210), qRgb(0, 255, 0)); // the hole inside the ring stays open
}

TEST(LogoComposition, CutoutWithBackgroundIsTransparentThenShowsThePicture)
{
    GeneratorConfig config;
    config.qrLogoCutout = true;
    config.qrLogoDataUrl = test::logoDataUrl();
    config.qrBackgroundDataUrl = solidPictureUrl({600, 600}, QColor(0x33, 0x66, 0x99));
    const QImage qr = renderQrSymbol(kPreviewRow.content, config)->image;
    const QImage withHole = *composeQrLogo(qr, config);
    EXPECT_EQ(qAlpha(withHole.pixel(210, 210)), 0);
    EXPECT_EQ(qAlpha(withHole.pixel(161, 210)), 0);
    EXPECT_EQ(qAlpha(withHole.pixel(158, 158)), 255); // the rounded corner keeps the symbol

    // In the final image the hole shows the picture, also on the card: the symbol lies
    // at 90 (600 − 420 = 180 / 2) and its hole centre at 90 + 210.
    const QImage image = renderImage(config);
    ASSERT_EQ(image.size(), QSize(600, 600));
    EXPECT_EQ(image.pixel(300, 300), qRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixel(90 + 161, 300), qRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixel(90 + 2, 300), qRgb(255, 255, 255)); // the quiet zone on the card
}

TEST(LogoComposition, BrokenPicturesFailNamingThePicture)
{
    GeneratorConfig config;
    config.qrLogoDataUrl = u"data:image/png;base64,bm90IGFuIGltYWdl"_s;
    const auto render = [&] { return renderCodeImage(kPreviewRow, findSymbology(u"qrcode"), config); };
    EXPECT_EQ(render().error(), u"Logo 读取失败：图片加载失败"_s);
    config.qrLogoDataUrl = u"data:image/png;base64,@@@"_s;
    EXPECT_EQ(render().error(), u"Logo 读取失败：图片加载失败"_s);
    config.qrLogoDataUrl = u"not a data url"_s;
    EXPECT_EQ(render().error(), u"Logo 读取失败：图片加载失败"_s);
    config.qrLogoDataUrl.clear();
    config.qrBackgroundDataUrl = u"data:image/jpeg;base64,/9j/4AAQ"_s; // a JPEG of four bytes
    EXPECT_EQ(render().error(), u"背景图读取失败：图片加载失败"_s);

    // A photo cut short decodes as a half-grey picture: it is refused, the picture named.
    QImage photo(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    config.qrBackgroundDataUrl = u"data:image/jpeg;base64,"_s + QString::fromLatin1(jpeg.left(jpeg.size() / 2).toBase64());
    EXPECT_EQ(render().error(), u"背景图读取失败：图片不完整"_s);
}

TEST(BackgroundComposition, CardShadowAndPlacement)
{
    GeneratorConfig config;
    const QColor picture(0x20, 0x80, 0x40);
    config.qrBackgroundDataUrl = solidPictureUrl({1920, 1080}, picture);
    const QImage image = renderImage(config);
    ASSERT_EQ(image.size(), QSize(1920, 1080));
    // Card 444 at (738, 318), symbol at (750, 330).
    EXPECT_EQ(image.pixel(745, 500), qRgb(255, 255, 255)); // card padding
    EXPECT_EQ(image.pixel(700, 500), picture.rgb());        // beyond the shadow's reach sideways
    // The shadow falls 6 pixels down: darker below the card than above it.
    const int below = qGray(image.pixel(960, 318 + 444 + 4));
    const int above = qGray(image.pixel(960, 318 - 4));
    EXPECT_LT(below, above);
    EXPECT_LT(below, qGray(picture.rgb()));

    // Card off: no card, no shadow; the symbol sits on the picture with its own background.
    config.qrBackgroundCardEnabled = false;
    const QImage bare = renderImage(config);
    EXPECT_EQ(bare.pixel(745, 500), picture.rgb());
    EXPECT_EQ(bare.pixel(960, 330 + 420 + 4), picture.rgb());
    EXPECT_EQ(bare.pixel(752, 332), qRgb(255, 255, 255)); // the symbol's quiet zone at (750, 330)
}

TEST(BackgroundComposition, SymbolIsScaledByNearestNeighbour)
{
    GeneratorConfig config;
    config.qrBackgroundDataUrl = solidPictureUrl({300, 300}, Qt::gray);
    const QImage image = renderImage(config);
    // 300 − 2 × 44 = 212: the 420-pixel symbol is scaled down without smoothing, so
    // no colour appears inside it that the symbol image does not have.
    const QImage symbol = renderQrSymbol(kPreviewRow.content, config)->image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> own;
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x)
            own.insert(symbol.pixel(x, y));
    }
    QSet<QRgb> placed;
    for (int y = 44 + 1; y < 44 + 211; ++y) {
        for (int x = 44 + 1; x < 44 + 211; ++x)
            placed.insert(image.pixel(x, y));
    }
    EXPECT_TRUE(own.contains(placed));
    EXPECT_GT(placed.size(), 1);
}

TEST(BackgroundComposition, ViewsDrawTheSameImageSmallerOrInPart)
{
    // The preview of a code on a large photo is the download drawn smaller, and the part
    // round the symbol that the preview is read back from is the download's own pixels.
    GeneratorConfig config;
    config.qrBackgroundDataUrl = test::backgroundDataUrl(1600, 1200);
    config.qrBackgroundCardPattern = u"dots"_s;
    const auto symbology = findSymbology(u"qrcode");
    const QImage whole = renderImage(config);
    ASSERT_EQ(whole.size(), QSize(1600, 1200));

    const Result<QImage> small = renderCodePicture(kPreviewRow, symbology, config, {0.25, {}});
    ASSERT_TRUE(small) << small.error().toStdString();
    ASSERT_EQ(small->size(), QSize(400, 300));
    const QImage shrunk = whole.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smallArgb = small->convertToFormat(QImage::Format_ARGB32);
    int far = 0;
    int sampled = 0;
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 400; x += 7, ++sampled)
            far += std::abs(qGray(smallArgb.pixel(x, y)) - qGray(shrunk.pixel(x, y))) > 48 ? 1 : 0;
    }
    // Only module edges may differ much (the symbol is shrunk in one step, not two).
    EXPECT_LT(far * 20, sampled) << far << " of " << sampled << " sampled pixels differ";

    const Result<BackgroundLayout> layout = backgroundLayout(config);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->imageSize, QSize(1600, 1200));
    EXPECT_EQ(layout->block, QRectF(578, 378, 444, 444));
    const QRect part(560, 360, 480, 480);
    const Result<QImage> cropped = renderCodePicture(kPreviewRow, symbology, config, {1, QRectF(part)});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->convertToFormat(QImage::Format_ARGB32), whole.copy(part));
    EXPECT_TRUE(test::decodeQr(*cropped).has_value());
}

TEST(BackgroundComposition, CardDotsAreTiedToTheRow)
{
    GeneratorConfig config;
    config.qrBackgroundDataUrl = solidPictureUrl({800, 600}, QColor(0x40, 0x40, 0x80));
    config.qrBackgroundCardPattern = u"dots"_s;
    config.qrBackgroundCardPadding = 40;
    config.qrBackgroundDotDensity = 60;
    const auto render = [&](const batch::BatchRow& row) {
        return *renderCodeImage(row, findSymbology(u"qrcode"), config);
    };
    const batch::BatchRow batchRow{7, u"item-7"_s, kPreviewRow.content};
    // The same row twice: the same bytes. Another row key with the same content: other dots.
    EXPECT_EQ(render(kPreviewRow), render(kPreviewRow));
    EXPECT_NE(render(kPreviewRow), render(batchRow));

    // Dots lie on the card outside the symbol; density 0 draws none (as the solid card).
    const QImage dotted = QImage::fromData(render(kPreviewRow)).convertToFormat(QImage::Format_ARGB32);
    int darkOnCard = 0;
    for (int y = 150 - 40 + 2; y < 150 - 2; ++y) { // the card's top band: card 500 at (150, 50)
        for (int x = 150; x < 650; ++x)
            darkOnCard += qGray(dotted.pixel(x, y)) < 100;
    }
    EXPECT_GT(darkOnCard, 200);
    config.qrBackgroundDotDensity = 0;
    const QByteArray none = render(kPreviewRow);
    config.qrBackgroundCardPattern = u"solid"_s;
    EXPECT_EQ(none, render(kPreviewRow));
}

TEST(BackgroundComposition, DotChanceFallsWithDistance)
{
    // Density 100: beside the symbol nearly every cell has a dot, far out about 55 %.
    GeneratorConfig config;
    config.qrBackgroundDotDensity = 100;
    config.qrBackgroundCardPadding = 120;
    config.qrBackgroundCardRadius = 0;
    config.qrModuleShape = u"square"_s;
    QImage surface(700, 700, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    const QRectF symbol(130, 130, 420, 420); // 35 cells of 12 pixels
    drawCardDots(painter, {QRectF(10, 10, 660, 660), symbol, 35}, config, u"row"_s);
    painter.end();
    int nearOn = 0, farOn = 0;
    for (int c = 0; c < 35; ++c) {
        nearOn += qGray(surface.pixel(130 + c * 12 + 6, 130 - 6)) < 128;         // first ring above
        farOn += qGray(surface.pixel(130 + c * 12 + 6, 130 - 9 * 12 - 6)) < 128;  // beyond the fade (168)
    }
    EXPECT_GE(nearOn, 30);
    EXPECT_GT(farOn, 8);
    EXPECT_LT(farOn, 30);
}

TEST(CodeImage, SameInputSameBytesAndAlphaKept)
{
    GeneratorConfig config;
    const auto render = [&] { return *renderCodeImage(kPreviewRow, findSymbology(u"qrcode"), config); };
    EXPECT_EQ(render(), render());

    // A transparent quiet zone; the light parts stay painted, and the translucent dark
    // frame of a finder lies over the eye's light fill.
    config.backgroundOpacity = 0;
    config.foregroundOpacity = 50;
    QImage translucent = QImage::fromData(render()).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(translucent.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(translucent.pixel(44, 44)), 255);
    EXPECT_EQ(qAlpha(translucent.pixel(30, 30)), 255);
    EXPECT_NEAR(qGray(translucent.pixel(30, 30)), qGray(qRgb(0x88, 0x8c, 0x94)), 2);
    // Light opacity 0 as well: light modules vanish, dark ones stay at half opacity.
    config.qrLightOpacity = 0;
    translucent = QImage::fromData(render()).convertToFormat(QImage::Format_ARGB32);
    const QrSymbol symbol = *encodeQrSymbol(kPreviewRow.content, QrEcc::Medium);
    const ModuleGrid grid = computeModuleGrid(420, symbol.size + 4);
    int light = 0, dark = 0;
    for (int r = 9; r < symbol.size - 9; ++r) { // rows clear of the finders
        const QPoint centre = gridBlock(grid, 2 + r, 2 + 12, 1, 1).center();
        const int alpha = qAlpha(translucent.pixel(centre));
        EXPECT_EQ(alpha, symbol.isDark(r, 12) ? 128 : 0) << "row " << r;
        (symbol.isDark(r, 12) ? dark : light) += 1;
    }
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);

    // A colour typed as a word renders black.
    config = {};
    config.foregroundColor = u"red"_s;
    const QImage black = QImage::fromData(render()).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(black.pixel(30, 30), qRgb(0, 0, 0));
}

TEST(CodeImage, ErrorsAndTheBarcodeBranch)
{
    GeneratorConfig config;
    EXPECT_EQ(renderCodeImage({1, u"x"_s, QString()}, findSymbology(u"qrcode"), config).error(), u"No input text"_s);
    EXPECT_EQ(renderCodeImage({1, u"x"_s, QString(3000, u'a')}, findSymbology(u"qrcode"), config).error(),
              u"The amount of data is too big to be stored in a QR Code"_s);
    // Barcodes take the barcode renderer, its messages included.
    EXPECT_TRUE(renderCodeImage(kPreviewRow, findSymbology(u"code128"), config).has_value());
    EXPECT_EQ(renderCodeImage({1, u"x"_s, u"ABC"_s}, findSymbology(u"ean13"), config).error(),
              u"bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9，“A”无法编码。"_s);
    config.size = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(renderCodeImage(kPreviewRow, findSymbology(u"qrcode"), config).error(), u"无法创建二维码画布"_s);
}

TEST(PngEncoding, LosslessForFewAndManyColours)
{
    // Few colours (palette) and many (a gradient, full colour), translucent pixels too.
    QImage few(37, 5, QImage::Format_ARGB32);
    few.fill(qRgba(10, 20, 30, 255));
    few.setPixel(3, 2, qRgba(200, 100, 0, 77));
    few.setPixel(36, 4, qRgba(0, 0, 0, 0));
    QImage many(300, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x)
            many.setPixel(x, y, qRgba(x % 256, (x * y) % 256, y * 6, 128 + x % 128));
    }
    // 8-bit palette with runs of equal rows (written with the Up filter) broken by one other row.
    QImage banded(200, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x)
            banded.setPixel(x, y, y == 10 ? qRgba(255, 0, 0, 255) : qRgba(x % 40 * 6, 0, 90, 255));
    }
    // Packed palettes (1 and 4 bits) whose rows end part-way through a byte, rows repeated.
    QImage mono(9, 6, QImage::Format_ARGB32);
    QImage sixteen(13, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 13; ++x) {
            if (x < 9)
                mono.setPixel(x, y, (x + y / 2) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            sixteen.setPixel(x, y, qRgb((x * 3 + y / 3) % 16 * 16, 40, 40));
        }
    }
    for (const QImage& image : {few, many, banded, mono, sixteen}) {
        const QByteArray png = encodePng(image);
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32), image);
    }
    // The smallest depth the palette allows (IHDR's bit depth byte).
    EXPECT_EQ(encodePng(mono).at(24), 1);
    EXPECT_EQ(encodePng(few).at(24), 2);
    EXPECT_EQ(encodePng(sixteen).at(24), 4);
    EXPECT_EQ(encodePng(banded).at(24), 8);
    EXPECT_TRUE(encodePng(QImage()).isEmpty());
}

TEST(PngEncoding, ScaledWhileWrittenAsTheScaledPicture)
{
    // The reference: every pixel of the scaled picture set one by one from the source pixel
    // under its centre, premultiplied as the matrix resize scales, then written.
    const auto scaledByHand = [](const QImage& image, QSize size) {
        const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                scaled.setPixel(x, y, source.pixel(nearestSourcePixel(x, size.width(), source.width()),
                                                   nearestSourcePixel(y, size.height(), source.height())));
        return scaled;
    };
    QImage board(120, 120, QImage::Format_ARGB32_Premultiplied); // modules of 6 pixels
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x / 6 + y / 6) % 2 ? 0xff000000 : 0xffffffff);
    // Rows that differ only in the columns a halving leaves out come out alike.
    QImage hidden(4, 6, QImage::Format_ARGB32_Premultiplied);
    hidden.fill(0xffffffff);
    for (int y = 0; y < 6; y += 2)
        hidden.setPixel(y % 4 == 0 ? 0 : 2, y, 0xff000000);
    QImage many(90, 30, QImage::Format_ARGB32); // more than 256 colours: full colour
    for (int y = 0; y < many.height(); ++y)
        for (int x = 0; x < many.width(); ++x)
            many.setPixel(x, y, qRgba(x * 2, y * 8, (x * y) % 256, 100 + x));
    QImage translucent(10, 10, QImage::Format_ARGB32); // straight alpha, premultiplied on scaling
    translucent.fill(qRgba(200, 40, 40, 90));
    translucent.setPixel(4, 4, qRgba(0, 0, 0, 255));
    struct Case {
        QImage image;
        QSize size;
    };
    const Case cases[] = {
        /* 0 */ {board, {240, 240}},
        /* 1 */ {board, {250, 250}},
        /* 2 */ {board, {64, 64}},
        /* 3 */ {board.copy(0, 0, 120, 48), {250, 100}},
        /* 4 */ {hidden, {2, 6}},
        /* 5 */ {many, {200, 67}},
        /* 6 */ {translucent, {33, 33}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray png = encodePng(cases[i].image, cases[i].size);
        EXPECT_EQ(png, encodePng(scaledByHand(cases[i].image, cases[i].size))) << "row " << i;
        EXPECT_EQ(QImage::fromData(png, "PNG").size(), cases[i].size) << "row " << i;
    }
    // Row 4 really holds rows that differ in the source only where the halving does not look.
    EXPECT_EQ(scaledByHand(hidden, {2, 6}).pixel(1, 0), scaledByHand(hidden, {2, 6}).pixel(1, 2));
    // The picture's own size is the plain encoding.
    EXPECT_EQ(encodePng(translucent, translucent.size()), encodePng(translucent));
    EXPECT_TRUE(encodePng(board, QSize(0, 10)).isEmpty());
}

TEST(DataUrl, PngUrlsAndStoredForms)
{
    const QByteArray png = encodePng(QImage(4, 4, QImage::Format_ARGB32));
    const QString url = pngDataUrl(png);
    EXPECT_TRUE(url.startsWith(u"data:image/png;base64,"_s));
    EXPECT_EQ(*dataUrlBytes(url), png);
    EXPECT_EQ(*dataUrlBytes(u"DATA:IMAGE/JPEG;BASE64,AAEC"_s), QByteArray("\x00\x01\x02", 3));
    EXPECT_FALSE(dataUrlBytes(u"data:image/png,plain"_s).has_value());
    EXPECT_FALSE(dataUrlBytes(u"data:image/png;base64,*"_s).has_value());
}
