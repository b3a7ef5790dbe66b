#pragma once

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

namespace TaskExtensions {

// Lets a task run to its end with nobody waiting for it. Its failure goes to onException when one is
// given, else to the application log; it never ends the application. The task resumes on the
// thread that started it after each wait, as every task here does.
void SafeFireAndForget(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onException = {});

} // namespace TaskExtensions
