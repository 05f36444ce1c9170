/*
 * Carries a job from its body to its end. Run keeps the text of whatever escapes Execute and then
 * queues the end marker; when the serving thread reaches that marker, HandOversDone has the host
 * join the thread and delete the job. Synchronize and Queue turn a refusal by the queue into the
 * job's own stop request, so its next check of Terminated ends it.
 */
#include "engine/host/TThread.h"

#include <exception>
#include <utility>

#include "engine/host/failure_text.h"
#include "engine/host/job_host.h"
#include "platform/system/thread_priority.h"

namespace engine {

TThread::~TThread() = default;

bool TThread::ClosingHost() const { return host_ != nullptr && host_->Closing(); }

bool TThread::HostStops() const {
  return host_ != nullptr && (host_->StopRequested() || host_->Closing() || Interrupted());
}

bool TThread::Interrupted() const {
  // A job started at count 2 is interrupted once the count is 3; one started later keeps 3 and is
  // not.
  return host_ != nullptr && host_->Interrupts() != interruptsAtStart_;
}

void TThread::Run() {
  platform::RaiseThisThreadsPriority();
  try {
    Execute();
  } catch (...) {
    failure_ = FailureText(std::current_exception());
  }
  // The last touch of the job from its own thread: from here on the host may delete it.
  host_->queue_.Ending(*this);
}

void TThread::HandOversDone() noexcept { host_->Finish(*this); }

bool TThread::Synchronize(const std::function<void()>& action) {
  if (Refused()) return false;
  std::exception_ptr failure;
  const bool ran = host_->queue_.RunAndWait(*this, [&] {
    try {
      // Caught before the queue sees it: the queue would report it and stop the job, whereas here
      // Execute may handle it.
      action();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (!ran) {
    stop_.request_stop();
    return false;
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool TThread::Queue(std::function<void()> action) {
  if (Refused()) return false;
  if (host_->queue_.Queue(*this, std::move(action))) return true;
  stop_.request_stop();
  return false;
}

void TThread::RunEnd(const End& end) noexcept {
  // The window the end would change is going away.
  if (ClosingHost()) return;
  if (!started_) {
    end.idleLook();
    return;
  }
  const std::string endFailure = end.unit();
  if (!failure_.empty()) host_->ReportError(failure_);
  if (!endFailure.empty()) host_->ReportError(endFailure);
}

void TThread::RunEnd(const JobEndActions& end) noexcept {
  JobEndActions told = end;
  told.interrupted = Interrupted();
  // The lambdas refer to told, which outlives this call.
  RunEnd(End{[&told] { return RunJobEnd(told); }, [&told] { RunIdleLook(told); }});
}

}  // namespace engine
