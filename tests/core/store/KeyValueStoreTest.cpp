/*
 * Checks the SQLite key-value store from outside: what comes back after reopening, which files it
 * refuses or sets aside, and what survives threads and a killed process. Database tests work in
 * temporary folders of their own and mostly close one store, by scope or reset, before the file is
 * reopened or altered. The crash test starts this same program again to run the disabled child
 * test, then checks the child's last value with writerRound. The default path tests change the
 * environment or the application name, which the whole process shares.
 */
#include "store/KeyValueStore.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <cstdio>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::store;
using namespace Qt::StringLiterals;

namespace {

// Returns null after recording a failure, since a gtest ASSERT cannot be used in a function that
// returns a value. Callers must therefore assert the pointer before using it.
std::unique_ptr<KeyValueStore> openStore(const QString& path, KeyValueStore::Access access = KeyValueStore::Access::ReadWrite)
{
    Result<std::unique_ptr<KeyValueStore>> store = KeyValueStore::open(path, access);
    EXPECT_TRUE(store.has_value()) << qPrintable(store ? QString() : store.error());
    return store ? std::move(*store) : nullptr;
}

/// The value the writer child stores in round `n`: self-describing, so a torn
/// or mixed value shows.
QString writerValue(qint64 n)
{
    // Round 1 gives 160,000 times "b" between "1:" and ":1"; lengths run from 150,000 to 270,000.
    // Neighbouring rounds differ in both letter and length, so remains of an earlier round cannot
    // pass for the new one, and a write this large spans many database pages.
    const qsizetype length = 150'000 + (n % 13) * 10'000;
    return QString::number(n) + u':' + QString(length, QChar(char16_t(u'a' + n % 26))) + u':' + QString::number(n);
}

/// The round of a complete writer value, or -1 when the value is damaged.
qint64 writerRound(const QString& value)
{
    // Without a colon the index is -1 and left() returns the whole text, which then fails the
    // number parse or the comparison. Rebuilding the full value catches a wrong length, letter or
    // tail alike.
    const qsizetype first = value.indexOf(u':');
    bool ok = false;
    const qint64 n = value.left(first).toLongLong(&ok);
    return ok && value == writerValue(n) ? n : -1;
}

} // namespace

TEST(KeyValueStore, WritesReadsAndRemovesAcrossReopening)
{
    QTemporaryDir dir;
    // Neither folder exists yet, so opening for writing has to create them.
    const QString path = dir.filePath(u"nested/folder/mazhou.sqlite"_s);
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        // Two layers: the outer result tells whether the read worked, the inner optional whether
        // the key exists. A missing key is no error.
        EXPECT_EQ(store->read(u"missing"_s).value(), std::nullopt);
        // Keys and values go in as bound values: quotes and SQL stay text.
        const QString key = u"k'); DROP TABLE kv; --"_s;
        ASSERT_TRUE(store->write(key, u"第一"_s).has_value());
        ASSERT_TRUE(store->write(key, u"第二 ' \" \\ \n"_s).has_value());
        // A null string must come back as a present, empty value, not as a missing key.
        ASSERT_TRUE(store->write(u"empty"_s, QString()).has_value());
        ASSERT_TRUE(store->write(u"gone"_s, u"x"_s).has_value());
        ASSERT_TRUE(store->remove(u"gone"_s).has_value());
        // Removing a key that was never stored counts as success.
        ASSERT_TRUE(store->remove(u"never-there"_s).has_value());
    }
    auto reopened = openStore(path, KeyValueStore::Access::ReadOnly);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->read(u"k'); DROP TABLE kv; --"_s).value(), std::optional(u"第二 ' \" \\ \n"_s));
    EXPECT_EQ(reopened->read(u"empty"_s).value(), std::optional(QString(u""_s)));
    EXPECT_EQ(reopened->read(u"gone"_s).value(), std::nullopt);
    // A read-only store refuses writes and keeps the value.
    EXPECT_FALSE(reopened->write(u"empty"_s, u"x"_s).has_value());
}

