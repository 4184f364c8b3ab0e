/*
 * Pins the text that numbers, dates and strings get under spreadsheet format codes. Most tests are
 * tables of value, code and expected text that expectCases runs through formatNumber; integers in
 * General cells have their own table, because formatCellNumber treats them differently. The last
 * test feeds broken codes and extreme values, where the point is that a text comes back and no
 * exception escapes.
 */
#include "workbook/NumberFormat.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

using namespace mazhou::workbook;
using namespace Qt::StringLiterals;

namespace {

// The tables fill this by position. An integer literal may stand for the double inside braces only
// because its value is exactly representable.
struct Case {
    double value;
    QString code;
    QString expected;
};

// A mismatch does not stop the loop, so one run reports every wrong row; the printed index matches
// the number written beside each row. Serial days count in the 1900 system unless the caller says
// otherwise.
void expectCases(const std::vector<Case>& cases, DateSystem system = DateSystem::Date1900)
{
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(formatNumber(c.value, c.code, system), c.expected)
            << "row " << row << ": " << c.value << " under " << c.code.toStdString();
    }
}

} // namespace

TEST(NumberFormat, GeneralFollowsTheSpreadsheetDisplay)
{
    // General has room for 11 digits: 12345678901 stays whole, while 123456789012 turns scientific
    // with six significant digits. The choice is made after rounding: 99999999999.6 becomes
    // 100000000000, which has 12 digits, and so reads 1E+11. In fractions the leading zero and the
    // point take room too, which leaves 1/3 nine decimals, but a minus sign does not. An empty
    // code means General, and the name ignores case.
    expectCases({
        /* 0*/ {12.5, u"General"_s, u"12.5"_s},
        /* 1*/ {1234567890123, u"General"_s, u"1.23457E+12"_s},
        /* 2*/ {12345678901, u"General"_s, u"12345678901"_s},
        /* 3*/ {123456789012, u"General"_s, u"1.23457E+11"_s},
        /* 4*/ {1.0 / 3, u"General"_s, u"0.333333333"_s},
        /* 5*/ {-1.0 / 3, u"General"_s, u"-0.333333333"_s},
        /* 6*/ {0.1 + 0.2, u"General"_s, u"0.3"_s},
        /* 7*/ {123.456789012345, u"General"_s, u"123.456789"_s},
        /* 8*/ {0.000123456789, u"General"_s, u"0.000123457"_s},
        /* 9*/ {0.00001, u"General"_s, u"1E-05"_s},
        /*10*/ {1e11, u"General"_s, u"1E+11"_s},
        /*11*/ {99999999999.6, u"General"_s, u"1E+11"_s},
        /*12*/ {0, u""_s, u"0"_s},
        /*13*/ {-42, u"general"_s, u"-42"_s},
        /*14*/ {1e100, u"General"_s, u"1E+100"_s},
    });
}

TEST(NumberFormat, ACellsIntegerUpTo15DigitsInGeneralGivesItsDigits)
{
    // formatNumber would show the 13 digits of row 0 as 6.90123E+12; a cell keeps them, so that a
    // long article number stays usable. Row 1 is the largest integer this covers.
    const std::vector<Case> cases{
        /* 0*/ {6901234567890, u"General"_s, u"6901234567890"_s},
        /* 1*/ {999999999999999, u"GENERAL"_s, u"999999999999999"_s},
        /* 2*/ {1e15, u"General"_s, u"1E+15"_s},             // 16 digits: the General display
        /* 3*/ {-123456789012, u""_s, u"-123456789012"_s},
        /* 4*/ {-0.0, u"General"_s, u"0"_s},
        /* 5*/ {123456789012.5, u"General"_s, u"1.23457E+11"_s}, // not an integer
        /* 6*/ {6901234567890, u"0"_s, u"6901234567890"_s},
        /* 7*/ {6901234567890, u"0.00E+00"_s, u"6.90E+12"_s},   // any other format keeps its text
        /* 8*/ {45356, u"yyyy-mm-dd"_s, u"2024-03-05"_s},
        /* 9*/ {std::nan(""), u"General"_s, u"#NUM!"_s},
    };
    // expectCases cannot serve here, as it calls formatNumber.
    for (size_t row = 0; row < cases.size(); ++row)
        EXPECT_EQ(formatCellNumber(cases[row].value, cases[row].code), cases[row].expected) << "row " << row;
}

