#pragma once

#include "core/IDialogs.h"
#include "screens/DialogRequests.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <coroutine>

class QQuickWindow;

// The dialogs and toasts of the application, drawn by the window's dialog layer through the window's
// dialog requests. Each request gets a number; the layer answers with it when the user has chosen.
class DialogHost : public QObject, public IDialogs {
    Q_OBJECT

public:
    // Shows everything in the dialog layer of the window, loaded at the first need; before that,
    // waiting dialogs answer as cancelled at once and nothing shows.
    void Attach(QQuickWindow *window);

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

    // Used by the handles of the open dialogs.
    void Close(int id);
    void SetPercentage(int id, int percentage);

private:
    // The layer's answer to the request of that number.
    void onAnswered(int id, const QVariant &answer);

    class Answer;
    // A request whose answer a task waits for.
    struct Waiting {
        std::coroutine_handle<> task;
        QVariant *answer = nullptr;
    };

    // Opens the dialog; -1 when there is no layer to show it in.
    int open(QVariantMap dialog);
    // The layer's answer to a waiting dialog; an invalid value when it could not be shown, or when
    // closeWhen was cancelled first, which closes it.
    QCoro::Task<QVariant> ask(QVariantMap dialog, CancellationToken closeWhen = {});
    // Ends the wait of that request with the answer; the task resumes from the event loop.
    void answerWaiting(int id, const QVariant &answer);
    DialogRequests *dialogLayer();

    QPointer<QQuickWindow> window;
    QPointer<DialogRequests> layer;
    int lastId = 0;
    QHash<int, std::function<void()>> cancelHandlers;
    QHash<int, Waiting> waiting;
    // Close the waiting dialog of that request when its token is cancelled.
    QHash<int, QMetaObject::Connection> closers;
};
