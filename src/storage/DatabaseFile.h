#pragma once

#include <QString>

// Where the configuration database lies and how it is opened.
namespace GlobalValues {

// SQLite open flags: read-write, create, shared cache.
inline constexpr int Flags = 0x20006;
inline const QString DatabaseFileName = QStringLiteral("WEXA.db");

// The configuration database file in the user's local application data folder.
QString DatabasePath();

} // namespace GlobalValues
