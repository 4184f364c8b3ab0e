// The batch generator view driven through the real window: real workbooks written in a
// temporary folder, the real reader, renderer and batch run, PNGs read back by the decoder.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/batch/BatchGeneratorView.h"
#include "app/batch/BatchPanels.h"
#include "app/batch/BatchPreviewCard.h"
#include "app/batch/BatchSourceCard.h"
#include "app/batch/BatchTable.h"
#include "app/common/CounterTiles.h"
#include "app/common/Pill.h"
#include "app/common/PreviewDialog.h"
#include "app/common/ProgressRow.h"
#include "app/common/ToastWidget.h"
#include "app/frame/AppFrame.h"
#include "app/frame/HeaderBar.h"
#include "decode/DecodeWorker.h"
#include "decode/Decoding.h"
#include "render/DataUrl.h"
#include "render/PngEncoding.h"
#include "workbook/WorkbookWriter.h"

#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using mazhou::test::WindowFixture;

namespace {

// Milliseconds, so three minutes. qWaitFor returns as soon as its condition holds, and the full
// time passes only in a failing test.
constexpr int longWait = 180000;

/// A workbook of the program's own writer: a header row "编号" / "内容" and `rows` below.
QString writeBatchWorkbook(const QString& path, const QList<QStringList>& rows)
{
    workbook::WorkbookSheet sheet{u"商品"_s, {{u"编号"_s, 20}, {u"内容"_s, 60}}, {}};
    // value() gives an empty string for a missing cell, so a short row is written with blanks
    // instead of failing.
    for (const QStringList& row : rows)
        sheet.rows.append({row.value(0), row.value(1)});
    const Result<QByteArray> bytes = workbook::writeWorkbook(sheet);
    // The expectation doesn't stop the helper: after a failed write the file is created empty, and
    // the calling test goes on to fail at its own checks.
    EXPECT_TRUE(bytes.has_value());
    test::writeFileBytes(path, bytes.value_or(QByteArray()));
    return path;
}

/// Product rows as a shop would list them; the rows in `tooLong` can't be a QR Code.
QList<QStringList> productRows(int count, const QList<int>& tooLong = {})
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        // The number is padded to four digits, so 7 gives "SKU-2024-0007". Counting starts at 1,
        // which puts product i on line i + 1 of the sheet, below the header.
        const QString id = u"SKU-2024-%1"_s.arg(i, 4, 10, QChar(u'0'));
        rows.append({id, tooLong.contains(i) ? QString(3000, u'x') : u"https://shop.example.cn/item/"_s + id});
    }
    return rows;
}

// Page object for the batch view: it turns the user's steps into clicks with scripted dialog
// answers. `view` is fetched once, in the constructor, so after the window rebuilds its pages a
// new BatchPage is needed.
struct BatchPage {
    WindowFixture& f;
    BatchGeneratorView* view;

    explicit BatchPage(WindowFixture& fixture) : f(fixture)
    {
        f.window->state().navigate(ViewId::Generator);
        view = qobject_cast<BatchGeneratorView*>(f.window->frame()->page(ViewId::Generator));
        EXPECT_NE(view, nullptr);
    }
    // Looked up on each call, unlike `view`, so it and the helpers built on it read the state the
    // window holds now.
    AppState& state() const { return f.window->state(); }
    const BatchGeneratorState& batch() const { return state().views().generator; }
    QString headerBadge() const { return f.window->frame()->header()->badge()->text(); }

