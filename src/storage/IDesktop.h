#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

// One file type a save dialog offers: its label and its extensions, each with the leading dot.
struct FileTypeChoice {
    QString Label;
    QStringList Extensions;

    bool operator==(const FileTypeChoice &) const = default;
};

// What the file service needs of the desktop: its save and open dialogs, both starting in the
// downloads folder, and its launcher. Tests put a scripted fake in its place.
class IDesktop {
public:
    virtual ~IDesktop() = default;

    // The chosen file's full path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> PickSaveFile(FileTypeChoice choice, QString suggestedFileName)
        = 0;
    // extension holds the leading dot, ".bin" or ".csv".
    virtual QCoro::Task<std::optional<QString>> PickOpenFile(QString extension) = 0;
    // True when a program of the desktop took the address; false when none could open it.
    virtual QCoro::Task<bool> Launch(QUrl target) = 0;
};
