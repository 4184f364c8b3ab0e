// The single generator's read-back: the preview drawn smaller for large pictures, the check
// of what a download writes, and the nearest settings that make an unreadable code read.
#include "app/CodeReadability.h"

#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/PngEncoding.h"
#include "render/SymbologyCatalog.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using batch::VerifyStatus;

namespace {

const render::SymbologyDef& qr()
{
    return render::findSymbology(u"qrcode"_s);
}

// A logo as busy as a real one: two colours and a ring.
QString logoUrl()
{
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor(0x1d, 0x4e, 0xd8));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 10));
    painter.drawEllipse(QRectF(20, 20, 56, 56));
    painter.end();
    return render::pngDataUrl(render::encodePng(image));
}

QString photoUrl(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, 160);
    }
    return render::pngDataUrl(render::encodePng(image));
}

const batch::BatchRow kLabel{1, u"预览图片"_s, u"LBL-2024-0001"_s};

} // namespace

TEST(CodeReadability, ALogoThatHidesTooMuchGetsTheNearestSettingsThatRead)
{
    config::GeneratorConfig config;
    config.qrLogoDataUrl = logoUrl(); // 20 % at error correction M
    const batch::VerifyResult check = checkReadable(kLabel, qr(), config);
    ASSERT_EQ(check.status, VerifyStatus::Failed);

    const ReadableAdvice advice = adviseReadable(kLabel, qr(), config, check);
    EXPECT_EQ(advice.why, u"Logo 遮住的码点超出了纠错等级 M 能补回的范围（约 15% 的码字）"_s);
    ASSERT_FALSE(advice.fixes.isEmpty());
    bool logoFixSeen = false;
    for (const ReadableFix& fix : advice.fixes) {
        SCOPED_TRACE(fix.label.toStdString());
        // Round trip: every offered setting reads back.
        EXPECT_EQ(checkReadable(kLabel, qr(), withFix(config, fix)).status, VerifyStatus::Verified);
        if (fix.kind == ReadableFix::Kind::ErrorCorrection) {
            EXPECT_TRUE(fix.ecc == u"Q"_s || fix.ecc == u"H"_s);
            EXPECT_EQ(fix.label, u"纠错改为 "_s + fix.ecc);
            if (fix.ecc == u"H"_s) // H is offered only when Q does not read
                EXPECT_EQ(checkReadable(kLabel, qr(), withFix(config, {ReadableFix::Kind::ErrorCorrection, u"Q"_s, 0, {}})).status,
                          VerifyStatus::Failed);
        } else {
            logoFixSeen = true;
            EXPECT_GE(fix.logoSize, 8);
            EXPECT_LT(fix.logoSize, 20);
            EXPECT_EQ(fix.logoSize, std::floor(fix.logoSize));
            EXPECT_EQ(fix.label, u"Logo 缩小到 %1%"_s.arg(fix.logoSize));
            // The largest that reads: one percent more does not.
            ReadableFix larger = fix;
            larger.logoSize += 1;
            if (larger.logoSize < 20)
                EXPECT_EQ(checkReadable(kLabel, qr(), withFix(config, larger)).status, VerifyStatus::Failed);
        }
    }
    EXPECT_TRUE(logoFixSeen);

    // A search told to stop finds nothing more.
    EXPECT_TRUE(adviseReadable(kLabel, qr(), config, check, [] { return true; }).fixes.isEmpty());
}

TEST(CodeReadability, WhatErrorCorrectionRestores)
{
    struct Case {
        QString ecc;
        int percent;
    } cases[] = {/*1*/ {u"L"_s, 7}, /*2*/ {u"M"_s, 15}, /*3*/ {u"Q"_s, 25}, /*4*/ {u"H"_s, 30}, /*5*/ {u"x"_s, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(errorCorrectionPercent(c.ecc), c.percent) << c.ecc.toStdString();
}

TEST(CodeReadability, LargePicturesArePreviewedSmallerAndCheckedAtFullSize)
{
    config::GeneratorConfig config;
    config.qrBackgroundDataUrl = photoUrl(3000, 2000);
    const batch::BatchRow row{1, u"预览图片"_s, u"https://example.com/p/1"_s};
    const Result<CodePreview> preview = renderCodePreview(row, qr(), config);
    ASSERT_TRUE(preview) << preview.error().toStdString();
    EXPECT_FALSE(preview->fullSize);
    EXPECT_EQ(QImage::fromData(preview->png).size(), QSize(1200, 800));
    EXPECT_EQ(checkReadable(row, qr(), config).status, VerifyStatus::Verified);

    // A picture within the preview's size is previewed as the download.
    config.qrBackgroundDataUrl = photoUrl(900, 600);
    const Result<CodePreview> whole = renderCodePreview(row, qr(), config);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->fullSize);
    EXPECT_EQ(whole->png, render::renderCodeImage(row, qr(), config).value());

    // Symbologies the reader does not know are not checked; barcodes get no fixes.
    const batch::VerifyResult failed{VerifyStatus::Failed, u"校验失败：无法识别"_s};
    const ReadableAdvice barcode = adviseReadable({1, u"x"_s, u"12345"_s}, render::findSymbology(u"code128"_s), config, failed);
    EXPECT_EQ(barcode.why, failed.reason);
    EXPECT_TRUE(barcode.fixes.isEmpty());
}
