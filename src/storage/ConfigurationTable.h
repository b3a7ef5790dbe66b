#pragma once

#include "storage/Sqlite.h"

#include <QList>
#include <QString>

// The one table of the configuration database: its columns, the statements that make it, and the
// creation that adds what an older file lacks.
namespace ConfigurationTable {

inline const QString TableName = QStringLiteral("DatabaseOperatingConfig");

struct Column {
    QString Name;
    QString Declaration; // what follows the quoted name: the type and its constraints
};

// In table order; Id first.
const QList<Column> &Columns();

QString CreateTableStatement();
QString CreateIndexStatement();
QString AddColumnStatement(const Column &column);

// Creates the table and its unique index over Name when missing, and adds any column that an
// existing table lacks.
void Create(SqliteConnection &connection);

} // namespace ConfigurationTable
