/*
 * Checks the rules behind the generator's settings panel without building a widget. Tables of
 * tabs, sections and controls are filtered by the chosen symbology and by the current
 * GeneratorConfig, so a change in one setting can show or hide others. Edits go through
 * withPanelValue, which takes a configuration and returns the changed one; dragging in the
 * position dialog works the same way through withDraggedPosition. Picture files enter the
 * configuration as data URLs after their content has been checked.
 */
#include "app/SettingsPanelRules.h"

#include "render/SymbologyCatalog.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

const render::SymbologyDef& symbology(const char* id)
{
    return render::findSymbology(QString::fromLatin1(id));
}

// The labels of the shown controls of one tab, in panel order.
QStringList shownLabels(PanelTab tab, const char* id, const config::GeneratorConfig& config = {})
{
    // Filters the control table by tab and by what controlShown says for this symbology and
    // configuration. The table order is kept, so the comparisons below check the order on the
    // panel too.
    QStringList labels;
    for (const PanelControl& control : panelControls()) {
        if (control.tab == tab && controlShown(control, symbology(id), config))
            labels << QString::fromUtf8(control.label);
    }
    return labels;
}

QStringList shownSections(PanelTab tab, const char* id, const config::GeneratorConfig& config = {})
{
    QStringList headings;
    for (const PanelSection& section : panelSections()) {
        // The heading is asked for per symbology because the same table can word it differently:
        // code128 gets 条码渲染 where datamatrix gets 矩阵码渲染.
        if (section.tab == tab && sectionShown(section, symbology(id), config))
            headings << sectionHeading(section, symbology(id));
    }
    return headings;
}

} // namespace

TEST(SettingsPanelRules, TabsPerKindAndTheFallBackToBase)
{
    EXPECT_EQ(panelTabs(symbology("qrcode")),
              (QList<PanelTab>{PanelTab::Base, PanelTab::Style, PanelTab::Logo, PanelTab::Poster}));
    EXPECT_EQ(panelTabs(symbology("code128")), (QList<PanelTab>{PanelTab::Base, PanelTab::Style, PanelTab::Advanced}));
    // A tab the new symbology does not have falls back to Base, so switching codes cannot leave
    // the panel on a missing tab. Where the tab exists, as Style does for code128, the choice
    // stays.
    EXPECT_EQ(tabForSymbology(PanelTab::Advanced, symbology("qrcode")), PanelTab::Base);
    EXPECT_EQ(tabForSymbology(PanelTab::Logo, symbology("ean13")), PanelTab::Base);
    EXPECT_EQ(tabForSymbology(PanelTab::Poster, symbology("datamatrix")), PanelTab::Base);
    EXPECT_EQ(tabForSymbology(PanelTab::Style, symbology("code128")), PanelTab::Style);
    EXPECT_EQ(tabForSymbology(PanelTab::Advanced, symbology("pdf417")), PanelTab::Advanced);
}

TEST(SettingsPanelRules, BaseTabFollowsTheKind)
{
    EXPECT_EQ(shownLabels(PanelTab::Base, "qrcode"), (QStringList{u"图片尺寸"_s, u"边距"_s, u"纠错级别"_s}));
    EXPECT_EQ(shownLabels(PanelTab::Base, "code128"),
              (QStringList{u"线条宽度"_s, u"线条高度"_s, u"显示文字"_s, u"文字大小"_s, u"边距"_s}));
    // Code 39 has the same controls as code128 plus the one for its asterisks, placed between the
    // text switch and the text size.
    EXPECT_EQ(shownLabels(PanelTab::Base, "code39"),
              (QStringList{u"线条宽度"_s, u"线条高度"_s, u"显示文字"_s, u"显示星号"_s, u"文字大小"_s, u"边距"_s}));
    EXPECT_EQ(shownLabels(PanelTab::Base, "datamatrix"), (QStringList{u"导出尺寸"_s, u"边距"_s}));
}

