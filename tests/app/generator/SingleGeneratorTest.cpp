// The single generator view, driven in the real main window with the real renderers.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/SingleGeneratorRules.h"
#include "app/common/ConfirmDialog.h"
#include "app/common/CounterTiles.h"
#include "app/common/Pill.h"
#include "app/common/PreviewDialog.h"
#include "app/common/PrintFormatBox.h"
#include "app/frame/AppFrame.h"
#include "app/frame/HeaderBar.h"
#include "app/generator/GenerationRecordPanel.h"
#include "app/generator/SingleGeneratorView.h"
#include "app/settings/SettingsPanel.h"
#include "config/ConfigFile.h"
#include "decode/DecodeWorker.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/PngEncoding.h"
#include "support/TestSupport.h"
#include "workbook/WorkbookReader.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <ZXing/ReadBarcode.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// The text ZXing reads from a PNG, or nothing.
std::optional<QString> readBack(const QByteArray& png)
{
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return std::nullopt;
    // The grey conversion below drops the alpha channel, so a see-through pixel would count with
    // whatever colour lies under its alpha, often black, and the dark modules would melt into
    // their surroundings. Drawing onto white first gives the reader what a viewer sees on white
    // paper.
    QImage onWhite(image.size(), QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, image);
    painter.end();
    const QImage grey = onWhite.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ReaderOptions hints;
    hints.setTextMode(ZXing::TextMode::Plain);  // the text as encoded, as the program reads it
    hints.setTryHarder(true);
    // The view only points at grey's pixels and copies nothing, so grey has to live until
    // ReadBarcode returns. QImage pads each line to a multiple of four bytes: an image 421 pixels
    // wide has lines of 424 bytes, and without the real line length every row would be read
    // shifted against the one before.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Barcode result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

// Opens a window of its own on the single generator view, with the content edit focused. The tests
// push changes in through the widgets or through setConfig, let waitForPreview run the event loop,
// and then check both the stored state and what the widgets show.
struct GeneratorFixture : test::WindowFixture {
    GeneratorFixture()
    {
        state().navigate(ViewId::SingleGenerator);
        window->activateWindow();
        view().contentEdit()->setFocus();
    }
    AppState& state() const { return window->state(); }
    const SingleGeneratorState& single() const { return state().views().singleGenerator; }
    SingleGeneratorView& view() const
    {
        return *static_cast<SingleGeneratorView*>(window->frame()->page(ViewId::SingleGenerator));
    }
    // Sends one key at a time, so each character changes the content on its own: a text of 24
    // characters makes 24 edits, not one.
    void type(const QString& text) { QTest::keyClicks(view().contentEdit(), text); }
    // The preview drawn, read back and, when it did not read, the nearby settings searched.
    bool settled() const { return !single().rendering && !single().checking && !single().advising; }
    // Returns at once if nothing is pending, so an edit has to raise one of the flags before
    // control comes back here; otherwise the old preview would be checked. A timeout after ten
    // seconds is recorded as a failure, but the test goes on.
    void waitForPreview() { EXPECT_TRUE(QTest::qWaitFor([&] { return settled(); }, 10000)); }
    void select(const QString& id)
    {
        config::GeneratorConfig config = state().config();
        config.selectedSymbologyId = id;
        state().setConfig(config);
    }
};

} // namespace

TEST(SingleGenerator, BlankContentShowsTheHintAndDisablesBothActions)
{
    GeneratorFixture f;
    // Together with the line break typed next, the edit is not empty but holds whitespace alone,
    // which has to count as no content.
    f.type(u"   "_s);
    QTest::keyClick(f.view().contentEdit(), Qt::Key_Return);
    f.waitForPreview();
    EXPECT_TRUE(f.single().previewPng.isEmpty());
    EXPECT_EQ(f.view().previewText()->text(), u"输入内容后生成预览"_s);
    // The tiles are read by position: 0 names the symbology, 1 tells the state of the preview, 2
    // counts the saved records.
    EXPECT_EQ(f.view().summary()->value(1), u"待输入"_s);
    EXPECT_FALSE(f.view().downloadButton()->isEnabled());
    EXPECT_FALSE(f.view().saveButton()->isEnabled());
}

