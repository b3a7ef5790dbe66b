#pragma once

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

// Failures that no handler caught: they reach the log and the user, and the application goes on.
namespace Failures {

// The failure's type and message.
QString FullText(const std::exception_ptr &failure);

// The calls that led here, innermost first, one a line.
QString CallTrace();

// Logs the failure's full text and shows it in an alert.
void ReportUnhandled(const std::exception_ptr &failure);

// Runs a handler without waiting for it; a failure that escapes it is reported.
void StartHandler(QCoro::Task<void> handler);

} // namespace Failures