TEST(NumberFormat, NumberSections)
{
    // Rounding carries over: 9.999 becomes 10.00 and is then written 1.00E+01, and -0.001 rounds
    // to 0 and loses its minus. With three places before the point, ##0.0E+0 moves the exponent in
    // steps of three, so 12345 gives 12.3E+3. A lone section gets a minus sign added, but a second
    // section formats the absolute value and brings its own brackets. "?" and "_)" leave a space,
    // which is why rows 15 and 21 end in one.
    expectCases({
        /* 0*/ {12.5, u"0.00"_s, u"12.50"_s},
        /* 1*/ {2.675, u"0.00"_s, u"2.68"_s},            // decimal halves up, not binary
        /* 2*/ {1234567.891, u"#,##0.00"_s, u"1,234,567.89"_s},
        /* 3*/ {5, u"#,##0"_s, u"5"_s},
        /* 4*/ {0, u"#,##0"_s, u"0"_s},
        /* 5*/ {5, u"0,000"_s, u"0,005"_s},
        /* 6*/ {1234567, u"#,"_s, u"1235"_s},             // a trailing comma divides by 1000
        /* 7*/ {0.125, u"0%"_s, u"13%"_s},
        /* 8*/ {0.125, u"0.00%"_s, u"12.50%"_s},
        /* 9*/ {12345, u"0.00E+00"_s, u"1.23E+04"_s},
        /*10*/ {0.00012, u"0.00E+00"_s, u"1.20E-04"_s},
        /*11*/ {12345, u"##0.0E+0"_s, u"12.3E+3"_s},
        /*12*/ {9.999, u"0.00E+00"_s, u"1.00E+01"_s},
        /*13*/ {0.5, u"#.##"_s, u".5"_s},
        /*14*/ {5, u"#.##"_s, u"5."_s},
        /*15*/ {1.5, u"0.0?"_s, u"1.5 "_s},
        /*16*/ {-5, u"0.00"_s, u"-5.00"_s},
        /*17*/ {-5, u"0.00;(0.00)"_s, u"(5.00)"_s},
        /*18*/ {0, u"0.00;(0.00);\"零\""_s, u"零"_s},
        /*19*/ {1234, u"\"¥\"#,##0.00"_s, u"¥1,234.00"_s},
        /*20*/ {1234, u"[$¥-804]#,##0"_s, u"¥1,234"_s},
        /*21*/ {1234, u"#,##0_);[Red](#,##0)"_s, u"1,234 "_s},
        /*22*/ {-1234, u"#,##0_);[Red](#,##0)"_s, u"(1,234)"_s},
        /*23*/ {42, u"0\" 件\""_s, u"42 件"_s},
        /*24*/ {42, u"\\#0"_s, u"#42"_s},
        /*25*/ {12, u"000000"_s, u"000012"_s},
        /*26*/ {1234567890123, u"0"_s, u"1234567890123"_s},
        /*27*/ {150, u"[>100]\"大\";[<=100]\"小\""_s, u"大"_s},
        /*28*/ {50, u"[>100]\"大\";[<=100]\"小\""_s, u"小"_s},
        /*29*/ {1.25, u"# ?/?"_s, u"1 1/4"_s},
        /*30*/ {0.5, u"?/?"_s, u"1/2"_s},
        /*31*/ {-0.001, u"0"_s, u"0"_s},
        /*32*/ {7, u"\"No.\"General"_s, u"No.7"_s},
        /*33*/ {12.5, u"@"_s, u"12.5"_s},                 // a number under the text format
        /*34*/ {3, builtinFormatCode(4), u"3.00"_s},
    });
}