TEST(SingleGenerator, SupersededPreviewsAreDroppedAndTheLastContentShows)
{
    GeneratorFixture f;
    QList<QByteArray> shown;
    QObject::connect(&f.state(), &AppState::viewStateChanged, [&](ViewId view) {
        const QByteArray png = f.state().views().singleGenerator.previewPng;
        // The signal can also come for changes that leave the picture alone, such as the flags for
        // checking and advising, so a PNG equal to the last one is not counted again.
        if (view == ViewId::SingleGenerator && !png.isEmpty() && (shown.isEmpty() || shown.last() != png))
            shown.append(png);
    });
    f.type(u"mazhou fast typing 12345"_s);
    f.waitForPreview();
    ASSERT_EQ(shown.size(), 1); // every earlier render was superseded before it could show
    EXPECT_EQ(readBack(shown.first()), u"mazhou fast typing 12345"_s);
    EXPECT_EQ(f.view().summary()->value(1), u"已生成"_s);
    EXPECT_EQ(f.view().summary()->value(0), u"QR Code"_s);
    EXPECT_TRUE(f.view().previewImage()->isVisible());
    EXPECT_TRUE(f.view().downloadButton()->isEnabled());
    EXPECT_EQ(f.view().scanMark()->text(), u"可识别"_s);
    EXPECT_TRUE(f.view().scanMark()->isVisible());
}

TEST(SingleGenerator, PreviewThatDoesNotReadIsMarked)
{
    GeneratorFixture f;
    // White modules on a dark ground turn the usual contrast round: the code is drawn without an
    // error, but the check that reads it back fails.
    config::GeneratorConfig config = f.state().config();
    config.foregroundColor = u"#FFFFFF"_s;
    config.backgroundColor = u"#1E293B"_s;
    config.qrLightColor = u"#1E293B"_s;
    f.state().setConfig(config);
    f.type(u"light on dark"_s);
    f.waitForPreview();
    EXPECT_EQ(f.view().scanMark()->text(), u"无法识别"_s);
    // An unset property would also turn into false in the next line, so this line first proves
    // that the mark carries a value.
    EXPECT_TRUE(f.view().scanMark()->property("readable").isValid());
    EXPECT_FALSE(f.view().scanMark()->property("readable").toBool());
}

