/*
 * Drives the file renaming page through its own widgets inside a test window and checks both what
 * the page shows and what happens on disk. RenameFixture writes real files into a temporary folder
 * and selects them through a prepared dialog answer. The tests then type rules, read the preview
 * table and start runs. A run finishes later than the click that starts it, so the tests poll the
 * page state until renaming ends before they look at the files. The state, the table model and the
 * folder are the three places where results are compared.
 */
#include "ToolPageSupport.h"

#include "app/common/CounterTiles.h"
#include "app/common/NumberField.h"
#include "app/common/Pill.h"
#include "app/common/PillPainter.h"
#include "app/common/ToastWidget.h"
#include "app/tools/FileRenamerView.h"
#include "app/tools/RenamePreviewModel.h"
#include "app/tools/ToolWidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using namespace mazhou::test;

namespace {

using C = RenamePreviewModel::Column;

// Returns a reference into the live state, not a snapshot. The wait conditions call it again on
// each poll and so see the current values.
const FileRenamerState& page(WindowFixture& f)
{
    return f.window->state().views().fileRenamer;
}

// Collects one column from top to bottom, so a single comparison covers the number of rows, their
// order and their texts.
QStringList column(const QAbstractItemModel* model, int col)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << cell(model, row, col);
    return texts;
}

/// Files in a temporary folder, chosen through the page's dialog.
struct RenameFixture {
    // Members are destroyed in reverse order, so the folder and its files go before the window.
    // The view and table pointers below are borrowed and are not deleted here.
    WindowFixture f;
    QTemporaryDir folder;
    FileRenamerView* view = nullptr;
    const QAbstractItemModel* table = nullptr;

    // Shows the page, writes the files and then selects them the way a user would. Files in names
    // are written and selected. Files in alsoOnDisk are written but left out of the selection,
    // which is how a test sets up a target name that is already taken.
    explicit RenameFixture(const QStringList& names, const QStringList& alsoOnDisk = {})
    {
        view = showPage<FileRenamerView>(f, ViewId::FileRenamer);
        QStringList paths;
        for (const QString& name : names) {
            EXPECT_TRUE(writeFile(folder.filePath(name), name.toUtf8()));
            paths << folder.filePath(name);
        }
        for (const QString& name : alsoOnDisk)
            EXPECT_TRUE(writeFile(folder.filePath(name), "already here"));
        table = view->findChild<QTableView*>(u"renamePreview"_s)->model();
        // The answer has to be queued before the click, because the click is what asks the dialog
        // for files.
        f.dialogs.fileAnswers.enqueue(paths);
        QTest::mouseClick(named<QPushButton>(view, u"chooseRenameFiles"_s), Qt::LeftButton);
    }
    // Gives null for an unknown object name, so a renamed widget shows up as a crash at the first
    // use.
    QLineEdit* field(const QString& name) const { return view->findChild<QLineEdit*>(name); }
    NumberField* number(const QString& name) const { return named<NumberField>(view, name); }
    bool exists(const QString& name) const { return QFileInfo::exists(folder.filePath(name)); }
    // Index 0 is the number of files, 1 the rows ready to rename, 2 the finished ones and 3 the
    // rows with a problem, as the counts before and after the first test's run show.
    QString tile(int index) const { return view->findChild<CounterTiles*>(u"renameTiles"_s)->value(index); }
};

