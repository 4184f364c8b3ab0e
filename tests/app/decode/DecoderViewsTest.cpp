// The two decoder views driven through the real window: automatic starts, results
// arriving during a run, failing images, the record actions and the exports.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/common/CounterTiles.h"
#include "app/common/DropZone.h"
#include "app/common/ProgressRow.h"
#include "app/common/Pill.h"
#include "app/common/ToastWidget.h"
#include "app/decode/BatchDecoderView.h"
#include "app/decode/DecodeRecordPanel.h"
#include "app/decode/DecodeTables.h"
#include "app/decode/DecodeTargetSelector.h"
#include "app/decode/FileDecoderView.h"
#include "app/frame/AppFrame.h"
#include "app/frame/HeaderBar.h"
#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"
#include "workbook/WorkbookReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <zip.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using mazhou::test::WindowFixture;

namespace {

// Milliseconds. This is only an upper limit, as the wait ends as soon as both views are idle.
constexpr int runTimeout = 60000;

// Holds Chinese characters and URL punctuation, so comparing it exactly also checks that text
// survives encoding, decoding and the workbook export.
const QString qrText = u"https://example.com/码舟?id=42"_s;
// The full 13 digits. The fixture image is drawn from the first 12, and the last digit, 2, is the
// check digit: 26 + 3 × 34 = 128, which needs 2 to reach 130.
const QString eanText = u"6901234567892"_s;
const QString dmText = u"LOT-2026-A"_s;

/// A code drawn by the program's own renderer, written as `path`.
void writeCode(const QString& path, const QString& symbology, const QString& content)
{
    const auto png = render::renderCodeImage({1, u"fixture"_s, content}, render::findSymbology(symbology),
                                             config::defaultGeneratorConfig());
    // A fatal assertion in a helper returns from the helper only. The calling test is marked as
    // failed but runs on.
    ASSERT_TRUE(png.has_value()) << png.error().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*png);
}

/// A picture without any code: sky, a hill and a sun.
void writePhoto(const QString& path)
{
    QImage photo(320, 200, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(120, 170, 235));
    sky.setColorAt(1, QColor(210, 225, 240));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(80, 130, 60));
    painter.setPen(Qt::NoPen);
    // The centre lies below the 200-pixel picture. With a vertical radius of 120 the top is at y =
    // 140, so only the cap of the ellipse shows as the hill.
    painter.drawEllipse(QPoint(140, 260), 260, 120);
    painter.setBrush(QColor(255, 230, 160));
    painter.drawEllipse(QPoint(250, 50), 24, 24);
    // Finishes painting before the image is saved.
    painter.end();
    ASSERT_TRUE(photo.save(path));
}

/// One QR Code, one EAN-13, one Data Matrix and one photo, named so that they sort in that order.
struct MixedImages {
    // Creates the folder, with any missing parents, and writes all four files at once, so a test
    // can use the paths as soon as the object exists. The digit at the start of each name fixes
    // the order in which results are expected.
    explicit MixedImages(const QString& folder) : dir(folder)
    {
        QDir().mkpath(folder);
        writeCode(qr(), u"qrcode"_s, qrText);
        // Twelve digits go in and the renderer adds the check digit, so the decoder is expected to
        // return eanText and not this string.
        writeCode(ean(), u"ean13"_s, u"690123456789"_s);
        writeCode(dm(), u"datamatrix"_s, dmText);
        writePhoto(photo());
    }
    QString qr() const { return dir.filePath(u"1-qr.png"_s); }
    QString ean() const { return dir.filePath(u"2-ean.png"_s); }
    QString dm() const { return dir.filePath(u"3-dm.png"_s); }
    QString photo() const { return dir.filePath(u"4-photo.png"_s); }
    QDir dir;
};

