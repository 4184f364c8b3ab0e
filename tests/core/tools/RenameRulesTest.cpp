/*
 * Pins down the rename tool's logic from a typed number to the final badge, without touching a
 * disk: paths such as "/d/a.txt" are plain strings and host results are written by hand.
 * computeNewName applies the rules to one path and its position in the list; buildRenamePreview
 * does so for a whole list and gives each item a status and a message. With no host results the
 * preview tells what would happen, and with results it tells what did. Those same results then
 * decide the lock, the blocker, the closing notice and the badge.
 */
#include "tools/RenamePreview.h"
#include "tools/RenameRules.h"

#include "ToolsTestPrinting.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

// The extension keeps its dot, so stem and extension joined give the name back in all rows. In
// "..txt" the last dot is the second character, so it does split; in ".hidden" the only dot comes
// first and does not.
TEST(SplitExtension, LastDotExceptALeadingOne)
{
    struct Case { const char* name; const char* stem; const char* extension; };
    const Case cases[] = {
        /* 0 */ {"a.txt", "a", ".txt"},
        /* 1 */ {"archive.tar.gz", "archive.tar", ".gz"},
        /* 2 */ {".hidden", ".hidden", ""},
        /* 3 */ {"noext", "noext", ""},
        /* 4 */ {"ends.", "ends", "."},
        /* 5 */ {"..txt", ".", ".txt"},
        /* 6 */ {"", "", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SplitName split = splitExtension(QString::fromUtf8(cases[i].name));
        EXPECT_EQ(split.stem, QString::fromUtf8(cases[i].stem)) << "row " << i;
        EXPECT_EQ(split.extension, QString::fromUtf8(cases[i].extension)) << "row " << i;
    }
}

TEST(CleanFileName, TheRenamersOwnRule)
{
    struct Case { QString text; QString expected; };
    // The rows fix an order of steps: forbidden characters become "_", white space is trimmed,
    // then dots are stripped from the ends, once. ". .x. ." has no outer white space, loses its
    // outer dots and keeps the spaces beneath them. Reserved names are compared as a whole, so
    // "CON" gains "_" while "nul.txt" and "LPT10" pass.
    const Case cases[] = {
        /* 0 */ {u"a/b:c"_s, u"a_b_c"_s},
        /* 1 */ {u"<>:\"/\\|?*"_s, u"_________"_s},
        /* 2 */ {u"  ..report..  "_s, u"report"_s},
        /* 3 */ {u"..."_s, u""_s},                         // empty stays empty (no "untitled")
        /* 4 */ {u""_s, u""_s},
        /* 5 */ {u"CON"_s, u"CON_"_s},
        /* 6 */ {u"lpt1"_s, u"lpt1_"_s},
        /* 7 */ {u"LPT10"_s, u"LPT10"_s},
        /* 8 */ {u"nul.txt"_s, u"nul.txt"_s},
        /* 9 */ {u"a\tb"_s, u"a_b"_s},
        /* 10 */ {u"\tab"_s, u"_ab"_s},                    // control characters become "_" before trimming
        /* 11 */ {u"a\u007fb\u0085"_s, u"a\u007fb\u0085"_s}, // unlike the host rule, U+007F–U+009F stay
        /* 12 */ {u"\u3000名字\u00a0"_s, u"名字"_s},
        /* 13 */ {u"\ufeffname"_s, u"name"_s},
        /* 14 */ {u". .x. ."_s, u" .x. "_s},                 // dots after white space; spaces they uncover stay
        /* 15 */ {QString(150, u'字'), QString(120, u'字')},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cleanFileName(cases[i].text), cases[i].expected) << "row " << i;

    // 120 code points: a character outside the BMP counts once and is never cut in half.
    const QString emoji = u"😀"_s;
    // This character takes two UTF-16 units, so the input is 260 units long and the expected
    // result 240. A limit counted in QChars would leave 60 characters.
    QString long_;
    for (int i = 0; i < 130; ++i)
        long_ += emoji;
    EXPECT_EQ(cleanFileName(long_), emoji.repeated(120));
}

TEST(ComputeNewName, Rules)
{
    // `index` is the item's place in the list, counted from 0, and is added to the start number:
    // start 1 at index 1 gives 002.
    struct Case { const char* path; qsizetype index; RenameRules rules; const char* expected; };
    // Starts from default rules and changes the named fields, so a row also tests the defaults.
    // Row 4 sets no digit count and expects three; row 6 sets no start and expects 1.
    const auto rules = [](auto edit) { RenameRules r; edit(r); return r; };
    // Numbers are brought into range, not refused: a start of 12.7 becomes 12 and −5 becomes 0,
    // while 20 digits become 8 and a NaN digit count becomes 1. The digit count is a minimum
    // width, so 99 + 2 stays 101 with one digit. In row 12b the stem "." is emptied by the
    // replacement, ".txt" is put back, and the cleaning then strips its leading dot, leaving
    // "txt".
    const Case cases[] = {
        /* 0 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.prefix = u"x_"_s; r.addNumber = true; r.startNumber = 1; r.numberDigits = 3; }), "x_a_001.txt"},
        /* 1 */ {"/d/b.txt", 1, rules([](RenameRules& r) { r.prefix = u"x_"_s; r.addNumber = true; r.startNumber = 1; r.numberDigits = 3; }), "x_b_002.txt"},
        /* 2 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.preserveExtension = false; r.suffix = u"-new"_s; }), "a.txt-new"},
        /* 3 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.suffix = u"-new"_s; }), "a-new.txt"},
        /* 4 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.addNumber = true; r.startNumber = 12.7; }), "a_012.txt"},
        /* 5 */ {"/d/a.txt", 2, rules([](RenameRules& r) { r.addNumber = true; r.startNumber = 99; r.numberDigits = 1; }), "a_101.txt"}, // not cut
        /* 6 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.addNumber = true; r.numberDigits = 20; }), "a_00000001.txt"},
        /* 7 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.addNumber = true; r.numberDigits = qQNaN(); }), "a_1.txt"},
        /* 8 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.addNumber = true; r.startNumber = -5; }), "a_000.txt"},
        /* 9 */ {"/d/a-b-c.txt", 0, rules([](RenameRules& r) { r.find = u"-"_s; r.replace = u""_s; }), "abc.txt"},
        /* 10 */ {"/d/aaa.txt", 0, rules([](RenameRules& r) { r.find = u"aa"_s; r.replace = u"b"_s; }), "ba.txt"},   // left to right, no overlap
        /* 11 */ {"/d/Abc.txt", 0, rules([](RenameRules& r) { r.find = u"a"_s; r.replace = u"x"_s; }), "Abc.txt"},   // case significant
        /* 12 */ {"/d/...", 0, rules([](RenameRules& r) { r.find = u"."_s; r.replace = u""_s; }), ""},               // empty name
        /* 12b */ {"/d/..txt", 0, rules([](RenameRules& r) { r.find = u"."_s; r.replace = u""_s; }), "txt"},          // the kept ".txt" loses its dot
        /* 13 */ {"/d/x.txt", 0, rules([](RenameRules& r) { r.find = u"x.txt"_s; r.replace = u"CON"_s; r.preserveExtension = false; }), "CON_"},
        /* 14 */ {"C:\\Users\\me\\a.txt", 0, rules([](RenameRules& r) { r.prefix = u"p:"_s; }), "p_a.txt"},
        /* 15 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.find = u"txt"_s; r.replace = u"md"_s; }), "a.txt"},   // the kept extension is not searched
        /* 16 */ {"/d/a.txt", 0, rules([](RenameRules& r) { r.find = u"txt"_s; r.replace = u"md"_s; r.preserveExtension = false; }), "a.md"},
    };
    // The printed number is the array index. Row 12b has index 13, so the entries below it report
    // one more than their label.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(computeNewName(QString::fromUtf8(cases[i].path), cases[i].index, cases[i].rules),
                  QString::fromUtf8(cases[i].expected)) << "row " << i;
}

