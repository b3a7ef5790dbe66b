#pragma once

#include "core/CancellationToken.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The platform's modal dialogs and toasts. Each waiting dialog is an awaitable task that resumes on
// the user-interface thread once the user has answered.
class IDialogs {
public:
    // A busy dialog with a title over a dimmed screen; it closes when the handle is released.
    class BusyDialog {
    public:
        virtual ~BusyDialog() = default;
    };

    // A modal progress dialog showing a percentage; it closes when the handle is released.
    class ProgressDialog {
    public:
        virtual ~ProgressDialog() = default;
        virtual void SetPercentage(int percentage) = 0;
        virtual int Percentage() const = 0;
    };

    struct ToastStyle {
        QString background; // colour text "#RRGGBB"
        QString textColor; // colour text "#RRGGBB"
        int durationSeconds = 2;
    };

    virtual ~IDialogs() = default;

    virtual QCoro::Task<void> DisplayAlert(QString title, QString message, QString cancel) = 0;
    // True when the user chose accept.
    virtual QCoro::Task<bool> DisplayConfirm(QString title, QString message, QString accept, QString cancel)
        = 0;
    // The entered text, or nothing when the user cancelled. A prompt still open when closeWhen is
    // cancelled closes and yields nothing.
    virtual QCoro::Task<std::optional<QString>> DisplayPrompt(QString title, QString message, QString accept,
        QString cancel, QString placeholder, bool hideInput, CancellationToken closeWhen = {})
        = 0;
    // The chosen button's text; cancel's text when the user dismissed the sheet.
    virtual QCoro::Task<QString> DisplayActionSheet(
        QString title, QString cancel, QString destruction, QStringList buttons)
        = 0;
    virtual std::unique_ptr<BusyDialog> ShowBusy(const QString &title) = 0;
    // An empty cancelText shows no cancel button; onCancel runs on the user-interface thread.
    virtual std::unique_ptr<ProgressDialog> ShowProgress(
        const QString &title, const QString &cancelText, std::function<void()> onCancel)
        = 0;
    // Shown at the bottom of the window; does not block the caller.
    virtual void ShowToast(const QString &message, const ToastStyle &style) = 0;
};