    void load(const QString& path)
    {
        // The answer has to be queued before the click, because the dialog is asked during it and
        // an empty queue counts as cancelled.
        f.dialogs.fileAnswers.enqueue({path});
        QTest::mouseClick(view->sourceCard()->chooseWorkbookButton(), Qt::LeftButton);
        // Relies on the click itself setting `reading`; if it were set later, this wait would end
        // before the load had begun.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !batch().reading; }, longWait));
    }
    void chooseOutput(const QString& directory)
    {
        // Callers check the result with no wait, so the choice has to take effect within the
        // click.
        f.dialogs.directoryAnswers.enqueue(directory);
        QTest::mouseClick(view->sourceCard()->chooseDirButton(), Qt::LeftButton);
    }
    void tickHeader(bool on)
    {
        QCheckBox* box = view->dataCard()->skipHeaderBox();
        // A click toggles the box, so it is sent only when the state differs. It aims near the
        // left edge at half height, where the tick mark is, since the middle of a wide box may lie
        // beyond its label.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(state().config().skipHeader, on);
    }
    /// Waits until the preview shows an image of the row `id`.
    bool waitForPreviewOf(const QString& id)
    {
        // Both conditions are needed: the id rules out the row selected before, and the bytes rule
        // out a preview that is still pending, which already has its id but no image.
        return QTest::qWaitFor([&] { return batch().preview && batch().preview->id == id && !batch().preview->png.isEmpty(); },
                               longWait);
    }
    void selectSymbology(const QString& id)
    {
        // The configuration is set as a whole, so a copy of the current one is changed to keep the
        // other settings.
        config::GeneratorConfig config = state().config();
        config.selectedSymbologyId = id;
        state().setConfig(config);
    }
};

/// The decoder reads back what the run wrote, through the command line's helper processes.
QList<decode::RawDecodeResult> decodeFolder(const QString& directory)
{
    // The helper command is a setting of the whole process. It is put in place for this one call
    // and reset straight after, before the expectation, so that other tests start without it.
    decode::setDecodeWorkerCommand(QStringLiteral(MAZHOU_CLI_PATH), {QString::fromLatin1(decode::decodeWorkerArgument())});
    QList<host::ImageFileItem> items;
    // The name without its suffix becomes the result's `filename`: "SKU-2024-0001.png" gives
    // "SKU-2024-0001", the row's id, from which a test can work out the content to expect.
    for (const QFileInfo& file : QDir(directory).entryInfoList({u"*.png"_s}, QDir::Files, QDir::Name))
        items.append({file.completeBaseName(), file.filePath(), test::readFileBytes(file.filePath())});
    const Result<QList<decode::RawDecodeResult>> read = decode::decodeFiles(items, decode::DecodeTarget::QrCode);
    decode::setDecodeWorkerCommand({}, {});
    EXPECT_TRUE(read.has_value());
    return read.value_or(QList<decode::RawDecodeResult>());
}

/// The symbols in one PNG, read by the decoder.
QList<decode::DecodeResult> decodePng(const QByteArray& png)
{
    decode::setDecodeWorkerCommand(QStringLiteral(MAZHOU_CLI_PATH), {QString::fromLatin1(decode::decodeWorkerArgument())});
    // Asking for QrCode doesn't limit the answer to QR Codes: the burst test below gets a Data
    // Matrix back through this call. A failed read gives an empty list, so callers assert the size
    // before they index.
    const Result<QList<decode::DecodeResult>> read = decode::decodeImage(png, decode::DecodeTarget::QrCode);
    decode::setDecodeWorkerCommand({}, {});
    return read.value_or(QList<decode::DecodeResult>());
}

} // namespace

