#pragma once

#include <filesystem>
#include <QFile>
#include <QString>
#include <system_error>

namespace mazhou::host {

/// A path text as the file system's own path (the platform's file name encoding).
inline std::filesystem::path toFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

/// A file system path as text; sequences that are not valid in the encoding become U+FFFD.
inline QString fromFsPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

/// The operating system's own text for an error.
inline QString systemText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

} // namespace mazhou::host
