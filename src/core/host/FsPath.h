#pragma once

#include "common/ErrorTexts.h"

#include <filesystem>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <system_error>

namespace mazhou::host {

// Path texts keep the file system's own bytes. On POSIX systems a file name is any sequence
// of bytes (an archive unzipped from Windows often holds GBK names): the valid UTF-8 parts
// become their characters and every other byte 0xXY becomes the lone surrogate U+DCXY, so
// that the text converts back to exactly the bytes found on disk. Such a text is shown with
// U+FFFD in place of those bytes (displayPath).

/// The file system's bytes of a name or path as text (lossless, see above).
QString decodeFsBytes(const QByteArray& bytes);

/// The bytes a path text stands for: UTF-8, with each escaped byte U+DC80–U+DCFF restored.
QByteArray encodeFsText(const QString& text);

/// True when `text` holds a byte that is not valid UTF-8 in the file system's name.
bool hasUndecodableBytes(const QString& text);

/// `path` for showing: every byte that was not valid UTF-8 as U+FFFD.
QString displayPath(const QString& path);

/// A path text as the file system's own path (the platform's file name encoding).
inline std::filesystem::path toFsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdU16String());
#else
    return std::filesystem::path(encodeFsText(path).toStdString());
#endif
}

/// A file system path as text, its bytes kept (see above).
inline QString fromFsPath(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdU16String(path.u16string());
#else
    return decodeFsBytes(QByteArray::fromStdString(path.native()));
#endif
}

/// `path` made absolute: joined to the working folder when relative, then "." and ".." taken out
/// by their text (as QDir::cleanPath does), every byte of both kept (QFileInfo's absolute paths
/// turn the bytes of a name that is not UTF-8 into U+FFFD). `path` unchanged when the working
/// folder cannot be read.
QString absoluteCleanPath(const QString& path);

/// The operating system's own text for an error, led by the program's Chinese sentence for it
/// ("磁盘空间不足（No space left on device）", see systemErrorText).
inline QString systemText(const std::error_code& error)
{
    return systemErrorText(error);
}

/// Opens `file` for reading at the path text `path` (its real bytes, see above).
/// False with `errorText` set (the system's text) when it cannot be opened.
bool openForReading(QFile& file, const QString& path, QString& errorText);

} // namespace mazhou::host
