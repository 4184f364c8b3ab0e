#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

// A scratch folder for one test, with short helpers to lay files in it.
struct HostTestDir {
    QTemporaryDir dir;
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString make(const QString& relative, const QByteArray& bytes = "x") const
    {
        mazhou::test::writeFileBytes(path(relative), bytes);
        return path(relative);
    }
    QStringList entries(const QString& relative = {}) const
    {
        return QDir(path(relative)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    }
};
