#pragma once

#include "common/Result.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace mazhou::store {

/// The four entries the program keeps, each a JSON text.
inline constexpr QLatin1StringView configStoreKey{"mazhou-desk.config.v1"};
inline constexpr QLatin1StringView stylePresetsStoreKey{"mazhou-desk.style-presets.v1"};
inline constexpr QLatin1StringView generationRecordsStoreKey{"mazhou-desk.generation-records.v1"};
inline constexpr QLatin1StringView decodeRecordsStoreKey{"mazhou-desk.decode-records.v1"};

/// The per-user key-value store: one SQLite database with the table
/// kv(key TEXT PRIMARY KEY, value TEXT).
///
/// Each write is one transaction, so a write cut short (the process killed, the
/// disk full) leaves the earlier value whole. An instance owns its own database
/// connection and must be used on the thread that opened it; open one instance
/// per thread. Several processes may share the file (writers wait up to five
/// seconds for each other).
class KeyValueStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    /// Opens the database at `databasePath`; ReadWrite creates the file, its
    /// folder and the table when missing; ReadOnly reads a database without the
    /// table (an empty file) as an empty store. Fails with "数据存储无法打开：…" when
    /// the file cannot be opened or is not a database (ReadOnly: also when missing).
    static Result<std::unique_ptr<KeyValueStore>> open(const QString& databasePath, Access access = Access::ReadWrite);

    /// What `openSettingDamagedAside` found.
    struct Opened {
        std::unique_ptr<KeyValueStore> store;
        QString setAsidePath; // where a damaged file was moved, or empty
    };

    /// Opens the program's database for reading and writing. A file that is not
    /// a database, or one SQLite finds damaged, is renamed to
    /// "<name>.damaged-<UTC yyyyMMdd-HHmmss>[-N]" (with its journal files) and a fresh
    /// database is created, so the program can keep its settings again and the
    /// old file stays for recovery. Fails as `open` for any other cause (a locked
    /// or unreadable file, a folder that cannot be created).
    static Result<Opened> openSettingDamagedAside(const QString& databasePath);

    /// The database of this user: `$MAZHOU_DATA_DIR/mazhou.sqlite` when that
    /// variable is set, else `mazhou.sqlite` in the per-user data folder named by
    /// the application identifier (…/com.local.mazhou-desk), the same for every program.
    static QString defaultDatabasePath();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The value of `key`, or nullopt when the key is absent. Fails with "数据读取失败：…".
    Result<std::optional<QString>> read(const QString& key) const;

    /// The same as UTF-8 bytes, without converting the text (for large JSON values).
    Result<std::optional<QByteArray>> readUtf8(const QString& key) const;

    /// Sets `key` to `value` in one transaction. Fails with "数据写入失败：…",
    /// and the earlier value stays.
    Status write(const QString& key, const QString& value);

    /// The same with the text given as UTF-8 bytes; it is stored as text.
    Status writeUtf8(const QString& key, const QByteArray& value);

    /// Deletes `key` (nothing when absent). Fails with "数据写入失败：…".
    Status remove(const QString& key);

    QString databasePath() const { return m_databasePath; }

private:
    KeyValueStore(QString connectionName, QString databasePath, bool hasTable);
    Status runInTransaction(const QString& statement, const QVariantList& values);
    Result<std::optional<QVariant>> readValue(const QString& statement, const QString& key) const;

    QString m_connectionName;
    QString m_databasePath;
    bool m_hasTable = true; // false: a read-only database whose table was never created
};

} // namespace mazhou::store
