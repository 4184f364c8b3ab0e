#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::host {

/// One file to write: the wanted name (sanitised before use) and its whole content.
struct ImagePayload {
    QString filename;
    QByteArray bytes;
};

/// One file that was read: its stem ("untitled" when it has none), its path and content.
struct ImageFileItem {
    QString filename;
    QString path;
    QByteArray bytes;
};

/// What a save wrote: `saved` == files.size(), full paths in input order.
struct SaveResult {
    qsizetype saved = 0;
    QStringList files;
};

/// One requested rename: the file's full path and its wanted new name (a name, not a path).
struct RenamePayload {
    QString path;
    QString newName;
};

/// The outcome of one rename; `error` is empty exactly when `success` is true.
struct RenameResult {
    QString path;
    QString oldName;
    QString newName;
    QString newPath;
    bool success = false;
    std::optional<QString> error;
};

} // namespace mazhou::host
