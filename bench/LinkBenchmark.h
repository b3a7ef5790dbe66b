#pragma once

// What the link benchmarks share: unattended dialogs, the link registered as the link code's
// services, and a main with the event loop the link runs on.

#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

// No one watches a benchmark: dialogs answer nothing and show nothing.
class UnattendedDialogs : public IDialogs {
    struct Progress : ProgressDialog {
        void SetPercentage(int value) override { percentage = value; }
        int Percentage() const override { return percentage; }
        int percentage = 0;
    };

public:
    QCoro::Task<void> DisplayAlert(QString, QString, QString) override { co_return; }
    QCoro::Task<bool> DisplayConfirm(QString, QString, QString, QString) override { co_return false; }
    QCoro::Task<std::optional<QString>> DisplayPrompt(
        QString, QString, QString, QString, QString, bool, CancellationToken) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<QString> DisplayActionSheet(QString, QString cancel, QString, QStringList) override
    {
        co_return cancel;
    }
    std::unique_ptr<BusyDialog> ShowBusy(const QString &) override { return std::make_unique<BusyDialog>(); }
    std::unique_ptr<ProgressDialog> ShowProgress(
        const QString &, const QString &, std::function<void()>) override
    {
        return std::make_unique<Progress>();
    }
    void ShowToast(const QString &, const ToastStyle &) override { }
};

// Registers the link and unattended dialogs for one benchmark run.
class RegisteredLink {
public:
    explicit RegisteredLink(std::shared_ptr<IBluetooth> link)
    {
        ServiceRegistry::Register<IBluetooth>(std::move(link));
        ServiceRegistry::Register<IDialogs>(std::make_shared<UnattendedDialogs>());
    }
    ~RegisteredLink()
    {
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    }
    RegisteredLink(const RegisteredLink &) = delete;
    RegisteredLink &operator=(const RegisteredLink &) = delete;
};

inline int RunBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
