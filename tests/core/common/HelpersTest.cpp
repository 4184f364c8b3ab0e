/*
 * Covers the small shared helpers: sizes, dates, percentages and clamped settings as shown to the
 * user, path splitting, the program's own notion of white space, and record ids. Most tests are
 * tables of inputs and exact results, chosen at the edges where a library default would answer
 * differently. The helpers tested here return a usable value for odd input such as NaN, a zero
 * total or an unreadable date, and the tables fix which value that is.
 */
#include "common/Format.h"
#include "common/Paths.h"
#include "common/RecordId.h"
#include "common/WhiteSpace.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace mazhou;
using namespace Qt::StringLiterals;

TEST(FormatBytes, UnitsAndRounding)
{
    struct Case { double bytes; const char* expected; };
    // The unit changes at 1024, so 1023 stays in bytes. Rows 9 and 10 are exact halves in binary,
    // 10.5 and 1.25, where rounding halves to even would give 10 and 1.2. NaN, infinity and
    // negative sizes all read as "0 B".
    const Case cases[] = {
        /* 0 */ {0, "0 B"},
        /* 1 */ {-5, "0 B"},
        /* 2 */ {std::numeric_limits<double>::quiet_NaN(), "0 B"},
        /* 3 */ {std::numeric_limits<double>::infinity(), "0 B"},
        /* 4 */ {1, "1 B"},
        /* 5 */ {1023, "1023 B"},
        /* 6 */ {1024, "1.0 KB"},
        /* 7 */ {1536, "1.5 KB"},
        /* 8 */ {10 * 1024, "10 KB"},
        /* 9 */ {10.5 * 1024, "11 KB"},          // whole numbers from 10 on, halves up
        /* 10 */ {1.25 * 1024 * 1024, "1.3 MB"}, // one decimal, halves up
        /* 11 */ {5.0 * 1024 * 1024 * 1024 * 1024, "5120 GB"}, // GB is the last unit
        /* 12 */ {0.4, "0 B"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(formatBytes(cases[i].bytes), QString::fromUtf8(cases[i].expected)) << "row " << i;
}

TEST(FormatDateTime, LocalMonthDayHourMinute)
{
    qputenv("TZ", "Asia/Shanghai");
    const QString shown = formatDateTime(u"2026-01-05T03:04:05.006Z"_s);
    // The expected text is worked out through the local zone as well, so the check holds in
    // whatever zone is in effect. At eight hours ahead of UTC, 03:04 shows as "01/05 11:04".
    const QDateTime local = QDateTime::fromString(u"2026-01-05T03:04:05.006Z"_s, Qt::ISODateWithMs).toLocalTime();
    EXPECT_EQ(shown, local.toString(u"MM/dd HH:mm"_s));
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d/\\d\\d \\d\\d:\\d\\d$"_s).match(shown).hasMatch());
    // Text that does not parse as a date comes back unchanged, so the user still sees what was
    // stored.
    EXPECT_EQ(formatDateTime(u"not a date"_s), u"not a date"_s);
    EXPECT_EQ(formatDateTime(QString()), QString());
}

TEST(PercentAndProgress, Rounding)
{
    EXPECT_EQ(percentOf(1, 3), 33.3);
    EXPECT_EQ(percentOf(2, 3), 66.7);
    EXPECT_EQ(percentOf(1, 0), 0);
    // A zero or negative total yields 0 and no division takes place, whereas a negative part keeps
    // its sign and is not clamped.
    EXPECT_EQ(percentOf(1, -4), 0);
    EXPECT_EQ(percentOf(-50, 100), -50);

    struct Case { qint64 done, total; int expected; };
    // 3 of 7 is 42.86 and becomes 43; exact halves go up, so 1 of 200 already shows 1. An empty
    // job, 0 of 0, shows 0 and not 100.
    const Case cases[] = {
        {3, 7, 43}, {1, 8, 13} /* 12.5 → 13 */, {1, 3, 33}, {2, 3, 67},
        {0, 5, 0}, {5, 5, 100}, {0, 0, 0}, {1, 200, 1} /* 0.5 → 1 */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressPercent(c.done, c.total), c.expected) << c.done << "/" << c.total;
}

TEST(ClampSetting, NanTakesTheLowerBound)
{
    // NaN compares false with both bounds, so an ordinary clamp would let it through; it has to be
    // caught separately.
    EXPECT_EQ(clampSetting(std::numeric_limits<double>::quiet_NaN(), 8, 240), 8);
    EXPECT_EQ(clampSetting(500, 8, 240), 240);
    EXPECT_EQ(clampSetting(-1, 0, 100), 0);
    EXPECT_EQ(clampSetting(42.5, 0, 100), 42.5);
    EXPECT_EQ(clampSetting(std::numeric_limits<double>::infinity(), 0, 100), 100);
}

TEST(PathHelpers, BothSeparators)
{
    struct Case { QString path, base, dir, key, extension; };
    // The key lowers the case and turns slashes into backslashes, but keeps a trailing separator.
    // In row 2 the base name skips that separator while the directory is simply cut at it, giving
    // "sub" and "dir/sub". Row 4 has nothing but separators, so the base name is the whole text. A
    // leading dot counts as an extension dot in row 5.
    const Case cases[] = {
        /* 0 */ {u"C:\\Photos\\A.JPG"_s, u"A.JPG"_s, u"C:\\Photos"_s, u"c:\\photos\\a.jpg"_s, u"jpg"_s},
        /* 1 */ {u"/home/u/a/b.tar.gz"_s, u"b.tar.gz"_s, u"/home/u/a"_s, u"\\home\\u\\a\\b.tar.gz"_s, u"gz"_s},
        /* 2 */ {u"dir/sub/"_s, u"sub"_s, u"dir/sub"_s, u"dir\\sub\\"_s, QString()},
        /* 3 */ {u"name"_s, u"name"_s, QString(), u"name"_s, QString()},
        /* 4 */ {u"///"_s, u"///"_s, u"//"_s, u"\\\\\\"_s, QString()},
        /* 5 */ {u"a/.hidden"_s, u".hidden"_s, u"a"_s, u"a\\.hidden"_s, u"hidden"_s},
        /* 6 */ {QString(), QString(), QString(), QString(), QString()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(baseName(c.path), c.base) << "row " << i;
        EXPECT_EQ(dirName(c.path), c.dir) << "row " << i;
        EXPECT_EQ(pathKey(c.path), c.key) << "row " << i;
        EXPECT_EQ(fileExtension(c.path), c.extension) << "row " << i;
    }
}

TEST(WhiteSpace, TheProgramsSet)
{
    for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\v', u'\f', char16_t(0x00A0), char16_t(0x1680),
                       char16_t(0x2000), char16_t(0x200A), char16_t(0x2028), char16_t(0x2029),
                       char16_t(0x202F), char16_t(0x205F), char16_t(0x3000), char16_t(0xFEFF)})
        EXPECT_TRUE(isWhiteSpace(c)) << int(c);
    // Qt's own QChar::isSpace() accepts U+0085 and rejects U+FEFF, the reverse of this set, so it
    // cannot stand in for isWhiteSpace.
    for (char16_t c : {u'a', u'_', char16_t(0x0085), char16_t(0x200B), char16_t(0x180E), char16_t(0x001C)})
        EXPECT_FALSE(isWhiteSpace(c)) << int(c);

    EXPECT_EQ(trimWhiteSpace(u"\u3000\uFEFF a b \t\n"_s), u"a b"_s);
    EXPECT_EQ(trimWhiteSpace(u"\u200Bx\u200B"_s), u"\u200Bx\u200B"_s);
    EXPECT_TRUE(isBlank(u" \u3000\t"_s));
    EXPECT_TRUE(isBlank(QString()));
    EXPECT_FALSE(isBlank(u" x "_s));
}

TEST(RecordId, PrefixTimeAndRandomTail)
{
    const QRegularExpression form(u"^gen-1700000000123-[0-9a-z]{0,6}$"_s);
    // The tail is random, so the form is tried on many ids.
    for (int i = 0; i < 50; ++i) {
        const QString id = newRecordId(u"gen"_s, 1700000000123);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        // The tail carries no trailing zeros, which is why the pattern allows fewer than six
        // characters.
        EXPECT_FALSE(id.endsWith(u'0'));
    }
    // Two ids made back to back can share a millisecond, so the random tail has to tell them
    // apart.
    EXPECT_NE(newRecordId(u"dec"_s), newRecordId(u"dec"_s));
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s)
                    .match(isoTimestampNow()).hasMatch());
}
