/*
 * Keeps text values in an SQLite table through Qt's SQL module. open prepares a named connection
 * and, on success, hands its name to a KeyValueStore; methods look the connection up by that name
 * for each call, and the destructor drops it. Reads go through readValue and changes through
 * runInTransaction. Handles and queries stay in inner scopes, because Qt wants them gone before a
 * connection is removed.
 */
#include "store/KeyValueStore.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace mazhou::store {

namespace {

QString uniqueConnectionName()
{
    // Qt keeps connections in a process-wide registry, and adding a name again replaces the
    // earlier connection. The atomic counter keeps names distinct even when threads open stores at
    // once; relaxed order is enough, since only uniqueness matters.
    static QAtomicInteger<quint64> counter;
    return u"mazhou-kv-%1"_s.arg(counter.fetchAndAddRelaxed(1));
}

QString describe(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The result must never be empty: open() takes an empty failure text to mean success.
    return text.isEmpty() ? u"未知错误"_s : text;
}

/// Closes and forgets a connection; every QSqlDatabase handle of it must be gone first.
void dropConnection(const QString& name)
{
    {
        // The false argument stops Qt from opening the connection just to look it up. The braces
        // end this handle before removeDatabase, which otherwise warns that the connection is
        // still in use.
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

/// True when the file at `path` exists and is not a sound SQLite database: a
/// foreign header, or a database whose quick check fails.
bool isDamagedDatabase(const QString& path)
{
    QFile file(path);
    // A file that cannot be read is not called damaged, so it is not moved aside.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(16);
    file.close();
    if (header.isEmpty())
        return false; // an empty file becomes a database when opened
    // The length 16 takes in the terminating zero byte, which is part of SQLite's header. A file
    // of 1 to 15 bytes fails this comparison too and counts as damaged.
    if (header != QByteArray("SQLite format 3", 16))
        return true;

    const QString name = uniqueConnectionName();
    bool damaged = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        database.setDatabaseName(path);
        // Read-only, so the check does not write to a database that may need recovery.
        database.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(u"PRAGMA quick_check"_s)) {
                // quick_check answers a sound database with the single row "ok"; any other first
                // row describes a problem.
                damaged = !query.next() || query.value(0).toString() != u"ok"_s;
            } else {
                // SQLITE_CORRUPT (11) or SQLITE_NOTADB (26); a busy or locked file is not damage.
                const QString code = query.lastError().nativeErrorCode();
                damaged = code == u"11"_s || code == u"26"_s;
            }
        }
    }
    dropConnection(name);
    return damaged;
}

} // namespace

KeyValueStore::KeyValueStore(QString connectionName, QString databasePath, bool hasTable)
    : m_connectionName(std::move(connectionName)), m_databasePath(std::move(databasePath)), m_hasTable(hasTable)
{
}

KeyValueStore::~KeyValueStore()
{
    dropConnection(m_connectionName);
}

QString KeyValueStore::defaultDatabasePath()
{
    // A variable that is set but empty is treated like one that is not set.
    QString folder = qEnvironmentVariable("MAZHOU_DATA_DIR");
    // One folder named by the application identifier, whichever program asks: the desktop
    // program and the command line read and write the same store.
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                     .filePath(u"com.local.mazhou-desk"_s);
    return QDir(folder).filePath(u"mazhou.sqlite"_s);
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::open(const QString& databasePath, Access access)
{
    const QString openFailed = u"数据存储无法打开："_s;
    if (access == Access::ReadOnly && !QFileInfo(databasePath).isFile())
        return fail(openFailed + u"文件不存在 "_s + databasePath);
    // SQLite creates a missing file but not its folder. mkpath also succeeds when the folder
    // already exists.
    if (access == Access::ReadWrite && !QDir().mkpath(QFileInfo(databasePath).absolutePath()))
        return fail(openFailed + u"无法创建目录 "_s + QFileInfo(databasePath).absolutePath());

    const QString name = uniqueConnectionName();
    QString failure;
    // Only the read-only branch can turn this off, since the read-write branch creates the table.
    bool hasTable = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        database.setDatabaseName(databasePath);
        QString options = u"QSQLITE_BUSY_TIMEOUT=5000"_s;
        if (access == Access::ReadOnly)
            options += u";QSQLITE_OPEN_READONLY"_s;
        database.setConnectOptions(options);
        if (!database.open()) {
            failure = describe(database.lastError());
        } else {
            // The first statement that touches the file tells a damaged or foreign file apart.
            // A file with no table yet (an empty file, a store whose first write never happened)
            // reads as an empty store.
            QSqlQuery query(database);
            // The && chain stops at the first statement that fails, so lastError() below belongs
            // to that one. In the read-only case next() also moves to the count row that hasTable
            // is read from. WAL mode stays with the file, while synchronous and mmap_size (256
            // MiB) hold for this connection only and so are set on every open.
            const bool ready = access == Access::ReadOnly
                ? query.exec(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'"_s)
                    && query.next()
                : query.exec(u"PRAGMA journal_mode=WAL"_s) && query.exec(u"PRAGMA synchronous=NORMAL"_s)
                    && query.exec(u"PRAGMA mmap_size=268435456"_s)
                    && query.exec(u"CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT)"_s);
            if (!ready)
                failure = describe(query.lastError());
            else if (access == Access::ReadOnly)
                hasTable = query.value(0).toInt() > 0;
        }
    }
    if (!failure.isEmpty()) {
        // No KeyValueStore exists yet whose destructor would do this, so the failed connection is
        // dropped by hand.
        dropConnection(name);
        return fail(openFailed + failure);
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(name, databasePath, hasTable));
}

Result<KeyValueStore::Opened> KeyValueStore::openSettingDamagedAside(const QString& databasePath)
{
    Result<std::unique_ptr<KeyValueStore>> store = open(databasePath);
    if (store)
        return Opened{std::move(*store), {}};
    // A locked or unreadable file stays where it is, and the caller gets the error from open.
    if (!isDamagedDatabase(databasePath))
        return fail(store.error());

    // A name no earlier copy has, so no set-aside file is ever replaced.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
    QString setAside = databasePath + u".damaged-"_s + stamp;
    // The first try has no number; if that name is taken, "-2" follows, then "-3" and so on.
    for (int n = 2; QFileInfo::exists(setAside); ++n)
        setAside = databasePath + u".damaged-"_s + stamp + u'-' + QString::number(n);
    // By now open and isDamagedDatabase have dropped their connections, which matters on Windows,
    // where a file held open usually cannot be renamed. QFile::rename does not overwrite an
    // existing target.
    if (!QFile::rename(databasePath, setAside))
        return fail(store.error());
    // SQLite finds these files by the database's name plus a suffix, so they take the new name
    // with the same suffix. They move before the second open so that the fresh database doesn't
    // start beside another database's journals.
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        if (QFileInfo::exists(databasePath + suffix))
            QFile::rename(databasePath + suffix, setAside + suffix);
    }
    store = open(databasePath);
    if (!store)
        return fail(store.error());
    return Opened{std::move(*store), setAside};
}