/// A three-page PDF: QR codes with `qrText` + the page number on pages 1 and 3, page 2 blank.
void writeCodePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(300);
    // Declared after the writer and therefore destroyed before it, which ends the painting while
    // the writer still exists.
    QPainter painter(&writer);
    for (int page = 1; page <= 3; ++page) {
        // The writer starts with its first page open, so a new page is begun only before pages 2
        // and 3.
        if (page > 1)
            writer.newPage();
        // Skipped after newPage, not before it, so that the blank page exists in the document and
        // page 3 keeps its number.
        if (page == 2)
            continue;
        const auto png = render::renderCodeImage({page, u"page"_s, qrText + QString::number(page)},
                                                 render::findSymbology(u"qrcode"), config::defaultGeneratorConfig());
        ASSERT_TRUE(png.has_value());
        // At 300 dots per inch, 600 dots make the code two inches wide.
        painter.drawImage(QRect(150, 150, 600, 600), QImage::fromData(*png));
    }
}

// Gives null if the page is of another type. The window owns the view, so the pointer is valid
// only while the fixture lives.
FileDecoderView* fileDecoder(const WindowFixture& f)
{
    return qobject_cast<FileDecoderView*>(f.window->frame()->page(ViewId::FileDecoder));
}

BatchDecoderView* batchDecoder(const WindowFixture& f)
{
    return qobject_cast<BatchDecoderView*>(f.window->frame()->page(ViewId::Decoder));
}

// Runs the event loop until neither view is decoding, and returns false on timeout. A run must
// already be marked as started when this is called, otherwise it returns at once; the tests rely
// on clicks, drops and navigation setting the flag before they return.
bool waitUntilIdle(const AppState& state)
{
    return QTest::qWaitFor([&] { return !state.views().fileDecoder.run.decoding && !state.views().decoder.run.decoding; },
                           runTimeout);
}