TEST(KeyValueStore, Utf8ValuesAreStoredAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"text.sqlite"_s);
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        // Each value is written through one interface and read through the other, so both must
        // agree on UTF-8. The emoji takes four bytes there and a surrogate pair in a QString.
        ASSERT_TRUE(store->writeUtf8(u"bytes"_s, u"码舟 ✓ \U0001F600"_s.toUtf8()).has_value());
        ASSERT_TRUE(store->write(u"text"_s, u"第二"_s).has_value());
        EXPECT_EQ(store->read(u"bytes"_s).value(), std::optional(u"码舟 ✓ \U0001F600"_s));
        EXPECT_EQ(store->readUtf8(u"text"_s).value(), std::optional(u"第二"_s.toUtf8()));
    }
    // Another reader of the file sees text values, as the table declares.
    {
        // The block ends the lives of the query and the connection object before removeDatabase,
        // which Qt requires of a connection no longer in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw-reader"_s);
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        // SQLite's typeof reports how each value is really stored, so bytes bound as a blob would
        // show up as "blob" here.
        QSqlQuery query(u"SELECT key, typeof(value) FROM kv ORDER BY key"_s, database);
        QStringList types;
        while (query.next())
            types << query.value(0).toString() + u'=' + query.value(1).toString();
        EXPECT_EQ(types, QStringList({u"bytes=text"_s, u"text=text"_s}));
    }
    QSqlDatabase::removeDatabase(u"raw-reader"_s);
}

TEST(KeyValueStore, OpeningFailures)
{
    QTemporaryDir dir;
    // Opening read-only must not create the file, so a missing one is an error.
    const Result<std::unique_ptr<KeyValueStore>> missing =
        KeyValueStore::open(dir.filePath(u"none.sqlite"_s), KeyValueStore::Access::ReadOnly);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().startsWith(u"数据存储无法打开："_s));

    const QString foreign = dir.filePath(u"foreign.sqlite"_s);
    // The file must not be empty: SQLite takes a file of zero bytes for an empty database, but not
    // one full of "z".
    test::writeFileBytes(foreign, QByteArray(4096, 'z'));
    const Result<std::unique_ptr<KeyValueStore>> notDatabase = KeyValueStore::open(foreign);
    ASSERT_FALSE(notDatabase.has_value());
    EXPECT_TRUE(notDatabase.error().startsWith(u"数据存储无法打开："_s)) << qPrintable(notDatabase.error());
    EXPECT_EQ(test::readFileBytes(foreign), QByteArray(4096, 'z')); // left as it was
}

TEST(KeyValueStore, ADamagedFileIsSetAsideNotLost)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(u"foreign.sqlite"_s);
    test::writeFileBytes(foreign, QByteArray(4096, 'z'));
    Result<KeyValueStore::Opened> opened = KeyValueStore::openSettingDamagedAside(foreign);
    ASSERT_TRUE(opened.has_value()) << qPrintable(opened ? QString() : opened.error());
    // The damaged file keeps its bytes under a new name beside the old one, and a fresh, writable
    // store takes over the original path.
    EXPECT_TRUE(opened->setAsidePath.startsWith(foreign + u".damaged-"_s));
    EXPECT_EQ(test::readFileBytes(opened->setAsidePath), QByteArray(4096, 'z'));
    EXPECT_TRUE(opened->store->write(u"k"_s, u"v"_s).has_value());

    // A sound database opens as it is.
    opened->store.reset();
    Result<KeyValueStore::Opened> again = KeyValueStore::openSettingDamagedAside(foreign);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->setAsidePath.isEmpty());
    EXPECT_EQ(again->store->read(u"k"_s).value(), std::optional(u"v"_s));

    // A database whose pages were overwritten is set aside too.
    again->store.reset();
    QByteArray bytes = test::readFileBytes(foreign);
    ASSERT_GT(bytes.size(), 4096);
    // The first 100 bytes, SQLite's file header, stay intact, so the file still looks like a
    // database and the damage shows only in the pages themselves.
    bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, '\xff'));
    test::writeFileBytes(foreign, bytes);
    Result<KeyValueStore::Opened> damaged = KeyValueStore::openSettingDamagedAside(foreign);
    ASSERT_TRUE(damaged.has_value()) << qPrintable(damaged ? QString() : damaged.error());
    EXPECT_FALSE(damaged->setAsidePath.isEmpty());
    // The old value went with the file set aside; the new store starts without it.
    EXPECT_EQ(damaged->store->read(u"k"_s).value(), std::nullopt);
}

