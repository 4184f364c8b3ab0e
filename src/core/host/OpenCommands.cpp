/*
 * Hands a folder or a web address to the desktop's default handler once it passes a check, and
 * reports a refusal as an error Status.
 */
#include "host/OpenCommands.h"

#include "host/FsPath.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace mazhou::host {

Status openDirectory(const QString& path)
{
    std::error_code error;
    if (path.isEmpty() || !std::filesystem::is_directory(toFsPath(path), error))
        return fail(u"Directory does not exist"_s);
    // No shell is involved: the platform's handler receives the path as one argument.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return fail(u"Failed to start the file manager for "_s + path);
    return {};
}

Status openExternalUrl(const QString& url)
{
    const QString trimmed = url.trimmed();
    // The lower-cased copy serves only the scheme test. The address that is opened keeps its
    // letter case, which paths and queries may depend on.
    const QString lower = trimmed.toLower();
    if (!lower.startsWith(u"https://"_s) && !lower.startsWith(u"http://"_s))
        return fail(u"URL is not allowed"_s);
    const QUrl address(trimmed, QUrl::TolerantMode);
    if (!address.isValid())
        return fail(u"URL is not allowed"_s);
    if (!QDesktopServices::openUrl(address))
        return fail(u"Failed to start the browser for "_s + trimmed);
    return {};
}

} // namespace mazhou::host