// Setting the index from code does not emit activated, which Qt sends only for a choice by the
// user, so the signal is emitted by hand. Index 0 is all codes, 1 is QR codes and 2 is barcodes.
void chooseTarget(DecodeTargetSelector* selector, int index)
{
    QComboBox* box = selector->comboBox();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// visualRect is in viewport coordinates, so the click goes to the viewport and not to the table
// itself. The cell must be scrolled into view for its centre to be hit.
void clickCell(QTableView* table, int row, int column)
{
    const QRect rect = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

/// The name of the first sheet of an .xlsx file, from its workbook part.
QString firstSheetName(const QString& path)
{
    int error = 0;
    // An .xlsx file is a ZIP archive. If it can't be opened the name stays empty, and the
    // comparison in the test fails.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray xml;
    if (zip_file_t* part = zip_fopen(archive, "xl/workbook.xml", 0)) {
        char buffer[4096];
        // zip_fread returns 0 at the end and -1 on an error, and both stop the loop.
        for (zip_int64_t n; (n = zip_fread(part, buffer, sizeof buffer)) > 0;)
            xml.append(buffer, n);
        zip_fclose(part);
    }
    zip_close(archive);
    const QString text = QString::fromUtf8(xml);
    // The space after the tag name keeps the search from matching the enclosing <sheets> element.
    const qsizetype at = text.indexOf(u"<sheet "_s);
    const qsizetype name = text.indexOf(u"name=\""_s, at);
    if (at < 0 || name < 0)
        return {};
    // Skips the six characters of name=" so that the text up to the next quote is the sheet name.
    const qsizetype begin = name + 6;
    return text.mid(begin, text.indexOf(u'"', begin) - begin);
}

// Yields no rows when the file can't be opened or parsed, so the callers' row counts must be
// asserted before rows are indexed.
QList<QStringList> workbookRows(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return workbook::readWorkbookRows(file.readAll()).value_or(QList<QStringList>());
}

} // namespace

// Follows one list of three images through three runs: picking, changing the target and returning
// to the view. Each run adds three records to the history, so the counts go 3, 6, 9 while the
// results hold the latest run only.
TEST(FileDecoderView, PickingFilesAndChangingTheTargetDecodeAtOnce)
{
    WindowFixture f;
    const MixedImages images(f.dir.filePath(u"images"_s));
    AppState& state = f.window->state();
    FileDecoderView* view = fileDecoder(f);
    state.navigate(ViewId::FileDecoder);
    EXPECT_EQ(view->dropZone()->summary()->text(), u"未选择文件"_s);
    EXPECT_EQ(f.window->frame()->header()->badge()->text(), u"待解码"_s);

    // Picked through the dialog: decoded at once, one record per image.
    f.dialogs.fileAnswers.enqueue({images.qr(), images.ean(), images.photo()});
    // The dialog is scripted and takes its answer from the queue, so the answer has to be queued
    // before this click.
    QTest::mouseClick(view->dropZone()->button(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"选择图片文件"_s);
    EXPECT_EQ(f.dialogs.filters.last().name, u"图片和 PDF 文件"_s);
    EXPECT_TRUE(f.dialogs.filters.last().extensions.contains(u"pdf"_s));
    // Checked without waiting: the click itself must mark the run as started and lock the button.
    EXPECT_TRUE(state.views().fileDecoder.run.decoding);
    EXPECT_FALSE(view->dropZone()->button()->isEnabled());
    ASSERT_TRUE(waitUntilIdle(state));

    const auto& results = state.views().fileDecoder.run.results;
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].content, qrText);
    EXPECT_EQ(results[1].type, u"ean13"_s);
    EXPECT_EQ(results[1].content, eanText);
    EXPECT_EQ(results[2].error, u"未识别到二维码或条码"_s);
    EXPECT_EQ(state.notice(ViewId::FileDecoder),
              (Toast{Toast::Tone::Warn, u"解码完成，存在未识别图片"_s, u"已识别 2 个码，未识别 1 张图片"_s}));
    EXPECT_EQ(view->dropZone()->summary()->text(), u"3 个文件"_s);
    // The tiles show 3 files, 2 recognised codes and 3 records. The photo counts as a file and as
    // a record but not as a code, which also gives the badge 2/3.
    EXPECT_EQ(view->tiles()->value(0), u"3"_s);
    EXPECT_EQ(view->tiles()->value(1), u"2"_s);
    EXPECT_EQ(view->tiles()->value(2), u"3"_s);
    EXPECT_EQ(f.window->frame()->header()->badge()->text(), u"2/3"_s);
    ASSERT_EQ(state.decodeRecords().size(), 3);
    EXPECT_EQ(state.decodeRecords().front().target, decode::DecodeTarget::All);

    // Another target decodes the same files again and adds their records.
    chooseTarget(view->targetSelector(), 2); // 条码
    EXPECT_TRUE(state.views().fileDecoder.run.decoding);
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(state.decodeRecords().size(), 6);
    EXPECT_EQ(state.decodeRecords().front().target, decode::DecodeTarget::Barcode);
    // The QR image now fails because only barcodes are sought. Of the three images just the EAN-13
    // matches, hence the badge 1/3.
    EXPECT_EQ(state.views().fileDecoder.run.results[0].error, u"未识别到条码"_s);
    EXPECT_EQ(f.window->frame()->header()->badge()->text(), u"1/3"_s);
    // The batch decoder shows the same target.
    EXPECT_EQ(batchDecoder(f)->targetSelector()->comboBox()->currentText(), u"条码"_s);

    // Coming back to the view decodes the list again; away from it nothing starts.
    state.navigate(ViewId::Home);
    // The target does change here, but the view is not the current one, so the run is left to the
    // navigation below.
    chooseTarget(view->targetSelector(), 0);
    EXPECT_FALSE(state.views().fileDecoder.run.decoding);
    state.navigate(ViewId::FileDecoder);
    EXPECT_TRUE(state.views().fileDecoder.run.decoding);
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(state.decodeRecords().size(), 9);

    // "清空数据" keeps the records and the target.
    QTest::mouseClick(f.window->frame()->header()->clearButton(), Qt::LeftButton);
    // Clearing drops the picked files, so the summary returns to its first text while the nine
    // records stay.
    EXPECT_TRUE(state.views().fileDecoder.files.isEmpty());
    EXPECT_EQ(view->dropZone()->summary()->text(), u"未选择文件"_s);
    EXPECT_EQ(state.decodeRecords().size(), 9);
}

