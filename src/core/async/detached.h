#pragma once

#include <QCoroTask>

#include <exception>
#include <functional>

namespace tallora {

// Starts work that nobody awaits. A failure it lets escape goes to the
// platform error hook instead of vanishing with the task.
void runDetached(QCoro::Task<> task);

// Runs work inside an error boundary: a failure it lets escape goes to
// `onError`, never further.
void runGuarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError);

}  // namespace tallora
