#pragma once

#include <QString>
#include <exception>
#include <source_location>

// The texts of a caught error for the application log. The trace line names the function that
// caught the error.
namespace ErrorText {

// The error's message, a line feed and the trace.
QString MessageAndTrace(
    const std::exception &error, std::source_location where = std::source_location::current());

// The error's type, its message and the trace.
QString Full(const std::exception &error, std::source_location where = std::source_location::current());

} // namespace ErrorText
