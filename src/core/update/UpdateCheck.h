#pragma once

#include <QByteArray>
#include <QString>
#include <QMetaType>
#include <QUrl>
#include <optional>

namespace mazhou::update {

/// The interface version sent to the release service (independent of the executable's own).
inline constexpr QStringView applicationVersion = u"2.1.1";

/// The identifier that names this application to the release service.
inline constexpr QStringView applicationId = u"com.local.mazhou-desk";

/// The platform this build runs on: "windows", "linux" or "macos".
QString platformName();

/// The release service's base address (its path ends in /api/v1): `$MAZHOU_UPDATE_URL`
/// when set and not blank, else the address built into the program.
QString serviceBaseAddress();

/// GET address of the check: <base>/desktop/update-check?version=…&appId=…&platform=…,
/// keys in this order, each value form-encoded (space as "+", everything but
/// letters, digits and "*-._" percent-encoded).
QUrl updateCheckUrl(const QString& baseAddress, QStringView version = applicationVersion,
                    QStringView appId = applicationId, const QString& platform = platformName());

/// The fields of the service's answer that the program uses.
struct UpdateInfo {
    bool hasUpdate = false;
    QString currentVersion; // the service's text, shown as is
    QString latestVersion;
    bool forceUpdate = false;
    QString description;    // release notes; may be empty
    QString downloadUrl;    // empty: "立即更新" is disabled
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

/// Reads a reply: the envelope {code, message, data}. Counts only with a 2xx status,
/// a JSON object body, `code` the number 0 and `data` an object; nullopt otherwise.
std::optional<UpdateInfo> parseUpdateReply(int httpStatus, const QByteArray& body);

} // namespace mazhou::update

Q_DECLARE_METATYPE(mazhou::update::UpdateInfo)
