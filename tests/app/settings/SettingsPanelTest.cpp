// The settings panel and the type picker, driven in the real main window.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/common/ColorField.h"
#include "app/common/NumberField.h"
#include "app/frame/AppFrame.h"
#include "app/settings/PanelRow.h"
#include "app/settings/PictureSection.h"
#include "app/settings/PositionDialog.h"
#include "app/settings/SettingsPanel.h"
#include "app/settings/TypePicker.h"
#include "config/ConfigFile.h"
#include "render/DataUrl.h"
#include "render/PngEncoding.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// Opens a window of its own on a view that shows the settings panel. Changes go in through the
// panel's own controls or through setConfig, and the tests compare the stored configuration with
// what the rows show afterwards.
struct PanelFixture : test::WindowFixture {
    PanelFixture()
    {
        state().navigate(ViewId::SingleGenerator);
        // Focus events only reach widgets in the active window, and number fields rely on them to
        // notice that they are being left.
        window->activateWindow();
    }
    AppState& state() const { return window->state(); }
    SettingsPanel& panel() const { return *window->frame()->settingsPanel(); }
    void select(const QString& id)
    {
        config::GeneratorConfig config = state().config();
        config.selectedSymbologyId = id;
        state().setConfig(config);
    }
    // Lists the rows of the open tab only, in the order shown, so a test opens the tab it means
    // first.
    QStringList rowLabels() const
    {
        QStringList labels;
        for (PanelRow* row : panel().shownRows())
            labels << row->label();
        return labels;
    }
    // Finds the row anew by its label each time. The label has to be among the rows shown now, so
    // open the right tab and select the right symbology beforehand.
    PanelRow& row(const QString& label) const
    {
        PanelRow* found = panel().shownRow(label);
        EXPECT_NE(found, nullptr) << qPrintable(label);
        return *found;
    }
    // Types `text` into a number row's emptied field; leaving it is up to the caller.
    QLineEdit* typeInto(const QString& label, const QString& text)
    {
        QLineEdit* editor = row(label).numberField()->editor();
        editor->setFocus();
        editor->selectAll();
        // The backspace empties the field by itself. Typing over the selection would do for most
        // texts, but an empty text sends no keys and would leave the old number standing.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        return editor;
    }
};

} // namespace

TEST(SettingsPanel, NumberFieldsWriteInRangeClampOnLeavingAndRestoreEmptyText)
{
    PanelFixture f;
    QLineEdit* size = f.typeInto(u"图片尺寸"_s, u"1300"_s);
    EXPECT_EQ(f.state().config().size, 130); // 130 on the way, nothing for 1300
    // Leaving with Return clamps what was typed, 1300, to the maximum of 1200, instead of falling
    // back to the 130 stored on the way.
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(f.state().config().size, 1200);
    EXPECT_EQ(size->text(), u"1200"_s);

    f.typeInto(u"图片尺寸"_s, u"437"_s);
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(f.state().config().size, 437); // the step of 20 does not round

    // Neither text holds a number to clamp, so leaving the field puts the last stored value back.
    for (const QString& typed : {QString(), u"abc"_s}) {
        f.typeInto(u"图片尺寸"_s, typed);
        QTest::keyClick(size, Qt::Key_Return);
        EXPECT_EQ(f.state().config().size, 437);
        EXPECT_EQ(size->text(), u"437"_s);
    }

    f.panel().openTab(PanelTab::Style);
    QLineEdit* moduleSize = f.typeInto(u"码点大小"_s, u"5"_s);
    // The second way out of a field: losing the focus has to do the same as Return. The typed 5
    // lies under the minimum and is raised to 40.
    f.row(u"黑点颜色"_s).colorField()->editor()->setFocus(); // leave the field
    EXPECT_EQ(f.state().config().qrModuleSizePercent, 40);
    EXPECT_EQ(moduleSize->text(), u"40"_s);
}

