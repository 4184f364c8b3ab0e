/*
 * Tests the picture page from choosing files to the written output, with pictures that are
 * generated on the spot. The tests select sources by dialog or by drop, set options on the
 * settings card, start a run and compare the results table with the files in the output directory.
 * Reading files, processing, the preview and the comparison all finish later than the call that
 * starts them, so each such step is followed by a wait on the matching state. The watermark is
 * recognised by counting red pixels, in the preview as well as in the written file.
 */
#include "ToolPageSupport.h"

#include "app/ToolPagesRules.h"
#include "app/common/ColorField.h"
#include "app/common/DropZone.h"
#include "app/common/NumberField.h"
#include "app/common/ToastWidget.h"
#include "app/tools/ImageResultsModel.h"
#include "app/tools/ImageSettingsCard.h"
#include "app/tools/ImageToolsView.h"
#include "app/tools/WatermarkPreviewPanel.h"

#include "app/common/Pill.h"
#include "app/common/PillPainter.h"
#include "app/tools/ImageCompareDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using namespace mazhou::test;

namespace {

// Hands out the live page state, so a condition that polls it sees changes as they happen.
const ImageToolsState& page(WindowFixture& f)
{
    return f.window->state().views().imageTools;
}

// Typing over the selection replaces the old value, and Return commits it. An empty text would
// send no keys and leave the old value, so the callers pass a real one.
void typeInto(QLineEdit* editor, const QString& text)
{
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

/// Pixels that are clearly red (the watermark colour used below).
int redPixels(const QImage& image)
{
    int count = 0;
    // One pixel format for each source, whatever the file was decoded to.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // Adds 1 for a red pixel and 0 otherwise. The limits leave room for JPEG losses and
            // soft glyph edges: pure red counts, while the dark background of (20, 40, 60) does
            // not.
            count += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    return count;
}

} // namespace

// One run over three files that are chosen to end differently: one grows, one gets a watermark and
// one cannot be read. It covers the table, the notice, the badges and the written picture.
TEST(ImageToolsView, RunShowsDashesForAFailureNegativeSavingsAndTheWatermarkInTheOutput)
{
    WindowFixture f;
    auto* view = showPage<ImageToolsView>(f, ViewId::ImageTools);
    ASSERT_TRUE(view);
    QTemporaryDir sources;
    QTemporaryDir out;
    // 1. A 1 × 1 PNG: its JPEG is larger, so the saving is negative.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::gray);
    ASSERT_TRUE(dot.save(sources.filePath(u"dot.png"_s)));
    // 2. A dark picture for the watermark. 3. A file that is no picture at all.
    QImage dark(240, 120, QImage::Format_RGB32);
    dark.fill(QColor(20, 40, 60));
    ASSERT_TRUE(dark.save(sources.filePath(u"dark.png"_s)));
    // The name ends in .png, so the file passes the selection and fails later, when it is loaded.
    ASSERT_TRUE(writeFile(sources.filePath(u"broken.png"_s), "not a picture"));

    f.dialogs.fileAnswers.enqueue({sources.filePath(u"dot.png"_s), sources.filePath(u"dark.png"_s),
                                   sources.filePath(u"broken.png"_s)});
    QTest::mouseClick(view->findChild<DropZone*>()->button(), Qt::LeftButton);
    // The selection is filled in after the click has returned, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(f).files.size() == 3; }, 5000));
    EXPECT_EQ(f.dialogs.titles.last(), u"选择图片文件"_s);
    EXPECT_EQ(f.dialogs.filters.last().extensions,
              (QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"bmp"_s, u"gif"_s}));
    EXPECT_EQ(view->findChild<DropZone*>()->summary()->text(), u"3 个文件"_s);
    auto* start = named<QPushButton>(view, u"startImages"_s);
    // Files alone are not enough to start: an output directory is needed too.
    EXPECT_FALSE(start->isEnabled()); // no directory yet

    f.dialogs.directoryAnswers.enqueue(out.path());
    QTest::mouseClick(named<QPushButton>(view, u"chooseOutputDirectory"_s), Qt::LeftButton);
    EXPECT_EQ(page(f).outputDir, out.path());
    EXPECT_EQ(view->notice()->toast()->title, u"保存目录已选择"_s);
    EXPECT_TRUE(start->isEnabled());

