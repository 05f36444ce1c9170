/*
 * Runs a job on a detached thread that owns its object, and passes its work on the interface to
 * the installed host. Start launches Run, which calls Execute, deletes the object and then reports
 * the end. Synchronize waits for its action, while Queue only hands it over; a refusal by the host
 * terminates the job, and the calls return false.
 */
#include "engine/TThread.h"

#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/failure_text.h"
#include "platform/thread_priority.h"

namespace engine {

TThread::TThread() : host_(InstalledJobHost()) {
  if (host_ == nullptr) throw std::logic_error("no job host installed");
}

TThread::~TThread() = default;

void TThread::Start() {
  if (started_) return;
  // Set before the thread exists: once it runs, the object may be gone at any moment.
  started_ = true;
  host_->JobStarted();
  try {
    std::thread([this] { Run(); }).detach();
  } catch (...) {
    started_ = false;
    // Balances JobStarted when no thread could be made, since Run will never report the end.
    host_->JobEnded();
    throw;
  }
}

void TThread::Run() {
  platform::RaiseThisThreadsPriority();
  try {
    Execute();
  } catch (...) {
    // Kept as text until the destructor's call to SynchronizeEnd can report it; an exception must
    // not leave the thread's function.
    failure_ = FailureText(std::current_exception());
  }
  // The pointer is copied first because the member is gone after the delete. The end is reported
  // last, so the host still counts the job while its destructor uses it.
  JobHost* host = host_;
  delete this;
  host->JobEnded();
}

bool TThread::Synchronize(const std::function<void()>& action) {
  if (Terminated()) return false;
  std::exception_ptr failure;
  const bool ran = host_->RunOnUiThread([&] {
    try {
      action();
    } catch (...) {
      // Carries the exception from the interface thread back to the job, where it is thrown again
      // once the action is over.
      failure = std::current_exception();
    }
  });
  if (!ran) {
    Terminate();
    return false;
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool TThread::Queue(std::function<void()> action) {
  if (Terminated()) return false;
  if (host_->Queue(std::move(action))) return true;
  Terminate();
  return false;
}

void TThread::SynchronizeEnd(const std::function<std::string()>& endUnit) noexcept {
  if (Terminated()) return;
  const bool ran = host_->RunOnUiThread([&] {
    // The end work runs before the errors are reported, so the lists and commands are settled even
    // after a failed job.
    const std::string endFailure = endUnit();
    if (!failure_.empty()) host_->ReportError(failure_);
    if (!endFailure.empty()) host_->ReportError(endFailure);
  });
  if (!ran) Terminate();
}

}  // namespace engine
