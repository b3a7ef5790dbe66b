/*
 * Turns a caught exception into log text. Full puts the type name before what MessageAndTrace
 * builds.
 */
#include "link/ErrorText.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

QString typeName(const std::exception &error)
{
    int status = 0;
    // The C++ runtime allocates this buffer with malloc, so free must release it. If demangling
    // fails, the mangled name is returned.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : typeid(error).name());
}

QString trace(const std::source_location &where)
{
    return QStringLiteral("   at %1 in %2:%3")
        .arg(QString::fromUtf8(where.function_name()), QString::fromUtf8(where.file_name()))
        .arg(where.line());
}

} // namespace

namespace ErrorText {

QString MessageAndTrace(const std::exception &error, std::source_location where)
{
    return QString::fromUtf8(error.what()) + QLatin1Char('\n') + trace(where);
}

QString Full(const std::exception &error, std::source_location where)
{
    // Passing where on keeps the caller's position; the default argument would name Full.
    return typeName(error) + QStringLiteral(": ") + MessageAndTrace(error, where);
}

} // namespace ErrorText