    // JPG output; a red, opaque, centred watermark typed into the page's own fields.
    ImageSettingsCard* settings = view->settingsCard();
    auto* format = settings->findChild<QComboBox*>(u"imageFormat"_s);
    // Emitting activated stands in for picking an entry from the open list. Index 1 is JPEG, as
    // the settings below confirm.
    Q_EMIT format->activated(1);
    auto* watermarkText = settings->findChild<QLineEdit*>(u"watermarkText"_s);
    // The watermark fields stay disabled until the check box is on, so the box has to be clicked
    // before anything is typed.
    EXPECT_FALSE(watermarkText->isEnabled());
    QTest::mouseClick(settings->findChild<QCheckBox*>(u"watermarkEnabled"_s), Qt::LeftButton);
    EXPECT_TRUE(watermarkText->isEnabled());
    typeInto(watermarkText, u"Mazhou WM"_s);
    // Index 4 is the centre position.
    Q_EMIT settings->findChild<QComboBox*>(u"watermarkPosition"_s)->activated(4);
    typeInto(named<ColorField>(settings, u"watermarkColor"_s)->editor(), u"#ff0000"_s);
    typeInto(named<NumberField>(settings, u"watermarkOpacity"_s)->editor(), u"100"_s);
    typeInto(named<NumberField>(settings, u"watermarkFontSize"_s)->editor(), u"40"_s);
    // A reference into the state: it shows what the widgets have stored, checked before the run
    // uses it.
    const tools::ImageToolSettings& chosen = page(f).settings;
    EXPECT_EQ(chosen.format, tools::ImageFormatChoice::Jpeg);
    EXPECT_TRUE(chosen.watermark.enabled);
    EXPECT_EQ(chosen.watermark.text, u"Mazhou WM"_s);
    EXPECT_EQ(chosen.watermark.position, tools::WatermarkPosition::Center);
    EXPECT_EQ(chosen.watermark.color, u"#ff0000"_s);
    EXPECT_EQ(chosen.watermark.opacity, 100);
    EXPECT_EQ(chosen.watermark.fontSize, 40);

    QTest::mouseClick(start, Qt::LeftButton);
    // The flag is set within the click itself, and the start button is disabled with it, so a
    // second click cannot start another run.
    EXPECT_TRUE(page(f).processing);
    EXPECT_FALSE(start->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(f).processing; }, 20000));

    const QAbstractItemModel* table = view->findChild<QTableView*>(u"imageResults"_s)->model();
    ASSERT_EQ(table->rowCount(), 3);
    using C = ImageResultsModel::Column;
    // In the order of the sorted selection: broken, dark, dot.
    EXPECT_EQ(cell(table, 0, C::FileName), u"broken"_s);
    EXPECT_EQ(cell(table, 0, C::FileName, Qt::ToolTipRole), sources.filePath(u"broken.png"_s));
    EXPECT_EQ(cell(table, 1, C::FileName), u"dark"_s);
    // The 1 × 1 picture: larger output than source, a negative saving such as "-800%".
    EXPECT_EQ(cell(table, 2, C::OutputName), u"dot_compressed.jpg"_s);
    const QString saving = cell(table, 2, C::Saving);
    // A size above 2 demands at least one character between the minus and the percent sign. The
    // exact figure depends on the encoder and is not compared.
    EXPECT_TRUE(saving.startsWith(u'-') && saving.endsWith(u'%') && saving.size() > 2) << saving.toStdString();
    EXPECT_EQ(cell(table, 2, C::Dimensions), u"1x1"_s);
    EXPECT_EQ(cell(table, 2, C::Status), u"完成"_s);
    EXPECT_EQ(cell(table, 2, C::OutputName, Qt::ToolTipRole), QDir(out.path()).filePath(u"dot_compressed.jpg"_s));
    // The broken file has dashes wherever an output would be.
    for (int column : {int(C::OutputName), int(C::OutputSize), int(C::Saving), int(C::Dimensions)})
        EXPECT_EQ(cell(table, 0, column), u"-"_s) << column;
    EXPECT_EQ(cell(table, 0, C::Status), u"失败"_s);
    EXPECT_EQ(cell(table, 0, C::Status, Qt::ToolTipRole), u"图片加载失败"_s);

    EXPECT_EQ(view->notice()->toast()->title, u"处理完成，存在失败项"_s);
    // Two of three succeeded, so the badge warns instead of reporting success.
    EXPECT_EQ(f.window->state().currentBadge(), (StatusBadge{StatusBadge::Tone::Warn, u"2/3"_s}));
    EXPECT_EQ(named<Pill>(view, u"imageResultsBadge"_s)->text(), u"2 / 3"_s);

    // The watermark reached the written file: red text on a picture that had none.
    const QImage written(QDir(out.path()).filePath(u"dark_compressed.jpg"_s));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(240, 120));
    // Zero red pixels in the source means that any red in the output must come from the watermark.
    EXPECT_EQ(redPixels(dark), 0);
    EXPECT_GT(redPixels(written), 40);

    // The first picture of the selection is the broken one: the preview says why it shows nothing.
    WatermarkPreviewPanel* preview = settings->preview();
    // The preview is worked out apart from the run, so the end of the run says nothing about it
    // and it needs its own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isWorking(); }, 5000));
    EXPECT_TRUE(preview->lastPreview().isNull());
    EXPECT_EQ(preview->picture()->text(), u"无法预览：图片加载失败"_s);
}

