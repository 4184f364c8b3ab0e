#include "host/FileNames.h"

#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace Qt::StringLiterals;

TEST(SanitizeFileName, Table)
{
    const QString chinese150 = QString(150, QChar(0x7801));
    struct Case { QString input; QString expected; };
    const Case cases[] = {
        /* 0 */ {u"a/b:c"_s, u"a_b_c"_s},
        /* 1 */ {u"  ..report..  "_s, u"report"_s},
        /* 2 */ {u"..."_s, u"untitled"_s},
        /* 3 */ {QString(), u"untitled"_s},
        /* 4 */ {u"LPT1"_s, u"LPT1_"_s},
        /* 5 */ {u"lpt1"_s, u"lpt1_"_s},
        /* 6 */ {u"LPT10"_s, u"LPT10"_s},
        /* 7 */ {u"nul.txt"_s, u"nul.txt"_s},
        /* 8 */ {u"con"_s, u"con_"_s},
        /* 9 */ {u"Com9"_s, u"Com9_"_s},
        /* 10 */ {u"COM0"_s, u"COM0"_s},
        /* 11 */ {chinese150, QString(120, QChar(0x7801))},
        /* 12 */ {u"a\tb"_s, u"a_b"_s},
        /* 13 */ {u"\tab\t"_s, u"_ab_"_s},               // a tab is "_", never trimmed
        /* 14 */ {u"\u3000 x \u00A0"_s, u"x"_s},          // non-control white space is trimmed
        /* 15 */ {u"\"*<>?\\|"_s, u"_______"_s},
        /* 16 */ {u"a\u0085b\u007F"_s, u"a_b_"_s},        // C1 controls and DEL
        /* 17 */ {u". a ."_s, u" a "_s},                  // spaces uncovered by the dot step stay
        /* 18 */ {u"a.png"_s, u"a.png"_s},
        /* 19 */ {u"\U0001F600x"_s, u"\U0001F600x"_s},    // astral characters count once
        /* 20 */ {u"p_"_s + QChar(0xDCFF) + QChar(0xDCFE) + u"a"_s, u"p_"_s + QChar(0xDCFF) + QChar(0xDCFE) + u"a"_s}, // bytes of a name that is not UTF-8
        /* 21 */ {QChar(0xD800) + u"a"_s, u"\uFFFDa"_s},   // any other lone surrogate is no character
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sanitizeFileName(cases[i].input), cases[i].expected) << "row " << i;

    // 120 code points, not UTF-16 units: an astral character is kept whole.
    const QString astral = QString(119, u'a') + u"\U0001F600\U0001F600"_s;
    EXPECT_EQ(sanitizeFileName(astral), QString(119, u'a') + u"\U0001F600"_s);
}

TEST(FileStem, Table)
{
    struct Case { QString path; QString stem; };
    const Case cases[] = {
        {u"/d/photo.jpg"_s, u"photo"_s},
        {u"/d/archive.tar.gz"_s, u"archive.tar"_s},
        {u"/d/.hidden"_s, u".hidden"_s},
        {u"/d/noext"_s, u"noext"_s},
        {u"/d/   .png"_s, u"untitled"_s},
        {u" .png"_s, u"untitled"_s},
        {u"/"_s, u"untitled"_s},
        {QString(), u"untitled"_s},
        {u"/d/sub/"_s, u"sub"_s},
        {u"/d/ a .png"_s, u" a "_s},  // kept untrimmed when it has text
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileStemOf(c.path), c.stem) << c.path.toStdString();
}

TEST(ImagePath, ExtensionsInAnyCase)
{
    for (const QString& path : {u"a.png"_s, u"b.JPG"_s, u"c.jpeg"_s, u"d.WebP"_s, u"e.bmp"_s, u"f.gif"_s, u"/x.y/g.Png"_s})
        EXPECT_TRUE(isImagePath(path)) << path.toStdString();
    for (const QString& path : {u"a.txt"_s, u"png"_s, u"a.png.bak"_s, u"/x.png/file"_s, u"a."_s})
        EXPECT_FALSE(isImagePath(path)) << path.toStdString();
}