TEST(SettingsPanelRules, AdvancedSectionsForLinearTwoDimensionalAndCode39)
{
    EXPECT_EQ(shownSections(PanelTab::Advanced, "code128"),
              (QStringList{u"条码渲染"_s, u"数据"_s, u"文字"_s, u"边框"_s, u"附加文字"_s, u"保护空白"_s, u"自定义参数"_s}));
    EXPECT_EQ(shownSections(PanelTab::Advanced, "datamatrix"),
              (QStringList{u"矩阵码渲染"_s, u"数据"_s, u"边框"_s, u"自定义参数"_s}));
    EXPECT_TRUE(shownSections(PanelTab::Advanced, "qrcode").isEmpty());

    const QStringList code39 = shownLabels(PanelTab::Advanced, "code39");
    // The asterisk switch is on the Base tab of Code 39 as well; within the Advanced tab it must
    // appear just once.
    EXPECT_EQ(code39.count(u"显示星号"_s), 1);
    EXPECT_FALSE(shownLabels(PanelTab::Advanced, "code128").contains(u"显示星号"_s));
    // Linear-only data controls leave with a two-dimensional symbol.
    const QStringList matrix = shownLabels(PanelTab::Advanced, "datamatrix");
    EXPECT_FALSE(matrix.contains(u"生成校验位"_s));
    EXPECT_TRUE(matrix.contains(u"解析 FNC"_s));
    EXPECT_TRUE(matrix.contains(u"墨扩散"_s));
}

TEST(SettingsPanelRules, PictureTabsDependOnTheirPicturesAndSwitches)
{
    config::GeneratorConfig config;
    EXPECT_TRUE(shownLabels(PanelTab::Logo, "qrcode", config).isEmpty());
    EXPECT_TRUE(shownLabels(PanelTab::Poster, "qrcode", config).isEmpty());
    // Without a picture the Logo section keeps its heading although none of its controls are
    // shown.
    EXPECT_EQ(shownSections(PanelTab::Logo, "qrcode", config), QStringList{u"Logo"_s});

    // Having a URL is enough to show the controls; the rule does not need it to hold a real
    // picture.
    config.qrLogoDataUrl = u"data:image/png;base64,AAAA"_s;
    EXPECT_TRUE(shownLabels(PanelTab::Logo, "qrcode", config).contains(u"Logo 圆角"_s));
    config.qrLogoCircle = true;
    // A round logo leaves no corners to set, so the radius control goes away.
    EXPECT_FALSE(shownLabels(PanelTab::Logo, "qrcode", config).contains(u"Logo 圆角"_s));

    config.qrBackgroundDataUrl = u"data:image/png;base64,AAAA"_s;
    EXPECT_EQ(shownLabels(PanelTab::Poster, "qrcode", config),
              (QStringList{u"二维码位置"_s, u"外边距"_s, u"二维码底板"_s, u"底板留白"_s, u"底板圆角"_s, u"底板颜色"_s,
                           u"底板样式"_s, u"投影"_s, u"投影大小"_s, u"投影颜色"_s}));
    config.qrBackgroundCardPattern = u"dots"_s;
    EXPECT_TRUE(shownLabels(PanelTab::Poster, "qrcode", config).contains(u"码点密度"_s));
    config.qrBackgroundCardEnabled = false;
    // Switching the card off hides all that belongs to it, shadow and dot density included, even
    // though the pattern is still set to dots. The switch itself stays, so that the card can be
    // turned on again.
    EXPECT_EQ(shownLabels(PanelTab::Poster, "qrcode", config),
              (QStringList{u"二维码位置"_s, u"外边距"_s, u"二维码底板"_s}));
}

