#pragma once

#include <QString>
#include <exception>
#include <typeinfo>

// The texts of a caught error for the application log. The trace line names the function that
// caught the error (the defaults take the caller's function, file and line).
namespace ErrorText {

// The readable full name of a class.
QString ClassName(const std::type_info &type);

// The error's message, a line feed and the trace.
QString MessageAndTrace(const std::exception &error, const char *function = __builtin_FUNCTION(),
    const char *file = __builtin_FILE(), int line = __builtin_LINE());

// The error's type, its message and the trace.
QString Full(const std::exception &error, const char *function = __builtin_FUNCTION(),
    const char *file = __builtin_FILE(), int line = __builtin_LINE());

} // namespace ErrorText