TEST(SingleGenerator, AnUnreadableLogoSaysWhyOffersWhatReadsAndAsksBeforeKeeping)
{
    GeneratorFixture f;
    QImage logo(96, 96, QImage::Format_RGB32);
    logo.fill(QColor(0x1d, 0x4e, 0xd8));
    config::GeneratorConfig config = f.state().config();
    config.qrLogoDataUrl = render::pngDataUrl(render::encodePng(logo)); // 20 %, error correction M
    f.state().setConfig(config);
    f.type(u"LBL-2024-0001"_s);
    f.waitForPreview();
    EXPECT_EQ(f.view().scanMark()->text(), u"无法识别"_s);
    EXPECT_TRUE(f.view().scanAdvice()->isVisible());
    EXPECT_TRUE(f.view().scanAdvice()->text().startsWith(u"Logo 遮住的码点超出了纠错等级 M 能补回的范围"_s))
        << f.view().scanAdvice()->text().toStdString();
    EXPECT_EQ(f.window->frame()->header()->findChild<QLabel*>(u"statusBadge"_s)->text(), u"无法识别"_s);
    // The buttons are kept by pointer and clicked only near the end, so the questions and the
    // download in between must not rebuild them.
    const QList<QPushButton*> fixes = f.view().fixButtons();
    ASSERT_FALSE(fixes.isEmpty());
    EXPECT_TRUE(fixes.first()->isVisible());

    // "下载图片" asks first: "取消" writes nothing, "仍要下载" writes the code as it is.
    const qsizetype asked = f.dialogs.proposedNames.size();
    f.view().downloadButton()->click();
    auto* question = f.window->findChild<ConfirmDialog*>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>(u"dialogTitle"_s)->text(), u"该码无法识别，仍要下载？"_s);
    question->cancelButton()->click();
    // Runs the event loop for a moment: a save dialog that opened late would still be counted, and
    // the cancelled question can go away before the next one is looked up by type.
    QTest::qWait(20);
    EXPECT_EQ(f.dialogs.proposedNames.size(), asked);
    const QString chosen = f.dir.filePath(u"anyway.png"_s);
    f.dialogs.saveAnswers.enqueue(chosen);
    f.view().downloadButton()->click();
    question = f.window->findChild<ConfirmDialog*>();
    ASSERT_NE(question, nullptr);
    question->acceptButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"图片已下载"_s);
    EXPECT_EQ(test::readFileBytes(chosen), f.single().previewPng);

    // "保存到记录" asks too.
    f.view().saveButton()->click();
    question = f.window->findChild<ConfirmDialog*>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>(u"dialogTitle"_s)->text(), u"该码无法识别，仍要保存到记录？"_s);
    question->cancelButton()->click();
    QTest::qWait(20);
    EXPECT_TRUE(f.state().generationRecords().isEmpty());

    // One click on a fix changes that one setting, and the code reads.
    const QString label = fixes.first()->text();
    // The label was copied above because the click can remove the button it belongs to; the list
    // of fixes is empty once the code reads.
    fixes.first()->click();
    // Which fix comes first is left open: another error correction level than M passes, and so
    // does a logo below 20. The label in the message tells which one was tried.
    EXPECT_TRUE(f.state().config().qrEcc != u"M"_s || f.state().config().qrLogoSize < 20) << label.toStdString();
    f.waitForPreview();
    EXPECT_EQ(f.view().scanMark()->text(), u"可识别"_s) << label.toStdString();
    EXPECT_FALSE(f.view().scanAdvice()->isVisible());
    EXPECT_TRUE(f.view().fixButtons().isEmpty());
    EXPECT_EQ(readBack(f.single().previewPng), u"LBL-2024-0001"_s);
    f.view().saveButton()->click(); // readable: kept without a question
    // Also proves that the three earlier questions are gone, since one still hanging on the window
    // would be found here.
    EXPECT_EQ(f.window->findChild<ConfirmDialog*>(), nullptr);
    EXPECT_EQ(f.state().generationRecords().size(), 1);
}

TEST(SingleGenerator, APictureThatFailsIsNamedInThePreview)
{
    GeneratorFixture f;
    QImage photo(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x, y, 90));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    config::GeneratorConfig config = f.state().config();
    // The bytes are cut before they are encoded, so the data URL and its Base64 are well formed
    // and the start of the JPEG is intact. The failure thus comes from decoding the picture and
    // not from parsing the setting.
    config.qrBackgroundDataUrl = u"data:image/jpeg;base64,"_s + QString::fromLatin1(jpeg.left(jpeg.size() / 2).toBase64());
    f.state().setConfig(config);
    f.type(u"fine content"_s);
    f.waitForPreview();
    EXPECT_EQ(f.view().previewText()->text(), u"背景图读取失败：图片不完整"_s);
    EXPECT_FALSE(f.view().downloadButton()->isEnabled());
}

TEST(SingleGenerator, ALargeBackgroundIsPreviewedSmallerAndDownloadedWhole)
{
    GeneratorFixture f;
    QImage photo(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        // Multiplying first matters in whole numbers: x / 3000 alone would be 0 throughout, while
        // 2999 * 255 / 3000 gives 254 and stays within a byte.
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x * 255 / 3000, 120, y * 255 / 2000);
    }
    config::GeneratorConfig config = f.state().config();
    config.qrBackgroundDataUrl = render::pngDataUrl(render::encodePng(photo));
    f.state().setConfig(config);
    f.type(u"on a poster"_s);
    f.waitForPreview();
    EXPECT_FALSE(f.single().previewFullSize);
    // 3000 × 2000 scaled by 0.4: the longer side comes down to 1200 and the aspect stays.
    EXPECT_EQ(QImage::fromData(f.single().previewPng).size(), QSize(1200, 800));
    EXPECT_EQ(f.view().scanMark()->text(), u"可识别"_s);

    const QString chosen = f.dir.filePath(u"poster.png"_s);
    f.dialogs.saveAnswers.enqueue(chosen);
    f.view().downloadButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 20000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"图片已下载"_s);
    const QByteArray written = test::readFileBytes(chosen);
    EXPECT_EQ(QImage::fromData(written).size(), QSize(3000, 2000));
    // Compared with a fresh rendering from the same settings, not with the preview, which is the
    // smaller picture here. Equal bytes also need the renderer and the PNG encoder to give the
    // same result for the same input.
    EXPECT_EQ(written, render::renderCodeImage(previewRow(u"on a poster"_s), render::findSymbology(u"qrcode"_s),
                                               f.state().config())
                           .value());
}

