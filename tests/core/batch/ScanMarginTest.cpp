// Scannability margin: the limits are found, they rank styles the way they look, and an
// image that does not read is refused.
#include "batch/ScanMargin.h"

#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

namespace {

// A style runs after the size is set, so it works on the finished default settings and may change
// any of them. It is a plain function pointer, which a lambda without captures converts to.
// value() throws if rendering fails, so a broken style ends the test instead of measuring an empty
// image.
QByteArray qrImage(const QString& content, void (*style)(config::GeneratorConfig&) = nullptr)
{
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    config.size = 300;
    if (style)
        style(config);
    return render::renderCodeImage({1, u"x"_s, content}, render::findSymbology(u"qrcode"), config).value();
}

} // namespace

TEST(ScanMargin, FindsTheLimitsAndRanksAFaintStyleBelowAPlainOne)
{
    const QString content = u"https://example.com/item/000001"_s;
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    const Result<ScanMargin> plain = measureScanMargin(qrImage(content), content, qr);
    ASSERT_TRUE(plain.has_value()) << plain.error().toStdString();
    EXPECT_EQ(plain->original, QSize(300, 300));
    EXPECT_LT(plain->smallest.width(), 300);
    // Even the smallest QR Code is 21 modules wide, so a limit of 20 pixels would leave less than
    // one pixel per module and could not be a true reading.
    EXPECT_GT(plain->smallest.width(), 20);
    EXPECT_GE(plain->strongestBlur, 1.0);
    EXPECT_GE(plain->lowestJpegQuality, 1);

    // Small dots in a low-contrast colour: the same code gives way sooner.
    const Result<ScanMargin> faint = measureScanMargin(qrImage(content, [](config::GeneratorConfig& c) {
        c.qrModuleShape = u"circle"_s;
        c.qrModuleSizePercent = 50;
        c.foregroundColor = u"#9AA4B2"_s;
    }), content, qr);
    ASSERT_TRUE(faint.has_value()) << faint.error().toStdString();
    EXPECT_GT(faint->smallest.width(), plain->smallest.width());
    EXPECT_LT(faint->strongestBlur, plain->strongestBlur);
}

TEST(ScanMargin, AnImageThatDoesNotReadIsRefused)
{
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    // The picture is a clean code, but it holds "drawn" while "asked" is expected. Reading as some
    // other text counts as not reading, so no margin is reported for it.
    const Result<ScanMargin> other = measureScanMargin(qrImage(u"drawn"_s), u"asked"_s, qr);
    ASSERT_FALSE(other.has_value());
    EXPECT_EQ(other.error(), u"原图无法识别"_s);
    EXPECT_EQ(measureScanMargin("not an image", u"x"_s, qr).error(), u"图片加载失败"_s);
}
