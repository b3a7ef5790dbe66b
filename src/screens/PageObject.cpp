/*
 * Ends a page's subscriptions and runs its handlers detached from their caller, counting those
 * still running.
 */
#include "screens/PageObject.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/Toast.h"
#include "storage/TaskExtensions.h"

#include <QScopeGuard>

PageObject::PageObject(QObject *parent)
    : QObject(parent)
{
}

PageObject::~PageObject()
{
    life->gone = true;
    unsubscribe();
}

void PageObject::OnDisappearing()
{
    life->gone = true;
    unsubscribe();
}

void PageObject::unsubscribe()
{
    // The list is emptied before the calls, so the destructor's run after OnDisappearing finds
    // nothing left to remove.
    for (const auto &end : std::exchange(unsubscribers, {}))
        end();
}

QCoro::Task<void> PageObject::counted(QCoro::Task<void> handler, std::shared_ptr<int> running)
{
    ++*running;
    // The guard lowers the count also when the handler throws.
    const auto ended = qScopeGuard([running] { --*running; });
    co_await std::move(handler);
}

void PageObject::Start(QCoro::Task<void> handler)
{
    TaskExtensions::SafeFireAndForget(counted(std::move(handler), running), [](std::exception_ptr failure) {
        try {
            // PageGone is itself a std::exception, so its clause must stay first, or leaving a
            // page would raise a toast.
            std::rethrow_exception(std::move(failure));
        } catch (const PageGone &) {
        } catch (const std::exception &error) {
            Logging::WriteToLogs(ErrorText::Full(error));
            Toast::ShowToast(QStringLiteral("failure"), QString::fromStdString(error.what()));
        }
    });
}