// Replaces the whole content of the editor and commits it with Return.
void typeInto(QLineEdit* editor, const QString& text)
{
    editor->selectAll();
    // With an empty text keyClicks sends no key at all, so the selected content would stay.
    // Backspace deletes it first.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// Follows four files through a complete run: no rules, clashing rules, the run itself and the
// outcome per row. Two rows clash with each other, one with a file on disk, and one can go ahead.
TEST(FileRenamerView, PreviewMarksAClashBeforeRenamingAndShowsEachOutcomeAfter)
{
    // new_c.txt lies in the same folder but is not selected, so only a look at the disk can reveal
    // that clash.
    RenameFixture r({u"a-1.txt"_s, u"a_1.txt"_s, u"b.txt"_s, u"c.txt"_s}, {u"new_c.txt"_s});
    EXPECT_EQ(page(r.f).files.size(), 4);
    EXPECT_EQ(r.f.dialogs.titles.last(), u"选择要改名的文件"_s);
    EXPECT_TRUE(r.f.dialogs.filters.last().extensions.isEmpty());
    EXPECT_EQ(r.view->notice()->toast()->title, u"文件已选择"_s);
    EXPECT_EQ(r.view->findChild<QLabel*>(u"renameFiles"_s)->text(), u"4 个文件"_s);
    // Nothing changes the names yet.
    EXPECT_EQ(column(r.table, C::Status), (QStringList{u"无变化"_s, u"无变化"_s, u"无变化"_s, u"无变化"_s}));
    auto* start = named<QPushButton>(r.view, u"startRename"_s);
    // Without a row that would change there is nothing to run, so the button stays disabled.
    EXPECT_FALSE(start->isEnabled());

    // Typed rules update the preview at once: a-1 and a_1 would both become new_a_1.txt,
    // and new_c.txt is taken by a file outside the selection.
    QTest::keyClicks(r.field(u"renamePrefix"_s), u"new_"_s);
    // a-1.txt turns into a_1.txt by the replacement and gets the prefix, while a_1.txt holds no
    // hyphen and gets just the prefix. Both end as new_a_1.txt.
    QTest::keyClicks(r.field(u"renameFind"_s), u"-"_s);
    QTest::keyClicks(r.field(u"renameReplace"_s), u"_"_s);
    EXPECT_EQ(column(r.table, C::NewName),
              (QStringList{u"new_a_1.txt"_s, u"new_a_1.txt"_s, u"new_b.txt"_s, u"new_c.txt"_s}));
    EXPECT_EQ(column(r.table, C::Status), (QStringList{u"重复"_s, u"重复"_s, u"待改名"_s, u"目标已存在"_s}));
    EXPECT_EQ(cell(r.table, 0, C::Message), u"新文件名重复"_s);
    EXPECT_EQ(cell(r.table, 3, C::Message), u"目标文件已存在"_s);
    // The tone is read from the model's own role, so the pill colour is checked without painting
    // anything.
    EXPECT_EQ(r.table->index(0, C::Status).data(kBadgeToneRole).toInt(), int(StatusBadge::Tone::Error));
    EXPECT_EQ(r.table->index(2, C::Status).data(kBadgeToneRole).toInt(), int(StatusBadge::Tone::Busy));
    EXPECT_EQ(r.table->index(3, C::Status).data(kBadgeToneRole).toInt(), int(StatusBadge::Tone::Error));
    // Four files, one ready (b.txt), none finished and three with a problem: the two duplicates
    // and c.txt.
    EXPECT_EQ((QStringList{r.tile(0), r.tile(1), r.tile(2), r.tile(3)}),
              (QStringList{u"4"_s, u"1"_s, u"0"_s, u"3"_s}));
    // Ready rows over all rows, in contrast to the 1/1 badge after the run, which counts just the
    // items that were sent.
    EXPECT_EQ(named<Pill>(r.view, u"renamePreviewBadge"_s)->text(), u"1 / 4"_s);
    // The clashes are shown before anything happens on disk.
    EXPECT_TRUE(r.exists(u"a-1.txt"_s) && r.exists(u"a_1.txt"_s) && r.exists(u"b.txt"_s));
    EXPECT_FALSE(r.exists(u"new_a_1.txt"_s));

    // One ready row is enough to enable the button, even with three rows blocked.
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    // The flag alone is also false before a run has begun. Results that are not empty prove that a
    // run has delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(r.f).renaming && !page(r.f).results.isEmpty(); }, 5000));

    // Only the ready item was sent: b renamed; c and the file already named new_c.txt untouched.
    EXPECT_EQ(column(r.table, C::Status), (QStringList{u"重复"_s, u"重复"_s, u"完成"_s, u"目标已存在"_s}));
    EXPECT_EQ(cell(r.table, 2, C::Message), u"已完成"_s);
    EXPECT_TRUE(r.exists(u"new_b.txt"_s));
    EXPECT_FALSE(r.exists(u"b.txt"_s));
    EXPECT_TRUE(r.exists(u"c.txt"_s) && r.exists(u"a-1.txt"_s) && r.exists(u"a_1.txt"_s));
    EXPECT_EQ(r.view->notice()->toast()->title, u"改名完成"_s);
    EXPECT_EQ(r.view->notice()->toast()->text, u"成功 1 个，失败 0 个"_s);
    EXPECT_EQ(r.f.window->state().currentBadge(), (StatusBadge{StatusBadge::Tone::Success, u"1/1"_s}));
    // The ready row has moved from tile 1 to tile 2, and the three blocked rows are still counted
    // as problems.
    EXPECT_EQ((QStringList{r.tile(1), r.tile(2), r.tile(3)}), (QStringList{u"0"_s, u"1"_s, u"3"_s}));
}

// Runs a batch in which each file succeeds and checks that the page then refuses further work on
// the old paths, until a new selection lifts the lock.
TEST(FileRenamerView, ASuccessfulRunLocksTheBatchUntilNewFilesAreChosen)
{
    RenameFixture r({u"a.txt"_s, u"b.txt"_s});
    // The suffix goes in front of the extension: a.txt becomes a-x.txt.
    QTest::keyClicks(r.field(u"renameSuffix"_s), u"-x"_s);
    auto* start = named<QPushButton>(r.view, u"startRename"_s);
    auto* rowStart = named<QPushButton>(r.view, u"rowStartRename"_s);
    auto* lockBox = r.view->findChild<QFrame*>(u"infoBox"_s);
    EXPECT_FALSE(lockBox->isVisible());
    // This run starts from the second start button, which also carries the progress label. The
    // label and the clear button are checked straight after the click, while the run is still
    // going on.
    QTest::mouseClick(rowStart, Qt::LeftButton);
    EXPECT_EQ(rowStart->text(), u"改名中"_s);
    EXPECT_FALSE(r.f.window->state().clearButtonEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(r.f).renaming; }, 5000));
    EXPECT_TRUE(r.exists(u"a-x.txt"_s) && r.exists(u"b-x.txt"_s));

    // Locked: the box shows, starting and every rule are disabled, a direct start only warns.
    EXPECT_TRUE(lockBox->isVisible());
    EXPECT_EQ(rowStart->text(), u"开始改名"_s);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(rowStart->isEnabled());
    for (const QString& name : {u"renamePrefix"_s, u"renameSuffix"_s, u"renameFind"_s, u"renameReplace"_s})
        EXPECT_FALSE(r.field(name)->isEnabled()) << name.toStdString();
    EXPECT_FALSE(r.view->findChild<QCheckBox*>(u"renameAddNumber"_s)->isEnabled());
    EXPECT_FALSE(r.view->findChild<QCheckBox*>(u"renamePreserveExtension"_s)->isEnabled());
    EXPECT_FALSE(r.number(u"renameStartNumber"_s)->isEnabled());
    // A disabled button ignores mouse clicks, so the signal is emitted directly. This reaches the
    // handler behind the button and shows that it checks the lock itself.
    Q_EMIT start->clicked();
    EXPECT_EQ(r.view->notice()->toast()->title, u"请重新选择文件"_s);

    // Choosing files again lifts the lock.
    r.f.dialogs.fileAnswers.enqueue({r.folder.filePath(u"a-x.txt"_s)});
    QTest::mouseClick(named<QPushButton>(r.view, u"chooseRenameFiles"_s), Qt::LeftButton);
    EXPECT_FALSE(lockBox->isVisible());
    EXPECT_TRUE(r.field(u"renamePrefix"_s)->isEnabled());
    EXPECT_EQ(r.view->findChild<QLabel*>(u"renameFiles"_s)->text(), u"a-x.txt"_s);
    // The suffix rule outlived both the run and the new selection, so -x is added a second time.
    EXPECT_EQ(cell(r.table, 0, C::NewName), u"a-x-x.txt"_s);
}