TEST(BatchGenerator, A500RowWorkbookLoadsRunsToDecodablePngsAndTheBadgeReturnsToTheRowCount)
{
    WindowFixture f;
    BatchPage page(f);
    const QString book = writeBatchWorkbook(f.dir.filePath(u"商品清单.xlsx"_s), productRows(500));
    const QString output = f.dir.filePath(u"码图"_s);

    // Starting takes both rows and an output directory; the button is checked with neither, then
    // with rows alone, then with both.
    EXPECT_FALSE(page.view->sourceCard()->startButton()->isEnabled());
    page.tickHeader(true);
    page.load(book);
    EXPECT_EQ(page.view->tiles()->value(0), u"500"_s);
    EXPECT_EQ(page.view->tiles()->value(1), u"QR Code"_s);
    EXPECT_EQ(page.view->sourceCard()->dataSourceValue()->accessibleDescription(), u"商品清单.xlsx"_s);
    // The table shows no more than 160 rows, while the tile, the count badge and the header speak
    // of all 500.
    EXPECT_EQ(page.view->dataCard()->table()->model()->rowCount(), 160);
    EXPECT_EQ(page.view->previewCard()->countBadge()->text(), u"1 / 500"_s);
    EXPECT_EQ(page.headerBadge(), u"500 行"_s);
    EXPECT_EQ(page.state().notice(ViewId::Generator),
              (Toast{Toast::Tone::Success, u"已读取 Excel"_s, u"识别到 500 行有效数据"_s}));
    EXPECT_FALSE(page.view->sourceCard()->startButton()->isEnabled()) << "no output directory yet";

    page.chooseOutput(output);
    EXPECT_EQ(page.state().config().outputDir, output);
    EXPECT_EQ(page.view->tiles()->value(2), u"已选择"_s);
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"保存目录已选择"_s, output}));
    ASSERT_TRUE(page.view->sourceCard()->startButton()->isEnabled());

    // Record what the header and the progress row show while the run goes on.
    QStringList badges;
    QList<int> progress;
    // Samples the widgets at each state change, which catches values a polling wait would miss.
    // How often progress is reported isn't fixed, so the checks after the run look for some value
    // in between, not for a set sequence.
    QObject::connect(&page.state(), &AppState::viewStateChanged, page.view, [&] {
        badges << page.headerBadge();
        progress << page.view->progressRow()->progress();
    });
    QTest::mouseClick(page.view->sourceCard()->startButton(), Qt::LeftButton);
    // These checks follow the click with no turn of the event loop between them, so the run can't
    // have reported its end yet and the locked controls are sure to be seen.
    EXPECT_TRUE(page.batch().running);
    EXPECT_TRUE(page.view->progressRow()->isVisibleTo(page.view));
    EXPECT_FALSE(page.view->sourceCard()->chooseWorkbookButton()->isEnabled());
    EXPECT_FALSE(page.view->dataCard()->skipHeaderBox()->isEnabled());
    EXPECT_FALSE(page.view->sourceCard()->verifyBox()->isEnabled());
    EXPECT_FALSE(f.window->frame()->header()->clearButton()->isEnabled());

    // Another view meanwhile: the run goes on to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.batch().progress > 0; }, longWait));
    page.state().navigate(ViewId::TextTools);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().running; }, longWait));
    // The header speaks for the view on show, so its badge can be compared with the row count only
    // after coming back.
    page.state().navigate(ViewId::Generator);

    // While TextTools was on show the samples held that view's badge, so the match asks for
    // "/500". Leaving out 0/500 and 500/500 makes a real step such as 37/500 necessary.
    EXPECT_TRUE(std::ranges::any_of(badges, [](const QString& b) {
        return b.endsWith(u"/500"_s) && b != u"500/500"_s && b != u"0/500"_s;
    })) << badges.join(u' ').toStdString();
    EXPECT_TRUE(std::ranges::any_of(progress, [](int p) { return p > 0 && p < 100; }));
    EXPECT_EQ(page.headerBadge(), u"500 行"_s);
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"生成完成"_s, u"已生成 500 个 PNG（已校验 500 个）"_s}));
    EXPECT_FALSE(page.view->progressRow()->isVisibleTo(page.view));
    EXPECT_EQ(page.batch().progress, 0);
    EXPECT_FALSE(page.view->failurePanel()->isVisibleTo(page.view));

    const QList<decode::RawDecodeResult> decoded = decodeFolder(output);
    ASSERT_EQ(decoded.size(), 500);
    for (const decode::RawDecodeResult& row : decoded) {
        EXPECT_FALSE(row.error) << row.filename.toStdString();
        // Content is compared with the name of its own file, so two images written under each
        // other's names would be found as well as unreadable ones.
        EXPECT_EQ(row.content, u"https://shop.example.cn/item/"_s + row.filename);
    }
}