// The images lie one level below the dropped folder, so finding all four proves that subfolders
// are searched without any option being set.
TEST(FileDecoderView, ADroppedFolderIsDecodedWithItsSubfoldersAndADropDuringARunIsKept)
{
    WindowFixture f;
    const MixedImages images(f.dir.filePath(u"drop/inner"_s));
    AppState& state = f.window->state();
    FileDecoderView* view = fileDecoder(f);
    state.navigate(ViewId::FileDecoder);

    state.handleDragEvent(DragKind::Enter, {f.dir.filePath(u"drop"_s)});
    EXPECT_TRUE(view->dropZone()->isHighlighted());
    state.handleDragEvent(DragKind::Drop, {f.dir.filePath(u"drop"_s)});
    EXPECT_FALSE(view->dropZone()->isHighlighted());
    EXPECT_TRUE(state.views().fileDecoder.run.decoding);
    // Visibility is asked relative to the view, so the answer does not depend on whether the
    // window itself is shown.
    EXPECT_EQ(view->progressRow()->isVisibleTo(view), true);

    // Dropped while the run goes on: the new list is taken; the run finishes its own.
    state.handleDragEvent(DragKind::Drop, {images.qr()});
    // The list is replaced at once, although the run still works on the four images it started
    // with.
    EXPECT_EQ(state.views().fileDecoder.files, QStringList{images.qr()});
    ASSERT_TRUE(waitUntilIdle(state));
    // Four and not five: the single file dropped during the run starts no run of its own when the
    // first one ends.
    EXPECT_EQ(state.decodeRecords().size(), 4);
    EXPECT_EQ(state.views().fileDecoder.run.results.size(), 4);
    EXPECT_FALSE(view->progressRow()->isVisibleTo(view));
}

// Uses a PDF whose middle page is blank, so each view must give three rows with two codes and keep
// the page numbers right past the failed page.
TEST(DecoderViews, APdfIsDecodedPageByPageInBothViews)
{
    WindowFixture f;
    QDir().mkpath(f.dir.filePath(u"pdfs"_s));
    const QString pdf = f.dir.filePath(u"pdfs/发货单.pdf"_s);
    writeCodePdf(pdf);
    AppState& state = f.window->state();

    // Dropped on the file decoder: picked like an image, one row per page. QR codes are sought:
    // the pages hold nothing else.
    state.navigate(ViewId::FileDecoder);
    // Both views share the target, so the batch run further down seeks QR codes too.
    chooseTarget(fileDecoder(f)->targetSelector(), 1);
    state.handleDragEvent(DragKind::Drop, {pdf});
    EXPECT_EQ(state.views().fileDecoder.files, QStringList{pdf});
    ASSERT_TRUE(waitUntilIdle(state));
    const auto& picked = state.views().fileDecoder.run.results;
    QString listed;
    for (const decode::RawDecodeResult& row : picked)
        listed += row.path + u' ' + row.type + u' ' + row.content + row.error.value_or(QString()) + u'\n';
    // On a wrong count the message prints every row, which shows which page was missed or read
    // twice.
    ASSERT_EQ(picked.size(), 3) << listed.toStdString();
    // A page is named after the file without its extension plus the page number, and its path gets
    // # and the number. The appended digit in the content proves that the code came from this
    // page.
    EXPECT_EQ(picked[0], (decode::RawDecodeResult{u"发货单 (第1页)"_s, pdf + u"#1"_s, u"qrcode"_s, qrText + u"1"_s, std::nullopt}));
    EXPECT_EQ(picked[1].filename, u"发货单 (第2页)"_s);
    EXPECT_EQ(picked[1].error, u"未识别到二维码"_s);
    EXPECT_EQ(picked[2].content, qrText + u"3"_s);

    // The batch decoder finds it in a directory and shows the pages in its table.
    BatchDecoderView* view = batchDecoder(f);
    state.navigate(ViewId::Decoder);
    f.dialogs.directoryAnswers.enqueue(f.dir.filePath(u"pdfs"_s));
    QTest::mouseClick(view->chooseButton(), Qt::LeftButton);
    QTest::mouseClick(view->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntilIdle(state));
    const QAbstractItemModel* model = view->resultsTable()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(2, 0).data().toString(), u"发货单 (第3页)"_s);
    // The row shows the short page name, and the full path with its page suffix is in the tooltip.
    EXPECT_EQ(model->index(2, 0).data(Qt::ToolTipRole).toString(), pdf + u"#3"_s);
    EXPECT_EQ(view->resultsBadge()->text(), u"2/3"_s);
}

