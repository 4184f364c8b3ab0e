/*
 * Puts a Chinese sentence before the system's or a parser's own error text. Error numbers are
 * matched directly against kSystemSentences; a text that comes without its number is first turned
 * back into one through a hash built from the same table, so a new table entry serves both ways.
 */
#include "common/ErrorTexts.h"

#include <QHash>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace mazhou {

namespace {

struct SystemSentence {
    int errorNumber;
    const char16_t* sentence;
};

// The errors a user can do something about, in the words of the program.
// clang-format off
constexpr SystemSentence kSystemSentences[] = {
    {ENOSPC,       u"磁盘空间不足"},
#ifdef EDQUOT
    {EDQUOT,       u"磁盘配额已用完"},
#endif
    {EROFS,        u"文件夹只读"},
    {EACCES,       u"没有访问权限"},
    {EPERM,        u"没有权限执行此操作"},
    {ENOENT,       u"文件或文件夹不存在"},
    {ENOTDIR,      u"路径中有一部分不是文件夹"},
    {EISDIR,       u"这是一个文件夹，不是文件"},
    {EEXIST,       u"已有同名的文件或文件夹"},
    {ENOTEMPTY,    u"文件夹不是空的"},
    {ENAMETOOLONG, u"文件名或路径过长"},
    {ELOOP,        u"符号链接层数过多"},
    {EIO,          u"读写设备出错"},
    {EFBIG,        u"文件过大"},
    {EMFILE,       u"打开的文件过多"},
    {ENFILE,       u"系统打开的文件过多"},
    {ENOMEM,       u"内存不足"},
    {EXDEV,        u"不能跨磁盘移动文件"},
    {EBUSY,        u"文件或设备正被占用"},
    {ETXTBSY,      u"文件正被运行，不能写入"},
    {EPIPE,        u"接收输出的一方已关闭"},
    {EBADF,        u"文件未打开或已关闭"},
};
// clang-format on

const char16_t* const kNotUtf8Sentence = u"配置文件不是 UTF-8 文本";
const char16_t* const kNotUtf8Original = u"stream did not contain valid UTF-8";
const char16_t* const kJsonSentence = u"JSON 格式错误（第 %1 个字符）";

QString explained(const QString& sentence, const QString& original)
{
    if (sentence.isEmpty())
        return original;
    return sentence + u'（' + original + u'）';
}

// The system's text of each number in the table, as this process's C library words it.
const QHash<QString, int>& sentenceNumbersByText()
{
    // Built once, on the first call, and then shared, so the keys have the wording in force at
    // that moment.
    static const QHash<QString, int> byText = [] {
        QHash<QString, int> table;
        // If the C library words two numbers alike, they share one key and the later table entry
        // wins.
        for (const SystemSentence& entry : kSystemSentences)
            table.insert(QString::fromLocal8Bit(std::generic_category().message(entry.errorNumber)), entry.errorNumber);
        return table;
    }();
    return byText;
}

} // namespace

QString systemErrorSentence(int errorNumber)
{
    for (const SystemSentence& entry : kSystemSentences) {
        if (entry.errorNumber == errorNumber)
            return QString::fromUtf16(entry.sentence);
    }
    return {};
}

QString systemErrorText(const std::error_code& error)
{
    const QString original = QString::fromLocal8Bit(error.message());
    const std::error_condition portable = error.default_error_condition();
    // An unmapped code keeps its own category, where the number means something else:
    // std::io_errc::stream is 1, which as an errno on Linux is EPERM.
    if (portable.category() != std::generic_category())
        return original;
    return explained(systemErrorSentence(portable.value()), original);
}

QString explainSystemText(const QString& text)
{
    const auto found = sentenceNumbersByText().constFind(text);
    if (found == sentenceNumbersByText().cend())
        return text;
    return explained(systemErrorSentence(*found), text);
}

QString notUtf8TextMessage()
{
    return explained(QString::fromUtf16(kNotUtf8Sentence), QString::fromUtf16(kNotUtf8Original));
}

QString jsonErrorText(const QByteArray& text, qsizetype byteOffset, const QString& parserText)
{
    // The characters up to the fault: every byte that does not continue a UTF-8 sequence starts one.
    const qsizetype end = std::clamp<qsizetype>(byteOffset, 0, text.size());
    qsizetype characters = 0;
    // For {"中 with byteOffset 5, the bytes 7B, 22 and E4 are counted while B8 and AD are not, so
    // the character number is 3.
    for (qsizetype i = 0; i < end; ++i)
        characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // arg runs on the sentence alone, before parserText is joined on, so a %1 in the parser's text
    // stays as it is.
    return QString::fromUtf16(kJsonSentence).arg(std::max<qsizetype>(characters, 1)) + u'：' + parserText;
}

} // namespace mazhou
