#pragma once

#include <QString>

namespace TestEnvironment {

// Points the per-user data, config and downloads folders at a fresh temporary folder for the whole
// test program, so no test touches the developer's own files. Call before the Qt application exists.
void UseTemporaryUserFolders();

// The temporary folder that stands in for the user's home.
QString HomeFolder();

} // namespace TestEnvironment