// Takes two records, one read and one failed, through every action of the record panel. The failed
// one is there to show which actions ignore it and how it appears in the export.
TEST(FileDecoderView, RecordsCopyGenerateExportAndClear)
{
    WindowFixture f;
    const MixedImages images(f.dir.filePath(u"images"_s));
    AppState& state = f.window->state();
    FileDecoderView* view = fileDecoder(f);
    DecodeRecordPanel* panel = view->recordPanel();
    state.navigate(ViewId::FileDecoder);
    EXPECT_FALSE(panel->exportButton()->isEnabled());
    // An empty history still has a row in the model, which carries the placeholder text. A row
    // count of zero can't be used to detect it.
    EXPECT_EQ(panel->model()->index(0, 0).data().toString(), u"暂无解码记录"_s);

    f.dialogs.fileAnswers.enqueue({images.dm(), images.photo()});
    view->chooseImages();
    ASSERT_TRUE(waitUntilIdle(state));
    ASSERT_EQ(state.decodeRecords().size(), 2);
    EXPECT_TRUE(panel->exportButton()->isEnabled());

    // Newest first, in run order: the Data Matrix, then the photo without a code.
    QTableView* table = panel->table();
    const QAbstractItemModel* model = table->model();
    // File names are shown without their extension.
    EXPECT_EQ(model->index(0, DecodeRecordModel::FileName).data().toString(), u"3-dm"_s);
    EXPECT_EQ(model->index(0, DecodeRecordModel::Content).data().toString(), dmText);
    EXPECT_EQ(model->index(0, DecodeRecordModel::Type).data().toString(), u"datamatrix"_s);
    EXPECT_EQ(model->index(1, DecodeRecordModel::Type).data().toString(), u"未识别"_s);
    EXPECT_EQ(model->index(0, DecodeRecordModel::Content).data(Qt::ToolTipRole).toString(), u"点击复制内容"_s);

    // Copying puts the exact text on the clipboard; a failed item copies nothing.
    clickCell(table, 0, DecodeRecordModel::Content);
    EXPECT_EQ(f.clipboard.storedText, dmText);
    EXPECT_EQ(state.notice(ViewId::FileDecoder), (Toast{Toast::Tone::Success, u"已复制"_s, u"二维码内容已复制到剪贴板。"_s}));
    clickCell(table, 1, DecodeRecordModel::Content);
    clickCell(table, 1, DecodeRecordModel::Action);
    // One write in total, from the first click, so neither click on the failed row reached the
    // clipboard. The current view also stays, so its action cell opened nothing.
    EXPECT_EQ(f.clipboard.textWrites, 1);
    EXPECT_EQ(state.currentView(), ViewId::FileDecoder);

    // "导出记录": the decode-record workbook, read back.
    const QString path = f.dir.filePath(u"records.xlsx"_s);
    f.dialogs.saveAnswers.enqueue(path);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"导出解码记录"_s);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟解码记录.xlsx"_s);
    EXPECT_EQ(f.dialogs.filters.last().name, u"Excel 工作簿"_s);
    EXPECT_EQ(state.notice(ViewId::FileDecoder), (Toast{Toast::Tone::Success, u"解码记录已导出"_s, path}));
    EXPECT_EQ(firstSheetName(path), u"解码记录"_s);
    const QList<QStringList> rows = workbookRows(path);
    // One header row and two records.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{u"时间"_s, u"来源"_s, u"文件名"_s, u"解码类型"_s, u"二维码类型"_s, u"内容"_s, u"状态"_s}));
    // The first column holds the time of decoding, which changes with each test run, so the
    // comparison starts at the second.
    EXPECT_EQ(rows[1].mid(1), (QStringList{u"文件"_s, u"3-dm"_s, u"全部"_s, u"datamatrix"_s, dmText, u"成功"_s}));
    EXPECT_EQ(rows[2].mid(1, 3), (QStringList{u"文件"_s, u"4-photo"_s, u"全部"_s}));
    // For a failed record the status column carries the error text instead of the success word.
    EXPECT_EQ(rows[2].value(6), u"未识别到二维码或条码"_s);

    // "生成" opens the single generator with QR Code and the text.
    clickCell(table, 0, DecodeRecordModel::Action);
    EXPECT_EQ(state.currentView(), ViewId::SingleGenerator);
    EXPECT_EQ(state.config().selectedSymbologyId, u"qrcode"_s);
    // The text came from a Data Matrix, yet the generator is set to QR Code: only the content is
    // taken over, not the type.
    EXPECT_EQ(state.views().singleGenerator.content, dmText);

    // "清空记录" empties the history at once.
    state.navigate(ViewId::FileDecoder);
    ASSERT_TRUE(waitUntilIdle(state)); // coming back decoded the picked files again
    // The records must be cleared after the run has ended, or its rows would be added to the
    // emptied history.
    QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(state.decodeRecords().isEmpty());
    EXPECT_EQ(view->tiles()->value(2), u"0"_s);
    EXPECT_EQ(model->index(0, 0).data().toString(), u"暂无解码记录"_s);
}

