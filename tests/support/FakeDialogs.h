#pragma once

#include "core/IDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A scripted IDialogs for tests: answers come from queues the test fills, and every dialog shown is
// recorded as a line ("alert: title: message", "toast: #53A653: text", ...) in the order shown.
class FakeDialogs : public IDialogs {
public:
    struct Progress {
        QString title;
        QString cancelText;
        std::function<void()> onCancel;
        QList<int> percentages;
        bool open = true;
    };

    QQueue<bool> confirmAnswers; // empty: confirm answers false
    QQueue<std::optional<QString>> promptAnswers; // empty: prompt is cancelled
    QQueue<QString> actionSheetAnswers; // empty: the sheet is cancelled
    // Called with the progress dialog after each percentage set; lets a test press cancel mid-way.
    std::function<void(Progress &)> onProgress;

    QStringList shown;
    QList<std::shared_ptr<Progress>> progressDialogs;
    int openBusyDialogs = 0;

    QStringList toasts() const;
    QStringList alerts() const;

    QCoro::Task<void> DisplayAlert(QString title, QString message, QString cancel) override;
    QCoro::Task<bool> DisplayConfirm(QString title, QString message, QString accept, QString cancel) override;
    QCoro::Task<std::optional<QString>> DisplayPrompt(QString title, QString message, QString accept,
        QString cancel, QString placeholder, bool hideInput, CancellationToken closeWhen = {}) override;
    QCoro::Task<QString> DisplayActionSheet(
        QString title, QString cancel, QString destruction, QStringList buttons) override;
    std::unique_ptr<BusyDialog> ShowBusy(const QString &title) override;
    std::unique_ptr<ProgressDialog> ShowProgress(
        const QString &title, const QString &cancelText, std::function<void()> onCancel) override;
    void ShowToast(const QString &message, const ToastStyle &style) override;
};
