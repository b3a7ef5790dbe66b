/*
 * Runs handlers detached from their callers and turns an escaping exception into a log entry and
 * an alert. StartHandler wraps the handler in a coroutine that awaits it and passes a failure to
 * ReportUnhandled, which gets its text from FullText. CallTrace works independently of that path,
 * on the current stack, and shares only the name demangling.
 */
#include "screens/Failures.h"

#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"

#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace Failures {
namespace {

QString demangled(const char *name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    // A name that does not demangle is returned as given.
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QCoro::Task<void> runReporting(QCoro::Task<void> handler)
{
    try {
        // The task is a by-value parameter, so it lives in this coroutine's frame until the
        // handler ends.
        co_await std::move(handler);
    } catch (...) {
        ReportUnhandled(std::current_exception());
    }
}

} // namespace

QString FullText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return demangled(typeid(error).name()) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    } catch (...) {
        // Without a std::exception there is no message, so only the type in flight can be named.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type ? demangled(type->name()) : QStringLiteral("unknown failure");
    }
}

QString CallTrace()
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    // The strings lie inside the one allocated block, so only the block is freed.
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = 0; symbols && i < count; ++i) {
        // "module(function+offset) [address]"
        const QString frame = QString::fromUtf8(symbols.get()[i]);
        const qsizetype open = frame.indexOf(QLatin1Char('('));
        const qsizetype plus = frame.indexOf(QLatin1Char('+'), open);
        // "app(_Z3foov+0x1c) [...]" gives "foo()" and the line "at foo() in app"; "app(+0x1c)
        // [...]" has no name and is kept whole.
        const QString function = open >= 0 && plus > open + 1
            ? demangled(frame.mid(open + 1, plus - open - 1).toUtf8().constData())
            : QString();
        // Drops this function's own frame and everything inside it, so the trace starts at the
        // caller.
        if (function.startsWith(QLatin1String("Failures::CallTrace"))) {
            lines.clear();
            continue;
        }
        lines << QStringLiteral("   at ")
                + (function.isEmpty() ? frame : function + QStringLiteral(" in ") + frame.left(open));
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportUnhandled(const std::exception_ptr &failure)
{
    const QString text = FullText(failure);
    // Logged first, so the text is kept even if the alert throws.
    Logging::WriteToLogs(text);
    try {
        // Nothing waits for the alert: the failed handler has already ended.
        ServiceRegistry::Get<IDialogs>().DisplayAlert(
            QStringLiteral("Unexpected error"), text, QStringLiteral("Ok"));
    } catch (const std::exception &error) {
        Logging::WriteToLogs(QStringLiteral("Failure not shown: ") + QString::fromUtf8(error.what()));
    }
}

void StartHandler(QCoro::Task<void> handler)
{
    // A QCoro task starts at once and keeps running after its Task object is dropped.
    runReporting(std::move(handler));
}

} // namespace Failures
