#pragma once

#include <QString>

// Files that hold what only their user may read (the advanced-mode password's hash, the stored
// configurations): readable and writable by their owner alone.
namespace OwnerOnlyFile {

// Creates the file empty when it is missing, else takes every other access away from it.
void Prepare(const QString &path);

// Takes every other access away from a file that exists; a failure goes to the application log.
void Tighten(const QString &path);

} // namespace OwnerOnlyFile