TEST(BatchGenerator, RowsThatCantBeRenderedFailAndExportToAWorkbookOpenpyxlReads)
{
    WindowFixture f;
    BatchPage page(f);
    page.tickHeader(true);
    // Rows 10 and 45 hold 3000 characters each, too many for a QR Code, which leaves 45 - 2 = 43
    // files. One failure lies in the middle and one at the very end, so the run must go on after
    // the first and still count the last.
    page.load(writeBatchWorkbook(f.dir.filePath(u"清单.xlsx"_s), productRows(45, {10, 45})));
    page.chooseOutput(f.dir.filePath(u"out"_s));
    // Reading back is on at first; off, the outcome does not speak of it.
    ASSERT_TRUE(page.view->sourceCard()->verifyBox()->isChecked());
    QTest::mouseClick(page.view->sourceCard()->verifyBox(), Qt::LeftButton, {}, QPoint(8, page.view->sourceCard()->verifyBox()->height() / 2));
    ASSERT_FALSE(page.view->sourceCard()->verifyBox()->isChecked());
    QTest::mouseClick(page.view->sourceCard()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().running; }, longWait));

    EXPECT_EQ(page.state().notice(ViewId::Generator),
              (Toast{Toast::Tone::Warn, u"生成完成，存在失败项"_s, u"已生成 43 个 PNG，失败 2 条，可导出失败明细"_s}));
    EXPECT_EQ(QDir(f.dir.filePath(u"out"_s)).entryList({u"*.png"_s}, QDir::Files).size(), 43);
    ASSERT_TRUE(page.view->failurePanel()->isVisibleTo(page.view));
    EXPECT_EQ(page.view->failurePanel()->text()->text(), u"共 2 条失败记录"_s);
    EXPECT_EQ(page.headerBadge(), u"45 行"_s);

    // Exported after switching the symbology: "类型" names the one selected now.
    page.selectSymbology(u"code128"_s);
    const QString exported = f.dir.filePath(u"失败明细.xlsx"_s);
    f.dialogs.saveAnswers.enqueue(exported);
    QTest::mouseClick(page.view->failurePanel()->exportButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"导出失败明细"_s);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟失败明细.xlsx"_s);
    // The earlier notice is still up when the export begins, so the wait is for its title to
    // change, whether to success or to failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.state().notice(ViewId::Generator)->title != u"生成完成，存在失败项"_s; },
                                longWait));
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"失败明细已导出"_s, exported}));

    // The system's Python, which holds the openpyxl of scripts/setup.
    QProcess python;
    // The script stands at the left margin because Python reads leading blanks as indentation. The
    // path follows the code on the command line and so arrives as sys.argv[1].
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
print(json.dumps({"name": sheet.title, "rows": [[c for c in row] for row in sheet.iter_rows(values_only=True)]}))
)"_s, exported});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(read.value(u"name"_s).toString(), u"失败明细"_s);
    const QJsonArray rows = read.value(u"rows"_s).toArray();
    // One header and the two failures.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{u"Excel行号"_s, u"编号"_s, u"内容"_s, u"类型"_s, u"失败原因"_s}));
    const QJsonArray first = rows[1].toArray();
    EXPECT_EQ(first[0].toInt(), 11); // the header is row 1
    EXPECT_EQ(first[1].toString(), u"SKU-2024-0010"_s);
    EXPECT_EQ(first[2].toString(), QString(3000, u'x'));
    EXPECT_EQ(first[3].toString(), u"Code 128"_s);
    // The reason is the one recorded during the run and still speaks of QR Code, although the type
    // column beside it follows the present selection. 3000 ASCII characters make 3000 bytes, above
    // the 2331 allowed at level M.
    EXPECT_EQ(first[4].toString(), u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s);
    EXPECT_EQ(rows[2].toArray()[1].toString(), u"SKU-2024-0045"_s);
}