TEST(SettingsPanel, ControlsFollowTheSymbology)
{
    PanelFixture f;
    f.select(u"code39"_s);
    EXPECT_EQ(f.rowLabels(),
              (QStringList{u"线条宽度"_s, u"线条高度"_s, u"显示文字"_s, u"显示星号"_s, u"文字大小"_s, u"边距"_s}));
    f.panel().openTab(PanelTab::Advanced);
    EXPECT_TRUE(f.panel().shownSectionHeadings().contains(u"文字"_s));
    // The row exists in the Base tab as well; within this tab it may appear once.
    EXPECT_EQ(f.rowLabels().count(u"显示星号"_s), 1);

    f.select(u"code128"_s);
    EXPECT_FALSE(f.rowLabels().contains(u"显示星号"_s));

    f.select(u"datamatrix"_s);
    // The Advanced tab is still open from the Code 39 step, because each of the three symbologies
    // has it; these headings are the ones it shows for a matrix code.
    EXPECT_EQ(f.panel().shownSectionHeadings(),
              (QStringList{u"矩阵码渲染"_s, u"数据"_s, u"边框"_s, u"自定义参数"_s}));
    f.panel().openTab(PanelTab::Base);
    EXPECT_EQ(f.rowLabels(), (QStringList{u"导出尺寸"_s, u"边距"_s}));

    // The head names the symbology; the picker marks it.
    EXPECT_EQ(f.panel().findChild<QLabel*>(u"panelTypeLabel"_s)->text(), u"Data Matrix"_s);
    EXPECT_TRUE(f.window->frame()->typePicker()->entry(u"datamatrix"_s)->isChecked());
    EXPECT_FALSE(f.window->frame()->typePicker()->entry(u"qrcode"_s)->isChecked());
}

TEST(SettingsPanel, TabsFallBackToBaseBothWays)
{
    PanelFixture f;
    EXPECT_EQ(f.panel().shownTabs(), (QList<PanelTab>{PanelTab::Base, PanelTab::Style, PanelTab::Logo, PanelTab::Poster}));
    f.panel().openTab(PanelTab::Logo);
    f.select(u"ean13"_s);
    // The Logo tab is gone for EAN-13, so the panel cannot stay on it and goes back to Base.
    EXPECT_EQ(f.panel().openTab(), PanelTab::Base);
    EXPECT_EQ(f.panel().shownTabs(), (QList<PanelTab>{PanelTab::Base, PanelTab::Style, PanelTab::Advanced}));

    f.panel().tabButton(PanelTab::Advanced)->click();
    EXPECT_EQ(f.panel().openTab(), PanelTab::Advanced);
    f.select(u"qrcode"_s);
    EXPECT_EQ(f.panel().openTab(), PanelTab::Base);

    // A tab both kinds have stays open.
    f.panel().openTab(PanelTab::Style);
    f.select(u"code128"_s);
    EXPECT_EQ(f.panel().openTab(), PanelTab::Style);
}

TEST(SettingsPanel, TextColourFollowsTheForegroundUntilSetApart)
{
    PanelFixture f;
    f.select(u"code128"_s);
    f.panel().openTab(PanelTab::Style);
    QLineEdit* foreground = f.row(u"前景色"_s).colorField()->editor();
    foreground->setFocus();
    foreground->selectAll();
    // No Return is pressed: the colour is stored as soon as the typed text is a complete one.
    QTest::keyClicks(foreground, u"#aa0000"_s);
    EXPECT_EQ(f.state().config().foregroundColor, u"#aa0000"_s);
    EXPECT_EQ(f.state().config().bwipTextColor, u"#aa0000"_s);

    f.panel().openTab(PanelTab::Advanced);
    // Setting the text colour by hand, here through the colour dialog, ends its coupling to the
    // foreground colour.
    f.dialogs.colorAnswers.enqueue(QColor(u"#00aa00"_s));
    f.row(u"文字颜色"_s).colorField()->swatch()->click();
    EXPECT_EQ(f.state().config().bwipTextColor, u"#00aa00"_s);

    f.panel().openTab(PanelTab::Style);
    // The editor found at the start is used again after two tab changes, so the panel has to keep
    // the rows of a closed tab alive.
    foreground->setFocus();
    foreground->selectAll();
    QTest::keyClicks(foreground, u"#0000aa"_s);
    EXPECT_EQ(f.state().config().foregroundColor, u"#0000aa"_s);
    EXPECT_EQ(f.state().config().bwipTextColor, u"#00aa00"_s);
}

