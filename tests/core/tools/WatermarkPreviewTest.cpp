#include "tools/ImageConversion.h"
#include "tools/WatermarkPreview.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::tools;

TEST(WatermarkPreview, ShowsTheOutputAsTheRunDrawsItScaledToTheBox)
{
    // A transparent 1200 × 600 picture, a JPEG output limited to 600 px wide, a red watermark.
    QImage picture(1200, 600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    ImageToolSettings settings;
    settings.format = ImageFormatChoice::Jpeg;
    settings.maxWidth = 600;
    settings.watermark = {true, u"码舟"_s, WatermarkPosition::Center, 80, 100, u"#ff0000"_s, 10};

    const Result<QImage> preview = watermarkPreview(picture, u"/in/a.png"_s, settings, QSize(300, 200));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(300, 150));
    // JPEG has white under the picture; the watermark sits in the middle.
    EXPECT_EQ(preview->pixelColor(2, 2), QColor(Qt::white));
    int red = 0;
    for (int x = 100; x < 200; ++x)
        red += preview->pixelColor(x, 75).red() > 200 && preview->pixelColor(x, 75).green() < 80;
    EXPECT_GT(red, 5);

    // The same drawing as the run's canvas, only smaller.
    const Result<QImage> canvas = drawOutputCanvas(picture, QSize(600, 300), OutputFormat::Jpeg, settings.watermark);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->scaled(300, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation), *preview);

    // A small output fills the box too; WebP keeps transparency.
    settings.format = ImageFormatChoice::Webp;
    settings.maxWidth = 100;
    const Result<QImage> small = watermarkPreview(picture, u"/in/a.png"_s, settings, QSize(300, 200));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(300, 150));
    EXPECT_EQ(small->pixelColor(0, 0).alpha(), 0);
}

TEST(WatermarkPreview, PictureThatCannotBeReadGivesTheMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"broken.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    EXPECT_EQ(loadPreviewPicture(path).error(), u"图片加载失败"_s);
    EXPECT_FALSE(loadPreviewPicture(dir.filePath(u"missing.png"_s)).has_value());
    EXPECT_EQ(watermarkPreview(QImage(), u"/a.png"_s, {}, QSize(10, 10)).error(), u"图片尺寸无效"_s);
}
