#include "ui/controls/qt_job_host.h"

#include <QMetaObject>
#include <QThread>
#include <memory>

#include "ui/controls/default_error_handler.h"

namespace ui {

namespace {

// One hand-over in flight: the job waits until the action has run or the host is closing.
struct HandOver {
  std::function<void()> action;
  bool done = false;
};

}  // namespace

QtJobHost::QtJobHost(QObject* userInterface) : userInterface_(userInterface) {
  engine::InstallJobHost(this);
}

QtJobHost::~QtJobHost() {
  Shutdown();
  if (engine::InstalledJobHost() == this) engine::InstallJobHost(nullptr);
}

bool QtJobHost::RunOnUiThread(const std::function<void()>& action) {
  if (QThread::currentThread() == userInterface_->thread()) {
    action();
    return true;
  }
  auto handOver = std::make_shared<HandOver>();
  handOver->action = action;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
  }
  QMetaObject::invokeMethod(
      userInterface_,
      [this, handOver] {
        {
          // Shutdown runs on this same thread, so once it has begun no late action runs.
          std::lock_guard lock(mutex_);
          if (closing_) return;
        }
        handOver->action();
        std::lock_guard lock(mutex_);
        handOver->done = true;
        changed_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return handOver->done || closing_; });
  return handOver->done;
}

void QtJobHost::JobStarted() {
  std::lock_guard lock(mutex_);
  ++runningJobs_;
}

void QtJobHost::JobEnded() {
  std::lock_guard lock(mutex_);
  --runningJobs_;
  changed_.notify_all();
}

void QtJobHost::ReportError(const std::string& text) { ShowError(QString::fromStdString(text)); }

bool QtJobHost::JobRunning() const {
  std::lock_guard lock(mutex_);
  return runningJobs_ > 0;
}

void QtJobHost::Shutdown() {
  std::unique_lock lock(mutex_);
  closing_ = true;
  changed_.notify_all();
  // A job that was refused ends at its next check; a copy in progress is let finish so that no
  // temporary file is left beside the target.
  changed_.wait(lock, [this] { return runningJobs_ == 0; });
}

}  // namespace ui