TEST(BatchGenerator, ThePreflightTellsWhyRowsWillFailAndEveryStatusFits)
{
    WindowFixture f;
    BatchPage page(f);
    QList<QStringList> rows = productRows(6, {3});
    // Index 4 is the fifth product, "SKU-2024-0005"; the too-long row 3 is at index 2.
    rows[4][1] = u"商品名称：中文"_s;
    page.tickHeader(true);
    page.load(writeBatchWorkbook(f.dir.filePath(u"商品.xlsx"_s), rows));
    BatchTableView* table = page.view->dataCard()->table();
    QLabel* summary = page.view->dataCard()->preflightSummary();
    // Finds the badge by the row's id, so the checks don't depend on the order in which the table
    // lists its rows. Null means that the id isn't in the table.
    auto badgeOf = [&](const QString& id) -> Pill* {
        const QList<BatchTableRow>& shown = table->tableModel()->rows();
        for (int row = 0; row < shown.size(); ++row) {
            if (shown[row].row.id == id)
                return table->statusBadge(row);
        }
        return nullptr;
    };
    // A missing badge gives an empty string, so the comparison fails with a message instead of
    // crashing.
    auto textOf = [&](const QString& id) { Pill* badge = badgeOf(id); return badge ? badge->text() : QString(); };

    // QR Code: the long row says why it will fail, before any run; the Chinese row can be made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->text() == u"1 行无法生成"_s; }, longWait)) << summary->text().toStdString();
    // The badge has the short form of the reason; the tool tip checked next adds this row's size,
    // the level and the advice.
    EXPECT_EQ(textOf(u"SKU-2024-0003"_s), u"内容过长：QR Code 最多 2331 字节"_s);
    EXPECT_EQ(badgeOf(u"SKU-2024-0003"_s)->toolTip(),
              u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s);
    EXPECT_EQ(badgeOf(u"SKU-2024-0003"_s)->tone(), StatusBadge::Tone::Error);
    EXPECT_EQ(textOf(u"SKU-2024-0005"_s), u"可生成"_s);
    EXPECT_EQ(textOf(u"SKU-2024-0001"_s), u"可生成"_s);

    // Code 128: the Chinese row fails as well, with its own reason.
    page.selectSymbology(u"code128"_s);
    // The count goes from 1 to 2 because the Chinese row fails now while the long one still does.
    // Waiting for the new text makes sure the badges read below belong to Code 128.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->text() == u"2 行无法生成"_s; }, longWait)) << summary->text().toStdString();
    EXPECT_EQ(textOf(u"SKU-2024-0005"_s), u"Code 128 不能编码中文字符"_s);
    EXPECT_EQ(textOf(u"SKU-2024-0003"_s), u"内容太长"_s);

    // Every badge shows its whole text, in a large window and in the smallest.
    for (const QSize size : {QSize(1600, 1000), QSize(860, 620)}) {
        f.window->resize(size);
        // The table takes its new width once the resize has gone through the window's layouts
        // (later on a busy machine): wait for the badges to settle, then check each.
        const auto allWhole = [&] {
            const QList<BatchTableRow>& rows = table->tableModel()->rows();
            // The model holds the full status text, so a badge that shortened its own would differ
            // from it.
            for (int row = 0; row < rows.size(); ++row) {
                if (table->statusBadge(row)->text() != rows[row].check.text)
                    return false;
            }
            return true;
        };
        // The result is not needed: if the badges don't settle in time, the loop below names the
        // width and the row that fail.
        QTest::qWaitFor(allWhole, 10000);
        const QList<BatchTableRow>& shown = table->tableModel()->rows();
        for (int row = 0; row < shown.size(); ++row) {
            Pill* badge = table->statusBadge(row);
            EXPECT_EQ(badge->text(), shown[row].check.text) << size.width() << " row " << row;
            // Equal text alone could still be cut off by the cell, so the badge's preferred width
            // must fit the column too.
            EXPECT_LE(badge->sizeHint().width(), table->columnWidth(BatchTableModel::StatusColumn)) << size.width() << " row " << row;
        }
    }
}

