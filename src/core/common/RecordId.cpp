#include "common/RecordId.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace mazhou {

QString newRecordId(const QString& prefix, qint64 epochMilliseconds)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The base-36 digits of a random fraction, trailing zeros dropped as a
    // number's text drops them, so there may be fewer than six.
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    while (suffix.endsWith(u'0'))
        suffix.chop(1);
    return prefix + u'-' + QString::number(epochMilliseconds) + u'-' + suffix;
}

QString newRecordId(const QString& prefix)
{
    return newRecordId(prefix, QDateTime::currentMSecsSinceEpoch());
}

QString isoTimestampNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace mazhou