TEST(NumberFormat, DatesAndTimes)
{
    const double day = 45356;               // 2024-03-05, a Tuesday
    // 14:30:01 is second 52201 of the day, and 52201 / 86400 gives this fraction.
    const double withTime = day + 0.6041782407407407; // 14:30:01.0
    // An m is a month or a minute by its neighbours; row 6 has both. [h] counts on past a day, so
    // 1.5 gives 36 hours. Serial 60 is the 29 February 1900 that spreadsheets count though the
    // calendar had none, so 61 must be 1 March. A negative serial has no date and falls back to
    // its plain number.
    expectCases({
        /* 0*/ {day, u"yyyy-mm-dd"_s, u"2024-03-05"_s},
        /* 1*/ {day, builtinFormatCode(14), u"2024/3/5"_s},
        /* 2*/ {day, u"yyyy\"年\"m\"月\"d\"日\""_s, u"2024年3月5日"_s},
        /* 3*/ {day, u"d-mmm-yy"_s, u"5-Mar-24"_s},
        /* 4*/ {day, u"dddd, mmmm d"_s, u"Tuesday, March 5"_s},
        /* 5*/ {day, u"aaaa"_s, u"星期二"_s},
        /* 6*/ {withTime, u"yyyy/m/d h:mm:ss"_s, u"2024/3/5 14:30:01"_s},
        /* 7*/ {withTime, u"h:mm AM/PM"_s, u"2:30 PM"_s},
        /* 8*/ {withTime, u"上午/下午h\"时\"mm\"分\""_s, u"下午2时30分"_s},
        /* 9*/ {0.5, u"hh:mm"_s, u"12:00"_s},
        /*10*/ {1.5, u"[h]:mm:ss"_s, u"36:00:00"_s},
        /*11*/ {0.99999999, u"hh:mm:ss"_s, u"00:00:00"_s},   // rounds into the next day
        /*12*/ {0.000011574, u"mm:ss.000"_s, u"00:01.000"_s},
        /*13*/ {60, u"yyyy-mm-dd"_s, u"1900-02-29"_s},
        /*14*/ {61, u"yyyy-mm-dd"_s, u"1900-03-01"_s},
        /*15*/ {1, u"yyyy-mm-dd"_s, u"1900-01-01"_s},
        /*16*/ {-1, u"yyyy-mm-dd"_s, u"-1"_s},
        /*17*/ {day, u"[$-804]yyyy-mm-dd;@"_s, u"2024-03-05"_s},
        /*18*/ {day, u"[Red]mm/dd/yy"_s, u"03/05/24"_s},
    });
    // The same day in the 1904 system is 1462 days fewer.
    expectCases({{day - 1462, u"yyyy-mm-dd"_s, u"2024-03-05"_s}}, DateSystem::Date1904);
}

TEST(NumberFormat, TextSectionsAndDateDetection)
{
    EXPECT_EQ(formatText(u"abc"_s, u"@"_s), u"abc"_s);
    EXPECT_EQ(formatText(u"abc"_s, u"\"ID-\"@"_s), u"ID-abc"_s);
    // The fourth section is the one for text; a code with no text section, as in the next line,
    // passes the text through unchanged.
    EXPECT_EQ(formatText(u"abc"_s, u"0;-0;0;\"<\"@\">\""_s), u"<abc>"_s);
    EXPECT_EQ(formatText(u"abc"_s, u"0.00"_s), u"abc"_s);

    // Letters alone do not make a date: the d in [Red], the quoted "day" and the E of an exponent
    // must not count, while the bracketed [h] must.
    EXPECT_TRUE(isDateFormat(u"yyyy-mm-dd"_s));
    EXPECT_TRUE(isDateFormat(u"[h]:mm"_s));
    EXPECT_FALSE(isDateFormat(u"0.00E+00"_s));
    EXPECT_FALSE(isDateFormat(u"\"day\"0"_s));
    EXPECT_FALSE(isDateFormat(u"General"_s));
    EXPECT_FALSE(isDateFormat(u"[Red]#,##0"_s));
}

TEST(NumberFormat, OddCodesAndValuesGiveTextWithoutFailing)
{
    // Format codes come from the workbook: whatever they hold, a cell still gets a text.
    const QStringList codes{u""_s, u";;;"_s, u"["_s, u"\""_s, u"\\"_s, u"_"_s, u"*"_s, u"0,,,,,,,,,,,,,,,,"_s,
                            QString(300, u'%'), u"# ?/?"_s, u"?/99999999999999999999999"_s, u"[h]:mm:ss.000"_s,
                            u"0.0E+0"_s, u"#,##0.00000000000000000000000000000"_s, u"[>1e400]0;0"_s, u"yyyy;@;@;@;@"_s,
                            u"[$]0"_s, u"00000000000000000000000000000000000000000000000000"_s};
    // Includes the smallest positive double, 5e-324, and a moment just before the end of
    // 9999-12-31, where rounding up would leave the range of dates.
    const std::vector<double> values{0, -0.0, 1e300, -1e300, 1e-300, 5e-324, 2958465.99999, 1e10, -1, 0.5};
    for (const QString& code : codes) {
        for (double value : values)
            EXPECT_NO_THROW(formatNumber(value, code)) << code.toStdString() << " " << value;
        EXPECT_NO_THROW(formatText(u"x"_s, code));
    }
    // Each percent sign multiplies by 100, so 300 of them ask for 2E+600, beyond what a double
    // holds.
    EXPECT_EQ(formatNumber(2, QString(300, u'%')), u"#NUM!"_s);
    // Too large for a fraction, so the General display takes over.
    EXPECT_EQ(formatNumber(1e300, u"# ?/?"_s), u"1E+300"_s);
}
