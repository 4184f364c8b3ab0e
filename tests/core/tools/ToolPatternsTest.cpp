/*
 * Follows user-written regular expressions from compilation to their two uses, renaming and text
 * processing. Compiling gives either a pattern or a message for the user, and replacement works on
 * a compiled pattern with its own handling of dollar signs. Rename rules and text options hold the
 * raw pattern text, so both callers must cope with one that does not compile: renaming marks its
 * rows invalid, and text processing returns an error with empty output. The last test covers the
 * stop flag that ends a long job.
 */
#include "tools/RenamePreview.h"
#include "tools/RenameRules.h"
#include "tools/TextCleaning.h"
#include "tools/ToolPatterns.h"

#include "ToolsTestPrinting.h"

#include <gtest/gtest.h>

using namespace mazhou::tools;
using namespace Qt::StringLiterals;

// In row 5 "$10" could mean group 10, but the pattern has one group, so "$1" gives "a" and the "0"
// stays as text. In row 6 "x*" matches the empty text before a, before b and at the end, which
// puts in three dashes.
TEST(UserPattern, ReplacesEveryMatchWithItsGroups)
{
    struct Case { const char* pattern; const char* text; const char* replacement; const char* expected; };
    const Case cases[] = {
        /* 0 */ {"IMG_(\\d+)", "IMG_1234 IMG_5", "p-$1", "p-1234 p-5"},
        /* 1 */ {"(\\w+)-(\\w+)", "ab-cd", "$2_$1", "cd_ab"},
        /* 2 */ {"(a)", "a", "$0$1$$", "aa$"},                 // whole match, group, a dollar
        /* 3 */ {"(a)", "a", "$2", "$2"},                      // no such group: as typed
        /* 4 */ {"(a)(b)?", "a", "[$2]", "[]"},                 // a group that took no part gives nothing
        /* 5 */ {"(a)", "a", "$10", "a0"},                     // group 1 then "0": there is no group 10
        /* 6 */ {"x*", "ab", "-", "-a-b-"},                    // empty matches are replaced too
        /* 7 */ {"北(京)", "北京北京", "$1", "京京"},
        /* 8 */ {"z", "abc", "$1", "abc"},                      // no match: unchanged
        /* 9 */ {"\\d", "a1", "\\$", "a\\$"},                   // a backslash is plain text
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto compiled = compileUserPattern(QString::fromUtf8(cases[i].pattern));
        // Ends the test at once, because the next statement dereferences the compiled pattern.
        ASSERT_TRUE(compiled.has_value()) << "row " << i;
        EXPECT_EQ(replaceMatches(QString::fromUtf8(cases[i].text), *compiled, QString::fromUtf8(cases[i].replacement)),
                  QString::fromUtf8(cases[i].expected))
            << "row " << i;
    }
}

TEST(UserPattern, AnInvalidPatternSaysWhyAndWhere)
{
    const auto open = compileUserPattern(u"IMG_("_s);
    ASSERT_FALSE(open.has_value());
    EXPECT_TRUE(open.error().startsWith(u"正则表达式无效："_s)) << open.error().toStdString();
    // The unclosed group is noticed at the end of the pattern, and "IMG_(" is 5 characters long.
    EXPECT_TRUE(open.error().contains(u"第 5 个字符"_s)) << open.error().toStdString();
    // QRegularExpression itself accepts an empty pattern, which matches at every position, so the
    // refusal has to be a check of its own.
    EXPECT_EQ(compileUserPattern(QString()).error(), u"正则表达式无效：表达式为空"_s);
}

