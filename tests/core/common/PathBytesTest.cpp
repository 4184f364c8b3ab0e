// Path texts that hold the bytes of names that are not UTF-8 (as unpaired surrogates, see
// host/FsPath.h) go through the interface's path helpers with those bytes kept.
#include "common/Paths.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

namespace {

QString bytes(std::initializer_list<char16_t> escaped)
{
    QString text;
    for (char16_t byte : escaped)
        text += QChar(char16_t(0xDC00 + byte));
    return text;
}

} // namespace

TEST(PathBytes, NamesAndKeysKeepTheBytes)
{
    const QString folder = u"/tmp/d"_s + bytes({0xE9});
    const QString name = bytes({0xFF, 0xFE}) + u"Name.txt"_s;

    EXPECT_EQ(baseName(folder + u'/' + name), name);
    EXPECT_EQ(baseName(folder + u"/名字.txt"_s), u"名字.txt"_s);
    EXPECT_EQ(dirName(folder + u'/' + name), folder);

    // Lower-cased around the bytes, which stay apart: \xff and \xfe are two names.
    EXPECT_EQ(lowerCaseKeepingBytes(u"AB"_s + bytes({0xFF}) + u"C\U0001D400"_s), u"ab"_s + bytes({0xFF}) + u"c\U0001D400"_s);
    EXPECT_NE(pathKey(u"/D/P"_s + bytes({0xFF})), pathKey(u"/D/P"_s + bytes({0xFE})));
    EXPECT_EQ(pathKey(u"/D/P"_s + bytes({0xFF})), u"\\d\\p"_s + bytes({0xFF}));
}
