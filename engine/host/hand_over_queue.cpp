#include "engine/host/hand_over_queue.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/host/failure_text.h"

namespace engine {

namespace {

// Sets a flag for the span of a scope, and clears it however the scope is left.
class FlagForScope {
 public:
  explicit FlagForScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagForScope() { flag_ = false; }
  FlagForScope(const FlagForScope&) = delete;
  FlagForScope& operator=(const FlagForScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

HandOverQueue::HandOverQueue(Waker waker, ErrorSink errors)
    : waker_(std::move(waker)),
      errors_(std::move(errors)),
      servingThread_(std::this_thread::get_id()) {}

bool HandOverQueue::WakeDue(bool urgent, Wake& wake) {
  if (urgent && !urgentArranged_) {
    urgentArranged_ = true;
    wakeArranged_ = true;
    wake = Wake::Now;
    return true;
  }
  if (wakeArranged_) return false;
  wakeArranged_ = true;
  wake = Wake::Soon;
  return true;
}

bool HandOverQueue::Queue(HandOverSender& sender, std::function<void()> action) {
  Wake wake = Wake::Soon;
  bool due = false;
  {
    std::unique_lock lock(mutex_);
    // Waiting for room on the serving thread would wait for itself.
    if (std::this_thread::get_id() != servingThread_) {
      changed_.wait(lock, [this] { return queuedActions_ < kMostQueued || closing_; });
    }
    if (closing_) return false;
    ++queuedActions_;
    entries_.push_back(
        Entry{.kind = Entry::Kind::Queued, .sender = &sender, .queued = std::move(action)});
    due = WakeDue(queuedActions_ >= kBatchEntries, wake);
    changed_.notify_all();
  }
  if (due) waker_(wake);
  return true;
}

bool HandOverQueue::RunAndWait(HandOverSender& sender, const std::function<void()>& action) {
  if (std::this_thread::get_id() == servingThread_) {
    throw std::logic_error("a hand-over waited for on the thread that serves it");
  }
  Answer answer;
  Wake wake = Wake::Now;
  bool due = false;
  std::unique_lock lock(mutex_);
  if (closing_) return false;
  entries_.push_back(Entry{.kind = Entry::Kind::Waited,
                           .sender = &sender,
                           .queued = {},
                           .waited = &action,
                           .answer = &answer});
  // A job that waits for an answer waits for nothing else: the serving thread comes at once.
  due = WakeDue(true, wake);
  changed_.notify_all();
  lock.unlock();
  if (due) waker_(wake);
  lock.lock();
  changed_.wait(lock, [&] { return answer.done; });
  return answer.ran;
}

void HandOverQueue::Ending(HandOverSender& sender) {
  Wake wake = Wake::Now;
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{.kind = Entry::Kind::End, .sender = &sender, .queued = {}});
    due = WakeDue(true, wake);
    changed_.notify_all();
  }
  if (due) waker_(wake);
}

void HandOverQueue::DropActions() {
  std::deque<Entry> kept;
  for (Entry& entry : entries_) {
    if (entry.kind == Entry::Kind::End) {
      kept.push_back(std::move(entry));
    } else if (entry.answer != nullptr) {
      entry.answer->done = true;
    }
  }
  entries_.swap(kept);
  queuedActions_ = 0;
}

void HandOverQueue::Close() {
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    DropActions();
    changed_.notify_all();
    // On the serving thread the action under way is the caller's own: it cannot be waited for.
    if (std::this_thread::get_id() != servingThread_) {
      changed_.wait(lock, [this] { return !running_; });
    }
  }
  // The jobs' ends still come through: the serving thread takes them at once.
  waker_(Wake::Now);
}

bool HandOverQueue::Closing() const { return closing_.load(); }

HandOverQueue::Served HandOverQueue::Serve(const std::function<bool()>& enough) {
  if (serving_) return Served::Busy;
  FlagForScope serving(serving_);
  {
    std::lock_guard lock(mutex_);
    wakeArranged_ = false;
    urgentArranged_ = false;
  }
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      if (entries_.empty()) return Served::Idle;
      entry = std::move(entries_.front());
      entries_.pop_front();
      if (entry.kind == Entry::Kind::Queued) {
        --queuedActions_;
        changed_.notify_all();  // a job held back by a full queue goes on
      }
      running_ = true;
    }
    Run(entry);
    if (enough && enough()) {
      std::lock_guard lock(mutex_);
      return entries_.empty() ? Served::Idle : Served::More;
    }
  }
}

void HandOverQueue::Run(Entry& entry) noexcept {
  bool ran = false;
  {
    FlagForScope inAction(inAction_);
    try {
      switch (entry.kind) {
        case Entry::Kind::End:
          entry.sender->HandOversDone();
          break;
        case Entry::Kind::Waited:
          ran = true;
          (*entry.waited)();
          break;
        case Entry::Kind::Queued:
          entry.queued();
          break;
      }
    } catch (...) {
      // Whatever the action left half done, the window goes on; its job is not to go on blind.
      entry.sender->AskToStop();
      errors_(FailureText(std::current_exception()));
    }
  }
  std::lock_guard lock(mutex_);
  running_ = false;
  if (entry.answer != nullptr) {
    entry.answer->ran = ran;
    entry.answer->done = true;
  }
  changed_.notify_all();
}

void HandOverQueue::WaitForEntries() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !entries_.empty(); });
}

}  // namespace engine