TEST(RenameRules, RegularExpressionsRenameByGroupsAndAnInvalidOneNamesNothing)
{
    RenameRules rules;
    rules.useRegex = true;
    rules.find = u"^IMG_(\\d{4})(\\d+)"_s;
    rules.replace = u"$1-$2"_s;
    // The first group takes the four digits 2024 and the second the remaining 0101. The extension
    // is set aside before matching and put back afterwards.
    EXPECT_EQ(computeNewName(u"/p/IMG_20240101.jpg"_s, 0, rules), u"2024-0101.jpg"_s);
    EXPECT_FALSE(renamePatternError(rules).has_value());
    // The extension stays out of reach unless it is not kept.
    rules.find = u"jpg"_s;
    rules.replace = u"png"_s;
    // The pattern sees just "a", finds no "jpg" there and leaves the name as it was.
    EXPECT_EQ(computeNewName(u"/p/a.jpg"_s, 0, rules), u"a.jpg"_s);
    rules.preserveExtension = false;
    EXPECT_EQ(computeNewName(u"/p/a.jpg"_s, 0, rules), u"a.png"_s);
    // Plain text is not a pattern.
    rules.useRegex = false;
    rules.find = u"."_s;
    rules.replace = u"_"_s;
    // preserveExtension is still off from above, so the last dot is replaced too. Read as a
    // pattern, "." would have replaced each letter as well.
    EXPECT_EQ(computeNewName(u"/p/a.b.c"_s, 0, rules), u"a_b_c"_s);

    rules.useRegex = true;
    rules.find = u"[a-"_s;
    ASSERT_TRUE(renamePatternError(rules).has_value());
    EXPECT_TRUE(renamePatternError(rules)->startsWith(u"正则表达式无效："_s));
    // The empty name is the sign of failure here; the reason has to be asked for with
    // renamePatternError.
    EXPECT_EQ(computeNewName(u"/p/a.txt"_s, 0, rules), QString());
    const QList<RenamePreviewItem> preview = buildRenamePreview({u"/p/a.txt"_s, u"/p/b.txt"_s}, rules, {});
    for (const RenamePreviewItem& item : preview) {
        EXPECT_EQ(item.status, RenameStatus::Invalid);
        // The rows carry a short message without the position, which is in the full text from
        // renamePatternError.
        EXPECT_EQ(item.message, u"正则表达式无效"_s);
    }
    EXPECT_TRUE(readyRenameItems(preview).isEmpty());
}

TEST(ProcessText, RegularExpressionsReplaceAndExtract)
{
    TextToolOptions options;
    options.useRegex = true;
    options.find = u"(\\d{3})(\\d{4})(\\d{4})"_s;
    options.replace = u"$1-$2-$3"_s;
    // The eleven digits split 3, 4 and 4. The line is still trimmed, and the line without a match
    // passes through unchanged.
    EXPECT_EQ(processText(u" 13800138000 \nx"_s, options).output, u"138-0013-8000\nx"_s);

    options.find = u"(\\d"_s;
    const TextToolResult invalid = processText(u"a1"_s, options);
    ASSERT_TRUE(invalid.error.has_value());
    EXPECT_TRUE(invalid.error->startsWith(u"正则表达式无效："_s));
    // The output is empty and not the input left as it was, so a caller must look at error to tell
    // this from text that cleaned down to nothing.
    EXPECT_TRUE(invalid.output.isEmpty());

    // Custom extraction: every match once, in order of first appearance.
    TextToolOptions extract;
    extract.mode = TextMode::Extract;
    extract.extractKind = ExtractKind::Custom;
    extract.extractPattern = u"[A-Z]{2}\\d{3}"_s;
    const TextToolResult found = processText(u"订单 AB123, CD456；再见 AB123 与 ab999"_s, extract);
    // The second AB123 is not repeated, and ab999 fails because the pattern is case-sensitive.
    EXPECT_EQ(found.output, u"AB123\nCD456"_s);
    EXPECT_EQ(found.matches, 2);
    extract.extractPattern = u"x*"_s; // matches nothing but empty texts
    // "x*" matches at the positions in "abc", but each match is empty and is left out.
    EXPECT_EQ(processText(u"abc"_s, extract).matches, 0);
    extract.extractPattern = u"[A-"_s;
    EXPECT_TRUE(processText(u"abc"_s, extract).error.has_value());
}

TEST(ProcessText, StopsEarlyWhenAsked)
{
    QString input;
    for (int i = 0; i < 20000; ++i)
        input += u"line %1 aaaa\n"_s.arg(i);
    TextToolOptions options;
    options.useRegex = true;
    options.find = u"a+"_s;
    options.replace = u"b"_s;
    // The flag is set before the call, so the result does not depend on timing or on a second
    // thread.
    const std::atomic_bool stop{true};
    const TextToolResult stopped = processText(input, options, &stop);
    // A stopped job hands back no partial text.
    EXPECT_TRUE(stopped.output.isEmpty());
    const std::atomic_bool go{false};
    // With the flag clear the same input is processed: "a+" takes the four letters as one match,
    // so each line gets a single b.
    EXPECT_TRUE(processText(input, options, &go).output.startsWith(u"line 0 b\nline 1 b"_s));
}
