/*
 * Keeps named operating configurations in one SQLite table and hands results to callers through
 * coroutines. The queries run on a pool of a single thread, which opens the connection at first
 * use, so they never overlap. The constructor queues the table's creation ahead of them; when that
 * fails with a DatabaseError, the error is kept and thrown to later queries. Statement texts,
 * binding and reading all rely on the same column order.
 */
#include "storage/WEXADatabase.h"

#include "link/OperatingConfigFields.h"
#include "storage/BackgroundWork.h"
#include "storage/ConfigurationTable.h"
#include "storage/OwnerOnlyFile.h"
#include "storage/TaskExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The columns after Id, in table order, each bound to or read from a "?" of its own.
QString columnList(const QString &separator, const QString &afterEachName = {})
{
    // Skipping the first column leaves Id out. With the suffix " = ?" the list serves an update's
    // set clause, without it a select or an insert.
    QStringList names;
    for (const auto &column : ConfigurationTable::Columns().mid(1))
        names << QLatin1Char('"') + column.Name + QLatin1Char('"') + afterEachName;
    return names.join(separator);
}

const QString SelectRows = QStringLiteral("select \"Id\", %1 from \"%2\"")
                               .arg(columnList(QStringLiteral(", ")), ConfigurationTable::TableName);

// Binds every column after Id, from parameter 1 on; yields the next free parameter.
int bindValues(SqliteStatement &statement, const DatabaseOperatingConfig &config)
{
    int parameter = 1;
    statement.Bind(parameter++, config.Name);
    // The numbers must be bound in the order columnList writes the names. With 3 fields, Name
    // takes parameter 1, the fields take 2 to 4, and 5 is returned.
    OperatingConfigFields::ForEach(
        [&](const auto &field) { statement.Bind(parameter++, field.Number(config)); });
    return parameter;
}

// One row of SelectRows.
DatabaseOperatingConfig readRow(const SqliteStatement &row)
{
    DatabaseOperatingConfig config;
    int column = 0;
    config.Id = int32_t(row.ColumnInt64(column++));
    config.Name = row.ColumnText(column++);
    OperatingConfigFields::ForEach(
        [&](const auto &field) { field.SetNumber(config, row.ColumnInt64(column++)); });
    return config;
}

// The query for the first row whose column holds value.
template <class Value> auto firstRowWhere(const char *column, Value value)
{
    // The query runs later on the worker, so value is copied in; column is kept as a bare pointer
    // and must outlive the query, as a string literal does.
    return [column, value](SqliteConnection &database) -> std::optional<DatabaseOperatingConfig> {
        SqliteStatement query = database.Prepare(
            SelectRows + QStringLiteral(" where \"%1\" = ? limit 1").arg(QLatin1String(column)));
        // A null name binds NULL, which equals nothing in SQL, so no row is found.
        query.Bind(1, value);
        if (!query.Step())
            return std::nullopt;
        return readRow(query);
    };
}

} // namespace

WEXADatabase::WEXADatabase(QString path)
    : path(std::move(path))
{
    worker.setMaxThreadCount(1);
    // The idle thread never expires, so the connection stays with the thread that opened it.
    worker.setExpiryTimeout(-1);
    TaskExtensions::SafeFireAndForget(InitializeAsync());
}

WEXADatabase::~WEXADatabase()
{
    // Queued work uses this object, so it has to finish before the members go.
    worker.waitForDone();
}

SqliteConnection &WEXADatabase::Database()
{
    if (!connection) {
        // SQLite makes no missing folders, and the file is prepared before the open so that SQLite
        // does not create it with wider access.
        QDir().mkpath(QFileInfo(path).absolutePath());
        OwnerOnlyFile::Prepare(path);
        connection = std::make_unique<SqliteConnection>(path, GlobalValues::Flags);
    }
    return *connection;
}

template <class Query> auto WEXADatabase::onWorker(Query query)
{
    return RunInBackground(worker, [this, query = std::move(query)] {
        // Checked on the worker, where InitializeAsync sets it, so a query queued behind a failed
        // creation sees the failure.
        if (unusable)
            throw *unusable;
        return query(Database());
    });
}

QCoro::Task<void> WEXADatabase::InitializeAsync()
{
    if (initialized)
        co_return;
    const QFuture<void> creation = RunInBackground(worker, [this] {
        try {
            ConfigurationTable::Create(Database());
            initialized = true;
        } catch (const DatabaseError &error) {
            unusable = DatabaseError(QStringLiteral("The configuration database %1 cannot be used: %2")
                                         .arg(path, QString::fromStdString(error.what())),
                error.Code());
            throw *unusable;
        }
    });
    // Nobody waits for this task, so the database may be gone by the time it resumes: nothing after
    // this wait may touch it.
    co_await creation;
}

QCoro::Task<QList<DatabaseOperatingConfig>> WEXADatabase::GetConfigsAsync()
{
    const auto rows = onWorker([](SqliteConnection &database) {
        SqliteStatement query = database.Prepare(SelectRows);
        QList<DatabaseOperatingConfig> configs;
        while (query.Step())
            configs.append(readRow(query));
        return configs;
    });
    co_return co_await rows;
}

QCoro::Task<std::optional<DatabaseOperatingConfig>> WEXADatabase::GetConfigByNameAsync(QString name)
{
    const auto row = onWorker(firstRowWhere("Name", name));
    co_return co_await row;
}

QCoro::Task<std::optional<DatabaseOperatingConfig>> WEXADatabase::GetConfigAsync(int32_t id)
{
    const auto row = onWorker(firstRowWhere("Id", int64_t(id)));
    co_return co_await row;
}

QCoro::Task<int32_t> WEXADatabase::SaveConfigAsync(DatabaseOperatingConfig ConfigToSave)
{
    const auto changed = onWorker([config = std::move(ConfigToSave)](SqliteConnection &database) {
        const QString table = ConfigurationTable::TableName;
        // Id 0 marks a configuration not stored yet, which is inserted without its Id; any other
        // Id updates the row that has it.
        if (config.Id != 0) {
            SqliteStatement update
                = database.Prepare(QStringLiteral("update \"%1\" set %2 where \"Id\" = ?")
                                       .arg(table, columnList(QStringLiteral(", "), QStringLiteral(" = ?"))));
            // bindValues runs first and yields the number of the where clause's parameter, which
            // follows all those of the set clause.
            update.Bind(bindValues(update, config), config.Id);
            update.Step();
        } else {
            const QString parameters
                = QStringList(ConfigurationTable::Columns().size() - 1, QStringLiteral("?")).join(',');
            SqliteStatement insert
                = database.Prepare(QStringLiteral("insert into \"%1\" (%2) values (%3)")
                                       .arg(table, columnList(QStringLiteral(", ")), parameters));
            bindValues(insert, config);
            insert.Step();
        }
        // Read in the same job as the statement, before another can alter the count: 1 for a
        // stored row, 0 when no row has the Id to update.
        return int32_t(database.Changes());
    });
    co_return co_await changed;
}

QCoro::Task<int32_t> WEXADatabase::DeleteConfigAsync(DatabaseOperatingConfig ConfigToSave)
{
    // The Id alone picks the row; the other values need not match what is stored, and an unknown
    // Id gives 0.
    const auto deleted = onWorker([id = ConfigToSave.Id](SqliteConnection &database) {
        SqliteStatement remove = database.Prepare(
            QStringLiteral("delete from \"%1\" where \"Id\" = ?").arg(ConfigurationTable::TableName));
        remove.Bind(1, id);
        remove.Step();
        return int32_t(database.Changes());
    });
    co_return co_await deleted;
}
