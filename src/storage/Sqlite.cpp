/*
 * Wraps SQLite's C handles in objects that release them on destruction, and turns error codes into
 * DatabaseError. A statement keeps the raw handle of the connection that prepared it, so it must
 * be destroyed first: sqlite3_close refuses while a statement is left. Values are bound before the
 * first Step, and columns are read while Step returns true.
 */
#include "storage/Sqlite.h"

#include <sqlite3.h>

namespace {

QString describe(sqlite3 *connection, int code)
{
    const char *message = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    return QString::fromUtf8(message);
}

} // namespace

DatabaseError::DatabaseError(const QString &message, int code)
    : std::runtime_error(message.toStdString())
    , code(code)
{
}

SqliteStatement::SqliteStatement(sqlite3 *connection, const QString &sql)
    : connection(connection)
{
    const QByteArray text = sql.toUtf8();
    // On an error SQLite leaves the statement null, so nothing leaks although a throwing
    // constructor never reaches the destructor.
    const int code = sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement);
}

void SqliteStatement::Bind(int parameter, int64_t value)
{
    const int code = sqlite3_bind_int64(statement, parameter, value);
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::Bind(int parameter, const QString &text)
{
    int code = SQLITE_OK;
    if (text.isNull()) {
        code = sqlite3_bind_null(statement, parameter);
    } else {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is destroyed at the
        // end of this block.
        code = sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (code != SQLITE_OK)
        fail(code);
}

bool SqliteStatement::Step()
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(sqlite3_extended_errcode(connection));
}

int64_t SqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(statement, column);
}

QString SqliteStatement::ColumnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!text)
        return {};
    // The byte count is asked for after the text, so it measures the UTF-8 form just fetched.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

void SqliteStatement::fail(int code) const
{
    throw DatabaseError(describe(connection, code), code);
}

SqliteConnection::SqliteConnection(const QString &path, int flags)
{
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &connection, flags, nullptr);
    if (code != SQLITE_OK) {
        // The message belongs to the connection and must be copied before the close; a failed open
        // can still leave a handle to release.
        const QString message = describe(connection, code);
        sqlite3_close(connection);
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(message, path), code);
    }
    sqlite3_extended_result_codes(connection, 1);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(connection);
}

void SqliteConnection::Execute(const QString &sql)
{
    SqliteStatement statement = Prepare(sql);
    while (statement.Step()) { }
}

int SqliteConnection::Changes() const
{
    return sqlite3_changes(connection);
}
