#include "engine/host/job_host.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/host/TThread.h"

namespace engine {

std::thread LaunchThread(std::function<void()> body) { return std::thread(std::move(body)); }

JobHost::JobHost(ThreadLauncher launcher)
    : launcher_(launcher ? std::move(launcher) : ThreadLauncher(LaunchThread)),
      queue_([this](HandOverQueue::Wake wake) { Wake(wake); },
             [this](const std::string& text) { ReportError(text); }) {}

JobHost::~JobHost() = default;

void JobHost::Start(std::unique_ptr<TThread> job) {
  TThread& started = *job;
  started.host_ = this;
  started.interruptsAtStart_ = Interrupts();
  // Kept before the thread exists: once it runs, its end may come up at the next Serve.
  jobs_.push_back(std::move(job));
  try {
    started.started_ = true;
    started.thread_ = launcher_([&started] { started.Run(); });
  } catch (...) {
    started.started_ = false;
    std::unique_ptr<TThread> unstarted = std::move(jobs_.back());
    jobs_.pop_back();
    unstarted.reset();  // its end: the idle look alone
    throw;
  }
}

void JobHost::RequestStop() {
  stopRequested_ = true;
  Wake(HandOverQueue::Wake::Now);
}

void JobHost::Finish(TThread& job) noexcept {
  job.thread_.join();
  const auto found =
      std::find_if(jobs_.begin(), jobs_.end(),
                   [&job](const std::unique_ptr<TThread>& held) { return held.get() == &job; });
  std::unique_ptr<TThread> ended = std::move(*found);
  jobs_.erase(found);
  // No longer running when its end begins: a command that the end enables works at once.
  ended.reset();
}

void JobHost::ShutDown() {
  if (InAction()) {
    assert(!"ShutDown called from inside a job's action");
    ReportError("chiusura rifiutata: richiesta dall'interno di un'azione di un lavoro");
    return;
  }
  Close();
  while (JobRunning()) {
    queue_.WaitForEntries();
    queue_.Serve(nullptr);
  }
}

}  // namespace engine
