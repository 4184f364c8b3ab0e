// Writes that fail part-way must fail as a whole: the kernel refuses the bytes (a file-size limit
// gives the same short write and EFBIG as a full disk gives ENOSPC), and what stood at the final
// name stays exactly as it was. Special files and NUL characters never reach the file system.
#include "HostTestDir.h"

#include "host/FileReading.h"
#include "host/FileWriting.h"
#include "host/WholeFileCommands.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

/// While alive, no file of this process may grow past `bytes` (writes beyond fail with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_previous{};
    void (*m_signal)(int) = nullptr;
};

/// Every entry of the folder, hidden ones included (a left-over temporary file would be one).
QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(FileWriting, AWriteTheDiskRefusesFailsAndLeavesTheFinalNameAsItWas)
{
    const QByteArray big(64 * 1024, 'b');
    struct Case {
        bool existing;
        Durability durability;
    };
    const Case cases[] = {
        /* 0 */ {false, Durability::Synced},
        /* 1 */ {false, Durability::Checked},
        /* 2 */ {true, Durability::Synced},
        /* 3 */ {true, Durability::Checked},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        HostTestDir t;
        const QString path = t.path(u"out.png"_s);
        if (cases[i].existing)
            t.make(u"out.png"_s, "old content");
        mazhou::Status written;
        {
            const FileSizeLimit limit(4096);
            written = writeFileReplacing(path, big, cases[i].durability);
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), u"文件过大（File too large）"_s);
        // Nothing half-written under the name, and no temporary file left beside it.
        EXPECT_EQ(allEntries(t.path({})), cases[i].existing ? QStringList{u"out.png"_s} : QStringList{});
        if (cases[i].existing) {
            EXPECT_EQ(readFileBytes(path), "old content");
        }

        ASSERT_TRUE(writeFileReplacing(path, big, cases[i].durability));
        EXPECT_EQ(readFileBytes(path), big);
        EXPECT_EQ(allEntries(t.path({})), QStringList{u"out.png"_s});
    }
}

TEST(FileWriting, KeepsTheModeOfAReplacedFileAndReplacesALinkItself)
{
    HostTestDir t;
    const QString path = t.make(u"script.sh"_s, "old");
    ASSERT_EQ(::chmod(path.toUtf8().constData(), 0750), 0);
    ASSERT_TRUE(writeFileReplacing(path, "new"));
    EXPECT_EQ(readFileBytes(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);

    const QString target = t.make(u"target.txt"_s, "kept");
    ASSERT_EQ(::symlink(target.toUtf8().constData(), t.path(u"link"_s).toUtf8().constData()), 0);
    ASSERT_TRUE(writeFileReplacing(t.path(u"link"_s), "mine"));
    EXPECT_FALSE(QFileInfo(t.path(u"link"_s)).isSymLink());
    EXPECT_EQ(readFileBytes(t.path(u"link"_s)), "mine");
    EXPECT_EQ(readFileBytes(target), "kept");
}

TEST(FileWriting, RefusesSpecialFilesAndNulCharacters)
{
    HostTestDir t;
    const QString fifo = t.path(u"pipe"_s);
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString folder = t.path(u"folder"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString socketPath = t.path(u"sock"_s);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.toUtf8().constData());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const QString& special : {fifo, folder, socketPath}) {
        SCOPED_TRACE(special.toStdString());
        EXPECT_EQ(writeFileReplacing(special, "x").error(), u"目标不是普通文件，未写入"_s);
        EXPECT_EQ(writeConfigFile(special, u"{}"_s).error(), u"目标不是普通文件，未写入"_s);
        EXPECT_EQ(readConfigFile(special).error(), u"不是普通文件，未读取"_s);
    }
    ::close(socketFd);
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.toUtf8().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(socketPath.toUtf8().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Devices: reading /dev/zero would never end. Writing is tried on a device node of our own
    // where the system lets us make one (never on /dev itself).
    EXPECT_EQ(readConfigFile(u"/dev/zero"_s).error(), u"不是普通文件，未读取"_s);
    const QString device = t.path(u"null"_s);
    if (::mknod(device.toUtf8().constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        EXPECT_EQ(writeFileReplacing(device, "x").error(), u"目标不是普通文件，未写入"_s);
        ASSERT_EQ(::lstat(device.toUtf8().constData(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }

    // A NUL would cut the path short at "cut": nothing of that name may appear.
    const QString withNul = t.path(u"cut"_s) + QChar(u'\0') + u".json"_s;
    EXPECT_EQ(writeBinaryFile(withNul, "x").error(), u"路径无效：含有空字符"_s);
    EXPECT_EQ(writeConfigFile(withNul, u"{}"_s).error(), u"路径无效：含有空字符"_s);
    EXPECT_EQ(readConfigFile(withNul).error(), u"路径无效：含有空字符"_s);
    EXPECT_FALSE(QFileInfo::exists(t.path(u"cut"_s)));
}

TEST(FileReading, ReadsOnlyUpToItsLimit)
{
    HostTestDir t;
    const QString path = t.make(u"c.json"_s, QByteArray(1000, 'a'));
    EXPECT_EQ(readRegularFile(path, 1000).value().size(), 1000);
    EXPECT_EQ(readRegularFile(path, 999).error(), u"文件过大（超过 999 B），未读取"_s);
    EXPECT_EQ(readRegularFile(t.make(u"empty"_s, {}), 10).value(), QByteArray());
    // A file that tells no size (as those of /proc) is read to its end all the same.
    EXPECT_TRUE(readRegularFile(u"/proc/self/status"_s, 1 << 20).value().contains("Name:"));
    EXPECT_EQ(readRegularFile(u"/proc/self/status"_s, 10).error(), u"文件过大（超过 10 B），未读取"_s);

    const QString big = t.make(u"big.json"_s, QByteArray(kMaxConfigFileBytes + 1, ' '));
    EXPECT_EQ(readConfigFile(big).error(), u"文件过大（超过 64 MB），未读取"_s);
}
