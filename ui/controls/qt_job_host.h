#pragma once
// The window's side of the jobs' hand-overs: each action is posted to the user-interface thread's
// event loop and the job waits for it there. At shut-down the host stops taking actions, lets
// every waiting job go, and waits until the running job has ended.
// Thread contract: RunOnUiThread and JobEnded from any thread; everything else on the
// user-interface thread.
#include <QObject>
#include <condition_variable>
#include <mutex>

#include "engine/job_host.h"

namespace ui {

class QtJobHost final : public engine::JobHost {
 public:
  explicit QtJobHost(QObject* userInterface);  // installs itself as the jobs' host
  ~QtJobHost() override;                       // shuts down, then uninstalls

  bool RunOnUiThread(const std::function<void()>& action) override;
  void JobStarted() override;
  void JobEnded() override;
  void ReportError(const std::string& text) override;

  bool JobRunning() const;
  // Refuses every further hand-over, then waits for the running jobs to end. Idempotent.
  void Shutdown();

 private:
  QObject* userInterface_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool closing_ = false;
  int runningJobs_ = 0;
};

}  // namespace ui
