#pragma once

#include "update/UpdateCheck.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace mazhou::update {

/// Asks the release service once whether a newer version exists. Every failure (no
/// network, a bad status, `code` other than 0, a reply that is not JSON) ends the
/// check silently; only an answer with `hasUpdate` true is announced. A reply
/// arriving after the checker is gone (the state was rebuilt) is dropped.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QString baseAddress = serviceBaseAddress(), QObject* parent = nullptr);
    ~UpdateChecker() override;

    /// Sends the GET (Accept: application/json, no body, no credentials).
    void start();

Q_SIGNALS:
    void updateAvailable(const mazhou::update::UpdateInfo& info);
    /// The check has ended, with or without an announcement.
    void finished();

private:
    void handleReply();

    QString m_baseAddress;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace mazhou::update
