/*
 * Turns each dialog call into a map of fields, numbers it and emits it to the window's layer, then
 * matches what comes back by that number. Calls that need an answer go through ask, which suspends
 * the coroutine; onAnswered or a cancelled token ends the wait through answerWaiting. Busy and
 * progress dialogs skip the wait and return a handle whose destructor closes them. Toasts get no
 * number and no answer. Nothing shows until Attach has supplied a window.
 */
#include "screens/platform/DialogHost.h"

#include "core/Logging.h"

#include <QQuickWindow>

namespace {

// A shown dialog that closes when its handle is released, unless its host is gone already.
class OpenDialog {
public:
    // The id may be -1 for a dialog that was not shown. Real numbers start at 1, so closing such a
    // handle matches no dialog.
    OpenDialog(DialogHost *host, int id)
        : host(host)
        , id(id)
    {
    }
    // A copy would close the same dialog a second time, and the first copy to go would close it
    // too early.
    OpenDialog(const OpenDialog &) = delete;
    OpenDialog &operator=(const OpenDialog &) = delete;
    ~OpenDialog()
    {
        if (host)
            host->Close(id);
    }

protected:
    QPointer<DialogHost> host;
    int id;
};

class Busy : public IDialogs::BusyDialog, OpenDialog {
public:
    using OpenDialog::OpenDialog;
};

class Progress : public IDialogs::ProgressDialog, OpenDialog {
public:
    using OpenDialog::OpenDialog;

    void SetPercentage(int value) override
    {
        // Kept here as well as sent on, so Percentage answers even when the host is gone or the
        // dialog was never shown.
        percentage = value;
        if (host)
            host->SetPercentage(id, value);
    }
    int Percentage() const override { return percentage; }

private:
    int percentage = 0;
};

// A request for the dialog layer: its kind, its title and what else the kind shows.
QVariantMap request(const char *kind, const QString &title,
    std::initializer_list<std::pair<const char *, QVariant>> details = {})
{
    QVariantMap fields { { QStringLiteral("kind"), QString::fromLatin1(kind) },
        { QStringLiteral("title"), title } };
    for (const auto &[name, value] : details)
        fields.insert(QString::fromLatin1(name), value);
    return fields;
}

} // namespace

void DialogHost::Attach(QQuickWindow *shown)
{
    window = shown;
    // Forgetting the old layer makes the next request search the new window.
    layer = nullptr;
}

DialogRequests *DialogHost::dialogLayer()
{
    // Null here means no window yet, which callers treat as "not shown". A destroyed layer also
    // reads as null, so it is looked up and connected again.
    if (layer || !window)
        return layer;
    auto *requests = window->findChild<DialogRequests *>();
    if (!requests || !requests->ShowLayer())
        throw std::logic_error("the window has no dialog layer");
    // Remembered only after ShowLayer succeeded, so a failed attempt is tried afresh at the next
    // request.
    layer = requests;
    connect(layer, &DialogRequests::answered, this, &DialogHost::onAnswered);
    return layer;
}

int DialogHost::open(QVariantMap dialog)
{
    if (!dialogLayer()) {
        Logging::WriteToLogs(
            QStringLiteral("Dialog not shown: ") + dialog.value(QStringLiteral("title")).toString());
        return -1;
    }
    const int id = ++lastId;
    dialog.insert(QStringLiteral("id"), id);
    emit layer->opened(dialog);
    return id;
}

// Suspends the task until the layer answers its request.
class DialogHost::Answer {
public:
    Answer(DialogHost *host, int id)
        : host(host)
        , id(id)
    {
    }
    bool await_ready() const noexcept { return false; }
    // The stored pointer leads into this awaiter, a local of ask, so it stays valid for as long as
    // that coroutine is suspended. The wait exists only from here on, after the request was
    // emitted.
    void await_suspend(std::coroutine_handle<> task) { host->waiting.insert(id, { task, &value }); }
    QVariant await_resume() { return std::move(value); }

private:
    DialogHost *host;
    int id;
    QVariant value;
};

QCoro::Task<QVariant> DialogHost::ask(QVariantMap dialog, CancellationToken closeWhen)
{
    // A token cancelled beforehand opens no dialog at all.
    if (closeWhen.IsCancellationRequested())
        co_return QVariant();
    const int id = open(std::move(dialog));
    if (id < 0)
        co_return QVariant();
    if (const Cancellation::State *cancellation = closeWhen.Notifier())
        closers.insert(id, connect(cancellation, &Cancellation::State::cancelled, this, [this, id] {
            // Both calls are needed: answerWaiting releases the task but leaves the dialog on
            // screen, and Close removes the dialog but answers nobody.
            answerWaiting(id, QVariant());
            Close(id);
        }));
    Answer answer(this, id);
    const QVariant value = co_await answer;
    co_return value;
}

