// The batch generator view's other data sources: CSV files, pasted rows and serial numbers,
// and the label sheet written beside a run.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/batch/BatchGeneratorView.h"
#include "app/batch/BatchPanels.h"
#include "app/batch/BatchSourceCard.h"
#include "app/batch/LabelSheetDialog.h"
#include "app/batch/LabelSheetRow.h"
#include "app/batch/SerialDialog.h"
#include "app/common/CounterTiles.h"
#include "app/frame/AppFrame.h"

#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using mazhou::test::WindowFixture;

namespace {

// Milliseconds, so three minutes at most. QTest::qWaitFor returns as soon as its condition holds,
// so a passing run doesn't sit out this limit.
constexpr int longWait = 180000;

// Switches the fixture's window to the generator page on construction and reads that page for the
// tests. It keeps a reference to the fixture and a pointer into its window, so the fixture must be
// declared first and outlive it.
struct SourcesPage {
    WindowFixture& f;
    BatchGeneratorView* view;

    explicit SourcesPage(WindowFixture& fixture) : f(fixture)
    {
        f.window->state().navigate(ViewId::Generator);
        view = qobject_cast<BatchGeneratorView*>(f.window->frame()->page(ViewId::Generator));
        EXPECT_NE(view, nullptr);
    }
    AppState& state() const { return f.window->state(); }
    // Hands out a reference, not a copy, so a wait condition that calls this again sees what the
    // page has changed meanwhile.
    const BatchGeneratorState& batch() const { return state().views().generator; }
    QString dataSource() const { return view->sourceCard()->dataSourceValue()->accessibleDescription(); }
    // A click toggles the box, so it is sent only when the state differs from the one wanted. The
    // point is 8 pixels from the left edge at mid height, because the middle of a wide check box
    // can lie outside the part that reacts to clicks.
    void tickHeader(bool on)
    {
        QCheckBox* box = view->dataCard()->skipHeaderBox();
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
};

} // namespace

TEST(BatchSources, CsvFileIsPickedAndReadLikeAWorkbook)
{
    WindowFixture f;
    SourcesPage page(f);
    const QString csv = f.dir.filePath(u"货品.csv"_s);
    // The quoting is the point here: a comma inside quotes stays in the cell, and a doubled quote
    // becomes a single one. With the heading skipped, the two records keep their places in the
    // file, 2 and 3, as row numbers.
    test::writeFileBytes(csv, u"编号,内容\r\nA-1,\"https://a.example/1?x=1,2\"\r\nA-2,\"说 \"\"你好\"\"\"\r\n"_s.toUtf8());
    page.tickHeader(true);
    // The answer has to be queued before the click that asks for a file.
    f.dialogs.fileAnswers.enqueue({csv});
    QTest::mouseClick(page.view->sourceCard()->chooseWorkbookButton(), Qt::LeftButton);
    // Both halves are needed: "not reading" could also hold before the read has begun, while the
    // rows are still empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().reading && !page.batch().rows.isEmpty(); }, longWait));

    EXPECT_TRUE(f.dialogs.filters.last().extensions.contains(u"csv"_s));
    EXPECT_EQ(page.batch().rows, (QList<batch::BatchRow>{{2, u"A-1"_s, u"https://a.example/1?x=1,2"_s}, {3, u"A-2"_s, u"说 \"你好\""_s}}));
    EXPECT_EQ(page.dataSource(), u"货品.csv"_s);
    EXPECT_EQ(page.view->tiles()->value(0), u"2"_s);
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"已读取 CSV"_s, u"识别到 2 行有效数据"_s}));

    // Dropped beside a picture, a tab-separated file is the one read.
    const QString picture = f.dir.filePath(u"photo.png"_s);
    // Just the opening bytes of a PNG. The picture comes first in the dropped list, so taking the
    // first URL would not be enough to pass.
    test::writeFileBytes(picture, "\x89PNG");
    const QString tsv = f.dir.filePath(u"清单.tsv"_s);
    test::writeFileBytes(tsv, u"编号\t内容\nT-1\tfirst\n"_s.toUtf8());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(tsv)});
    const QPoint at = page.view->rect().center();
    // Qt passes a drop on to the widget that took the drag, so the enter event must be sent before
    // the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &drop);
    // The source name is part of the condition because the rows of the CSV are still there;
    // waiting for rows alone would end at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.dataSource() == u"清单.tsv"_s && !page.batch().reading; }, 30000));
    EXPECT_EQ(page.batch().rows, (QList<batch::BatchRow>{{2, u"T-1"_s, u"first"_s}}));
    EXPECT_EQ(page.state().notice(ViewId::Generator)->title, u"已读取文本文件"_s);
}