TEST(KeyValueStore, DataDirectoryFromTheEnvironment)
{
    // Only the path is computed and nothing is opened, so this folder need not exist.
    qputenv("MAZHOU_DATA_DIR", "/srv/mazhou-data");
    EXPECT_EQ(KeyValueStore::defaultDatabasePath(), u"/srv/mazhou-data/mazhou.sqlite"_s);
    qunsetenv("MAZHOU_DATA_DIR");
    EXPECT_TRUE(KeyValueStore::defaultDatabasePath().endsWith(u"/mazhou.sqlite"_s));
}

TEST(KeyValueStore, OneInstancePerThread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"threads.sqlite"_s);
    auto main = openStore(path);
    ASSERT_TRUE(main);
    // Four workers write their own keys at the same time through their own connections.
    QList<int> workers = {0, 1, 2, 3};
    // Workers report through their return value, and the main thread does the checking. SQLite
    // lets one connection write at a time, so a write that gave up on a busy database would turn
    // its worker's result false.
    const QList<bool> results = QtConcurrent::blockingMapped(workers, [&path](int worker) {
        Result<std::unique_ptr<KeyValueStore>> store = KeyValueStore::open(path);
        if (!store)
            return false;
        for (int i = 0; i < 20; ++i) {
            if (!(*store)->write(u"worker-%1"_s.arg(worker), QString::number(i)))
                return false;
        }
        return true;
    });
    EXPECT_EQ(results, QList<bool>({true, true, true, true}));
    // Each worker overwrites its own key with 0 to 19, so anything but 19 means a lost write. The
    // store opened before the workers started has to see their commits.
    for (int worker : workers)
        EXPECT_EQ(main->read(u"worker-%1"_s.arg(worker)).value(), std::optional(u"19"_s));
}

