/*
 * Covers two groups of commands: reading and writing whole files in a scratch folder, and handing
 * addresses or folders to the desktop. In the second group QDesktopServices handlers route the
 * URLs to an OpenedUrls object, so the length of its list shows whether a call was passed on or
 * refused. The handlers apply to the whole process, so they are set before the first open call and
 * removed at the end.
 */
#include "HostTestDir.h"

#include "host/OpenCommands.h"
#include "host/WholeFileCommands.h"

#include <QDesktopServices>
#include <QUrl>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

TEST(WholeFiles, WriteCreatesParentsAndReplacesReadChecksUtf8)
{
    HostTestDir t;
    const QString path = t.path(u"a/b/配置.json"_s);
    ASSERT_TRUE(writeConfigFile(path, u"{\"颜色\":1}"_s));
    EXPECT_EQ(readConfigFile(path).value(), u"{\"颜色\":1}"_s);
    // Shorter than the first content on purpose: a write that did not drop the old bytes would
    // leave a tail behind.
    ASSERT_TRUE(writeConfigFile(path, u"短"_s));
    EXPECT_EQ(readConfigFile(path).value(), u"短"_s);

    // The length is given because the data holds a NUL; without it the array would end after two
    // bytes. 0xFF never occurs in UTF-8, so the text read must refuse this file.
    ASSERT_TRUE(writeBinaryFile(t.path(u"bin"_s), QByteArray("\xff\xfe\x00", 3)));
    EXPECT_EQ(readFileBytes(t.path(u"bin"_s)), QByteArray("\xff\xfe\x00", 3));
    EXPECT_EQ(readConfigFile(t.path(u"bin"_s)).error(), u"配置文件不是 UTF-8 文本（stream did not contain valid UTF-8）"_s);
    EXPECT_EQ(readConfigFile(t.path(u"none"_s)).error(), u"文件或文件夹不存在（No such file or directory）"_s);

    // A plain file cannot act as the parent folder of "x".
    t.make(u"blocker"_s);
    EXPECT_FALSE(writeBinaryFile(t.path(u"blocker/x"_s), "x"));
}

// Catches what the program hands to the desktop instead of starting a browser or file manager.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(OpenCommands, OnlyHttpAddressesAndExistingDirectories)
{
    OpenedUrls opened;
    for (const QString& scheme : {u"http"_s, u"https"_s, u"HTTPS"_s, u"file"_s})
        QDesktopServices::setUrlHandler(scheme, &opened, "open");

    ASSERT_TRUE(openExternalUrl(u"  HTTPS://Example.com/下载?a=1  "_s));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl(u"HTTPS://Example.com/下载?a=1"_s)); // trimmed, nothing else changed

    for (const QString& refused : {u"ftp://example.com"_s, u"mailto:a@b.c"_s, u"file:///etc/passwd"_s,
                                   u"example.com"_s, u"/tmp"_s, u""_s, u"javascript:alert(1)"_s})
        EXPECT_EQ(openExternalUrl(refused).error(), u"URL is not allowed"_s) << refused.toStdString();
    EXPECT_EQ(opened.urls.size(), 1);

    HostTestDir t;
    const QString file = t.make(u"f.txt"_s);
    EXPECT_EQ(openDirectory(file).error(), u"Directory does not exist"_s);
    EXPECT_EQ(openDirectory(t.path(u"none"_s)).error(), u"Directory does not exist"_s);
    ASSERT_TRUE(openDirectory(t.path({})));
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(t.path({})));

    for (const QString& scheme : {u"http"_s, u"https"_s, u"HTTPS"_s, u"file"_s})
        QDesktopServices::unsetUrlHandler(scheme);
}

#include "FileAndOpenCommandsTest.moc"