TEST(SettingsPanelRules, TextColourFollowsTheForegroundUntilSetApart)
{
    config::GeneratorConfig config;
    // The following steps need both colours to start out equal, so the test stops here if the
    // defaults ever differ.
    ASSERT_EQ(config.bwipTextColor, config.foregroundColor);
    config = withPanelValue(config, "foregroundColor"_L1, u"#ff0000"_s);
    // The text colour still matched the foreground, so it moves along with it.
    EXPECT_EQ(config.bwipTextColor, u"#ff0000"_s);

    config = withPanelValue(config, "bwipTextColor"_L1, u"#00aa00"_s);
    config = withPanelValue(config, "foregroundColor"_L1, u"#0000ff"_s);
    EXPECT_EQ(config.foregroundColor, u"#0000ff"_s);
    // Once the text has a colour of its own, a new foreground must leave it alone.
    EXPECT_EQ(config.bwipTextColor, u"#00aa00"_s);

    // A colour name is stored as typed.
    config = withPanelValue(config, "backgroundColor"_L1, u"red"_s);
    EXPECT_EQ(config.backgroundColor, u"red"_s);
}

TEST(SettingsPanelRules, ChoicesMapUnknownValuesToTheFallback)
{
    config::GeneratorConfig config;
    config.qrEcc = u"H"_s;
    // The unknown X gives the fallback M and not the H that was set before, so a wrong value does
    // not simply count as no change.
    EXPECT_EQ(withPanelValue(config, "qrEcc"_L1, u"X"_s).qrEcc, u"M"_s);
    EXPECT_EQ(withPanelValue(config, "qrEcc"_L1, u"Q"_s).qrEcc, u"Q"_s);
    EXPECT_EQ(withPanelValue(config, "qrBackgroundPosition"_L1, u"nowhere"_s).qrBackgroundPosition, u"center"_s);
    // The panel hands over a floating-point number and the size is stored as a whole one.
    EXPECT_EQ(withPanelValue(config, "size"_L1, 437.0).size, 437);
    // An unknown key changes nothing, which comparing the whole configuration shows.
    EXPECT_EQ(withPanelValue(config, "noSuchKey"_L1, 1.0), config);
}

TEST(SettingsPanelRules, PictureFilesBecomeDataUrlsOfTheirOwnType)
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(u"logo.png"_s);
    const QString jpeg = dir.filePath(u"photo.jpg"_s);
    ASSERT_TRUE(image.save(png, "PNG"));
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    test::writeFileBytes(dir.filePath(u"notes.txt"_s), "plain words");

    // iVBOR is how the signature of a PNG file begins in base64. The empty fallback turns a read
    // error into a failed check instead of an access to a missing value.
    EXPECT_TRUE(readPictureDataUrl(png).value_or(QString()).startsWith(u"data:image/png;base64,iVBOR"_s));
    EXPECT_TRUE(readPictureDataUrl(jpeg).value_or(QString()).startsWith(u"data:image/jpeg;base64,"_s));
    EXPECT_EQ(readPictureDataUrl(dir.filePath(u"notes.txt"_s)).error(), u"请选择 PNG、JPG 或 WebP 图片"_s);
    // A file that cannot be read has its own message, apart from the one for a wrong type.
    EXPECT_EQ(readPictureDataUrl(dir.filePath(u"missing.png"_s)).error(), u"文件读取失败"_s);

    // Judged by content: words named .png are refused as words; a photo cut short is refused too.
    test::writeFileBytes(dir.filePath(u"words.png"_s), "plain words, not a picture");
    EXPECT_EQ(readPictureDataUrl(dir.filePath(u"words.png"_s)).error(), u"请选择 PNG、JPG 或 WebP 图片"_s);
    QImage gradient(240, 180, QImage::Format_RGB32);
    // Varied pixels make the JPEG data large, so cutting off a third loses picture data. A plain
    // colour would leave little more than headers.
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    }
    const QString whole = dir.filePath(u"whole.jpg"_s);
    ASSERT_TRUE(gradient.save(whole, "JPEG"));
    // The whole photo must pass first; otherwise the refusal below could have another cause than
    // the cut.
    EXPECT_TRUE(readPictureDataUrl(whole).has_value());
    const QByteArray photo = test::readFileBytes(whole);
    // Two thirds keep the start of the file, so it is still known as a JPEG and fails as
    // incomplete, not as a wrong type.
    test::writeFileBytes(dir.filePath(u"cut.jpg"_s), photo.left(photo.size() * 2 / 3));
    EXPECT_EQ(readPictureDataUrl(dir.filePath(u"cut.jpg"_s)).error(), u"图片不完整"_s);
}