// Run only as the child of KeyValueStore.AWriteCutShortLeavesAWholeValue: writes
// numbered values until killed, printing each round once it is committed.
TEST(KeyValueStoreChild, DISABLED_WriteUntilKilled)
{
    // Without the variable the test stops here, so running the disabled tests by hand writes
    // nothing.
    const QString path = qEnvironmentVariable("MAZHOU_TEST_WRITER_DB");
    ASSERT_FALSE(path.isEmpty());
    auto store = openStore(path);
    ASSERT_TRUE(store);
    for (qint64 n = 1;; ++n) {
        ASSERT_TRUE(store->write(u"entry"_s, writerValue(n)).has_value());
        // Printed only after the write has returned, and flushed at once: output to a pipe is
        // buffered, and a kill would lose it.
        std::printf("committed %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}

TEST(KeyValueStore, AWriteCutShortLeavesAWholeValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"killed.sqlite"_s);
    static const QRegularExpression committedLine(u"committed (\\d+)"_s);
    // The four rounds share one file, so each later child opens what a killed one left behind. Its
    // numbering starts at 1 again.
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MAZHOU_TEST_WRITER_DB"_s, path);
        child.setProcessEnvironment(environment);
        // Both arguments are needed: the filter picks the child test, and the second flag lets a
        // disabled test run.
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=KeyValueStoreChild.DISABLED_WriteUntilKilled"_s, u"--gtest_also_run_disabled_tests"_s});
        ASSERT_TRUE(child.waitForStarted());

        // Let it commit a few rounds, then kill it at a random moment of a later write.
        const int rounds = 3 + QRandomGenerator::global()->bounded(10);
        qint64 lastCommitted = 0;
        QByteArray output;
        // The whole output is searched again after each read, so a line cut in two is found once
        // complete; half a number can only give a smaller one, which the maximum absorbs. The loop
        // also ends if the child exits early.
        while (lastCommitted < rounds && child.state() == QProcess::Running) {
            child.waitForReadyRead(2000);
            output += child.readAllStandardOutput();
            for (const auto& match : committedLine.globalMatch(QString::fromUtf8(output)))
                lastCommitted = std::max(lastCommitted, match.captured(1).toLongLong());
        }
        // A pause of up to 3 milliseconds moves the kill to a different point of the write each
        // time.
        QThread::usleep(QRandomGenerator::global()->bounded(3000));
        child.kill();
        child.waitForFinished();
        // The child may have reported more rounds since the last read. Missing them would make the
        // upper bound below too low.
        output += child.readAllStandardOutput();
        for (const auto& match : committedLine.globalMatch(QString::fromUtf8(output)))
            lastCommitted = std::max(lastCommitted, match.captured(1).toLongLong());
        ASSERT_GE(lastCommitted, rounds) << output.toStdString();

        auto store = openStore(path);
        ASSERT_TRUE(store);
        const std::optional<QString> value = store->read(u"entry"_s).value_or(std::nullopt);
        ASSERT_TRUE(value.has_value());
        // A damaged value gives -1 and fails the lower bound. The child prints each round before
        // it starts the next, so if 7 was the last one printed, only 7 or 8 can be stored.
        const qint64 found = writerRound(*value);
        // The last committed round, or the one in flight when it had committed unseen.
        EXPECT_GE(found, lastCommitted) << "round " << round;
        EXPECT_LE(found, lastCommitted + 1) << "round " << round;
        // The store still takes writes after the crash.
        EXPECT_TRUE(store->write(u"after"_s, u"ok"_s).has_value());
    }
}

TEST(KeyValueStorePath, TheSameFolderForTheDesktopProgramAndTheCommandLine)
{
    const QByteArray saved = qgetenv("MAZHOU_DATA_DIR");
    qunsetenv("MAZHOU_DATA_DIR");
    const QString previousName = QCoreApplication::applicationName();
    // The path must not follow the application name: under either name the folder is
    // com.local.mazhou-desk.
    QCoreApplication::setApplicationName(QStringLiteral("mazhou-desk"));
    const QString desktop = mazhou::store::KeyValueStore::defaultDatabasePath();
    QCoreApplication::setApplicationName(QStringLiteral("mazhou"));
    const QString commandLine = mazhou::store::KeyValueStore::defaultDatabasePath();
    QCoreApplication::setApplicationName(previousName);
    // qgetenv returns a null array for an unset variable, so one that was set but empty is put
    // back and an unset one stays unset.
    if (!saved.isNull())
        qputenv("MAZHOU_DATA_DIR", saved);

    EXPECT_EQ(desktop, commandLine);
    EXPECT_TRUE(desktop.endsWith(QStringLiteral("/com.local.mazhou-desk/mazhou.sqlite"))) << desktop.toStdString();
}

TEST(KeyValueStore, ReadOnlyStoreWithoutItsTableReadsEmpty)
{
    // A file left empty (the first write never happened, say on a full disk) is an empty
    // store to a reader, not an error, and reading it changes nothing.
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty.sqlite"_s);
    test::writeFileBytes(empty, QByteArray());
    auto reader = openStore(empty, KeyValueStore::Access::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->read(generationRecordsStoreKey).value(), std::nullopt);
    EXPECT_EQ(reader->readUtf8(configStoreKey).value(), std::nullopt);
    // Closed before the size is checked, so anything written on closing would show as well.
    reader.reset();
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    const QString foreign = dir.filePath(u"foreign.sqlite"_s);
    test::writeFileBytes(foreign, QByteArray(4096, 'z'));
    // Tolerating an empty file must not extend to one that holds something other than a database.
    EXPECT_FALSE(KeyValueStore::open(foreign, KeyValueStore::Access::ReadOnly).has_value());
}