TEST(BatchSources, CtrlVPastesSpreadsheetRows)
{
    WindowFixture f;
    SourcesPage page(f);
    // With the header skipped, P-1 would be lost as a heading.
    page.tickHeader(false);
    // Two columns as a spreadsheet copies them, and one line of a single column.
    f.clipboard.storedText = u"P-1\thttps://p.example/1\r\nP-2\thttps://p.example/2\r\nonly content\r\n"_s;
    page.view->activateWindow();
    page.view->setFocus();
    QTest::keyClick(page.view, Qt::Key_V, Qt::ControlModifier);

    // Checked right after the key press, so the paste must be complete when keyClick returns. The
    // third line has no tab: its only cell becomes the content, and its row number, 3, fills the
    // column before it.
    EXPECT_EQ(page.batch().rows, (QList<batch::BatchRow>{{1, u"P-1"_s, u"https://p.example/1"_s},
                                                         {2, u"P-2"_s, u"https://p.example/2"_s},
                                                         {3, u"3"_s, u"only content"_s}}));
    EXPECT_EQ(page.dataSource(), u"剪贴板（3 行）"_s);
    EXPECT_EQ(page.state().notice(ViewId::Generator), (Toast{Toast::Tone::Success, u"已读取剪贴板 3 行"_s, u"识别到 3 行有效数据"_s}));

    // Nothing on the clipboard leaves the rows as they were.
    f.clipboard.storedText.clear();
    QTest::keyClick(page.view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page.batch().rows.size(), 3);
    EXPECT_EQ(page.state().notice(ViewId::Generator)->title, u"没有可粘贴的行"_s);
}

TEST(BatchSources, SerialNumbersRunOntoALabelSheet)
{
    WindowFixture f;
    SourcesPage page(f);
    // Ticked on purpose, to show further down that the setting takes no row away from serial
    // numbers.
    page.tickHeader(true);

    QTest::mouseClick(page.view->sourceCard()->serialButton(), Qt::LeftButton);
    auto* dialog = f.window->findChild<SerialDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->patternField()->setText(u"SN-##"_s);
    // The smallest count that fails: numbering starts at 1, and two # hold at most 99.
    dialog->countField()->setValue(100);
    // 1 … 100 outgrows two digits: told at once, and nothing can be taken.
    EXPECT_FALSE(dialog->acceptButton()->isEnabled());
    EXPECT_EQ(dialog->message(), u"序列号超出 # 的位数：最后一个值 100 超过 2 位（最大 99）"_s);
    dialog->countField()->setValue(99);
    EXPECT_EQ(dialog->firstValue()->text(), u"SN-01"_s);
    EXPECT_EQ(dialog->lastValue()->text(), u"SN-99"_s);
    QTest::mouseClick(dialog->acceptButton(), Qt::LeftButton);

    // All 99, the first too: serial numbers have no header row.
    ASSERT_EQ(page.batch().rows.size(), 99);
    EXPECT_EQ(page.batch().rows.first(), (batch::BatchRow{1, u"SN-01"_s, u"SN-01"_s}));
    EXPECT_EQ(page.dataSource(), u"序列号 SN-01 … SN-99（共 99 个）"_s);
    // Changing the setting after the rows exist must not drop one either, which would leave 98.
    page.tickHeader(false);
    page.tickHeader(true);
    EXPECT_EQ(page.batch().rows.size(), 99);

    // A 4 × 6 sheet of A5 with the contents under the codes.
    QTest::mouseClick(page.view->labelSheetRow()->settingsButton(), Qt::LeftButton);
    auto* labels = f.window->findChild<LabelSheetDialog*>();
    ASSERT_NE(labels, nullptr);
    labels->columnsField()->setValue(4);
    labels->rowsField()->setValue(6);
    labels->pageBox()->setCurrentText(u"A5"_s);
    // 4 columns by 6 rows make 24 labels a page. Just the start of the summary is compared.
    EXPECT_TRUE(labels->summary()->text().startsWith(u"每页 24 个标签"_s)) << labels->summary()->text().toStdString();
    QTest::mouseClick(labels->acceptButton(), Qt::LeftButton);
    // Accepting the dialog also switches the label sheet on; the test never clicks that switch
    // itself.
    EXPECT_TRUE(page.view->labelSheetRow()->isOn());

    const QString output = f.dir.filePath(u"out"_s);
    f.dialogs.directoryAnswers.enqueue(output);
    QTest::mouseClick(page.view->sourceCard()->chooseDirButton(), Qt::LeftButton);
    page.view->sourceCard()->verifyBox()->setChecked(false);
    QTest::mouseClick(page.view->sourceCard()->startButton(), Qt::LeftButton);
    // Asserted straight after the click, since otherwise the wait below could end before a run had
    // started.
    ASSERT_TRUE(page.batch().running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.batch().running; }, longWait));

    const std::optional<Toast> notice = page.state().notice(ViewId::Generator);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->tone, Toast::Tone::Success) << notice->text.toStdString();
    // 99 labels at 24 a page fill four pages with 96 and put the last 3 on a fifth. The text is
    // compared up to the start of the sheet's file name, and the search below uses a wildcard for
    // the rest of it.
    EXPECT_TRUE(notice->text.startsWith(u"已生成 99 个 PNG；标签纸 PDF 5 页（标签纸_"_s)) << notice->text.toStdString();
    EXPECT_EQ(QDir(output).entryList({u"SN-*.png"_s}).size(), 99);
    const QStringList sheets = QDir(output).entryList({u"标签纸_*.pdf"_s});
    ASSERT_EQ(sheets.size(), 1);
    QProcess info;
    // Needs the pdfinfo tool on the search path. If it can't be started, the output is empty and
    // both expectations below fail.
    info.start(u"pdfinfo"_s, {QDir(output).filePath(sheets.first())});
    info.waitForFinished(60000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(u"Pages:\\s+5\\n"_s))) << text.toStdString();
    // A5 upright is 148 × 210 mm, about 419.5 × 595.3 points at 72 to the inch. The pattern takes
    // 419 or 420 for the width, with or without decimals, to allow for rounding.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Page size:\\s+4(19|20)(\\.\\d+)? x 595(\\.\\d+)? pts"_s))) << text.toStdString();
}