// Checks the two number fields as a pair with the check box that enables them, then feeds them odd
// entries and compares the stored rule with the names it produces.
TEST(FileRenamerView, NumberFieldsFollowAutoNumberingAndSettleTypedEntries)
{
    RenameFixture r({u"a.txt"_s, u"b.txt"_s});
    NumberField* startNumber = r.number(u"renameStartNumber"_s);
    NumberField* digits = r.number(u"renameNumberDigits"_s);
    EXPECT_FALSE(startNumber->isEnabled());
    EXPECT_FALSE(digits->isEnabled());
    QTest::mouseClick(r.view->findChild<QCheckBox*>(u"renameAddNumber"_s), Qt::LeftButton);
    EXPECT_TRUE(startNumber->isEnabled());
    EXPECT_TRUE(digits->isEnabled());
    // The defaults are a start of 1 and three digits, with an underscore before the number.
    EXPECT_EQ(column(r.table, C::NewName), (QStringList{u"a_001.txt"_s, u"b_002.txt"_s}));

    // 1 entry typed, 2 rule value kept, 3 names it gives.
    struct Case {
        NumberField* field;
        QString typed;
        double start;
        double digits;
        QStringList names;
    };
    // The rows build on each other: each starts from the values the previous row left, so their
    // order matters. A fractional start is stored as typed, but the names use its whole part, so
    // 12.7 gives 012. Digits are held between 1 and 8, so 20 becomes 8 and 0 becomes 1. An empty
    // or unreadable start counts as 0.
    const Case cases[] = {
        /*1*/ {startNumber, u"12.7"_s, 12.7, 3, {u"a_012.txt"_s, u"b_013.txt"_s}},
        /*2*/ {digits, u"20"_s, 12.7, 8, {u"a_00000012.txt"_s, u"b_00000013.txt"_s}},
        /*3*/ {digits, u"0"_s, 12.7, 1, {u"a_12.txt"_s, u"b_13.txt"_s}},
        /*4*/ {startNumber, u""_s, 0, 1, {u"a_0.txt"_s, u"b_1.txt"_s}},
        /*5*/ {digits, u""_s, 0, 1, {u"a_0.txt"_s, u"b_1.txt"_s}},
        /*6*/ {startNumber, u"abc"_s, 0, 1, {u"a_0.txt"_s, u"b_1.txt"_s}},
    };
    // The row printed on a failure starts at 1, to match the numbers beside the cases.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        typeInto(c.field->editor(), c.typed);
        EXPECT_EQ(page(r.f).rules.startNumber, c.start) << "row " << i + 1;
        EXPECT_EQ(page(r.f).rules.numberDigits, c.digits) << "row " << i + 1;
        EXPECT_EQ(column(r.table, C::NewName), c.names) << "row " << i + 1;
    }
    // The rejected abc is not left standing in the editor, which shows the value that was stored.
    EXPECT_EQ(startNumber->editor()->text(), u"0"_s);

    // Turning numbering off disables the fields again and the rules keep their values.
    QTest::mouseClick(r.view->findChild<QCheckBox*>(u"renameAddNumber"_s), Qt::LeftButton);
    EXPECT_FALSE(startNumber->isEnabled());
    // Numbering was the only active rule, so without it each new name equals the old one.
    EXPECT_EQ(column(r.table, C::Status), (QStringList{u"无变化"_s, u"无变化"_s}));
}

