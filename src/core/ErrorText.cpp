/*
 * Turns a caught exception into log text: Full puts the class name before what MessageAndTrace
 * builds from the message and the call site.
 */
#include "core/ErrorText.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

QString trace(const char *function, const char *file, int line)
{
    return QStringLiteral("   at %1 in %2:%3")
        .arg(QString::fromUtf8(function), QString::fromUtf8(file))
        .arg(line);
}

} // namespace

namespace ErrorText {

QString ClassName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // Falls back to the raw type name when demangling fails.
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

QString MessageAndTrace(const std::exception &error, const char *function, const char *file, int line)
{
    return QString::fromUtf8(error.what()) + QLatin1Char('\n') + trace(function, file, line);
}

QString Full(const std::exception &error, const char *function, const char *file, int line)
{
    // typeid on the reference gives the thrown class, such as std::overflow_error, not
    // std::exception.
    return ClassName(typeid(error)) + QStringLiteral(": ") + MessageAndTrace(error, function, file, line);
}

} // namespace ErrorText