TEST(BatchGenerator, TheTemplateSavedAndReadBackTheHeaderBoxDropsItsFirstRowWithoutReadingAgain)
{
    WindowFixture f;
    BatchPage page(f);
    const QString saved = f.dir.filePath(u"模板.xlsx"_s);
    f.dialogs.saveAnswers.enqueue(saved);
    QTest::mouseClick(page.view->sourceCard()->templateButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.titles.last(), u"下载数据模板"_s);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"码舟批量数据模板.xlsx"_s);
    EXPECT_EQ(f.dialogs.filters.last().extensions, QStringList{u"xlsx"_s});
    // No notice exists before the save, so the first one to appear is its outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.state().notice(ViewId::Generator).has_value(); }, longWait));
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"模板已保存"_s, saved}));

    page.load(saved);
    EXPECT_EQ(f.dialogs.filters.last().extensions, (QStringList{u"xlsx"_s, u"xls"_s, u"csv"_s, u"tsv"_s, u"txt"_s}));
    // The header box is off at this point, so the template's heading counts as a row: 1 + 3 = 4.
    ASSERT_EQ(page.batch().rows.size(), 4);
    EXPECT_EQ(page.batch().rows[0].id, u"编号"_s);
    EXPECT_EQ(page.view->tiles()->value(0), u"4"_s);

    // The file is gone: ticking the box works on the rows already read.
    ASSERT_TRUE(QFile::remove(saved));
    page.tickHeader(true);
    ASSERT_EQ(page.batch().rows.size(), 3);
    EXPECT_EQ(page.batch().rows[0].sourceRow, 2);
    EXPECT_EQ(page.view->dataCard()->table()->model()->index(0, 0).data().toInt(), 2);
    EXPECT_EQ(page.view->tiles()->value(0), u"3"_s);
    EXPECT_EQ(page.headerBadge(), u"3 行"_s);
    // Unticking brings the heading back, so it must have been kept in memory: the file no longer
    // exists.
    page.tickHeader(false);
    EXPECT_EQ(page.headerBadge(), u"4 行"_s);

    // A chosen directory that is gone by the time it is opened.
    EXPECT_FALSE(page.view->sourceCard()->openDirButton()->isEnabled());
    // This path is never created, and choosing it is accepted all the same; the failure comes when
    // it is opened.
    page.chooseOutput(f.dir.filePath(u"gone"_s));
    EXPECT_EQ(f.dialogs.titles.last(), u"选择保存目录"_s);
    EXPECT_EQ(page.view->sourceCard()->outputDirValue()->accessibleDescription(), f.dir.filePath(u"gone"_s));
    QTest::mouseClick(page.view->sourceCard()->openDirButton(), Qt::LeftButton);
    EXPECT_EQ(page.state().notice(ViewId::Generator),
              (Toast{Toast::Tone::Error, u"打开目录失败"_s, u"Directory does not exist"_s}));
}

TEST(BatchGenerator, ALargeBackgroundIsPreviewedSmaller)
{
    // The preview draws the picture at preview size (the run draws it whole): a 6-megapixel
    // background no longer costs a full-size render for every row looked at.
    WindowFixture f;
    BatchPage page(f);
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(200, 220, 240));
    config::GeneratorConfig config = page.state().config();
    config.qrBackgroundDataUrl = render::pngDataUrl(render::encodePng(photo));
    page.state().setConfig(config);
    page.tickHeader(true);
    page.load(writeBatchWorkbook(f.dir.filePath(u"two.xlsx"_s), productRows(2)));
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0001"_s));
    // 3000 x 2000 becomes 1200 x 800, a factor of 0.4 on both sides, so the background keeps its
    // proportions. Decoding the result afterwards shows that the symbol survives the reduction.
    EXPECT_EQ(QImage::fromData(page.batch().preview->png).size(), QSize(1200, 800));
    const QList<decode::DecodeResult> read = decodePng(page.batch().preview->png);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].content, u"https://shop.example.cn/item/SKU-2024-0001"_s);
}