// Follows the preview panel alone, without a run: first with the watermark off, then with it on,
// then through a quick series of changes.
TEST(ImageToolsView, PreviewShowsTheWatermarkOnTheFirstPictureAndFollowsTheSettings)
{
    WindowFixture f;
    auto* view = showPage<ImageToolsView>(f, ViewId::ImageTools);
    QTemporaryDir sources;
    QImage dark(800, 400, QImage::Format_RGB32);
    dark.fill(QColor(20, 40, 60));
    ASSERT_TRUE(dark.save(sources.filePath(u"first.png"_s)));
    f.dialogs.fileAnswers.enqueue({sources.filePath(u"first.png"_s)});
    QTest::mouseClick(view->findChild<DropZone*>()->button(), Qt::LeftButton);
    WatermarkPreviewPanel* preview = view->settingsCard()->preview();
    // Being idle is not enough, as the panel may not have begun yet. A preview that is not null
    // shows that one round has finished.
    const auto settled = [&] { return QTest::qWaitFor([&] { return !preview->isWorking() && !preview->lastPreview().isNull(); }, 5000); };
    ASSERT_TRUE(settled());
    EXPECT_EQ(redPixels(preview->lastPreview()), 0); // the watermark is off
    EXPECT_LE(preview->lastPreview().width(), 600);  // scaled to the preview box

    // The settings are changed directly in the state, which the panel has to follow just as it
    // follows the widgets. The values are given by position, so they must keep the order of the
    // watermark's fields.
    f.window->state().changeView(ViewId::ImageTools, [](ViewStates& v) {
        v.imageTools.settings.watermark = {true, u"预览"_s, tools::WatermarkPosition::Center, 120, 100, u"#ff0000"_s, 10};
    });
    // Waiting for red pixels skips the old preview, which could still be shown while the panel is
    // idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isWorking() && redPixels(preview->lastPreview()) > 50; }, 5000));
    // Many changes in a row end with the last one drawn.
    for (int size = 20; size <= 120; size += 20)
        f.window->state().changeView(ViewId::ImageTools, [size](ViewStates& v) { v.imageTools.settings.watermark.fontSize = size; });
    f.window->state().changeView(ViewId::ImageTools, [](ViewStates& v) { v.imageTools.settings.watermark.enabled = false; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isWorking(); }, 5000));
    // Gives an outdated preview time to turn up. If one replaced the final picture, its red pixels
    // would fail the next check.
    QTest::qWait(50);
    EXPECT_EQ(redPixels(preview->lastPreview()), 0);
}

// Sends drag events straight to the application state, so no real drag is needed, and checks the
// highlight, the search through folders and a drop that holds no picture.
TEST(ImageToolsView, DropsOnTheWindowSelectFoldersWithTheirSubfoldersAndHighlightTheZone)
{
    WindowFixture f;
    auto* view = showPage<ImageToolsView>(f, ViewId::ImageTools);
    QTemporaryDir sources;
    // The subfolder has to exist before b.jpg can be saved into it.
    QDir(sources.path()).mkdir(u"inner"_s);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(sources.filePath(u"a.png"_s)));
    ASSERT_TRUE(picture.save(sources.filePath(u"inner/b.jpg"_s)));
    ASSERT_TRUE(writeFile(sources.filePath(u"notes.txt"_s), "text"));

    AppState& state = f.window->state();
    auto* zone = view->findChild<DropZone*>();
    state.handleDragEvent(DragKind::Enter, {sources.path()});
    EXPECT_TRUE(zone->isHighlighted());
    state.handleDragEvent(DragKind::Drop, {sources.path()});
    EXPECT_FALSE(zone->isHighlighted());
    // The folder holds three files including the one in inner, and notes.txt is left out, so two
    // remain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(f).files.size() == 2; }, 5000));
    EXPECT_EQ(view->notice()->toast()->title, u"图片已选择"_s);
    EXPECT_EQ(view->notice()->toast()->text, u"2 个文件"_s);

    // A drop without pictures empties the selection and says so.
    state.handleDragEvent(DragKind::Drop, {sources.filePath(u"notes.txt"_s)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(f).files.isEmpty(); }, 5000));
    EXPECT_EQ(view->notice()->toast()->title, u"没有可处理的图片"_s);
    EXPECT_EQ(view->findChild<DropZone*>()->summary()->text(), u"未选择图片"_s);
}