TEST(RuleNumberFromText, FieldEntries)
{
    struct Case { const char* text; double min, max; std::optional<double> expected; };
    // Text is read as a number first and then held between min and max. An empty field reads as 0,
    // which the range 1 to 8 lifts to 1. Fractions survive here, as computeNewName accepts them.
    // Unreadable text gives no value, so it can be told apart from a real 0.
    const Case cases[] = {
        /* 0 */ {"12.7", 0, 999999, 12.7},
        /* 1 */ {"0", 1, 8, 1},
        /* 2 */ {"20", 1, 8, 8},
        /* 3 */ {"", 0, 999999, 0},    // empty reads as 0
        /* 4 */ {"", 1, 8, 1},
        /* 5 */ {"  ", 1, 8, 1},
        /* 6 */ {"abc", 1, 8, std::nullopt},
        /* 7 */ {"-3", 0, 999999, 0},
        /* 8 */ {"1e9", 0, 999999, 999999},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ruleNumberFromText(QString::fromUtf8(cases[i].text), cases[i].min, cases[i].max), cases[i].expected) << "row " << i;
}

TEST(RenamePreview, StatusesAndMessages)
{
    RenameRules rules;
    rules.suffix = u"_v2"_s;
    const QStringList paths {
        u"/d/a.txt"_s,          // 0 ready
        u"/d/report.pdf"_s,     // 1, 2 both become report_v2.pdf ignoring case: duplicate
        u"/d/REPORT.pdf"_s,
        u"/e/report.pdf"_s,     // 3 another directory: ready
    };
    // The empty last argument means that nothing has run yet, so the statuses come from the names
    // alone.
    const QList<RenamePreviewItem> preview = buildRenamePreview(paths, rules, {});
    ASSERT_EQ(preview.size(), paths.size());
    EXPECT_EQ(preview[0].newName, u"a_v2.txt"_s);
    EXPECT_EQ(preview[0].status, RenameStatus::Ready);
    EXPECT_EQ(preview[0].message, u"等待改名"_s);
    // Both rows of a clash are marked, not just the later one. The folder is part of the
    // comparison, which is why /e/report.pdf stays ready with the same new name.
    EXPECT_EQ(preview[1].status, RenameStatus::Duplicate);
    EXPECT_EQ(preview[2].status, RenameStatus::Duplicate);
    EXPECT_EQ(preview[1].message, u"新文件名重复"_s);
    EXPECT_EQ(preview[3].status, RenameStatus::Ready);
    EXPECT_EQ(renameStatusWord(preview[1].status), u"重复"_s);

    // Letter case only: same, never sent.
    RenameRules upper;
    // With the extension not preserved, the whole "a.txt" is searched and its single "a" becomes
    // "A". Old and new names are compared ignoring case, so the item counts as unchanged and is
    // left out of the ready items.
    upper.find = u"a"_s;
    upper.replace = u"A"_s;
    upper.preserveExtension = false;
    const auto same = buildRenamePreview({u"/d/a.txt"_s}, upper, {});
    EXPECT_EQ(same[0].newName, u"A.txt"_s);
    EXPECT_EQ(same[0].status, RenameStatus::Same);
    EXPECT_EQ(same[0].message, u"无变化"_s);
    EXPECT_TRUE(readyRenameItems(same).isEmpty());

    // An empty new name and an empty old name are invalid.
    RenameRules erase;
    erase.find = u"."_s;
    // Two different causes: "..." loses its dots and has no new name left, while the empty path
    // has no old name to begin with. They share a status, so only the message tells them apart.
    const auto invalid = buildRenamePreview({u"/d/..."_s, u""_s}, erase, {});
    EXPECT_EQ(invalid[0].status, RenameStatus::Invalid);
    EXPECT_EQ(invalid[0].message, u"新文件名为空"_s);
    EXPECT_EQ(invalid[1].status, RenameStatus::Invalid);
    EXPECT_EQ(invalid[1].message, u"文件名无效"_s);

    // Reserved names get "_" in the preview already.
    RenameRules con;
    con.find = u"x"_s;
    con.replace = u"CON"_s;
    // The cleaned name is already in the preview, so what the user sees before the run is "CON_"
    // and not the "CON" that the rules alone would give.
    const auto reserved = buildRenamePreview({u"/d/x"_s}, con, {});
    EXPECT_EQ(reserved[0].newName, u"CON_"_s);
    EXPECT_EQ(reserved[0].status, RenameStatus::Ready);
}

