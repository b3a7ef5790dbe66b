#pragma once

#include "link/IDialogs.h"
#include "link/ServiceRegistry.h"
#include "support/FakeDialogs.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace StorageTest {

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file not written");
}

// Runs a task to its end in a nested event loop and rethrows its failure, which QCoro::waitFor
// would lose.
template <class T> T Await(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    const auto guarded
        = [](QCoro::Task<T> task, std::exception_ptr &failure) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> result = QCoro::waitFor(guarded(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

// Registers a scripted dialog service for the life of the object.
class RegisteredDialogs {
public:
    RegisteredDialogs()
        : dialogs(std::make_shared<FakeDialogs>())
    {
        ServiceRegistry::Register<IDialogs>(dialogs);
    }
    ~RegisteredDialogs() { ServiceRegistry::Unregister<IDialogs>(); }

    FakeDialogs &operator*() const { return *dialogs; }
    FakeDialogs *operator->() const { return dialogs.get(); }

private:
    std::shared_ptr<FakeDialogs> dialogs;
};

} // namespace StorageTest