TEST(SettingsPanelRules, PositionDialogMarkerReadoutAndDragging)
{
    config::GeneratorConfig config; // size 420, padding 32, card padding 12, centre
    const QSize picture(1920, 1080);
    // Card 444 at (738, 318).
    const PositionMarker marker = positionMarker(config, picture);
    // The card is the code plus its padding on both sides: 420 + 2 × 12 = 444. Centred, it starts
    // at (1920 − 444) / 2 = 738 and (1080 − 444) / 2 = 318. The marker holds fractions of the
    // picture, so it fits a preview of another size.
    EXPECT_DOUBLE_EQ(marker.left, 738.0 / 1920);
    EXPECT_DOUBLE_EQ(marker.top, 318.0 / 1080);
    EXPECT_DOUBLE_EQ(marker.width, 444.0 / 1920);
    EXPECT_DOUBLE_EQ(marker.qrFraction, 420.0 / 444);
    EXPECT_DOUBLE_EQ(marker.cornerRadius, 18);
    EXPECT_EQ(positionReadout(config, picture), u"X 50% / Y 50%"_s);
    // Until the picture's size is known the position cannot be worked out, while the size text
    // below falls back to the configured 420.
    EXPECT_EQ(positionReadout(config, std::nullopt), u"位置读取中"_s);
    EXPECT_EQ(positionSizeText(config, picture), u"420px"_s);
    EXPECT_EQ(positionSizeText(config, std::nullopt), u"420px"_s);
    // A picture of 100 pixels cannot hold a code of 420, so the text gives the reduced size and
    // not the setting.
    EXPECT_EQ(positionSizeText(config, QSize(100, 100)), u"32px"_s);

    // A 960 × 540 frame shows the picture at half size: the block is 222 × 111 wide there.
    struct Case {
        double x, y, expectedX, expectedY;
    } cases[] = {
        /* 1 */ {0, 0, 0, 0},            // the corner: clamped to the left and top
        /* 2 */ {960, 540, 100, 100},    // beyond the far corner
        /* 3 */ {480, 270, 50, 50},      // the centre
        /* 4 */ {111 + 73.8, 222 / 2.0 + 0.3 * (540 - 222), 10, 30}, // one decimal
    };
    // The pointer marks the middle of the card, which is 222 wide in the frame. The share is (x −
    // 111) / (960 − 222), so case 4 gives 73.8 / 738 = 10%, and downwards 0.3 × 318 / 318 = 30%.
    // At the corner −111 is clamped to 0, and beyond the far side 849 / 738 is clamped to 100.
    for (const Case& c : cases) {
        const config::GeneratorConfig moved = withDraggedPosition(config, picture, QSizeF(960, 540), c.x, c.y);
        // Dragging must also switch the position to custom, or the preset centre would still apply
        // and the new numbers would have no effect.
        EXPECT_EQ(moved.qrBackgroundPosition, u"custom"_s);
        EXPECT_NEAR(moved.qrBackgroundCustomX, c.expectedX, 1e-9) << c.x;
        EXPECT_NEAR(moved.qrBackgroundCustomY, c.expectedY, 1e-9) << c.y;
    }
    config.qrBackgroundPosition = u"custom"_s;
    config.qrBackgroundCustomX = 0;
    config.qrBackgroundCustomY = 100;
    // In custom mode the readout shows the stored percentages: 0 and 100 put the card at the lower
    // left.
    EXPECT_EQ(positionReadout(config, picture), u"X 0% / Y 100%"_s);
}
