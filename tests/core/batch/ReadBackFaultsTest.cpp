// The read-back takes clean pictures the quick way first: damaged, faint or covered codes
// must still fail it.
#include "batch/CodeVerification.h"

#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/SymbologyCatalog.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

namespace {

QByteArray rendered(const QString& id, const QString& content, config::GeneratorConfig config = config::defaultGeneratorConfig())
{
    config.selectedSymbologyId = id;
    const Result<QByteArray> png = render::renderCodeImage({2, u"row"_s, content}, render::findSymbology(id), config);
    EXPECT_TRUE(png.has_value()) << id.toStdString() << ": " << (png ? "" : png.error().toStdString());
    return png.value_or(QByteArray());
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

/// The linear symbol in `png` with one narrow space between two bars filled dark over the
/// bars' height: one module flipped.
QByteArray withOneSpaceFilled(const QByteArray& png)
{
    QImage image = QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
    const int y = image.height() / 3; // through the bars, above any text
    // The narrowest dark run is one module wide.
    int module = image.width();
    for (int x = 0; x < image.width();) {
        int end = x;
        while (end < image.width() && isDark(image.pixel(end, y)) == isDark(image.pixel(x, y)))
            ++end;
        if (isDark(image.pixel(x, y)))
            module = std::min(module, end - x);
        x = end;
    }
    // The third one-module space between bars (past the start character).
    int seen = 0;
    for (int x = 1; x + module < image.width(); ++x) {
        if (!isDark(image.pixel(x, y)) && isDark(image.pixel(x - 1, y)) && isDark(image.pixel(x + module, y))
            && (module == 1 || !isDark(image.pixel(x + module - 1, y))) && ++seen == 3) {
            QPainter painter(&image);
            for (int row = 0; row < image.height(); ++row) {
                if (isDark(image.pixel(x - 1, row)) && isDark(image.pixel(x + module, row)))
                    painter.fillRect(x, row, module, 1, Qt::black);
            }
            painter.end();
            return pngOf(image);
        }
    }
    ADD_FAILURE() << "no one-module space found";
    return png;
}

QString logoDataUrl()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(u"#3060C0"_s));
    return render::pngDataUrl(pngOf(logo));
}

} // namespace

TEST(ReadBackFaults, AFlippedModuleInALinearSymbolFails)
{
    for (const auto& [id, content] : {std::pair{"code128", u"CODE128-000001"_s}, std::pair{"code39", u"CODE39-123"_s}}) {
        SCOPED_TRACE(id);
        const render::SymbologyDef& symbology = render::findSymbology(QString::fromLatin1(id));
        const QByteArray clean = rendered(symbology.id, content);
        ASSERT_EQ(verifyCodeImage(clean, content, symbology).status, VerifyStatus::Verified);
        EXPECT_EQ(verifyCodeImage(withOneSpaceFilled(clean), content, symbology).status, VerifyStatus::Failed);
    }
}

TEST(ReadBackFaults, ColoursTooCloseFailEvenAcrossTheFixedThreshold)
{
    // Dark just below the middle grey and light just above it: a cut at the fixed threshold
    // alone would separate them cleanly, but no scanner sees a code there.
    struct Case {
        const char* id;
        QString content;
        QString dark;
        QString light;
        VerifyStatus expected;
    };
    const Case cases[] = {
        {"code128", u"CODE128-000001"_s, u"#7C7C7C"_s, u"#838383"_s, VerifyStatus::Failed},
        {"datamatrix", u"DATAMATRIX-000001"_s, u"#7C7C7C"_s, u"#838383"_s, VerifyStatus::Failed},
        // Mid greys well apart still read, by the thorough path.
        {"datamatrix", u"DATAMATRIX-000001"_s, u"#404040"_s, u"#B0B0B0"_s, VerifyStatus::Verified},
        {"code128", u"CODE128-000001"_s, u"#505050"_s, u"#C0C0C0"_s, VerifyStatus::Verified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.dark.toStdString() + " on " + c.light.toStdString());
        config::GeneratorConfig config = config::defaultGeneratorConfig();
        config.foregroundColor = c.dark;
        config.backgroundColor = c.light;
        const render::SymbologyDef& symbology = render::findSymbology(QString::fromLatin1(c.id));
        EXPECT_EQ(verifyCodeImage(rendered(symbology.id, c.content, config), c.content, symbology).status, c.expected);
    }
}

TEST(ReadBackFaults, ALogoCoveringMoreThanTheLevelRestoresFails)
{
    const QString content = u"https://example.com/item/000001"_s;
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    config.qrLogoDataUrl = logoDataUrl();

    config.qrEcc = u"H"_s;
    config.qrLogoSize = 12;
    EXPECT_EQ(verifyCodeImage(rendered(u"qrcode"_s, content, config), content, qr).status, VerifyStatus::Verified);

    config.qrEcc = u"L"_s;
    config.qrLogoSize = 32;
    config.qrLogoPadding = 24;
    EXPECT_EQ(verifyCodeImage(rendered(u"qrcode"_s, content, config), content, qr).status, VerifyStatus::Failed);
}
