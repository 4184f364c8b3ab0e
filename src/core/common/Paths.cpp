#include "common/Paths.h"

#include <QRegularExpression>

namespace mazhou {

QString baseName(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList segments = path.split(separators, Qt::SkipEmptyParts);
    return segments.isEmpty() ? path : segments.last();
}

QString dirName(const QString& path)
{
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return at < 0 ? QString() : path.left(at);
}

QString pathKey(const QString& path)
{
    QString key = path;
    key.replace(u'/', u'\\');
    return key.toLower();
}

QString fileExtension(const QString& path)
{
    const QString name = baseName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace mazhou