TEST(BatchGenerator, SelectingARowByClickEnterOrSpaceRendersItsPreview)
{
    WindowFixture f;
    BatchPage page(f);
    page.tickHeader(true);
    page.load(writeBatchWorkbook(f.dir.filePath(u"five.xlsx"_s), productRows(5)));
    // No row has been clicked yet: loading selects the first one and renders it.
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0001"_s));
    EXPECT_TRUE(page.view->previewCard()->imageButton()->isVisibleTo(page.view));
    EXPECT_EQ(page.view->previewCard()->imageButton()->accessibleName(), u"查看大图"_s);
    QTest::mouseClick(page.view->previewCard()->imageButton(), Qt::LeftButton);
    PreviewDialog* large = f.window->findChild<PreviewDialog*>();
    ASSERT_NE(large, nullptr);
    const QList<QLabel*> texts = large->findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(texts, [](QLabel* l) { return l->text() == u"SKU-2024-0001"_s; }));
    large->dismiss();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->findChild<PreviewDialog*>(); }));

    BatchTableView* table = page.view->dataCard()->table();
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself. Index 2 is the third row.
    const QPoint third = table->visualRect(table->model()->index(2, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, third);
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0003"_s));
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    const QList<decode::DecodeResult> read = decodePng(page.batch().preview->png);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].content, u"https://shop.example.cn/item/SKU-2024-0003"_s);

    // The arrow keys move the focus only; Enter and Space select.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    // Down has moved the focus to the fourth row, but the selected key is still that of the third.
    EXPECT_EQ(page.batch().selectedKey, batch::rowKey(page.batch().rows[2]));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0004"_s));
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Space);
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0005"_s));

    // Another symbology renders the same row anew; content it can't hold shows the tile's message.
    page.selectSymbology(u"ean13"_s);
    // A web address can't be an EAN-13, so this preview ends with an error and without an image;
    // waitForPreviewOf would run into its timeout here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.batch().preview && page.batch().preview->error; }, longWait));
    EXPECT_EQ(page.view->previewCard()->message()->text(), u"内容格式错误"_s);
    EXPECT_EQ(page.view->tiles()->value(1), u"EAN-13"_s);
    // A failing preview leaves the notice alone.
    EXPECT_EQ(page.state().notice(ViewId::Generator)->title, u"已读取 Excel"_s);

    // A burst of changes: the preview ends on the last one, whatever finished first.
    for (const char16_t* id : {u"code128", u"qrcode", u"datamatrix"})
        page.selectSymbology(QString::fromUtf16(id));
    // Read before the event loop turns again: the change of symbology must clear the earlier error
    // and image at once, so an outdated picture isn't taken for the new one.
    EXPECT_FALSE(page.batch().preview->error);
    EXPECT_TRUE(page.batch().preview->png.isEmpty()) << "pending until the render ends";
    ASSERT_TRUE(page.waitForPreviewOf(u"SKU-2024-0005"_s));
    // Gives renders of the earlier symbologies time to arrive. All of them are for the same row,
    // so the id can't tell them apart; the type decoded below does.
    QTest::qWait(200);
    const QList<decode::DecodeResult> last = decodePng(page.batch().preview->png);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0].type, u"datamatrix"_s);
    EXPECT_EQ(last[0].content, u"https://shop.example.cn/item/SKU-2024-0005"_s);
}

TEST(BatchGenerator, ADamagedOrForeignFileTellsTheReaderMessageAndKeepsTheRows)
{
    WindowFixture f;
    BatchPage page(f);
    const QString good = writeBatchWorkbook(f.dir.filePath(u"good.xlsx"_s), productRows(12));
    page.load(good);
    // The header box is off here, so the heading counts: 12 + 1 = 13.
    ASSERT_EQ(page.batch().rows.size(), 13);
    // A copy, to be compared after each failed load: a file that can't be read must leave the rows
    // as they were.
    const QList<batch::BatchRow> loaded = page.batch().rows;

    // Half a workbook, then a picture named like one.
    const QByteArray bytes = test::readFileBytes(good);
    const QString damaged = f.dir.filePath(u"damaged.xlsx"_s);
    // An .xlsx is a ZIP archive with its directory at the end, so the first half keeps a valid
    // beginning but can't be opened.
    test::writeFileBytes(damaged, bytes.left(bytes.size() / 2));
    page.load(damaged);
    ASSERT_EQ(page.state().notice(ViewId::Generator)->tone, Toast::Tone::Error);
    EXPECT_EQ(page.state().notice(ViewId::Generator)->title, u"读取失败"_s);
    // Compares only the beginning, since details may follow the fixed part of the message.
    EXPECT_TRUE(page.state().notice(ViewId::Generator)->text.startsWith(u"工作簿已损坏，无法读取"_s))
        << page.state().notice(ViewId::Generator)->text.toStdString();
    EXPECT_EQ(page.batch().rows, loaded);
    EXPECT_EQ(page.view->sourceCard()->dataSourceValue()->accessibleDescription(), u"good.xlsx"_s);
    EXPECT_EQ(page.headerBadge(), u"13 行"_s);

    const QString foreign = f.dir.filePath(u"photo.xls"_s);
    // The name says .xls but the bytes begin as a PNG, so the reader has to judge by content to
    // give the message expected here.
    test::writeFileBytes(foreign, "\x89PNG\r\n\x1a\n not a workbook");
    page.load(foreign);
    EXPECT_EQ(page.state().notice(ViewId::Generator),
              (Toast{Toast::Tone::Error, u"读取失败"_s, u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s}));
    EXPECT_EQ(page.batch().rows, loaded);
    EXPECT_TRUE(page.view->notice()->isVisibleTo(page.view));
}

