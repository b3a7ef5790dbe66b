#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the configuration database; carries SQLite's extended result code.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString &message, int code);

    int Code() const { return code; }

private:
    int code;
};

// One prepared statement; values are bound to its "?" parameters, never pasted into the text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *connection, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1.
    void Bind(int parameter, int64_t value);
    // A null text binds NULL.
    void Bind(int parameter, const QString &text);

    // True while a result row is ready; false once the statement is done.
    bool Step();

    // Columns count from 0.
    int64_t ColumnInt64(int column) const;
    // NULL gives a null text.
    QString ColumnText(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3 *connection;
    sqlite3_stmt *statement = nullptr;
};

// An open SQLite database file, used by one thread at a time.
class SqliteConnection {
public:
    // Throws DatabaseError when the file cannot be opened or created.
    SqliteConnection(const QString &path, int flags);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    SqliteStatement Prepare(const QString &sql) { return SqliteStatement(connection, sql); }
    // Runs a statement that takes no values and yields no rows.
    void Execute(const QString &sql);
    // Rows changed by the last insert, update or delete.
    int Changes() const;

private:
    sqlite3 *connection = nullptr;
};