TEST(SingleGenerator, ContentTheSymbologyCannotEncodeShowsTheFormatError)
{
    GeneratorFixture f;
    f.select(u"ean13"_s);
    f.type(u"12345abc"_s);
    f.waitForPreview();
    EXPECT_EQ(f.view().previewText()->text(), u"内容格式错误"_s);
    EXPECT_FALSE(f.view().downloadButton()->isEnabled());
    EXPECT_EQ(f.window->frame()->header()->findChild<QLabel*>(u"statusBadge"_s)->text(), u"生成失败"_s);
    EXPECT_FALSE(f.state().notice(ViewId::SingleGenerator).has_value());

    // Changing the symbology renders again.
    f.select(u"code128"_s);
    f.waitForPreview();
    EXPECT_EQ(readBack(f.single().previewPng), u"12345abc"_s);
}

TEST(SingleGenerator, DownloadWritesThePreviewAndAddsTheExtension)
{
    GeneratorFixture f;
    f.type(u"  download me  "_s);
    f.waitForPreview();
    const QString chosen = f.dir.filePath(u"code"_s);
    f.dialogs.saveAnswers.enqueue(chosen);
    f.view().downloadButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"图片已下载"_s);
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->text, chosen + u".png"_s);
    EXPECT_TRUE(QRegularExpression(u"^mazhou-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.png$"_s)
                    .match(f.dialogs.proposedNames.last())
                    .hasMatch());
    // Leading and trailing spaces are not encoded.
    EXPECT_EQ(readBack(test::readFileBytes(chosen + u".png"_s)), u"download me"_s);

    // A cancelled dialog is silent.
    f.state().postNotice(ViewId::SingleGenerator, std::nullopt);
    // Nothing is queued for the save dialog this time, which makes it act as cancelled. The old
    // notice was cleared just before, so a notice seen afterwards could only come from this click.
    f.view().downloadButton()->click();
    QTest::qWait(50);
    EXPECT_FALSE(f.state().notice(ViewId::SingleGenerator).has_value());

    // A failed write is told with the host's text.
    test::writeFileBytes(f.dir.filePath(u"notes.txt"_s), "words");
    f.dialogs.saveAnswers.enqueue(f.dir.filePath(u"notes.txt/inside"_s)); // a file stands where a folder should be
    f.view().downloadButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"下载失败"_s);
}

TEST(SingleGenerator, TheFormatChoiceDownloadsSvgAndPdf)
{
    GeneratorFixture f;
    f.type(u"vector"_s);
    f.waitForPreview();
    PrintFormatBox* box = f.view().formatBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), u"PNG 图片"_s);

    // Choosing SVG is stored at once and the download writes an SVG document.
    box->setCurrentIndex(box->findData(u"svg"_s));
    // Qt sends activated only for a choice made by the user; setCurrentIndex alone does not, so
    // the test sends it itself to have the choice stored.
    Q_EMIT box->activated(box->currentIndex());
    EXPECT_EQ(f.state().config().printFormat, u"svg"_s);
    f.waitForPreview(); // new settings render the preview again; the download waits for it
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view().downloadButton()->isEnabled(); }, 10000));
    const QString chosen = f.dir.filePath(u"code"_s);
    f.dialogs.saveAnswers.enqueue(chosen);
    f.view().downloadButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 10000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->text, chosen + u".svg"_s);
    EXPECT_TRUE(f.dialogs.proposedNames.last().endsWith(u".svg"_s));
    EXPECT_TRUE(test::readFileBytes(chosen + u".svg"_s).contains("<svg "));

    // PDF, set elsewhere (an imported settings file), shows in the box too.
    config::GeneratorConfig config = f.state().config();
    config.printFormat = u"pdf"_s;
    f.state().setConfig(config);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->currentData().toString() == u"pdf"_s; }, 5000));
    f.waitForPreview(); // new settings render the preview again; the download waits for it
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view().downloadButton()->isEnabled(); }, 10000));
    // Takes away the notice of the SVG download. Left in place, it would end the wait below at
    // once and the PDF would be read before it is written.
    f.state().postNotice(ViewId::SingleGenerator, std::nullopt);
    f.dialogs.saveAnswers.enqueue(chosen);
    f.view().downloadButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().notice(ViewId::SingleGenerator).has_value(); }, 10000));
    EXPECT_TRUE(test::readFileBytes(chosen + u".pdf"_s).startsWith("%PDF-"));
}