void DialogHost::answerWaiting(int id, const QVariant &answer)
{
    // Requests without a token have no entry; take then gives an empty connection, and
    // disconnecting it does nothing.
    disconnect(closers.take(id));
    const auto request = waiting.constFind(id);
    // The first answer wins: its entry is erased below, so a later answer or cancellation for the
    // same number ends here.
    if (request == waiting.constEnd())
        return;
    *request->answer = answer;
    // Copied out first, because erasing the entry invalidates the iterator.
    const std::coroutine_handle<> task = request->task;
    waiting.erase(request);
    // From the event loop, not inside the layer's handler; the task of a host that is gone stays
    // suspended.
    QMetaObject::invokeMethod(
        this, [task] { task.resume(); }, Qt::QueuedConnection);
}

void DialogHost::onAnswered(int id, const QVariant &answer)
{
    if (waiting.contains(id)) {
        answerWaiting(id, answer);
        return;
    }
    const auto handler = cancelHandlers.constFind(id);
    // Only the text "cancel" counts for a progress dialog. The handler stays registered until
    // Close, so a repeated cancel runs it again.
    if (handler != cancelHandlers.constEnd() && answer.toString() == QLatin1String("cancel"))
        (*handler)();
}

void DialogHost::Close(int id)
{
    cancelHandlers.remove(id);
    if (layer)
        emit layer->closed(id);
}

void DialogHost::SetPercentage(int id, int percentage)
{
    if (layer)
        emit layer->percentageSet(id, percentage);
}

QCoro::Task<void> DialogHost::DisplayAlert(QString title, QString message, QString cancel)
{
    QVariantMap dialog = request("alert", title, { { "message", message }, { "cancel", cancel } });
    co_await ask(std::move(dialog));
}

QCoro::Task<bool> DialogHost::DisplayConfirm(QString title, QString message, QString accept, QString cancel)
{
    QVariantMap dialog
        = request("confirm", title, { { "message", message }, { "accept", accept }, { "cancel", cancel } });
    const QVariant answer = co_await ask(std::move(dialog));
    // An invalid answer converts to false, so a dialog that could not be shown counts as declined.
    co_return answer.toBool();
}

QCoro::Task<std::optional<QString>> DialogHost::DisplayPrompt(QString title, QString message, QString accept,
    QString cancel, QString placeholder, bool hideInput, CancellationToken closeWhen)
{
    QVariantMap dialog = request("prompt", title,
        { { "message", message }, { "accept", accept }, { "cancel", cancel }, { "placeholder", placeholder },
            { "hideInput", hideInput } });
    const QVariant answer = co_await ask(std::move(dialog), std::move(closeWhen));
    // Tests the type rather than the text: an accepted empty input is still a string and returns
    // "", while an invalid answer returns nothing.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<QString> DialogHost::DisplayActionSheet(
    QString title, QString cancel, QString destruction, QStringList buttons)
{
    QVariantMap dialog = request(
        "sheet", title, { { "cancel", cancel }, { "destruction", destruction }, { "buttons", buttons } });
    const QVariant answer = co_await ask(std::move(dialog));
    co_return answer.isValid() ? answer.toString() : cancel;
}

std::unique_ptr<IDialogs::BusyDialog> DialogHost::ShowBusy(const QString &title)
{
    // The caller gets a handle even when open returned -1, so it needs no null check.
    return std::make_unique<Busy>(this, open(request("busy", title)));
}

std::unique_ptr<IDialogs::ProgressDialog> DialogHost::ShowProgress(
    const QString &title, const QString &cancelText, std::function<void()> onCancel)
{
    const int id = open(request("progress", title, { { "cancel", cancelText } }));
    // Handlers are keyed by the number, so this has to follow open. Undisplayed dialogs all share
    // -1 and are left out, as is an empty function, which would throw when called.
    if (id >= 0 && onCancel)
        cancelHandlers.emplace(id, std::move(onCancel));
    return std::make_unique<Progress>(this, id);
}

void DialogHost::ShowToast(const QString &message, const ToastStyle &style)
{
    if (!dialogLayer()) {
        Logging::WriteToLogs(QStringLiteral("Toast not shown: ") + message);
        return;
    }
    emit layer->toastShown(message, style.background, style.textColor, style.durationSeconds);
}
