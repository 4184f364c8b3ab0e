/*
 * Checks the update check at two levels: first the pure functions that build the request address
 * and judge a reply, then a whole UpdateChecker talking over HTTP to a server on this machine. The
 * whole checks go through runCheck, which waits for the finished signal and turns an announcement,
 * or its absence, into an optional. One forced-update reply serves both levels, so that a failing
 * status can be told apart from a failing body.
 */
#include "support/LocalHttpServer.h"
#include "update/UpdateCheck.h"
#include "update/UpdateChecker.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::update;

namespace {

using mazhou::test::LocalHttpServer;

/// Runs one check against `server`; returns what was announced.
std::optional<UpdateInfo> runCheck(const QString& baseAddress)
{
    UpdateChecker checker(baseAddress);
    // Both spies are attached before start(), since a spy records only what is emitted after it
    // exists.
    QSignalSpy announced(&checker, &UpdateChecker::updateAvailable);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start();
    // A check may finish inside start(). wait() counts only signals that arrive while it runs, so
    // calling it then would sit out the 10 seconds and fail.
    if (finished.isEmpty()) {
        EXPECT_TRUE(finished.wait(10000));
    }
    if (announced.isEmpty())
        return std::nullopt;
    return announced.front().front().value<UpdateInfo>();
}

// In a raw string the \n stays a backslash and an n; the JSON parser turns it into the line break
// expected in the description.
const QByteArray forcedReply = R"({"code":0,"message":"ok","data":{"hasUpdate":true,"currentVersion":"2.1.1","latestVersion":"3.0.0","forceUpdate":true,"description":"a\nb","downloadUrl":"https://example.com/d"}})";

} // namespace

TEST(UpdateCheck, RequestAddressHasTheQueryInItsOrder)
{
    // This base address ends in a slash and the next one does not; both must give exactly one
    // slash before "desktop".
    EXPECT_EQ(updateCheckUrl(u"https://u.example/api/v1/"_s, u"2.1.1", u"com.local.mazhou-desk", u"linux"_s).toString(),
              u"https://u.example/api/v1/desktop/update-check?version=2.1.1&appId=com.local.mazhou-desk&platform=linux"_s);
    // Form encoding of values.
    EXPECT_EQ(updateCheckUrl(u"http://h/api/v1"_s, u"1 0", u"a&b=c", u"x/y"_s).toString(QUrl::FullyEncoded),
              u"http://h/api/v1/desktop/update-check?version=1+0&appId=a%26b%3Dc&platform=x%2Fy"_s);
    EXPECT_EQ(platformName(), u"linux"_s);
}

TEST(UpdateCheck, OnlyASuccessfulEnvelopeCounts)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool counts;
    } cases[] = {
        /* 1 */ {"success", 200, forcedReply, true},
        /* 2 */ {"code 1", 200, R"({"code":1,"message":"no","data":{"hasUpdate":true}})", false},
        /* 3 */ {"code as text", 200, R"({"code":"0","data":{"hasUpdate":true}})", false},
        /* 4 */ {"server error", 500, forcedReply, false},
        /* 5 */ {"not json", 200, "<html>", false},
        /* 6 */ {"a list", 200, "[]", false},
        /* 7 */ {"data missing", 200, R"({"code":0})", false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(parseUpdateReply(row.status, row.body).has_value(), row.counts) << row.name;

    // Dereferenced unchecked: row 1 above covers the same status and body.
    const UpdateInfo info = *parseUpdateReply(200, forcedReply);
    EXPECT_EQ(info, (UpdateInfo{true, u"2.1.1"_s, u"3.0.0"_s, true, u"a\nb"_s, u"https://example.com/d"_s}));
    // A hasUpdate that is not the boolean true is no update.
    EXPECT_FALSE(parseUpdateReply(200, R"({"code":0,"data":{"hasUpdate":"true"}})")->hasUpdate);
}

TEST(UpdateChecker, AsksTheLocalServiceAndAnnouncesAnUpdate)
{
    LocalHttpServer server(200, forcedReply);
    const std::optional<UpdateInfo> info = runCheck(server.baseAddress());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->forceUpdate);
    EXPECT_EQ(info->latestVersion, u"3.0.0"_s);
    const QByteArray request = server.request();
    EXPECT_TRUE(request.startsWith("GET /api/v1/desktop/update-check?version=2.1.1&appId=com.local.mazhou-desk&platform=linux HTTP/1.1\r\n"))
        << request.constData();
    // Header names ignore case, so the request is lowered first; the leading line break ties the
    // match to a whole header line.
    EXPECT_TRUE(request.toLower().contains("\r\naccept: application/json\r\n")) << request.constData();
    EXPECT_FALSE(request.toLower().contains("cookie"));
}

TEST(UpdateChecker, EveryFailureIsSilent)
{
    LocalHttpServer noUpdate(200, R"({"code":0,"message":"ok","data":{"hasUpdate":false}})");
    EXPECT_FALSE(runCheck(noUpdate.baseAddress()));
    // The code outranks the data: even a forced update is not announced under code 1.
    LocalHttpServer refused(200, R"({"code":1,"message":"no","data":{"hasUpdate":true,"forceUpdate":true}})");
    EXPECT_FALSE(runCheck(refused.baseAddress()));
    LocalHttpServer broken(404, forcedReply);
    EXPECT_FALSE(runCheck(broken.baseAddress()));

    // Nobody listening: a closed port on this machine.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which leaves a port number with no listener.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_FALSE(runCheck(u"http://127.0.0.1:%1/api/v1"_s.arg(closedPort)));
    // Not an http address at all.
    EXPECT_FALSE(runCheck(u"file:///etc"_s));
}
