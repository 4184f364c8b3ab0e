// What we render, ZXing reads back: every module shape × eye style × level, plain,
// with a logo (cutout on and off) and on a background picture with card, shadow and dots.
#include "RenderTestImages.h"

#include "render/CodeImage.h"
#include "render/QrEncoder.h"

#include <QElapsedTimer>
#include <array>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

namespace {

struct Content {
    const char* name;
    QString text;
    double size; // a long text gets the largest image, as a user would choose
};

// Built once, on the first call, so the references the tests keep to its entries stay valid for
// the whole run. The order matters: contents()[0] is the short text of the settings test and
// contents().back() the long one of the large-version test.
const std::vector<Content>& contents()
{
    static const std::vector<Content> list = [] {
        QString longText;
        // Adds whole items until the text holds at least 1000 UTF-16 units. The numbers change
        // from item to item (item 0 has ABC-1000, item 1 has ABC-1007), so no two items are alike.
        for (int i = 0; longText.size() < 1000; ++i)
            longText += u"Item %1: 码舟 batch row, code ABC-%2; "_s.arg(i).arg(1000 + i * 7);
        return std::vector<Content>{
            {"ascii", u"Hello, World! https://example.com/a?b=c&d=e#top"_s, 420},
            {"digits", u"20241215000123456789012345"_s, 420},
            {"alphanumeric", u"INV-2024/000123:PART 77 $9.99"_s, 420},
            {"chinese", u"码舟：条码与二维码生成工具，支持批量生成与解码。"_s, 420},
            {"long", longText, 1200},
        };
    }();
    return list;
}

const std::array<const char*, 5> kShapes{"square", "rounded", "circle", "diamond", "half"};
const std::array<const char*, 7> kEyes{"square", "rounded", "circle", "pixel", "star", "arch", "round-ring"};
const std::array<const char*, 4> kLevels{"L", "M", "Q", "H"};

// Renders through the one entry every generator calls and reads the PNG back.
void expectRoundTrip(const config::GeneratorConfig& config, const Content& content, const std::string& label)
{
    const batch::BatchRow row{1, u"预览图片"_s, content.text};
    const Result<QByteArray> png = render::renderCodeImage(row, render::findSymbology(u"qrcode"), config);
    ASSERT_TRUE(png.has_value()) << label << ": " << png.error().toStdString();
    // Repainting the finders needs a format QPainter can draw on, which an indexed image is not. A
    // PNG that fails to load stays null through the conversion, so the check below covers it.
    QImage image = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(image.isNull()) << label;
    const int version = render::encodeQrSymbol(content.text, render::qrEccFromText(config.qrEcc))->version;
    // Star, pixel, arch and round-ring eyes are replaced before reading, so for them this proves
    // the data modules, not the eyes as drawn. Square and rounded eyes are read exactly as
    // rendered.
    if (test::zxingCannotLocate(config.qrFinderStyle, version))
        test::repaintStandardFinders(image, config, content.text);
    const std::optional<std::string> text = test::decodeQr(image);
    ASSERT_TRUE(text.has_value()) << label << ": not read back";
    EXPECT_EQ(*text, content.text.toStdString()) << label;
}

std::string describe(const char* what, const char* shape, const char* eye, const char* level, const Content& content)
{
    return std::string(what) + " " + shape + "/" + eye + "/" + level + "/" + content.name;
}

} // namespace

// Every shape × eye × level, each with one of the contents in turn, so that every
// content meets every shape, eye and level.
TEST(QrRoundTrip, EveryShapeEyeAndLevel)
{
    int index = 0;
    for (const char* shape : kShapes) {
        for (const char* eye : kEyes) {
            for (const char* level : kLevels) {
                // Four levels step through five texts, so the starting text shifts with each eye:
                // eye 0 starts at index 0, eye 1 at 4, eye 2 at 8, which wraps to 3. With five
                // levels, each level would keep meeting the same text.
                const Content& content = contents()[static_cast<size_t>(index++) % contents().size()];
                config::GeneratorConfig config;
                config.qrModuleShape = QString::fromLatin1(shape);
                config.qrFinderStyle = QString::fromLatin1(eye);
                config.qrEcc = QString::fromLatin1(level);
                config.size = content.size;
                expectRoundTrip(config, content, describe("plain", shape, eye, level, content));
            }
        }
    }
}

