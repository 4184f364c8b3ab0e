/*
 * Checks how system errors and JSON parser complaints are turned into Chinese messages that keep
 * the original words. System errors arrive either as an error code or as bare text, and both
 * routes must give the same sentence. Parser errors go through jsonErrorText directly and through
 * the settings reader, which must agree as well.
 */
#include "common/ErrorTexts.h"
#include "config/GeneratorConfigJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

namespace {

// The wording is asked of the system at run time because it differs between platforms and locales,
// and it arrives in the local 8-bit encoding.
QString systemWords(int errorNumber)
{
    return QString::fromLocal8Bit(std::generic_category().message(errorNumber));
}

} // namespace

TEST(ErrorTexts, SystemErrorsLeadWithTheirChineseSentence)
{
    struct Case { int errorNumber; const char* sentence; };
    const Case cases[] = {
        /* 0 */ {ENOSPC, "磁盘空间不足"},
        /* 1 */ {EROFS, "文件夹只读"},
        /* 2 */ {EACCES, "没有访问权限"},
        /* 3 */ {ENOENT, "文件或文件夹不存在"},
        /* 4 */ {EBADF, "文件未打开或已关闭"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString expected = QString::fromUtf8(cases[i].sentence) + u'（' + systemWords(cases[i].errorNumber) + u'）';
        EXPECT_EQ(systemErrorText(std::error_code(cases[i].errorNumber, std::generic_category())), expected) << "row " << i;
        // The same words from a library that hands over only the text.
        EXPECT_EQ(explainSystemText(systemWords(cases[i].errorNumber)), expected) << "row " << i;
    }
    // Without a sentence, and for anything that is no system text: unchanged.
    EXPECT_EQ(systemErrorText(std::error_code(EINVAL, std::generic_category())), systemWords(EINVAL));
    EXPECT_EQ(explainSystemText(u"目标不是普通文件，未写入"_s), u"目标不是普通文件，未写入"_s);
    const QString once = explainSystemText(systemWords(ENOSPC));
    // Explaining a text twice must not wrap it twice, so callers may pass on a message that
    // already has its sentence.
    EXPECT_EQ(explainSystemText(once), once);
}

TEST(ErrorTexts, ParserComplaintsSayWhereInCharacters)
{
    EXPECT_EQ(notUtf8TextMessage(), u"配置文件不是 UTF-8 文本（stream did not contain valid UTF-8）"_s);

    struct Case { QByteArray text; const char* expected; };
    // Positions count characters from 1. In row 1 the minus sign is the 7th character but the 9th
    // byte, because 码 takes three bytes.
    const Case cases[] = {
        /* 0 */ {"{\"size\": 1e}", "JSON 格式错误（第 11 个字符）：illegal number"}, // at the "e"
        /* 1 */ {"{\"码\": -}", "JSON 格式错误（第 7 个字符）：illegal number"},    // 码 is three bytes, one character
        /* 2 */ {"{\"size\": ", "JSON 格式错误（第 9 个字符）：unterminated object"},
        /* 3 */ {"[1 2]", "JSON 格式错误（第 4 个字符）：missing value separator"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QJsonParseError error;
        QJsonDocument::fromJson(cases[i].text, &error);
        ASSERT_NE(error.error, QJsonParseError::NoError) << "row " << i;
        // The parser's offset counts bytes, so the text is passed along to convert it into
        // characters.
        EXPECT_EQ(jsonErrorText(cases[i].text, error.offset, error.errorString()), QString::fromUtf8(cases[i].expected)) << "row " << i;
        // The settings reader says the same of the same text.
        EXPECT_EQ(config::parseJsonText(cases[i].text).error(), QString::fromUtf8(cases[i].expected)) << "row " << i;
    }
}