// Pastes twice, first with an empty clipboard through the method and then with a picture through
// the keyboard shortcut. The single record at the end shows that the empty paste left nothing
// behind.
TEST(FileDecoderView, PastingAPictureDecodesIt)
{
    WindowFixture f;
    const MixedImages images(f.dir.filePath(u"images"_s));
    AppState& state = f.window->state();
    state.navigate(ViewId::FileDecoder);

    fileDecoder(f)->pasteImage();
    EXPECT_EQ(state.notice(ViewId::FileDecoder)->title, u"剪贴板中没有图片"_s);

    f.clipboard.storedImage = QImage(images.qr());
    ASSERT_FALSE(f.clipboard.storedImage.isNull());
    QTest::keyClick(fileDecoder(f), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntilIdle(state));
    ASSERT_EQ(state.decodeRecords().size(), 1);
    // Only the start of the name is compared, as the rest is generated.
    EXPECT_TRUE(state.decodeRecords().front().filename.startsWith(u"剪贴板图片-"_s));
    EXPECT_EQ(state.decodeRecords().front().content, qrText);
}

TEST(BatchDecoderView, DecodesADirectoryOnlyWhenStartedShowsRowsAsTheyComeAndExports)
{
    WindowFixture f;
    // Fourteen images: rows arrive after images 1, 7 and 13 before the run ends.
    const MixedImages images(f.dir.filePath(u"photos"_s));
    for (int i = 0; i < 10; ++i)
        QFile::copy(i % 2 ? images.qr() : images.photo(), images.dir.filePath(u"5-more-%1.png"_s.arg(i, 2, 10, QChar(u'0'))));
    AppState& state = f.window->state();
    BatchDecoderView* view = batchDecoder(f);
    state.navigate(ViewId::Decoder);
    EXPECT_FALSE(view->startButton()->isEnabled());
    EXPECT_EQ(view->resultsModel()->index(0, 0).data().toString(), u"暂无解码结果"_s);

    f.dialogs.directoryAnswers.enqueue(images.dir.path());
    QTest::mouseClick(view->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"选择图片目录"_s);
    EXPECT_EQ(state.notice(ViewId::Decoder), (Toast{Toast::Tone::Success, u"图片目录已选择"_s, images.dir.path()}));
    EXPECT_TRUE(view->startButton()->isEnabled());

    // Neither choosing the directory nor changing the target starts a run.
    chooseTarget(view->targetSelector(), 1); // 二维码
    chooseTarget(view->targetSelector(), 0); // 全部
    // Lets the event loop run for a moment, so that a start that was merely queued or delayed
    // would show up in the checks below.
    QTest::qWait(200);
    EXPECT_FALSE(state.views().decoder.run.decoding);
    EXPECT_TRUE(state.views().decoder.run.results.isEmpty());
    EXPECT_TRUE(state.decodeRecords().isEmpty());

    // Rows seen while the run goes on.
    QList<qsizetype> seenWhileBusy;
    // Connected before the start so that the first partial result is not missed. Each change of
    // this view's state during the run notes how many rows were there.
    QObject::connect(&state, &AppState::viewStateChanged, view, [&](ViewId changed) {
        const DecodeRunState& run = state.views().decoder.run;
        if (changed == ViewId::Decoder && run.decoding && !run.results.isEmpty())
            seenWhileBusy.append(run.results.size());
    });
    QTest::mouseClick(view->startButton(), Qt::LeftButton);
    EXPECT_EQ(view->startButton()->text(), u"解码中"_s);
    EXPECT_FALSE(view->startButton()->isEnabled());
    EXPECT_FALSE(view->subdirectoriesBox()->isEnabled());
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(view->startButton()->text(), u"开始解码"_s);
    ASSERT_FALSE(seenWhileBusy.isEmpty());
    // The first row is shown by itself as soon as the first image is done, not together with a
    // later group.
    EXPECT_EQ(seenWhileBusy.front(), 1);
    EXPECT_LT(seenWhileBusy.front(), 14);

    // Every image gave its row; the photos failed and the run went on past them.
    const auto& results = state.views().decoder.run.results;
    ASSERT_EQ(results.size(), 14);
    EXPECT_EQ(results[0].content, qrText);
    EXPECT_EQ(results[1].content, eanText);
    EXPECT_EQ(results[2].type, u"datamatrix"_s);
    EXPECT_EQ(results[3].error, u"未识别到二维码或条码"_s);
    // Index 4 is the photo 5-more-00, so index 5 is the QR copy 5-more-01, read after two
    // failures.
    EXPECT_EQ(results[5].content, qrText);
    EXPECT_EQ(view->tiles()->value(0), u"14"_s);
    EXPECT_EQ(view->tiles()->value(1), u"8"_s);
    // Here the third tile counts the failed images, while in the file decoder it counts the
    // records.
    EXPECT_EQ(view->tiles()->value(2), u"6"_s);
    EXPECT_EQ(view->resultsBadge()->text(), u"8/14"_s);
    EXPECT_EQ(state.notice(ViewId::Decoder),
              (Toast{Toast::Tone::Warn, u"解码完成，存在未识别图片"_s, u"已识别 8 个码，未识别 6 张图片"_s}));
    const QAbstractItemModel* model = view->resultsTable()->model();
    ASSERT_EQ(model->rowCount(), 14);
    EXPECT_EQ(model->index(3, 1).data().toString(), u"未识别到二维码或条码"_s);
    // The error takes the place of the content in the second column, and the cell role tells it
    // apart from decoded text.
    EXPECT_EQ(model->index(3, 1).data(decodeRole::Cell).toInt(), int(DecodeCell::ErrorText));
    EXPECT_EQ(model->index(3, 2).data().toString(), u"未识别"_s);
    EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), images.qr());
    ASSERT_EQ(state.decodeRecords().size(), 14);
    EXPECT_EQ(state.decodeRecords().front().source, records::DecodeSource::Directory);

    // "导出结果": the decode results workbook, read back.
    const QString path = f.dir.filePath(u"results.xlsx"_s);
    f.dialogs.saveAnswers.enqueue(path);
    QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"导出解码结果"_s);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟解码结果.xlsx"_s);
    EXPECT_EQ(state.notice(ViewId::Decoder), (Toast{Toast::Tone::Success, u"解码结果已导出"_s, path}));
    EXPECT_EQ(firstSheetName(path), u"解码结果"_s);
    const QList<QStringList> rows = workbookRows(path);
    // The header and fourteen results; failed images keep their row.
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows[0], (QStringList{u"文件名"_s, u"二维码内容"_s, u"二维码类型"_s}));
    EXPECT_EQ(rows[1], (QStringList{u"1-qr"_s, qrText, u"qrcode"_s}));
    EXPECT_EQ(rows[2], (QStringList{u"2-ean"_s, eanText, u"ean13"_s}));
    EXPECT_EQ(rows[3], (QStringList{u"3-dm"_s, dmText, u"datamatrix"_s}));
    EXPECT_EQ(rows[4].value(0), u"4-photo"_s); // its error is not exported
    EXPECT_TRUE(rows[4].value(1).isEmpty() && rows[4].value(2).isEmpty());

    // "清空数据" empties the results and keeps the directory.
    QTest::mouseClick(f.window->frame()->header()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(state.views().decoder.run.results.isEmpty());
    EXPECT_EQ(state.views().decoder.directory, images.dir.path());
    EXPECT_EQ(f.window->frame()->header()->badge()->text(), u"待解码"_s);
}

