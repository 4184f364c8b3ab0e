/*
 * Builds the address of an update check and turns the reply into an optional UpdateInfo, without
 * touching the network itself. The base address and the encoded values go into updateCheckUrl(),
 * whose result UpdateChecker fetches; the status and body then come back to parseUpdateReply().
 * The functions share no state, so none depends on another having run first.
 */
#include "update/UpdateCheck.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// The release service's address is set per build (-DMAZHOU_UPDATE_BASE_URL=…). Without
// it the check goes to a reserved name that never resolves, so it ends at once, silently.
#ifndef MAZHOU_UPDATE_BASE_URL
#define MAZHOU_UPDATE_BASE_URL "https://release-service.invalid/api/v1"
#endif

namespace mazhou::update {

namespace {

/// application/x-www-form-urlencoded value encoding.
QString formEncoded(QStringView value)
{
    QString out;
    for (const char byte : value.toUtf8()) {
        // Where char is signed, a byte from 0x80 up would be negative and give a wrong hex form;
        // "é" is C3 A9 in UTF-8 and becomes %C3%A9.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_')
            out += QChar(c);
        else if (c == ' ')
            out += u'+';
        else
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

QString textOf(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

QString platformName()
{
#if defined(Q_OS_WIN)
    return u"windows"_s;
#elif defined(Q_OS_MACOS)
    return u"macos"_s;
#else
    return u"linux"_s;
#endif
}

QString serviceBaseAddress()
{
    const QString configured = qEnvironmentVariable("MAZHOU_UPDATE_URL").trimmed();
    return configured.isEmpty() ? QStringLiteral(MAZHOU_UPDATE_BASE_URL) : configured;
}

QUrl updateCheckUrl(const QString& baseAddress, QStringView version, QStringView appId, const QString& platform)
{
    QString base = baseAddress;
    // A base ending in slashes would otherwise put a double slash before "desktop".
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString query = u"version="_s + formEncoded(version) + u"&appId="_s + formEncoded(appId)
        + u"&platform="_s + formEncoded(platform);
    // StrictMode yields an invalid QUrl for a malformed base instead of repairing it;
    // UpdateChecker::start() tests for that.
    return QUrl(base + u"/desktop/update-check?"_s + query, QUrl::StrictMode);
}

std::optional<UpdateInfo> parseUpdateReply(int httpStatus, const QByteArray& body)
{
    if (httpStatus < 200 || httpStatus > 299)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject envelope = document.object();
    const QJsonValue code = envelope.value("code"_L1);
    if (!code.isDouble() || code.toDouble() != 0 || !envelope.value("data"_L1).isObject())
        return std::nullopt;

    const QJsonObject data = envelope.value("data"_L1).toObject();
    UpdateInfo info;
    info.hasUpdate = data.value("hasUpdate"_L1).toBool(false);
    info.currentVersion = textOf(data, "currentVersion"_L1);
    info.latestVersion = textOf(data, "latestVersion"_L1);
    info.forceUpdate = data.value("forceUpdate"_L1).toBool(false);
    info.description = textOf(data, "description"_L1);
    info.downloadUrl = textOf(data, "downloadUrl"_L1);
    return info;
}

} // namespace mazhou::update