TEST(BatchGenerator, ReadingRunsOffTheInterfaceThreadAndADroppedWorkbookLoads)
{
    WindowFixture f;
    BatchPage page(f);
    const QString big = writeBatchWorkbook(f.dir.filePath(u"big.xlsx"_s), productRows(10000));

    // Does the steps of load() by hand, because load() waits for the end and the state in between
    // is what is tested.
    f.dialogs.fileAnswers.enqueue({big});
    QTest::mouseClick(page.view->sourceCard()->chooseWorkbookButton(), Qt::LeftButton);
    // The click has returned before the rows exist: the reading goes on elsewhere.
    EXPECT_TRUE(page.batch().reading);
    EXPECT_TRUE(page.batch().rows.isEmpty());
    EXPECT_EQ(page.headerBadge(), u"读取中"_s);
    EXPECT_FALSE(page.view->sourceCard()->templateButton()->isEnabled());
    EXPECT_TRUE(page.view->progressRow()->isVisibleTo(page.view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().reading; }, longWait));
    // 10000 products and the heading, as the header box is off. The table still stops at 160 rows.
    EXPECT_EQ(page.batch().rows.size(), 10001);
    EXPECT_EQ(page.view->dataCard()->table()->model()->rowCount(), 160);

    // A workbook dropped on the page replaces the rows.
    const QString dropped = writeBatchWorkbook(f.dir.filePath(u"dropped.xlsx"_s), productRows(3));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint at = page.view->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &enter);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    // The highlight is up from the enter event on and must be gone once the drop has been taken,
    // which the last check of this step confirms.
    EXPECT_EQ(page.state().dropHighlight(), ViewId::Generator);
    EXPECT_TRUE(page.view->sourceCard()->dataSourceValue()->property("highlighted").toBool());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &drop);
    // As with a click, `reading` has to be set while the drop is handled, or this wait would end
    // with the old rows still in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().reading; }, longWait));
    EXPECT_EQ(page.batch().rows.size(), 4);
    EXPECT_EQ(page.batch().workbookName, u"dropped.xlsx"_s);
    EXPECT_FALSE(page.view->sourceCard()->dataSourceValue()->property("highlighted").toBool());

    // "清空数据" empties the page.
    QTest::mouseClick(f.window->frame()->header()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(page.batch().rows.isEmpty());
    EXPECT_EQ(page.headerBadge(), u"待导入"_s);
    EXPECT_EQ(page.view->sourceCard()->dataSourceValue()->accessibleDescription(), u"A 列编号 / B 列内容"_s);
    // An empty table still has one row, which carries this placeholder, so its row count can't be
    // used to tell that there is no data.
    EXPECT_EQ(page.view->dataCard()->table()->model()->index(0, 0).data().toString(), u"暂无数据"_s);
    EXPECT_EQ(page.view->previewCard()->countBadge()->text(), u"0 / 0"_s);
}

TEST(BatchGenerator, ARunOutlivesARebuiltPageAndFinishesItsFilesWithoutReportingToIt)
{
    WindowFixture f;
    BatchPage page(f);
    page.tickHeader(true);
    page.load(writeBatchWorkbook(f.dir.filePath(u"list.xlsx"_s), productRows(300)));
    const QString output = f.dir.filePath(u"out"_s);
    page.chooseOutput(output);
    QTest::mouseClick(page.view->sourceCard()->startButton(), Qt::LeftButton);
    // Waits for the first progress so that the reload falls in the middle of the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.batch().progress > 0; }, longWait));

    // "刷新" rebuilds the state and every page from the store while the run goes on.
    f.window->reloadFromStore();
    // `page.view` belongs to the pages from before the reload, so the checks from here on go
    // through a new object.
    BatchPage rebuilt(f);
    EXPECT_FALSE(rebuilt.batch().running);
    EXPECT_EQ(rebuilt.headerBadge(), u"待导入"_s);
    // The rebuilt state knows nothing of the run, so its end can only be seen on disk: 300 rows,
    // 300 files.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(output).entryList({u"*.png"_s}, QDir::Files).size() == 300; }, longWait));
    // The last file may appear before the run has sent its closing report, so a little time is
    // left for a stray one to show up before the checks.
    QTest::qWait(100);
    EXPECT_FALSE(rebuilt.state().notice(ViewId::Generator));
    EXPECT_TRUE(rebuilt.batch().failures.isEmpty());
}