// Measures the text of each possible status against the real column width, in a wide and in a
// small window.
TEST(FileRenamerView, EveryStatusPillFitsItsColumnAtAnyWindowSize)
{
    RenameFixture r({u"a.txt"_s});
    auto* table = r.view->findChild<QTableView*>(u"renamePreview"_s);
    const PillPainter pill;
    for (const QSize window : {QSize(1600, 1000), QSize(860, 620)}) {
        r.f.window->resize(window);
        // The resize must be processed first, otherwise columnWidth could still give the width
        // from before.
        QCoreApplication::processEvents();
        // The delegate paints the pill 8 px inside each side of the cell and elides what does not fit.
        const int room = table->columnWidth(RenamePreviewModel::Status) - 16;
        for (const QString& word : RenamePreviewModel::statusWords())
            EXPECT_GE(room, pill.size(word).width()) << word.toStdString() << " at " << window.width();
    }
    // The loop can only check words that are in the list. This makes sure that the clash status
    // from the first test is among them.
    EXPECT_TRUE(RenamePreviewModel::statusWords().contains(u"目标已存在"_s));
}

// Types a pattern that is incomplete halfway through, checks that the page blocks the run in that
// state, then completes the pattern and renames for real.
TEST(FileRenamerView, RegularExpressionsFollowEveryKeystrokeAndAnInvalidOneBlocksTheRun)
{
    RenameFixture r({u"IMG_2024.jpg"_s, u"IMG_7.jpg"_s});
    QTest::mouseClick(r.view->findChild<QCheckBox*>(u"renameRegex"_s), Qt::LeftButton);
    auto* error = r.view->findChild<QLabel*>(u"patternError"_s);
    // The group is still open after these keys, so the expression does not compile and both rows
    // become invalid.
    QTest::keyClicks(r.field(u"renameFind"_s), u"IMG_("_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(u"正则表达式无效："_s)) << error->text().toStdString();
    EXPECT_EQ(column(r.table, C::Status), (QStringList{u"无效"_s, u"无效"_s}));
    EXPECT_FALSE(named<QPushButton>(r.view, u"startRename"_s)->isEnabled());

    // The keys continue the text already in the field and close the group: IMG_(\d+). For
    // IMG_2024.jpg, $1 is 2024, which gives photo-2024.jpg.
    QTest::keyClicks(r.field(u"renameFind"_s), u"\\d+)"_s);
    QTest::keyClicks(r.field(u"renameReplace"_s), u"photo-$1"_s);
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(column(r.table, C::NewName), (QStringList{u"photo-2024.jpg"_s, u"photo-7.jpg"_s}));
    QTest::mouseClick(named<QPushButton>(r.view, u"startRename"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(r.f).renaming && !page(r.f).results.isEmpty(); }, 5000));
    EXPECT_TRUE(r.exists(u"photo-2024.jpg"_s) && r.exists(u"photo-7.jpg"_s));
}