TEST(RenamePreview, RunResultsLieOverTheirItems)
{
    RenameRules rules;
    rules.prefix = u"n_"_s;
    const QStringList paths {u"/d/a.txt"_s, u"/d/b.txt"_s, u"/d/c.txt"_s};
    // In order: source path, old name, new name, target path, success, error. The second row is in
    // upper case to show that results find their item by path regardless of letter case; the third
    // path has no result on purpose.
    QList<host::RenameResult> results {
        {u"/d/a.txt"_s, u"a.txt"_s, u"n_a.txt"_s, u"/d/n_a.txt"_s, true, std::nullopt},
        {u"/D/B.TXT"_s, u"B.TXT"_s, u"N_B.TXT"_s, u"/D/N_B.TXT"_s, false, u"TARGET_EXISTS"_s}, // keys ignore case
    };
    const auto preview = buildRenamePreview(paths, rules, results);
    EXPECT_EQ(preview[0].status, RenameStatus::Success);
    EXPECT_EQ(preview[0].message, u"已完成"_s);
    EXPECT_EQ(preview[1].status, RenameStatus::Error);
    EXPECT_EQ(preview[1].message, u"目标文件已存在"_s);
    EXPECT_EQ(preview[1].newName, u"N_B.TXT"_s);      // the host's name is shown
    EXPECT_EQ(preview[2].status, RenameStatus::Ready); // not sent: keeps its own status
    // One success is enough to lock, because the selected path of that item no longer names an
    // existing file.
    EXPECT_TRUE(isRenameLocked(results));

    // c.txt is still ready, so the list is not empty of work; the block comes from the lock and
    // asks for a new selection.
    const auto blocker = renameRunBlocker(preview, results);
    ASSERT_TRUE(blocker.has_value());
    EXPECT_EQ(blocker->title, u"请重新选择文件"_s);

    // A run without any success does not lock; changed rules drop the results.
    results[0].success = false;
    // Now no result is a success, so the same paths still hold and another attempt is allowed. The
    // host's text is not one of the known codes and reaches the message unchanged.
    results[0].error = u"Permission denied"_s;
    EXPECT_FALSE(isRenameLocked(results));
    EXPECT_EQ(buildRenamePreview(paths, rules, results)[0].message, u"Permission denied"_s);
}

