#include "storage/TaskExtensions.h"

#include "core/Logging.h"

namespace TaskExtensions {
namespace {

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QCoro::Task<void> watch(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onException)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (onException)
            onException(std::current_exception());
        else
            Logging::WriteToLogs(
                QStringLiteral("A background task failed: ") + describe(std::current_exception()));
    }
}

} // namespace

void SafeFireAndForget(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onException)
{
    // The watching coroutine starts at once and lives on by itself after its task object is gone.
    (void)watch(std::move(task), std::move(onException));
}

} // namespace TaskExtensions
