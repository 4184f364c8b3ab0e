#pragma once

#include <QByteArray>
#include <QString>
#include <system_error>

// The system's and the parsers' own words are English and terse ("No space left on device",
// "illegal number"). Every such text a user sees is led by one Chinese sentence saying what is
// wrong, and keeps the original after it for support: "磁盘空间不足（No space left on device）".
// The sentences live in one table (ErrorTexts.cpp).
namespace mazhou {

/// The Chinese sentence for a system error number (errno: ENOSPC → "磁盘空间不足", EROFS →
/// "文件夹只读" …); empty for a number the table does not know.
QString systemErrorSentence(int errorNumber);

/// A failed system call as the user sees it: the sentence, then the system's own text in
/// brackets: "磁盘空间不足（No space left on device）". Only the system's text when the table has
/// no sentence for it. Codes of other categories (Windows) are looked up by their portable
/// equivalent.
QString systemErrorText(const std::error_code& error);

/// A system text that came without its number (a library's error string, "No space left on
/// device"), recognised by its exact wording and explained as systemErrorText does; any other
/// text, and one already explained, unchanged.
QString explainSystemText(const QString& text);

/// A file that should be UTF-8 text and is not:
/// "配置文件不是 UTF-8 文本（stream did not contain valid UTF-8）".
QString notUtf8TextMessage();

/// A JSON reader's complaint about `text`: "JSON 格式错误（第 N 个字符）：<parser's text>".
/// `byteOffset` is the reader's offset of the fault (QJsonParseError::offset: the bytes up to and
/// including the character it stopped at); N counts the characters (not bytes) in them, at least 1.
QString jsonErrorText(const QByteArray& text, qsizetype byteOffset, const QString& parserText);

} // namespace mazhou
