/*
 * Checks the three conversions between a numeric field's text and its value. While text is typed,
 * liveNumberValue yields a number only if the whole text is readable and in range. When the field
 * is left, committedNumberValue has to yield a number whatever the text, and numberFieldText turns
 * a value back into text.
 */
#include "common/NumberEntry.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

TEST(NumberEntry, TypedTextWritesOnlyReadableNumbersInRange)
{
    struct Case { const char* text; double min, max; std::optional<double> expected; };
    // Bounds are inclusive: row 4 drops the spaces and accepts 64 at a minimum of 64. Row 7 fails
    // as a whole instead of giving the leading 12.
    const Case cases[] = {
        /* 0 */ {"130", 120, 1200, 130},
        /* 1 */ {"1300", 120, 1200, std::nullopt}, // above the range: nothing written yet
        /* 2 */ {"13", 120, 1200, std::nullopt},   // below: a prefix of a longer number
        /* 3 */ {"437", 120, 1200, 437},           // the step never rounds typed values
        /* 4 */ {"  64 ", 64, 2400, 64},
        /* 5 */ {"", 0, 40, std::nullopt},
        /* 6 */ {"abc", 0, 40, std::nullopt},
        /* 7 */ {"12px", 0, 40, std::nullopt},
        /* 8 */ {"-0.25", -1, 1, -0.25},
        /* 9 */ {".5", 0, 1, 0.5},
        /* 10 */ {"1e3", 0, 10000, 1000},
        /* 11 */ {"inf", 0, 1e9, std::nullopt},
        /* 12 */ {"-", -1, 1, std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(liveNumberValue(QString::fromUtf8(cases[i].text), cases[i].min, cases[i].max), cases[i].expected)
            << "row " << i;
}

TEST(NumberEntry, LeavingTheFieldClampsOrRestores)
{
    struct Case { const char* text; double current, min, max, expected; };
    // Readable text is clamped and current plays no part: 5 in 40..100 becomes 40, not 80.
    const Case cases[] = {
        /* 0 */ {"1300", 130, 120, 1200, 1200},
        /* 1 */ {"5", 80, 40, 100, 40},
        /* 2 */ {"", 420, 120, 1200, 420},   // empty restores the key's value
        /* 3 */ {"abc", 420, 120, 1200, 420}, // so does unreadable text
        /* 4 */ {"437", 420, 120, 1200, 437},
        /* 5 */ {"-3", 2, 0, 40, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(committedNumberValue(QString::fromUtf8(c.text), c.current, c.min, c.max), c.expected) << "row " << i;
    }
}

TEST(NumberEntry, ShownTextKeepsTheDecimalsThatMatter)
{
    EXPECT_EQ(numberFieldText(420, 20), u"420"_s);
    EXPECT_EQ(numberFieldText(0.15, 0.01), u"0.15"_s);
    EXPECT_EQ(numberFieldText(-0.5, 0.01), u"-0.5"_s);
    // The second argument does not round the value: 12.7 with 1 keeps its decimal.
    EXPECT_EQ(numberFieldText(12.7, 1), u"12.7"_s);
    // Large values stay in plain digits, where QString::number's default format would give 1e+08.
    EXPECT_EQ(numberFieldText(100000000, 1000), u"100000000"_s);
}