TEST(SettingsPanel, LogoAndBackgroundTabsWithTheirPictures)
{
    PanelFixture f;
    f.panel().openTab(PanelTab::Poster);
    PictureSection* background = f.panel().backgroundSection();
    // Without a picture there is nothing to place, so the tab has no rows, and the remove button
    // is disabled.
    EXPECT_TRUE(f.rowLabels().isEmpty());
    EXPECT_FALSE(background->removeButton()->isEnabled());

    // A file that is no picture is refused; nothing changes.
    const QString notes = f.dir.filePath(u"notes.txt"_s);
    test::writeFileBytes(notes, "words");
    f.dialogs.fileAnswers.enqueue({notes});
    background->chooseButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::Generator).has_value(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::Generator)->title, u"背景图读取失败"_s);
    EXPECT_EQ(f.state().notice(ViewId::Generator)->text, u"请选择 PNG、JPG 或 WebP 图片"_s);
    EXPECT_TRUE(f.state().config().qrBackgroundDataUrl.isEmpty());

    // The sides differ so that the size in the position dialog shows which one counts: 180 − 64
    // gives 116, while the width would give 320 − 64 = 256.
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = f.dir.filePath(u"poster.png"_s);
    ASSERT_TRUE(picture.save(file));
    f.dialogs.fileAnswers.enqueue({file});
    background->chooseButton()->click();
    // Waits for the configuration and not for a notice, since the one about the refused file is
    // still standing. The two checks that follow need the new notice to be posted by the time the
    // picture is stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.state().config().qrBackgroundDataUrl.isEmpty(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::Generator)->title, u"背景图已设置"_s);
    EXPECT_EQ(f.state().notice(ViewId::Generator)->text, u"poster.png"_s);
    EXPECT_TRUE(background->removeButton()->isEnabled());
    EXPECT_TRUE(f.rowLabels().contains(u"底板留白"_s));

    // "二维码底板" off hides the card, pattern, dot and shadow controls.
    f.row(u"二维码底板"_s).checkBox()->click();
    EXPECT_FALSE(f.state().config().qrBackgroundCardEnabled);
    EXPECT_EQ(f.rowLabels(), (QStringList{u"二维码位置"_s, u"外边距"_s, u"二维码底板"_s}));

    // The position dialog: the picture's size read, then dragging sets a custom place.
    auto* drag = f.row(u"二维码位置"_s).findChild<QToolButton*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->toolTip(), u"拖动设置"_s);
    drag->click();
    auto* dialog = f.window->findChild<PositionDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The picture is read after the dialog has opened; until its size is known, the readout holds
    // a placeholder and no position can be worked out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->readout()->text() != u"位置读取中"_s; }, 5000));
    EXPECT_EQ(dialog->readout()->text(), u"X 50% / Y 50%"_s);
    EXPECT_EQ(dialog->sizeText()->text(), u"116px"_s); // 180 − 2 × 32
    // A press near the top left corner would put part of the code outside the picture, so the
    // place is held at the edge and reads 0 % both ways. The press and release at one point are
    // enough, without a move in between.
    QTest::mousePress(dialog->frame(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(dialog->frame(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(f.state().config().qrBackgroundPosition, u"custom"_s);
    EXPECT_EQ(f.state().config().qrBackgroundCustomX, 0);
    EXPECT_EQ(dialog->readout()->text(), u"X 0% / Y 0%"_s);
    // The panel behind the dialog follows the same configuration, so its box changes without being
    // touched.
    EXPECT_EQ(f.row(u"二维码位置"_s).comboBox()->currentText(), u"自定义"_s);
    dialog->dismiss();

    background->removeButton()->click();
    EXPECT_TRUE(f.state().config().qrBackgroundDataUrl.isEmpty());
    EXPECT_TRUE(f.rowLabels().isEmpty());
}

TEST(SettingsPanel, APictureFileIsJudgedByItsContentAndTheLastPictureStays)
{
    PanelFixture f;
    f.panel().openTab(PanelTab::Logo);
    PictureSection* logo = f.panel().logoSection();
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString good = f.dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(picture.save(good));
    f.dialogs.fileAnswers.enqueue({good});
    logo->chooseButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.state().config().qrLogoDataUrl.isEmpty(); }, 5000));
    const QString kept = f.state().config().qrLogoDataUrl;

    // Words in a file named .png: refused with the picture message, the logo as it was.
    const QString words = f.dir.filePath(u"words.png"_s);
    test::writeFileBytes(words, "not a picture at all");
    // The notice about the accepted logo would end the wait below at once, before the second file
    // is judged.
    f.state().postNotice(ViewId::Generator, std::nullopt);
    f.dialogs.fileAnswers.enqueue({words});
    logo->chooseButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::Generator).has_value(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::Generator)->title, u"Logo 读取失败"_s);
    EXPECT_EQ(f.state().notice(ViewId::Generator)->text, u"请选择 PNG、JPG 或 WebP 图片"_s);
    EXPECT_EQ(f.state().config().qrLogoDataUrl, kept);
}

