#pragma once

#include <QString>

// The folders a download is saved in.
namespace SaveFolders {

// Creates the folder, with the folders above it, when it is missing; whether it is there now.
bool Ensure(const QString &path);

// The application's own folder, for a download that no folder the user named could take.
QString OwnFolder();

} // namespace SaveFolders