TEST(SingleGenerator, ImportedSettingsRenderThePreviewAgain)
{
    GeneratorFixture f;
    f.type(u"settings"_s);
    f.waitForPreview();
    QImage before;
    before.loadFromData(f.single().previewPng);
    ASSERT_EQ(before.width(), 420);

    config::GeneratorConfig wanted = f.state().config();
    wanted.size = 300;
    const QString file = f.dir.filePath(u"settings.json"_s);
    test::writeFileBytes(file, config::configFileText(wanted, QDateTime::currentDateTimeUtc()));
    f.dialogs.fileAnswers.enqueue({file});
    f.window->frame()->settingsPanel()->importButton()->click();
    // Being settled is not enough, since the preview is still settled before the import has begun;
    // the width of 300 shows that the new settings have arrived in the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QImage after;
        return f.settled() && after.loadFromData(f.single().previewPng) && after.width() == 300;
    }, 10000));
    EXPECT_EQ(readBack(f.single().previewPng), u"settings"_s);
}

TEST(SingleGenerator, RecordsAreSavedDownloadedExportedAndCleared)
{
    GeneratorFixture f;
    GenerationRecordPanel* panel = f.view().recordPanel();
    EXPECT_EQ(panel->table()->item(0, 0)->text(), u"暂无生成记录"_s);
    EXPECT_FALSE(panel->exportButton()->isEnabled());

    f.type(u" kept one "_s);
    f.waitForPreview();
    f.view().saveButton()->click();
    ASSERT_EQ(f.state().generationRecords().size(), 1);
    // A copy, because the list changes later in the test, down to being cleared, while the id and
    // the file name are still compared.
    const records::GenerationRecord record = f.state().generationRecords().first();
    EXPECT_EQ(record.content, u"kept one"_s);
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"已保存到记录"_s);
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->text, record.filename);
    EXPECT_EQ(f.view().summary()->value(2), u"1"_s);
    EXPECT_EQ(panel->badge()->text(), u"1 / 1"_s);
    EXPECT_EQ(panel->table()->item(0, 2)->text(), record.filename);

    // Nothing ticked: a warning. Ticking through the header, then downloading.
    EXPECT_FALSE(panel->downloadButton()->isEnabled());
    EXPECT_TRUE(panel->tickHeader()->isTickEnabled());
    // Looks the box up at each use instead of keeping a pointer, since a change of the selection
    // may rebuild the cell widgets.
    auto tick = [&] { return panel->table()->cellWidget(0, 0)->findChild<QCheckBox*>(u"recordTick"_s); };
    tick()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.single().selectedRecordIds.contains(record.id); }, 2000));
    EXPECT_TRUE(panel->tickHeader()->isTicked());
    EXPECT_TRUE(panel->downloadButton()->isEnabled());
    // Sends the header's own signal as a click on it would; the selection and the row's box then
    // have to follow without any wait.
    Q_EMIT panel->tickHeader()->tickToggled(false);
    EXPECT_TRUE(f.single().selectedRecordIds.isEmpty());
    EXPECT_FALSE(tick()->isChecked());
    Q_EMIT panel->tickHeader()->tickToggled(true);
    EXPECT_TRUE(f.single().selectedRecordIds.contains(record.id));
    EXPECT_TRUE(tick()->isChecked());
    const QString out = f.dir.filePath(u"records"_s);
    f.dialogs.directoryAnswers.enqueue(out);
    panel->downloadButton()->click();
    // The selection being emptied marks the end of the download; it held one id until now, so the
    // wait cannot pass early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.single().selectedRecordIds.isEmpty(); }, 5000));
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->text, u"已保存 1 个 PNG"_s);
    EXPECT_EQ(readBack(test::readFileBytes(out + u"/"_s + record.filename + u".png"_s)), u"kept one"_s);

    // A click on the row opens the big preview titled with the record's file name.
    QTest::mouseClick(panel->table()->viewport(), Qt::LeftButton, {},
                      panel->table()->visualRect(panel->table()->model()->index(0, 3)).center());
    // The click went to the viewport, whose coordinates visualRect uses, and to column 3, because
    // column 0 holds the tick box.
    auto* preview = f.window->findChild<PreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->findChild<QLabel*>(u"dialogTitle"_s)->text(), record.filename);
    preview->dismiss();

    const QString sheet = f.dir.filePath(u"records.xlsx"_s);
    f.dialogs.saveAnswers.enqueue(sheet);
    panel->exportButton()->click();
    // Waits for the title and not just for a notice, because the one from the download is still
    // there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.state().notice(ViewId::SingleGenerator)->title == u"生成记录已导出"_s; }, 5000));
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟生成记录.xlsx"_s);
    const auto rows = workbook::readWorkbookRows(test::readFileBytes(sheet));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);

    panel->clearButton()->click();
    EXPECT_TRUE(f.state().generationRecords().isEmpty());
    EXPECT_EQ(panel->table()->item(0, 0)->text(), u"暂无生成记录"_s);
}