Result<std::optional<QVariant>> KeyValueStore::readValue(const QString& statement, const QString& key) const
{
    // Without the table the SELECT would fail; returning no value makes the store read as empty
    // instead.
    if (!m_hasTable)
        return std::optional<QVariant>();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(statement);
    query.addBindValue(key);
    if (!query.exec())
        return fail(u"数据读取失败："_s + describe(query.lastError()));
    if (!query.next())
        return std::optional<QVariant>();
    // A row whose value is NULL still counts as present: the optional is filled, and read() turns
    // it into an empty string.
    return std::optional<QVariant>(query.value(0));
}

Result<std::optional<QString>> KeyValueStore::read(const QString& key) const
{
    const Result<std::optional<QVariant>> value = readValue(u"SELECT value FROM kv WHERE key = ?"_s, key);
    if (!value)
        return fail(value.error());
    return value->has_value() ? std::optional<QString>((*value)->toString()) : std::nullopt;
}

Result<std::optional<QByteArray>> KeyValueStore::readUtf8(const QString& key) const
{
    // The text's own bytes: the database holds UTF-8, so no conversion happens.
    const Result<std::optional<QVariant>> value = readValue(u"SELECT CAST(value AS BLOB) FROM kv WHERE key = ?"_s, key);
    if (!value)
        return fail(value.error());
    return value->has_value() ? std::optional<QByteArray>((*value)->toByteArray()) : std::nullopt;
}

Status KeyValueStore::write(const QString& key, const QString& value)
{
    // One statement covers both new and existing keys; excluded.value is the value this INSERT
    // tried to add.
    return runInTransaction(u"INSERT INTO kv(key, value) VALUES(?, ?) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value"_s,
                            {key, value});
}

Status KeyValueStore::writeUtf8(const QString& key, const QByteArray& value)
{
    // Bound as text; measured faster for lists of a few megabytes than binding the bytes and casting.
    return write(key, QString::fromUtf8(value));
}

Status KeyValueStore::remove(const QString& key)
{
    return runInTransaction(u"DELETE FROM kv WHERE key = ?"_s, {key});
}

Status KeyValueStore::runInTransaction(const QString& statement, const QVariantList& values)
{
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    const QString writeFailed = u"数据写入失败："_s;
    if (!database.transaction())
        return fail(writeFailed + describe(database.lastError()));
    QSqlQuery query(database);
    query.prepare(statement);
    // Values are bound by position and must follow the order of the question marks in the
    // statement.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        // The reason is taken before finish() and rollback(), which may change the stored error.
        const QString reason = describe(query.lastError());
        query.finish();
        database.rollback();
        return fail(writeFailed + reason);
    }
    // Ends the statement first, as SQLite can refuse to commit while one is still active.
    query.finish();
    if (!database.commit()) {
        const QString reason = describe(database.lastError());
        // A failed commit can leave the transaction open, and the next transaction() on this
        // connection would then fail.
        database.rollback();
        return fail(writeFailed + reason);
    }
    return {};
}

} // namespace mazhou::store
