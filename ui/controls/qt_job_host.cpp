#include "ui/controls/qt_job_host.h"

#include <QMetaObject>
#include <QThread>
#include <chrono>

#include "ui/controls/default_error_handler.h"

namespace ui {

namespace {

// How long the user-interface thread keeps taking hand-overs before it returns to its event
// loop: short enough that painting and input never wait noticeably, long enough that the window
// is not painted again for every file.
constexpr auto kServingSlice = std::chrono::milliseconds(15);

// How long either side looks for the other's answer before it sleeps: about the time a
// hand-over or a file probe takes, far less than the cost of a sleep and a wake-up.
constexpr auto kSpin = std::chrono::microseconds(20);
// A thread's wake-up may take a hundred microseconds and more (on a virtual machine above all),
// as long as a job takes to copy a small file. So the serving user-interface thread looks for
// the next action this long before it sleeps, while actions keep coming that fast, and a job
// that had to wake it looks as long for the answer, instead of paying a second wake-up.
constexpr auto kLongSpin = std::chrono::microseconds(300);
// After this many looks in a row that found no answer, a side sleeps at once, and looks again
// only on every kRetryEvery-th wait: a job that copies large files, or a busy machine, would
// otherwise have the spinning side take processor time from the working one.
constexpr int kMaxMisses = 4;
constexpr int kRetryEvery = 64;

template <typename Ready>
bool SpinUntil(Ready ready, std::chrono::microseconds spin) {
  const auto end = std::chrono::steady_clock::now() + spin;
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  } while (std::chrono::steady_clock::now() < end);
  return ready();
}

}  // namespace

bool QtJobHost::SpinPolicy::Spin(const std::function<bool()>& ready,
                                  std::chrono::microseconds spin) {
  const int misses = misses_.load(std::memory_order_relaxed);
  if (misses >= kMaxMisses && skipped_.fetch_add(1, std::memory_order_relaxed) % kRetryEvery != 0) {
    return false;
  }
  const bool answered = SpinUntil(ready, spin);
  misses_.store(answered ? 0 : std::min(misses + 1, kMaxMisses), std::memory_order_relaxed);
  return answered;
}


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
  std::uint64_t ticket = 0;
  bool post = false;
  bool looking = false;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    ticket = ++handedOver_;
    pending_.store(&action, std::memory_order_release);
    post = !serving_;
    serving_ = true;
    looking = uiLooking_.load(std::memory_order_relaxed);
  }
  if (post) {
    QMetaObject::invokeMethod(
        userInterface_, [this] { Serve(); }, Qt::QueuedConnection);
  } else {
    actionReady_.notify_one();
  }
  return AwaitDone(ticket, looking ? kSpin : kLongSpin);
}

bool QtJobHost::AwaitDone(std::uint64_t ticket, std::chrono::microseconds spin) {
  if (jobSpin_.Spin([&] { return done_.load(std::memory_order_acquire) >= ticket; }, spin)) {
    return true;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_.load() >= ticket || closing_; });
  return done_.load() >= ticket;
}

void QtJobHost::Serve() {
  const Clock::time_point sliceEnd = Clock::now() + kServingSlice;
  std::unique_lock lock(mutex_);
  for (;;) {
    // Shutdown runs on this same thread, so once it has begun no late action runs.
    if (closing_) {
      pending_.store(nullptr);
      serving_ = false;
      return;
    }
    const std::function<void()>* action = pending_.exchange(nullptr, std::memory_order_acquire);
    if (action != nullptr) {
      lock.unlock();
      inAction_ = true;
      (*action)();
      inAction_ = false;
      lock.lock();
      done_.fetch_add(1, std::memory_order_release);
      changed_.notify_all();
    }
    if (Clock::now() >= sliceEnd || !AwaitAction(lock, sliceEnd)) {
      // A job that hands over from now on posts a new event, behind whatever the loop holds.
      if (pending_.load() == nullptr) {
        serving_ = false;
      } else {
        QMetaObject::invokeMethod(
            userInterface_, [this] { Serve(); }, Qt::QueuedConnection);
      }
      return;
    }
  }
}

bool QtJobHost::AwaitAction(std::unique_lock<std::mutex>& lock, Clock::time_point sliceEnd) {
  lock.unlock();
  uiLooking_.store(true, std::memory_order_relaxed);
  const bool soon = uiSpin_.Spin(
      [this] { return pending_.load(std::memory_order_acquire) != nullptr; }, kLongSpin);
  uiLooking_.store(false, std::memory_order_relaxed);
  lock.lock();
  if (soon) return true;
  // A job that ended hands nothing more over: the loop need not wait out the slice for it.
  return actionReady_.wait_until(lock, sliceEnd, [this] {
    return pending_.load() != nullptr || closing_ || runningJobs_ == 0;
  }) && pending_.load() != nullptr;
}

// For now a queued action is handed over like any other: its order is kept trivially.
bool QtJobHost::Queue(std::function<void()> action) { return RunOnUiThread(action); }

void QtJobHost::JobStarted() {
  std::lock_guard lock(mutex_);
  ++runningJobs_;
}

void QtJobHost::JobEnded() {
  std::lock_guard lock(mutex_);
  --runningJobs_;
  changed_.notify_all();
  actionReady_.notify_all();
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
  actionReady_.notify_all();
  // A job that was refused ends at its next check; a copy in progress is let finish so that no
  // temporary file is left beside the target.
  changed_.wait(lock, [this] { return runningJobs_ == 0; });
}

}  // namespace ui
