/*
 * Ends a page's work by first setting the flag its handlers share, then removing its
 * subscriptions, and starts handlers so that their failures are caught.
 */
#include "screens/PageObject.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/Toast.h"
#include "storage/TaskExtensions.h"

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
    // The list is emptied first, so the destructor's call after OnDisappearing finds nothing to
    // remove twice.
    for (const auto &end : std::exchange(unsubscribers, {}))
        end();
}

void PageObject::Start(QCoro::Task<void> handler)
{
    TaskExtensions::SafeFireAndForget(std::move(handler), [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(std::move(failure));
        } catch (const PageGone &) {
        } catch (const std::exception &error) {
            Logging::WriteToLogs(ErrorText::Full(error));
            Toast::ShowToast(QStringLiteral("failure"), QString::fromStdString(error.what()));
        }
    });
}