// The cleared square of a default logo hides 6 % of the image, and up to a sixth of
// the data modules of a small version: only level H carries it in every version.
// Levels M and Q are run with the long text (version 25 and up).
TEST(QrRoundTrip, WithLogoCutoutOnAndOff)
{
    const QString logo = test::logoDataUrl();
    int index = 0;
    for (const char* shape : kShapes) {
        for (const char* eye : kEyes) {
            for (const bool cutout : {false, true}) {
                const char* level = "H";
                // The two cutout states of one eye get neighbouring texts, not the same one; over
                // the 70 runs each text still meets both states.
                const Content& content = contents()[static_cast<size_t>(index++) % contents().size()];
                config::GeneratorConfig config;
                config.qrModuleShape = QString::fromLatin1(shape);
                config.qrFinderStyle = QString::fromLatin1(eye);
                config.qrEcc = QString::fromLatin1(level);
                config.size = content.size;
                config.qrLogoDataUrl = logo;
                config.qrLogoCutout = cutout;
                expectRoundTrip(config, content, describe(cutout ? "cutout" : "logo", shape, eye, level, content));
            }
        }
    }
}

// Four runs, all with the long text. The cutout runs also switch to circle modules and rounded
// eyes, so the two states differ in more than the cutout.
TEST(QrRoundTrip, WithLogoAtLowerLevelsInLargeVersions)
{
    const QString logo = test::logoDataUrl();
    for (const char* level : {"M", "Q"}) {
        for (const bool cutout : {false, true}) {
            config::GeneratorConfig config;
            config.qrEcc = QString::fromLatin1(level);
            config.qrModuleShape = cutout ? u"circle"_s : u"square"_s;
            config.qrFinderStyle = cutout ? u"rounded"_s : u"square"_s;
            config.size = contents().back().size;
            config.qrLogoDataUrl = logo;
            config.qrLogoCutout = cutout;
            expectRoundTrip(config, contents().back(), describe("logo", "", "", level, contents().back()));
        }
    }
}

TEST(QrRoundTrip, OnABackgroundWithCardShadowAndDots)
{
    const QString picture = test::backgroundDataUrl(900, 700);
    const QString bigPicture = test::backgroundDataUrl(1400, 1400);
    const QString logo = test::logoDataUrl(200, 120);
    int index = 0;
    for (const char* shape : kShapes) {
        for (const char* eye : kEyes) {
            // Level and text both follow the run index, modulo 4 and 5. Those share no factor, so
            // a pair picked here comes back only after 20 runs.
            const char* level = kLevels[static_cast<size_t>(index % 4)];
            const Content& content = contents()[static_cast<size_t>(index++) % contents().size()];
            config::GeneratorConfig config;
            config.qrModuleShape = QString::fromLatin1(shape);
            config.qrFinderStyle = QString::fromLatin1(eye);
            config.qrEcc = QString::fromLatin1(level);
            config.size = content.size;
            // The long text is drawn at 1200, more than either side of the 900 × 700 picture, so
            // it gets the larger one.
            config.qrBackgroundDataUrl = content.size > 420 ? bigPicture : picture;
            config.qrBackgroundCardPattern = u"dots"_s;
            config.qrBackgroundDotDensity = 40;
            // The index has already moved on here, so it counts runs from 1: runs 3, 6, 9 and so
            // on carry a logo at level H, with the cutout off in run 3 and on in run 6.
            if (index % 3 == 0) {
                config.qrEcc = u"H"_s;
                config.qrLogoDataUrl = logo;
                config.qrLogoCutout = index % 2 == 0;
            }
            expectRoundTrip(config, content, describe("background", shape, eye, level, content));
        }
    }
}

TEST(QrRoundTrip, TranslucentAndSmallSettings)
{
    struct Case {
        const char* name;
        void (*apply)(config::GeneratorConfig&);
    };
    const Case cases[] = {
        {"margin 0", [](config::GeneratorConfig& c) { c.margin = 0; }},
        {"modules at 60 %", [](config::GeneratorConfig& c) { c.qrModuleSizePercent = 60; c.qrModuleShape = u"circle"_s; }},
        {"smallest image", [](config::GeneratorConfig& c) { c.size = 120; }},
        {"odd size", [](config::GeneratorConfig& c) { c.size = 333; }},
        {"translucent dark", [](config::GeneratorConfig& c) { c.foregroundOpacity = 70; c.foregroundColor = u"#003366"_s; }},
        {"transparent quiet zone", [](config::GeneratorConfig& c) { c.backgroundOpacity = 0; }},
        {"card off", [](config::GeneratorConfig& c) { c.qrBackgroundCardEnabled = false; }},
    };
    for (const Case& c : cases) {
        config::GeneratorConfig config;
        c.apply(config);
        // Matched by the case's name, so renaming the case in the table means renaming it here.
        // The picture is a PNG, while the background test above uses JPEG.
        if (std::string(c.name) == "card off")
            config.qrBackgroundDataUrl = test::backgroundDataUrl(640, 480, "PNG");
        // The transparent and translucent cases can be read because decodeQr lays the image on
        // white first.
        expectRoundTrip(config, contents()[0], c.name);
    }
}