// Halves a picture through the proportion setting, then uses the finished table for two more
// checks: the width of the status pills and the comparison dialog.
TEST(ImageToolsView, HalfSizeRunFitsItsPillsAndOpensBeforeAndAfterSideBySide)
{
    WindowFixture f;
    auto* view = showPage<ImageToolsView>(f, ViewId::ImageTools);
    QTemporaryDir sources;
    QTemporaryDir out;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(sources.filePath(u"red.png"_s)));
    ASSERT_TRUE(writeFile(sources.filePath(u"broken.png"_s), "not a picture"));
    // The broken file is chosen second but comes first in the sorted table. Row 0 is therefore the
    // failure and row 1 the finished picture.
    f.dialogs.fileAnswers.enqueue({sources.filePath(u"red.png"_s), sources.filePath(u"broken.png"_s)});
    QTest::mouseClick(view->findChild<DropZone*>()->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(f).files.size() == 2; }, 5000));
    f.dialogs.directoryAnswers.enqueue(out.path());
    QTest::mouseClick(named<QPushButton>(view, u"chooseOutputDirectory"_s), Qt::LeftButton);

    // By proportion: the proportion field replaces the width and height fields.
    ImageSettingsCard* settings = view->settingsCard();
    auto* maxWidth = named<NumberField>(settings, u"imageMaxWidth"_s);
    auto* scale = named<NumberField>(settings, u"imageScale"_s);
    EXPECT_TRUE(maxWidth->isVisible());
    EXPECT_FALSE(scale->isVisible());
    // Index 1 switches to resizing by proportion, which swaps the visible fields.
    Q_EMIT settings->findChild<QComboBox*>(u"imageResize"_s)->activated(1);
    EXPECT_FALSE(maxWidth->isVisible());
    EXPECT_TRUE(scale->isVisible());
    typeInto(scale->editor(), u"50"_s);
    EXPECT_EQ(page(f).settings.resize, tools::ResizeMode::Scale);
    EXPECT_EQ(page(f).settings.scalePercent, 50);

    QTest::mouseClick(named<QPushButton>(view, u"startImages"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(f).processing; }, 20000));
    auto* table = view->findChild<QTableView*>(u"imageResults"_s);
    using C = ImageResultsModel::Column;
    // 50 percent of 400 x 300 gives 200 x 150.
    EXPECT_EQ(cell(table->model(), 1, C::Dimensions), u"200x150"_s);
    // The format was not touched in this test, so the output has the default WebP extension.
    EXPECT_EQ(QImage(QDir(out.path()).filePath(u"red_compressed.webp"_s)).size(), QSize(200, 150));

    // Every status the column can show fits its pill, at both window sizes.
    const PillPainter pill;
    for (const QSize window : {QSize(1600, 1000), QSize(860, 620)}) {
        f.window->resize(window);
        QCoreApplication::processEvents();
        // 16 is the room the pill leaves free, 8 px on each side of the cell.
        const int room = table->columnWidth(C::Status) - 16;
        for (const QString& word : ImageResultsModel::statusWords())
            EXPECT_GE(room, pill.size(word).width()) << word.toStdString() << " at " << window.width();
    }

    // A failed row opens nothing; a finished one opens the comparison, loaded on a worker.
    Q_EMIT table->clicked(table->model()->index(0, C::FileName));
    // A failed row has no output to compare, so no dialog may exist after this click.
    EXPECT_EQ(f.window->findChild<ImageCompareDialog*>(), nullptr);
    Q_EMIT table->clicked(table->model()->index(1, C::FileName));
    auto* compare = f.window->findChild<ImageCompareDialog*>();
    ASSERT_TRUE(compare);
    ASSERT_TRUE(QTest::qWaitFor([&] { return compare->isLoaded(); }, 5000));
    // The size is taken independent of the screen's pixel ratio, so the comparison also holds on a
    // scaled display.
    const QSize fitted = compare->outputPicture()->pixmap().deviceIndependentSize().toSize();
    EXPECT_EQ(compare->originalPicture()->pixmap().deviceIndependentSize().toSize(), fitted); // the same scale
    compare->setActualSize(true);
    EXPECT_EQ(compare->outputPicture()->pixmap().size(), QSize(200, 150));
    // The original has 400 x 300 pixels but is brought to the size of the output, so the same
    // detail lies at the same place in both pictures.
    EXPECT_EQ(compare->originalPicture()->pixmap().size(), QSize(200, 150));
    // The middle of the 200 x 150 picture. The limits leave some room around the source colour of
    // (200, 30, 30).
    const QColor left = compare->originalPicture()->pixmap().toImage().pixelColor(100, 75);
    EXPECT_GT(left.red(), 150);
    EXPECT_LT(left.green(), 80);
    // The dialog was found below the window, so it is dismissed while the window still exists.
    compare->dismiss();
}
