#pragma once

#include "storage/IDesktop.h"

// The desktop's own file dialogs through QFileDialog (the native ones where the desktop has them)
// and its launcher xdg-open.
class QtDesktop : public IDesktop {
public:
    // The launcher still running this long after it started has handed the address to a program.
    static constexpr int LaunchSettleMilliseconds = 5000;

    QCoro::Task<std::optional<QString>> PickSaveFile(
        FileTypeChoice choice, QString suggestedFileName) override;
    QCoro::Task<std::optional<QString>> PickOpenFile(QString extension) override;
    QCoro::Task<bool> Launch(QUrl target) override;

    // The dialog's filter text for a choice: "csv (*.csv)".
    static QString NameFilter(const FileTypeChoice &choice);
};
