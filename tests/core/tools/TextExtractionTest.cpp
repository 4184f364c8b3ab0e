/*
 * Pins down which pieces of running text count as phone numbers, e-mail addresses and web
 * addresses. Each test hands a table of texts to one helper, which compares the extracted list,
 * its order included, with the expected one. A piece found twice with the same spelling is listed
 * once.
 */
#include "tools/TextExtraction.h"

#include "ToolsTestPrinting.h"

#include <gtest/gtest.h>

using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    QString text;
    QStringList expected;
};

// The row number and the kind name go into the failure text, since a failure inside the loop would
// otherwise point at the same source line for each case.
void expectItems(ExtractKind kind, std::initializer_list<Case> cases)
{
    std::size_t row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(extractItems(c.text, kind), c.expected) << extractKindName(kind).toStdString() << " row " << row;
        ++row;
    }
}

} // namespace

// A run of ASCII digits is judged as a whole. Row 6 has 22 digits that begin with a good number,
// yet gives nothing; cutting 11 digits out of a longer run would turn order numbers into phone
// numbers.
TEST(ExtractItems, Phones)
{
    expectItems(ExtractKind::Phones, {
        /* 0 */ {u"电话13800138000,13912345678"_s, {u"13800138000"_s, u"13912345678"_s}},
        /* 1 */ {u"013800138000"_s, {}},                       // a leading digit: 12 digits
        /* 2 */ {u"138001380001"_s, {}},                       // a trailing digit
        /* 3 */ {u"12800138000"_s, {}},                        // second digit 2
        /* 4 */ {u"13800138000"_s, {u"13800138000"_s}},        // the whole text
        /* 5 */ {u"13800138000 13800138000"_s, {u"13800138000"_s}}, // once
        /* 6 */ {u"1380013800013800138000"_s, {}},             // no separator: one long run
        /* 7 */ {u"x１３８００１３８０００"_s, {}},            // full-width digits are not digits
        /* 8 */ {u"a13800138000b19912345678"_s, {u"13800138000"_s, u"19912345678"_s}},
        /* 9 */ {u"１13800138000"_s, {u"13800138000"_s}},      // a full-width digit before is a non-digit
    });
    // An unknown kind name falls back to phones instead of failing.
    EXPECT_EQ(extractKindFromText(u"bogus"_s), ExtractKind::Phones);
}

TEST(ExtractItems, Emails)
{
    expectItems(ExtractKind::Emails, {
        /* 0 */ {u"Mail A@X.COM or a@x.com"_s, {u"A@X.COM"_s, u"a@x.com"_s}},   // different text: both
        /* 1 */ {u"a@x.com, a@x.com"_s, {u"a@x.com"_s}},
        /* 2 */ {u"first.last+tag@mail.example.co.uk."_s, {u"first.last+tag@mail.example.co.uk"_s}},
        /* 3 */ {u"x@a.bc.d"_s, {u"x@a.bc"_s}},                                  // the domain gives back to the last good dot
        /* 4 */ {u"x@a.b"_s, {}},
        /* 5 */ {u"x@.cc"_s, {}},                                                // one domain character before the dot
        /* 6 */ {u"a@b.cc-d@e.ff"_s, {u"a@b.cc"_s, u"-d@e.ff"_s}},
        /* 7 */ {u"邮箱：张三zs@qq.com。"_s, {u"zs@qq.com"_s}},
        /* 8 */ {u"a@b@c.de"_s, {u"b@c.de"_s}},
        /* 9 */ {u"@x.com"_s, {}},
        /* 10 */ {u"x@y.c0m"_s, {}},
        /* 11 */ {u"x@y.com1"_s, {u"x@y.com"_s}},
    });
}

TEST(ExtractItems, Urls)
{
    expectItems(ExtractKind::Urls, {
        /* 0 */ {u"见https://a.cn/x，更多内容 下一段"_s, {u"https://a.cn/x，更多内容"_s}}, // a full-width comma is no space
        /* 1 */ {u"www. x"_s, {}},
        /* 2 */ {u"go to www.example.com, now"_s, {u"www.example.com,"_s}},
        /* 3 */ {u"(HTTP://A.B/c)."_s, {u"HTTP://A.B/c)."_s}},
        /* 4 */ {u"<a href=\"http://x.y/z\">"_s, {u"http://x.y/z"_s}},
        /* 5 */ {u"http:// x"_s, {}},
        /* 6 */ {u"https://a https://a"_s, {u"https://a"_s}},
        /* 7 */ {u"ftp://x.y mailto:a@b.c"_s, {}},
        /* 8 */ {u"http://a\u3000b"_s, {u"http://a"_s}},
        /* 9 */ {u"xhttps://a"_s, {u"https://a"_s}},
        /* 10 */ {u"httpwww.x"_s, {u"www.x"_s}},
        /* 11 */ {u"'www.a.b'"_s, {u"www.a.b"_s}},
    });
}