TEST(SettingsPanel, ThePositionDialogFitsAnyPictureInsideItself)
{
    // The same 4:3 picture in a large and a small window, then the extremes: a ratio of 1:4, where
    // the height decides the size, and 10:1, where the width does.
    struct Case {
        QSize picture;
        QSize window;
    } cases[] = {
        /*1*/ {{6400, 4800}, {1600, 1000}},
        /*2*/ {{6400, 4800}, {860, 620}},
        /*3*/ {{800, 3200}, {860, 620}},  // tall
        /*4*/ {{4000, 400}, {1600, 1000}}, // wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()) + " in "
                     + std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()));
        PanelFixture f;
        f.window->resize(c.window);
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        config::GeneratorConfig config = f.state().config();
        config.qrBackgroundDataUrl = render::pngDataUrl(render::encodePng(picture));
        f.state().setConfig(config);
        PositionDialog* dialog = PositionDialog::open(f.window.get(), f.state());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->readout()->text() != u"位置读取中"_s; }, 10000));
        // Lets the layout work caused by the picture's size finish, since the geometry is read
        // right after.
        QApplication::processEvents();

        // The widgets have different parents, so their rectangles only compare after being mapped
        // into the window's coordinates.
        const QRect box(dialog->box()->mapTo(f.window.get(), QPoint(0, 0)), dialog->box()->size());
        const QRect frame(dialog->frame()->mapTo(f.window.get(), QPoint(0, 0)), dialog->frame()->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), f.window->size()).contains(box)) << box.y() << "+" << box.height();
        EXPECT_TRUE(box.contains(frame));
        // The picture keeps its aspect, and the lines under it stay under it.
        EXPECT_NEAR(double(frame.width()) / frame.height(), double(c.picture.width()) / c.picture.height(), 0.05);
        const QRect readout(dialog->readout()->mapTo(f.window.get(), QPoint(0, 0)), dialog->readout()->size());
        EXPECT_GE(readout.top(), frame.bottom());
        EXPECT_TRUE(box.contains(readout));
        // Takes in whatever push buttons the dialog has, so a newly added one is checked as well.
        for (QPushButton* done : dialog->findChildren<QPushButton*>()) {
            const QRect button(done->mapTo(f.window.get(), QPoint(0, 0)), done->size());
            EXPECT_FALSE(button.intersects(frame));
            EXPECT_TRUE(box.contains(button));
        }
        dialog->dismiss();
    }
}