TEST(RenameErrorText, CodesInThePagesWords)
{
    struct Case { std::optional<QString> error; QString expected; };
    // Known codes are translated and other text passes through as it is. An empty error and an
    // absent one both fall back to the general failure message, so a failed row is never left
    // without words.
    const Case cases[] = {
        /* 0 */ {u"INVALID_PATH"_s, u"文件路径无效"_s},
        /* 1 */ {u"SOURCE_NOT_FOUND"_s, u"源文件不存在"_s},
        /* 2 */ {u"EMPTY_NAME"_s, u"新文件名为空"_s},
        /* 3 */ {u"DUPLICATE_NAME"_s, u"新文件名重复"_s},
        /* 4 */ {u"TARGET_EXISTS"_s, u"目标文件已存在"_s},
        /* 5 */ {u"Access is denied."_s, u"Access is denied."_s},
        /* 6 */ {u""_s, u"改名失败"_s},
        /* 7 */ {std::nullopt, u"改名失败"_s},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renameErrorText(cases[i].error), cases[i].expected) << "row " << i;
}

TEST(RenameNotices, OutcomeAndBlockers)
{
    const QList<host::RenameResult> mixed {
        {u"/d/a"_s, u"a"_s, u"b"_s, u"/d/b"_s, true, std::nullopt},
        {u"/d/c"_s, u"c"_s, u"d"_s, u"/d/d"_s, false, u"TARGET_EXISTS"_s},
    };
    const ToolNotice warn = renameOutcomeNotice(mixed);
    EXPECT_EQ(warn.tone, NoticeTone::Warn);
    EXPECT_EQ(warn.title, u"改名完成，存在失败项"_s);
    EXPECT_EQ(warn.text, u"成功 1 个，失败 1 个"_s);
    // Cuts the list down to its successful row. The failure count stays in the text even at 0, and
    // the tone and title change with it.
    const ToolNotice ok = renameOutcomeNotice(mixed.first(1));
    EXPECT_EQ(ok.tone, NoticeTone::Success);
    EXPECT_EQ(ok.title, u"改名完成"_s);
    EXPECT_EQ(ok.text, u"成功 1 个，失败 0 个"_s);

    // Without results the lock cannot apply, so this reaches the other blocker: there is nothing
    // ready to rename.
    const auto none = renameRunBlocker({}, {});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->title, u"没有需要改名的文件"_s);
    EXPECT_EQ(none->text, u"请先选择文件并设置改名规则。"_s);
}

TEST(RenameBadge, FollowsTheRun)
{
    const host::RenameResult done {u"/d/a"_s, u"a"_s, u"b"_s, u"/d/b"_s, true, std::nullopt};
    const host::RenameResult failed {u"/d/c"_s, u"c"_s, u"d"_s, u"/d/d"_s, false, u"TARGET_EXISTS"_s};
    // A finished result is passed along with the running flag to show that running goes first.
    EXPECT_EQ(renameBadge(true, {done}).text, u"改名中"_s);
    EXPECT_EQ(renameBadge(false, {}).text, u"待选择"_s);
    // Successes over all results, the same form as the image tool's badge; one failure is enough
    // for Warn.
    EXPECT_EQ(renameBadge(false, {done, failed}).text, u"1/2"_s);
    EXPECT_EQ(renameBadge(false, {done, failed}).tone, BadgeTone::Warn);
    EXPECT_EQ(renameBadge(false, {done}).tone, BadgeTone::Success);
}