// Runs the same directory three times: without subdirectories, with them, and after it has been
// deleted. The images lie only in the inner folder, so the first run has nothing to decode and
// ends with a warning and no records.
TEST(BatchDecoderView, SubdirectoriesOnlyWhenAskedAndAMissingDirectoryFails)
{
    WindowFixture f;
    const MixedImages images(f.dir.filePath(u"top/inner"_s));
    AppState& state = f.window->state();
    BatchDecoderView* view = batchDecoder(f);
    state.navigate(ViewId::Decoder);
    f.dialogs.directoryAnswers.enqueue(f.dir.filePath(u"top"_s));
    view->chooseDirectory();

    view->startDecoding();
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(state.notice(ViewId::Decoder), (Toast{Toast::Tone::Warn, u"没有可解码的图片"_s, u"请选择包含图片的目录"_s}));
    EXPECT_TRUE(state.decodeRecords().isEmpty());

    QTest::mouseClick(view->subdirectoriesBox(), Qt::LeftButton);
    EXPECT_TRUE(state.views().decoder.includeSubdirectories);
    view->startDecoding();
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(state.views().decoder.run.results.size(), 4);

    // Works on a copy of the QDir, because removeRecursively is not const and the fixture is. The
    // view keeps the chosen path, so the next start meets a directory that is gone.
    QDir(images.dir).removeRecursively();
    QDir(f.dir.filePath(u"top"_s)).removeRecursively();
    view->startDecoding();
    ASSERT_TRUE(waitUntilIdle(state));
    EXPECT_EQ(state.notice(ViewId::Decoder), (Toast{Toast::Tone::Error, u"解码失败"_s, u"Directory does not exist"_s}));
    // Still the four records of the second run: a run that fails as a whole adds none.
    EXPECT_EQ(state.decodeRecords().size(), 4);
}
