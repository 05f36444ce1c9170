#include "engine/TThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/failure_text.h"

namespace engine {

namespace {

// Two steps above normal, the highest below time-critical. Unprivileged processes may not raise
// a thread's priority on this system; the job then runs at the normal one.
void RaiseThisThreadsPriority() {
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, nice - 2);
}

}  // namespace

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
    host_->JobEnded();
    throw;
  }
}

void TThread::Run() {
  RaiseThisThreadsPriority();
  try {
    Execute();
  } catch (...) {
    failure_ = FailureText(std::current_exception());
  }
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
    const std::string endFailure = endUnit();
    if (!failure_.empty()) host_->ReportError(failure_);
    if (!endFailure.empty()) host_->ReportError(endFailure);
  });
  if (!ran) Terminate();
}

}  // namespace engine
