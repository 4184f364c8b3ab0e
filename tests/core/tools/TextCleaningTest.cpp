/*
 * Feeds text and options to the text processor and checks the output together with its counts.
 * Cleaning works line by line: it replaces, trims and drops empty lines, then may remove
 * duplicates and sort. Extraction takes another path through the same call and ignores the
 * cleaning options. The badge is derived from the finished result, so it follows the same counts.
 */
#include "tools/TextCleaning.h"

#include "ToolsTestPrinting.h"

#include <gtest/gtest.h>

using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Starts from the default options and lets the callable change them, so a table row names just
// what differs. The auto parameter makes this a template, which accepts each row's own lambda
// type.
TextToolOptions cleaning(auto edit)
{
    TextToolOptions options;
    edit(options);
    return options;
}

} // namespace

TEST(ProcessText, Cleaning)
{
    // inputLines counts the pieces between breaks before cleaning, so row 0 has four: two with
    // text, an empty one between them and one after the final break. outputLines counts what is
    // left, and is 0 for empty output.
    struct Case { QString input; TextToolOptions options; QString output; qsizetype inputLines, outputLines; };
    const auto defaults = cleaning([](TextToolOptions&) {});
    // The rows also fix the order of steps. In row 4 the line " - " loses its dash first and is
    // then blank, so it is dropped and two of three lines remain. In row 9 the search goes left to
    // right without overlap: the first two letters of "aaa" become b and the last stays. Row 3
    // would put 上海 first if sorted by code point; by pinyin it comes last.
    const Case cases[] = {
        /* 0 */ {u" a \r\n\r\n b\r\n"_s, defaults, u"a\nb"_s, 4, 2},   // CR LF lines, trimmed, no empty lines
        /* 1 */ {u"a\n"_s, defaults, u"a"_s, 2, 1},                     // a final break makes an empty last line
        /* 2 */ {u"a\nA\na"_s, cleaning([](auto& o) { o.deduplicateLines = true; }), u"a\nA"_s, 3, 2},
        /* 3 */ {u"北京\n上海\n广州"_s, cleaning([](auto& o) { o.sortLines = true; }), u"北京\n广州\n上海"_s, 3, 3},
        /* 4 */ {u"a-b\n - \nc"_s, cleaning([](auto& o) { o.find = u"-"_s; }), u"ab\nc"_s, 3, 2},
        /* 5 */ {u"a-b\n - \nc"_s, cleaning([](auto& o) { o.find = u"-"_s; o.trimLines = false; }), u"ab\nc"_s, 3, 2},
        /* 6 */ {u" x \n\n"_s, cleaning([](auto& o) { o.trimLines = false; o.removeEmptyLines = false; }), u" x \n\n"_s, 3, 3},
        /* 7 */ {u" x \n  \n"_s, cleaning([](auto& o) { o.trimLines = false; }), u" x "_s, 3, 1}, // blank lines go, spaces stay
        /* 8 */ {u"a\nb"_s, cleaning([](auto& o) { o.find = u"a\nb"_s; o.replace = u"X"_s; }), u"a\nb"_s, 2, 2}, // never across lines
        /* 9 */ {u"aaa"_s, cleaning([](auto& o) { o.find = u"aa"_s; o.replace = u"b"_s; }), u"ba"_s, 1, 1},
        /* 10 */ {u"Aa"_s, cleaning([](auto& o) { o.find = u"a"_s; o.replace = u"x"_s; }), u"Ax"_s, 1, 1},
        /* 11 */ {u"   "_s, defaults, u""_s, 1, 0},
        /* 12 */ {u"\u3000a\u00a0\n\ufeff"_s, defaults, u"a"_s, 2, 1},     // the program's white space
        /* 13 */ {u"a\rb\n"_s, defaults, u"a\rb"_s, 2, 1},                  // a lone CR is no break
        /* 14 */ {u"b\na\nb\na"_s, cleaning([](auto& o) { o.deduplicateLines = true; o.sortLines = true; }), u"a\nb"_s, 4, 2},
        /* 15 */ {u"x"_s, cleaning([](auto& o) { o.find = u"x"_s; o.replace = u"1\n2"_s; }), u"1\n2"_s, 1, 2},
        /* 16 */ {u"b \na\n b"_s, cleaning([](auto& o) { o.trimLines = false; o.deduplicateLines = true; }), u"b \na\n b"_s, 3, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TextToolResult result = processText(cases[i].input, cases[i].options);
        EXPECT_EQ(result.output, cases[i].output) << "row " << i;
        EXPECT_EQ(result.inputLines, cases[i].inputLines) << "row " << i;
        EXPECT_EQ(result.outputLines, cases[i].outputLines) << "row " << i;
        // Replacing text is not counted as matching: this stays 0 in cleaning mode even for rows
        // that find something.
        EXPECT_EQ(result.matches, 0) << "row " << i;
        EXPECT_EQ(result.characters, result.output.size()) << "row " << i;
    }
}

TEST(ProcessText, EmptyInputCountsNothing)
{
    // Input without a single character has 0 lines in both modes, while three spaces in the table
    // above count as one input line.
    for (const TextMode mode : {TextMode::Clean, TextMode::Extract}) {
        TextToolOptions options;
        options.mode = mode;
        const TextToolResult result = processText(QString(), options);
        EXPECT_EQ(result.output, QString());
        EXPECT_EQ(result.inputLines + result.outputLines + result.matches + result.characters, 0);
    }
}

TEST(ProcessText, CharactersAreUtf16Units)
{
    const TextToolResult result = processText(u"😀a"_s, {});
    // The emoji lies outside the basic plane and takes two units, the letter one: 2 + 1 = 3.
    EXPECT_EQ(result.characters, 3);
}

TEST(ProcessText, SortIsPinyinAndStable)
{
    TextToolOptions options;
    options.sortLines = true;
    options.trimLines = false;
    // Pinyin: 阿 a, 北 bei, 中 zhong; the Chinese tailoring puts Han before Latin;
    // equal lines keep their order.
    EXPECT_EQ(processText(u"中国\n阿里\nbanana\n北方\napple"_s, options).output,
              u"阿里\n北方\n中国\napple\nbanana"_s);
    // Sorting by itself merges nothing; both b lines remain.
    EXPECT_EQ(processText(u"b\na\nb"_s, options).output, u"a\nb\nb"_s);
}

TEST(ProcessText, Extraction)
{
    TextToolOptions options;
    options.mode = TextMode::Extract;
    options.extractKind = ExtractKind::Emails;
    const TextToolResult result = processText(u"a@x.com\nb@y.org a@x.com\n"_s, options);
    EXPECT_EQ(result.output, u"a@x.com\nb@y.org"_s);
    EXPECT_EQ(result.matches, 2);
    EXPECT_EQ(result.outputLines, 2);
    EXPECT_EQ(result.inputLines, 3);
    // Two addresses of 7 characters and the line break between them: 7 + 1 + 7 = 15.
    EXPECT_EQ(result.characters, 15);
    // Cleaning options do not touch extraction.
    options.find = u"@"_s;
    options.sortLines = true;
    // With these options cleaning would delete the @ signs and sort the lines. The addresses stay
    // whole and in the order in which they appear.
    EXPECT_EQ(processText(u"b@y.org a@x.com"_s, options).output, u"b@y.org\na@x.com"_s);
    options.extractKind = ExtractKind::Phones;
    const TextToolResult none = processText(u"no numbers"_s, options);
    EXPECT_EQ(none.output, QString());
    EXPECT_EQ(none.matches + none.outputLines + none.characters, 0);
}

TEST(TextToolsBadge, LinesOrWaiting)
{
    // The number is that of the output lines: three lines go in, the empty one is dropped, and the
    // badge says 2.
    EXPECT_EQ(textToolsBadge(processText(u"a\n\nb"_s, {})).text, u"2 行"_s);
    EXPECT_EQ(textToolsBadge(processText(u"a\n\nb"_s, {})).tone, BadgeTone::Success);
    // Blank text has an input line but no output line, so it shows as waiting just like empty
    // input.
    EXPECT_EQ(textToolsBadge(processText(u"  "_s, {})).text, u"待输入"_s);
    EXPECT_EQ(textToolsBadge(processText(u"  "_s, {})).tone, BadgeTone::Idle);
}
