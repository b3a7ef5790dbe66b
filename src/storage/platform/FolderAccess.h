#pragma once

#include <QString>

// Whether this process may open a folder, as the start-up test of file-system access asks.
struct FolderAccess {
    enum class Result { Opened, Denied, Failed };

    Result result = Result::Failed;
    QString error; // why it could not be opened; empty when it was

    // "Permission denied" (and "operation not permitted") count as denied access; a missing folder,
    // a file in its place or a malformed path as another failure.
    static FolderAccess Open(const QString &path);
};
