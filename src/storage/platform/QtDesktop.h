#pragma once

#include "storage/IDesktop.h"

// The desktop's own file dialogs through QFileDialog (the native ones where the desktop has them)
// and its launcher through QDesktopServices.
class QtDesktop : public IDesktop {
public:
    QCoro::Task<std::optional<QString>> PickSaveFile(
        FileTypeChoice choice, QString suggestedFileName) override;
    QCoro::Task<std::optional<QString>> PickOpenFile(QString extension) override;
    bool Launch(const QUrl &target) override;

    // The dialog's filter text for a choice: "csv (*.csv)".
    static QString NameFilter(const FileTypeChoice &choice);
};
