#pragma once

#include "storage/DatabaseFile.h"
#include "storage/DatabaseOperatingConfig.h"
#include "storage/Sqlite.h"

#include <QList>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The configuration database: named operating configurations in one SQLite file. Every query runs
// on the database's one worker thread, one at a time and in the order issued, and its result or
// failure (DatabaseError) returns to the awaiting coroutine's thread. The table is created by the
// first work the constructor issues, so no query can run before it. A file that cannot be opened
// or set up never ends the application: the queries then fail with a DatabaseError that says why.
class WEXADatabase {
public:
    explicit WEXADatabase(QString path = GlobalValues::DatabasePath());
    ~WEXADatabase();
    WEXADatabase(const WEXADatabase &) = delete;
    WEXADatabase &operator=(const WEXADatabase &) = delete;

    // Every row, in the table's own order.
    QCoro::Task<QList<DatabaseOperatingConfig>> GetConfigsAsync();
    // The first row whose Name equals name exactly.
    QCoro::Task<std::optional<DatabaseOperatingConfig>> GetConfigByNameAsync(QString name);
    // Updates the row of a record whose Id is not 0 (0 rows when there is none), else inserts a new
    // row; the count of rows changed. A Name another row holds fails with a unique violation.
    QCoro::Task<int32_t> SaveConfigAsync(DatabaseOperatingConfig ConfigToSave);
    QCoro::Task<std::optional<DatabaseOperatingConfig>> GetConfigAsync(int32_t id);
    // The count of rows deleted.
    QCoro::Task<int32_t> DeleteConfigAsync(DatabaseOperatingConfig ConfigToSave);

    // True once the table has been created or brought up to date.
    bool Initialized() const { return initialized; }

private:
    QCoro::Task<void> InitializeAsync();
    // The connection, opened at its first use; on the worker thread only.
    SqliteConnection &Database();
    // Runs a query with the connection on the worker thread.
    template <class Query> auto onWorker(Query query);

    const QString path;
    std::unique_ptr<SqliteConnection> connection;
    // Why the database cannot be used, once opening or creating the table has failed.
    std::optional<DatabaseError> unusable;
    std::atomic<bool> initialized = false;
    QThreadPool worker;
};
