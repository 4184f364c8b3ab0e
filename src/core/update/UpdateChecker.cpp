/*
 * Runs one update check over HTTP: start() sends the request, handleReply() hands the status and
 * body to parseUpdateReply(), and the outcome leaves as signals, updateAvailable() before
 * finished(). An unusable address makes start() emit finished() before it returns, so connect to
 * the signals first.
 */
#include "update/UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace mazhou::update {

UpdateChecker::UpdateChecker(QString baseAddress, QObject* parent)
    : QObject(parent), m_baseAddress(std::move(baseAddress)), m_network(new QNetworkAccessManager(this))
{
}

UpdateChecker::~UpdateChecker()
{
    // abort() emits the reply's finished signal at once; were the connection not cut first,
    // handleReply() would run in an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateChecker::start()
{
    const QUrl url = updateCheckUrl(m_baseAddress);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        Q_EMIT finished();
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A transfer stalled for 15000 ms is aborted, which reaches handleReply() as an error.
    request.setTransferTimeout(15000);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::handleReply);
}

void UpdateChecker::handleReply()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    const std::optional<UpdateInfo> info =
        reply->error() == QNetworkReply::NoError ? parseUpdateReply(status, body) : std::nullopt;
    if (info && info->hasUpdate)
        Q_EMIT updateAvailable(*info);
    Q_EMIT finished();
}

} // namespace mazhou::update