TEST(SingleGenerator, DecodeToFillAndTheDecodeRecordsGenerateAction)
{
    GeneratorFixture f;
    // The widget test program is no decoding helper; the command line is.
    decode::setDecodeWorkerCommand(QStringLiteral(MAZHOU_CLI_PATH),
                                   {QString::fromLatin1(decode::decodeWorkerArgument())});
    // The text starts with two spaces on purpose. Rendered directly, they go into the symbol and
    // come back when it is decoded; the preview made from the same content leaves them out.
    // Trimming is thus part of the view's own rendering and not of the renderer or the decoder.
    const auto png = render::renderCodeImage({1, u"x"_s, u"  from a picture"_s}, render::findSymbology(u"qrcode"_s), {});
    ASSERT_TRUE(png);
    const QString picture = f.dir.filePath(u"symbol.png"_s);
    test::writeFileBytes(picture, *png);
    f.select(u"code128"_s);
    f.dialogs.fileAnswers.enqueue({picture});
    f.view().decodeButton()->click();
    // Decoding runs on after the click returns, and the button tells so at once. The flag waited
    // for next has to be set by the click too, otherwise the wait would end before the decoding
    // starts.
    EXPECT_EQ(f.view().decodeButton()->text(), u"解码中"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.single().decodingToFill; }, 20000));
    // The worker command belongs to the process and not to this window, so it is taken back once
    // the decoding is done and other tests do not inherit it.
    decode::setDecodeWorkerCommand({}, {});
    EXPECT_EQ(f.state().notice(ViewId::SingleGenerator)->title, u"已解码并填入内容"_s);
    EXPECT_EQ(f.view().contentEdit()->toPlainText(), u"  from a picture"_s);
    EXPECT_EQ(f.state().config().selectedSymbologyId, u"code128"_s); // the symbology stays
    f.waitForPreview();
    EXPECT_EQ(readBack(f.single().previewPng), u"from a picture"_s);

    f.state().navigate(ViewId::FileDecoder);
    f.state().generateFromDecoded(u"from a record"_s);
    EXPECT_EQ(f.state().currentView(), ViewId::SingleGenerator);
    EXPECT_EQ(f.view().contentEdit()->toPlainText(), u"from a record"_s);
    f.waitForPreview();
    EXPECT_EQ(readBack(f.single().previewPng), u"from a record"_s);

    // The header's clear button empties the view and drops what was rendering.
    f.type(u" more"_s);
    f.state().clearCurrentView();
    f.waitForPreview();
    // Clearing may leave nothing pending, so the wait above can return at once. The extra time
    // lets a dropped rendering finish, which must not bring its picture back.
    QTest::qWait(300);
    EXPECT_TRUE(f.view().contentEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(f.single().previewPng.isEmpty());
    EXPECT_EQ(f.view().previewText()->text(), u"输入内容后生成预览"_s);
}
