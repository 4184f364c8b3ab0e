// Why a content could not be made into a code, in the program's words.
#include "render/FailureReasons.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

// The encoder's text carries no amounts, so each row also supplies the content, the code type and
// the configuration. The expected sentence takes its counts from the content and its level from
// the configuration.
TEST(FailureReasons, EncoderMessagesBecomeChineseTheRestStays)
{
    const QString tooBig = u"The amount of data is too big to be stored in a QR Code"_s;
    // Row 1 needs a level other than the default M, to show that the limit and the named level
    // follow the configuration.
    config::GeneratorConfig atQ = config::defaultGeneratorConfig();
    atQ.qrEcc = u"Q"_s;
    struct Case {
        QString message;
        QString content;
        const char16_t* type;
        config::GeneratorConfig config;
        QString expected;
    };
    const config::GeneratorConfig defaults = config::defaultGeneratorConfig();
    // Row 1 repeats two characters 500 times: 1000 characters at 3 bytes each in UTF-8 give the
    // 3000 bytes reported. Rows 0 and 2 count digits and characters instead, because their content
    // fits a denser mode. Row 2 is at L, which has no lower level to fall back to, so its advice
    // is to split the content.
    const std::vector<Case> cases{
        /*0*/ {tooBig, QString(6000, u'1'), u"qrcode", defaults, u"内容过长：QR Code 最多 5596 位数字，此行 6000 位（纠错等级 M）；请缩短内容，或调低纠错等级。"_s},
        /*1*/ {tooBig, u"中文"_s.repeated(500), u"qrcode", atQ, u"内容过长：QR Code 最多 1663 字节，此行 3000 字节（纠错等级 Q，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s},
        /*2*/ {tooBig, QString(4300, u'A'), u"qrcode", [] { auto c = config::defaultGeneratorConfig(); c.qrEcc = u"L"_s; return c; }(),
               u"内容过长：QR Code 最多 4296 个大写字母或数字，此行 4300 个（纠错等级 L）；请缩短内容，或分成几个码。"_s},
        /*3*/ {u"No input text"_s, QString(), u"qrcode", defaults, u"内容为空，请填写要编码的内容。"_s},
        /*4*/ {u"Character U+4E2D cannot be sent as one byte (binarytext)"_s, u"中"_s, u"code128", defaults,
               u"字符 U+4E2D 不能按单字节编码：自定义参数 binarytext 只适用于西文字符，请关掉它或去掉这个字符。"_s},
        // Already the program's words, or a limit kept as it is.
        /*5*/ {u"bwipp.code128tooLong: 内容太长，Code 128 放不下（最多 160 个字符），请缩短内容或换用容量更大的码制。"_s, u"x"_s, u"code128", defaults,
               u"bwipp.code128tooLong: 内容太长，Code 128 放不下（最多 160 个字符），请缩短内容或换用容量更大的码制。"_s},
        /*6*/ {u"Image size over limit"_s, u"x"_s, u"datamatrix", defaults, u"Image size over limit"_s},
        /*7*/ {u"校验失败：无法识别"_s, u"x"_s, u"qrcode", defaults, u"校验失败：无法识别"_s},
        /*8*/ {tooBig + u" (more)"_s, u"x"_s, u"qrcode", defaults, tooBig + u" (more)"_s}, // whole messages only
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(failureReason(c.message, c.content, findSymbology(c.type), c.config), c.expected) << "row " << row;
    }
}

// A full-width comma or stop ends the headline, while a colon or the mark "、" does not. Row 3
// drops its bracketed part although commas stand inside it, and a leading "bwipp." key is removed.
// Row 4 has none of these marks and comes back whole.
TEST(FailureReasons, TheHeadlineIsTheFirstClauseOutsideBrackets)
{
    const std::vector<std::pair<QString, QString>> cases{
        /*0*/ {u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；…"_s, u"内容过长：QR Code 最多 2331 字节"_s},
        /*1*/ {u"bwipp.ean13badCheckDigit: EAN-13 的校验位应为 7，输入的是 8；请改正最后一位。"_s, u"EAN-13 的校验位应为 7"_s},
        /*2*/ {u"bwipp.code39badCharacter: Code 39 只能输入数字、大写字母 A-Z（小写字母请改成大写），“a”无法编码。"_s,
               u"Code 39 只能输入数字、大写字母 A-Z"_s},
        /*3*/ {u"bwipp.upcebadLength: UPC-E 需要 6、7 或 8 位数字（7、8 位时首位为数制 0 或 1，8 位时末位为校验位）。"_s,
               u"UPC-E 需要 6、7 或 8 位数字"_s},
        /*4*/ {u"Image size over limit"_s, u"Image size over limit"_s},
    };
    for (size_t row = 0; row < cases.size(); ++row)
        EXPECT_EQ(reasonHeadline(cases[row].first), cases[row].second) << "row " << row;
}
