/*
 * Display methods append a line to the shared list `shown`, and those that need an answer then
 * take it from their queue without waiting. Busy and progress dialogs instead hand back an object
 * whose lifetime is the dialog's: destroying it lowers the open count or marks the recorded state
 * closed. The toast and alert lists are filtered from `shown` by line prefix, so a prefix must
 * change where it is written and where it is looked for together.
 */
#include "support/FakeDialogs.h"

namespace {

// Keeps the order and cuts only the prefix: "toast: #53A653: Saved" comes back as "#53A653:
// Saved", colour included.
QStringList withPrefix(const QStringList &lines, const QString &prefix)
{
    QStringList matching;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            matching << line.mid(prefix.size());
    return matching;
}

// Counts through a reference into the FakeDialogs, which must therefore outlive the dialog.
class FakeBusy : public IDialogs::BusyDialog {
public:
    explicit FakeBusy(int &open)
        : open(open)
    {
        ++open;
    }
    ~FakeBusy() override { --open; }

private:
    int &open;
};

// Shares its state with progressDialogs, so a test can still read the percentages after the dialog
// is destroyed.
class FakeProgress : public IDialogs::ProgressDialog {
public:
    FakeProgress(
        std::shared_ptr<FakeDialogs::Progress> state, std::function<void(FakeDialogs::Progress &)> observer)
        : state(std::move(state))
        , observer(std::move(observer))
    {
    }
    ~FakeProgress() override { state->open = false; }

    void SetPercentage(int percentage) override
    {
        state->percentages << percentage;
        // Runs after the percentage is recorded, so the observer finds it as the last entry.
        if (observer)
            observer(*state);
    }
    int Percentage() const override { return state->percentages.isEmpty() ? 0 : state->percentages.last(); }

private:
    std::shared_ptr<FakeDialogs::Progress> state;
    std::function<void(FakeDialogs::Progress &)> observer;
};

} // namespace

QStringList FakeDialogs::toasts() const
{
    return withPrefix(shown, QStringLiteral("toast: "));
}

QStringList FakeDialogs::alerts() const
{
    return withPrefix(shown, QStringLiteral("alert: "));
}

QCoro::Task<void> FakeDialogs::DisplayAlert(QString title, QString message, QString)
{
    // Both texts go into one arg call, so a "%2" inside the title is not taken for a placeholder.
    shown << QStringLiteral("alert: %1: %2").arg(title, message);
    co_return;
}

QCoro::Task<bool> FakeDialogs::DisplayConfirm(QString title, QString message, QString, QString)
{
    shown << QStringLiteral("confirm: %1: %2").arg(title, message);
    co_return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QCoro::Task<std::optional<QString>> FakeDialogs::DisplayPrompt(
    QString title, QString message, QString, QString, QString, bool hideInput, CancellationToken)
{
    shown << QStringLiteral("prompt%1: %2: %3")
                 .arg(hideInput ? QStringLiteral(" (hidden)") : QString(), title, message);
    co_return promptAnswers.isEmpty() ? std::nullopt : promptAnswers.dequeue();
}

QCoro::Task<QString> FakeDialogs::DisplayActionSheet(
    QString title, QString cancel, QString, QStringList buttons)
{
    shown << QStringLiteral("sheet: %1: %2").arg(title, buttons.join(QLatin1Char('|')));
    // A cancelled sheet answers with the caller's own cancel text, not with an empty string.
    co_return actionSheetAnswers.isEmpty() ? cancel : actionSheetAnswers.dequeue();
}

std::unique_ptr<IDialogs::BusyDialog> FakeDialogs::ShowBusy(const QString &title)
{
    shown << QStringLiteral("busy: %1").arg(title);
    return std::make_unique<FakeBusy>(openBusyDialogs);
}

std::unique_ptr<IDialogs::ProgressDialog> FakeDialogs::ShowProgress(
    const QString &title, const QString &cancelText, std::function<void()> onCancel)
{
    shown << QStringLiteral("progress: %1").arg(title);
    auto state = std::make_shared<Progress>(Progress { title, cancelText, std::move(onCancel), {}, true });
    progressDialogs << state;
    // The observer is copied here: setting onProgress later does not reach a dialog that is
    // already open.
    return std::make_unique<FakeProgress>(state, onProgress);
}

void FakeDialogs::ShowToast(const QString &message, const ToastStyle &style)
{
    shown << QStringLiteral("toast: %1: %2").arg(style.background, message);
}
