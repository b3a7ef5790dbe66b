/*
 * Builds the SQL for the configuration table from a single column list and brings a database up to
 * that list. Create reads which columns exist, then either creates the table or adds the missing
 * columns one by one, and makes the index last. Columns that the list does not know are left
 * alone.
 */
#include "storage/ConfigurationTable.h"

#include "link/OperatingConfigFields.h"

#include <QSet>

namespace ConfigurationTable {
namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString declaration(const Column &column)
{
    return quoted(column.Name) + QLatin1Char(' ') + column.Declaration;
}

QSet<QString> existingColumns(SqliteConnection &connection)
{
    SqliteStatement info = connection.Prepare(QStringLiteral("select \"name\" from pragma_table_info(?)"));
    info.Bind(1, TableName);
    QSet<QString> names;
    while (info.Step())
        names.insert(info.ColumnText(0));
    return names;
}

} // namespace

const QList<Column> &Columns()
{
    static const QList<Column> columns = [] {
        QList<Column> list = {
            { QStringLiteral("Id"), QStringLiteral("integer primary key autoincrement not null ") },
            { QStringLiteral("Name"), QStringLiteral("varchar ") },
        };
        OperatingConfigFields::ForEach([&list](const auto &field) {
            // The size is passed along, so the name needs no terminating zero.
            list.append({ QString::fromLatin1(field.Name.data(), qsizetype(field.Name.size())),
                QStringLiteral("integer ") });
        });
        return list;
    }();
    return columns;
}

QString CreateTableStatement()
{
    QStringList declarations;
    for (const Column &column : Columns())
        declarations << declaration(column);
    return QStringLiteral("create table if not exists %1 (\n%2)")
        .arg(quoted(TableName), declarations.join(",\n"));
}

QString CreateIndexStatement()
{
    const QString name = QStringLiteral("Name");
    // Being unique, the index cannot be made on a table that already holds a name twice.
    return QStringLiteral("create unique index if not exists %1 on %2(%3)")
        .arg(quoted(TableName + QLatin1Char('_') + name), quoted(TableName), quoted(name));
}

QString AddColumnStatement(const Column &column)
{
    return QStringLiteral("alter table %1 add column %2").arg(quoted(TableName), declaration(column));
}

void Create(SqliteConnection &connection)
{
    const QSet<QString> existing = existingColumns(connection);
    if (existing.isEmpty()) {
        connection.Execute(CreateTableStatement());
    } else {
        // SQLite appends an added column at the end, so an extended table may order its columns
        // differently from Columns(), and its older rows hold null there.
        for (const Column &column : Columns())
            if (!existing.contains(column.Name))
                connection.Execute(AddColumnStatement(column));
    }
    connection.Execute(CreateIndexStatement());
}

} // namespace ConfigurationTable