// Renames with one window and undoes with another, which shows that the record of the last run is
// kept in the store and not just in the page.
TEST(FileRenamerView, TheLastRunIsUndoneEvenAfterTheProgramStartsAgain)
{
    // The fixture stays alive to the end of the test, because both the renamed files and the
    // folder of the store belong to it.
    auto r = std::make_unique<RenameFixture>(QStringList{u"a.txt"_s, u"b.txt"_s});
    auto* undo = named<QPushButton>(r->view, u"undoRename"_s);
    EXPECT_FALSE(undo->isEnabled()); // nothing recorded yet
    QTest::keyClicks(r->field(u"renamePrefix"_s), u"x_"_s);
    QTest::mouseClick(named<QPushButton>(r->view, u"startRename"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(r->f).renaming && !page(r->f).results.isEmpty(); }, 5000));
    EXPECT_TRUE(r->exists(u"x_a.txt"_s) && r->exists(u"x_b.txt"_s));
    EXPECT_TRUE(undo->isEnabled());

    // A second window over the same store, as after a restart.
    WindowFixture again(QString(), r->f.dir.path());
    auto* view = showPage<FileRenamerView>(again, ViewId::FileRenamer);
    auto* undoAgain = named<QPushButton>(view, u"undoRename"_s);
    // The button is enabled although this window has run nothing and has no files selected.
    ASSERT_TRUE(undoAgain->isEnabled());
    QTest::mouseClick(undoAgain, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.window->state().views().fileRenamer.renaming; }, 5000));
    EXPECT_EQ(view->notice()->toast()->title, u"已撤销上次改名"_s);
    EXPECT_EQ(view->notice()->toast()->text, u"恢复 2 个文件"_s);
    EXPECT_TRUE(r->exists(u"a.txt"_s) && r->exists(u"b.txt"_s));
    EXPECT_FALSE(r->exists(u"x_a.txt"_s) || r->exists(u"x_b.txt"_s));
    // An undone run cannot be undone again, so the button is disabled once more.
    EXPECT_FALSE(undoAgain->isEnabled());
}