TEST(SettingsPanel, ImportChangesThePanelAndAFailedImportChangesNothing)
{
    PanelFixture f;
    config::GeneratorConfig wanted = f.state().config();
    wanted.size = 640;
    wanted.qrEcc = u"H"_s;
    const QString file = f.dir.filePath(u"settings.json"_s);
    test::writeFileBytes(file, config::configFileText(wanted, QDateTime::currentDateTimeUtc()));
    f.dialogs.fileAnswers.enqueue({file});
    f.panel().importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().config().size == 640; }, 5000));
    EXPECT_EQ(f.row(u"图片尺寸"_s).numberField()->editor()->text(), u"640"_s);
    EXPECT_EQ(f.row(u"纠错级别"_s).comboBox()->currentText(), u"H"_s);
    // A notice of the panel has to be readable from both generator views: here it is taken from
    // SingleGenerator, further down from Generator.
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"配置已导入"_s);

    const config::GeneratorConfig before = f.state().config();
    const QString broken = f.dir.filePath(u"broken.json"_s);
    // Valid JSON that holds an array and no settings, so the refusal comes from the shape of the
    // content and not from the JSON parser.
    test::writeFileBytes(broken, "[1, 2]");
    f.dialogs.fileAnswers.enqueue({broken});
    f.panel().importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::Generator)->title == u"配置导入失败"_s; }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::Generator)->text, u"配置文件格式无效"_s);
    EXPECT_EQ(f.state().config(), before);

    // Export, then reset, then the exported file brings everything back.
    const QString exported = f.dir.filePath(u"out.json"_s);
    f.dialogs.saveAnswers.enqueue(exported);
    f.panel().exportButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::Generator)->title == u"配置已导出"_s; }, 5000));
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟配置.json"_s);
    f.panel().resetButton()->click();
    // Reset acts within the click, without a question. The size goes back from 640 to 420, which
    // makes the import below a real change.
    EXPECT_EQ(f.state().config().size, 420);
    EXPECT_EQ(f.state().notice(ViewId::Generator)->text, u"QR Code 已恢复默认设置"_s);
    f.dialogs.fileAnswers.enqueue({exported});
    f.panel().importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().config() == before; }, 5000));
}

TEST(SettingsPanel, HeadButtonsWaitForABatchRun)
{
    PanelFixture f;
    EXPECT_TRUE(f.panel().importButton()->isEnabled());
    // Only the flag is set; no batch runs. It belongs to the Generator view while SingleGenerator
    // is open, so the buttons must look at the batch state whichever of the two is shown.
    f.state().changeView(ViewId::Generator, [](ViewStates& views) { views.generator.running = true; });
    EXPECT_FALSE(f.panel().resetButton()->isEnabled());
    EXPECT_FALSE(f.panel().importButton()->isEnabled());
    EXPECT_FALSE(f.panel().exportButton()->isEnabled());
    f.state().changeView(ViewId::Generator, [](ViewStates& views) { views.generator.running = false; });
    EXPECT_TRUE(f.panel().exportButton()->isEnabled());
}

TEST(TypePicker, SearchFiltersSectionsAndChoosingSelects)
{
    PanelFixture f;
    TypePicker* picker = f.window->frame()->typePicker();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->shownIds().size(), 28);

    QTest::keyClicks(picker->searchField(), u"GS1"_s);
    EXPECT_FALSE(picker->shownSections().contains(u"常用类型"_s));
    EXPECT_TRUE(picker->shownIds().contains(u"gs1qrcode"_s));
    EXPECT_FALSE(picker->shownIds().contains(u"qrcode"_s));
    // Replaces the whole search text, where keyClicks would have added to GS1.
    picker->searchField()->setText(u"ean"_s);
    EXPECT_EQ(picker->shownSections(), QStringList{u"商品条码"_s});
    picker->searchField()->setText(u"zzz"_s);
    EXPECT_TRUE(picker->shownIds().isEmpty());
    EXPECT_TRUE(picker->findChild<QLabel*>(u"typeEmpty"_s)->isVisible());

    picker->searchField()->setText(u"128"_s);
    // The entry is clicked while the list is filtered, and its mark has to follow the new
    // selection under the filter too.
    picker->entry(u"code128"_s)->click();
    EXPECT_EQ(f.state().config().selectedSymbologyId, u"code128"_s);
    EXPECT_TRUE(picker->entry(u"code128"_s)->isChecked());

    // Only the generator views show the picker and the panel.
    f.state().navigate(ViewId::TextTools);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(f.panel().isVisible());
    f.state().navigate(ViewId::Generator);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(f.panel().isVisible());
}
