#pragma once
// The one queue through which jobs hand window work to the thread that serves them (the window's
// thread, or the batch mode's main thread). Actions run there strictly in the order handed over,
// one at a time; a job's end marker comes after every action it handed over. A close is a request:
// it drops what waits and refuses what comes, but the action under way finishes first and no later
// one starts. An action that throws is reported and its job asked to stop; the queue goes on.
// Thread contract: Queue, RunAndWait, Ending, Close and Closing from any thread (RunAndWait never
// from the serving thread); Serve, WaitForEntries and InAction on the serving thread only, which
// is the thread that created the queue.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// One that hands actions over: a job, as the queue sees it.
class HandOverSender {
 public:
  // One of its actions threw. Serving thread.
  virtual void AskToStop() noexcept = 0;
  // Its end marker came up: every action it handed over has run or was dropped. Serving thread.
  virtual void HandOversDone() noexcept = 0;

 protected:
  ~HandOverSender() = default;
};

class HandOverQueue {
 public:
  // How soon the serving thread should come: within a frame, or as soon as it can (a job waits
  // for an answer, many actions wait, a job ended, a close).
  enum class Wake { Soon, Now };
  using Waker = std::function<void(Wake)>;  // called on the handing thread, outside the lock
  // Serving thread; throws nothing.
  using ErrorSink = std::function<void(const std::string&)>;

  // So many waiting actions are a batch of their own, whatever the frame.
  static constexpr std::size_t kBatchEntries = 4096;
  // A job this far ahead of the serving thread waits for it: the queue's memory stays bounded.
  static constexpr std::size_t kMostQueued = 1 << 16;

  HandOverQueue(Waker waker, ErrorSink errors);
  HandOverQueue(const HandOverQueue&) = delete;
  HandOverQueue& operator=(const HandOverQueue&) = delete;

  // Hands action over and returns at once (after waiting for room when the queue is full; never
  // on the serving thread, which alone makes room). False, with the action dropped, once the
  // queue is closing.
  bool Queue(HandOverSender& sender, std::function<void()> action);
  // Hands action over and waits until it has run: true. False once the queue is closing, also
  // for an action that was waiting when the close came; the action did not run then.
  bool RunAndWait(HandOverSender& sender, const std::function<void()>& action);
  // The sender's last hand-over: its end marker. Never refused, also while closing.
  void Ending(HandOverSender& sender);

  // Drops every waiting action (a waiting job is let go), refuses every later one, and, called
  // from any thread but the serving one, returns only once the action under way has finished.
  void Close();
  bool Closing() const;

  // Runs what waits, in order, one entry at a time, until nothing waits or enough() holds after an
  // entry. Idle: nothing waits now. More: enough() stopped it. Busy: called again from inside an
  // action (a message box's own event loop); nothing ran, the outer call goes on afterwards.
  enum class Served { Idle, More, Busy };
  Served Serve(const std::function<bool()>& enough);
  // Blocks until an entry waits.
  void WaitForEntries();
  // Whether an entry runs now (it may show a message box whose own event loop goes on).
  bool InAction() const { return inAction_; }

 private:
  struct Answer {
    bool done = false;
    bool ran = false;
  };
  struct Entry {
    enum class Kind { Queued, Waited, End } kind = Kind::Queued;
    HandOverSender* sender = nullptr;
    std::function<void()> queued;
    const std::function<void()>* waited = nullptr;
    Answer* answer = nullptr;
  };

  // Under the lock: whether the serving thread must be woken for an entry just added.
  bool WakeDue(bool urgent, Wake& wake);
  void Run(Entry& entry) noexcept;
  void DropActions();  // under the lock

  const Waker waker_;
  const ErrorSink errors_;
  const std::thread::id servingThread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // answers, room, the end of an action, new entries
  std::deque<Entry> entries_;
  std::size_t queuedActions_ = 0;     // Queued entries in entries_
  std::atomic<bool> closing_{false};  // written under the lock, read anywhere
  bool running_ = false;              // an entry runs on the serving thread
  bool wakeArranged_ = false;         // a wake is on its way since the last Serve began
  bool urgentArranged_ = false;       // and it is a Now
  // Serving thread only.
  bool serving_ = false;
  bool inAction_ = false;
};

}  // namespace engine
