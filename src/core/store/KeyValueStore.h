#pragma once

#include "common/Result.h"

#include <QString>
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
    /// folder and the table when missing. Fails with "数据存储无法打开：…" when the
    /// file cannot be opened or is not a database (ReadOnly: also when missing).
    static Result<std::unique_ptr<KeyValueStore>> open(const QString& databasePath, Access access = Access::ReadWrite);

    /// The database of this user: `$MAZHOU_DATA_DIR/mazhou.sqlite` when that
    /// variable is set, else `mazhou.sqlite` in QStandardPaths::AppDataLocation.
    static QString defaultDatabasePath();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The value of `key`, or nullopt when the key is absent. Fails with "数据读取失败：…".
    Result<std::optional<QString>> read(const QString& key) const;

    /// Sets `key` to `value` in one transaction. Fails with "数据写入失败：…",
    /// and the earlier value stays.
    Status write(const QString& key, const QString& value);

    /// Deletes `key` (nothing when absent). Fails with "数据写入失败：…".
    Status remove(const QString& key);

    QString databasePath() const { return m_databasePath; }

private:
    KeyValueStore(QString connectionName, QString databasePath);
    Status runInTransaction(const QString& statement, const QStringList& values);

    QString m_connectionName;
    QString m_databasePath;
};

} // namespace mazhou::store
