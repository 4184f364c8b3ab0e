/*
 * Types into the number and colour fields with simulated keys and clicks, while signal spies
 * record each value the fields announce. The number field tests build a shown, focused window
 * first, because a value is settled when Return is pressed or when the focus moves to a second
 * editor. The colour field needs no window; its dialog is answered from a queue filled before the
 * swatch is clicked.
 */
#include "app/common/ColorField.h"
#include "app/common/NumberField.h"
#include "../ScriptedServices.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::app;

namespace {

/// A shown field with the focus in its editor, as a person typing into it.
struct FocusedField {
    // Declared first, so it exists before the two child widgets are created with it as parent; as
    // their parent it also deletes them.
    QWidget window;
    NumberField* field;
    QLineEdit* other;
    explicit FocusedField(NumberField::Range range, double value)
        : field(new NumberField(range, u"px"_s, &window)), other(new QLineEdit(&window))
    {
        other->move(0, 60);
        field->setValue(value);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Focus only reaches a child of the active window, so exposure and activation come before
        // setFocus.
        window.activateWindow();
        field->editor()->setFocus();
        // With the old text selected, the first key replaces it instead of appending to it.
        field->editor()->selectAll();
    }
    void leave() { other->setFocus(); }
};

} // namespace

TEST(NumberField, WritesWhileTypingInRangeAndSettlesWhenLeft)
{
    FocusedField f({120, 1200, 20}, 420);
    QSignalSpy written(f.field, &NumberField::valueEdited);
    QTest::keyClick(f.field->editor(), Qt::Key_Backspace);
    QTest::keyClicks(f.field->editor(), u"1300"_s);
    // 1, 13 and 1300 are out of range; 130 is written on the way.
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toDouble(), 130);
    EXPECT_EQ(f.field->editor()->text(), u"1300"_s);
    f.leave();
    // Leaving clamps 1300 to the maximum of 1200, which is the second write.
    ASSERT_EQ(written.count(), 2);
    EXPECT_EQ(written.at(1).at(0).toDouble(), 1200);
    EXPECT_EQ(f.field->editor()->text(), u"1200"_s);
}

TEST(NumberField, EmptyOrUnreadableTextRestoresAndEnterSettles)
{
    for (const QString& typed : {QString(), u"abc"_s}) {
        FocusedField f({120, 1200, 20}, 420);
        QSignalSpy written(f.field, &NumberField::valueEdited);
        // Deletes the selected 420, so the empty case really leaves the editor empty.
        QTest::keyClick(f.field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(f.field->editor(), typed);
        QTest::keyClick(f.field->editor(), Qt::Key_Return);
        EXPECT_EQ(written.count(), 0) << qPrintable(typed);
        EXPECT_EQ(f.field->editor()->text(), u"420"_s) << qPrintable(typed);
    }
    FocusedField f({40, 100, 1}, 80);
    QSignalSpy written(f.field, &NumberField::valueEdited);
    // The 5 replaces the selected 80 and is below 40, so nothing is written until Return raises it
    // to the minimum.
    QTest::keyClicks(f.field->editor(), u"5"_s);
    QTest::keyClick(f.field->editor(), Qt::Key_Return);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toDouble(), 40);
}

TEST(NumberField, ArrowsStepWithinTheRangeAndOutsideChangesShow)
{
    FocusedField f({0, 40, 1}, 39);
    QSignalSpy written(f.field, &NumberField::valueEdited);
    QTest::keyClick(f.field->editor(), Qt::Key_Up);
    QTest::keyClick(f.field->editor(), Qt::Key_Up);
    ASSERT_EQ(written.count(), 1); // 40 once; the second press stays at the maximum
    EXPECT_EQ(f.field->editor()->text(), u"40"_s);
    f.leave();
    f.field->setValue(12);
    EXPECT_EQ(f.field->editor()->text(), u"12"_s);
}

TEST(ColorField, TypedTextIsAnnouncedUncheckedAndTheDialogWritesHex)
{
    mazhou::test::ScriptedDialogs dialogs;
    ColorField field(dialogs, u"前景色"_s);
    QSignalSpy written(&field, &ColorField::colorEdited);
    field.setColor(u"#111111"_s);
    QTest::keyClicks(field.editor(), u"x"_s);
    // The spy already existed when setColor ran, so a count of one also shows that setColor
    // announces nothing.
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toString(), u"#111111x"_s);
    dialogs.colorAnswers.enqueue(QColor(0x12, 0xab, 0xef));
    field.swatch()->click();
    EXPECT_EQ(written.last().at(0).toString(), u"#12abef"_s);
    EXPECT_EQ(field.editor()->text(), u"#12abef"_s);
    EXPECT_EQ(dialogs.titles, QStringList{u"前景色"_s});
    field.swatch()->click(); // cancelled: nothing changes
    EXPECT_EQ(field.color(), u"#12abef"_s);
}
