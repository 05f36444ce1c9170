#include "ui/job_host/qt_job_host.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <utility>

#include "engine/progress_pace.h"
#include "ui/controls/default_error_handler.h"

namespace ui {

namespace {

// More batches than one per progress frame show nothing more.
constexpr auto kFrame = engine::kProgressFrame;
// The part of a frame that a batch may take; the rest is left to painting and input.
constexpr auto kBatchSlice = std::chrono::milliseconds(12);
// So many waiting actions are a batch of their own, whatever the frame.
constexpr std::size_t kBatchRows = 4096;
// A job this far ahead of the window waits for it: the queue's memory stays bounded.
constexpr std::size_t kMostQueued = 1 << 16;

}  // namespace

QtJobHost::QtJobHost(QObject* userInterface) : userInterface_(userInterface) {
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, userInterface_, [this] { Drain(); });
  engine::InstallJobHost(this);
}

QtJobHost::~QtJobHost() {
  Shutdown();
  if (engine::InstalledJobHost() == this) engine::InstallJobHost(nullptr);
}

QtJobHost::Wake QtJobHost::ArrangeDrain(bool urgent) {
  if (urgent && !urgentPosted_) {
    urgentPosted_ = true;
    drainArranged_ = true;
    return Wake::Now;
  }
  if (drainArranged_) return Wake::None;
  drainArranged_ = true;
  return Wake::AtNextFrame;
}

void QtJobHost::Post(Wake wake) {
  if (wake == Wake::Now) {
    QMetaObject::invokeMethod(
        userInterface_, [this] { Drain(); }, Qt::QueuedConnection);
  } else if (wake == Wake::AtNextFrame) {
    QMetaObject::invokeMethod(
        userInterface_, [this] { StartFrameTimer(); }, Qt::QueuedConnection);
  }
}

bool QtJobHost::RunOnUiThread(const std::function<void()>& action) {
  if (QThread::currentThread() == userInterface_->thread()) {
    action();
    return true;
  }
  Answer answer{&action};
  Wake wake = Wake::None;
  std::unique_lock lock(mutex_);
  if (closing_) return false;
  queued_.push_back(Entry{{}, &answer});
  // A job that waits for an answer waits for nothing else: its batch starts at once.
  wake = ArrangeDrain(true);
  lock.unlock();
  Post(wake);
  lock.lock();
  changed_.wait(lock, [&] { return answer.done; });
  return answer.ran;
}

bool QtJobHost::Queue(std::function<void()> action) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.size() < kMostQueued || closing_; });
  if (closing_) return false;
  queued_.push_back(Entry{std::move(action), nullptr});
  const Wake wake = ArrangeDrain(queued_.size() >= kBatchRows);
  lock.unlock();
  Post(wake);
  return true;
}

void QtJobHost::StartFrameTimer() {
  if (frameTimer_.isActive()) return;
  const auto sinceLast = Clock::now() - lastBatch_;
  const auto wait = sinceLast >= kFrame ? Clock::duration::zero() : kFrame - sinceLast;
  frameTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void QtJobHost::Drain() {
  // A message box shown by an action runs its own event loop: no batch starts inside it, so the
  // actions keep their order.
  if (draining_) return;
  draining_ = true;
  lastBatch_ = Clock::now();
  const Clock::time_point sliceEnd = lastBatch_ + kBatchSlice;
  for (;;) {
    if (closing_) break;
    if (applying_.empty()) {
      std::lock_guard lock(mutex_);
      applying_.swap(queued_);
      drainArranged_ = false;
      urgentPosted_ = false;
      changed_.notify_all();  // a job held back by a full queue goes on
      if (applying_.empty()) break;
    }
    Entry entry = std::move(applying_.front());
    applying_.pop_front();
    inAction_ = true;
    if (entry.answer != nullptr) {
      (*entry.answer->action)();
      std::lock_guard lock(mutex_);
      Answered(*entry.answer, true);
    } else {
      entry.queued();
    }
    inAction_ = false;
    if (Clock::now() >= sliceEnd) {
      // The rest waits for the window to paint and answer; a zero timer runs once its events
      // are done. What a job queues meanwhile has its own batch arranged.
      if (!applying_.empty()) frameTimer_.start(0);
      break;
    }
  }
  draining_ = false;
}

void QtJobHost::Answered(Answer& answer, bool ran) {
  answer.done = true;
  answer.ran = ran;
  changed_.notify_all();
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
  frameTimer_.stop();
  std::unique_lock lock(mutex_);
  closing_ = true;
  // What the window has not applied yet is dropped; a job waiting for an answer is let go.
  for (std::deque<Entry>* entries : {&applying_, &queued_}) {
    for (Entry& entry : *entries) {
      if (entry.answer != nullptr) Answered(*entry.answer, false);
    }
    entries->clear();
  }
  changed_.notify_all();
  // A job ends at its next hand-over or check of Closing: a copy stops between its chunks.
  changed_.wait(lock, [this] { return runningJobs_ == 0; });
}

}  // namespace ui
