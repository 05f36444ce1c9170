#pragma once
// Requests from outside to end a batch run (SIGINT from a terminal, SIGTERM from systemd or
// `kill`, SIGHUP when the terminal goes) become one call from a watching thread of their own, so
// the run can stop its jobs at their next file instead of dying in the middle of one.
// Thread contract: constructed, started and destroyed on the main thread.
#include <atomic>
#include <functional>
#include <thread>

namespace batch {

class StopRequests {
 public:
  // Holds the signals back in this thread and in every thread started after it: construct it
  // before any other thread exists.
  StopRequests();
  ~StopRequests();  // stops watching; the signals stay held back
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // onRequest runs on the watching thread at the first request; later ones are only counted.
  void Watch(std::function<void()> onRequest);
  bool Requested() const { return requested_.load(); }

 private:
  int signals_ = -1;  // a descriptor that reads the held-back signals
  int wake_ = -1;     // a descriptor that tells the watcher to go
  std::thread watcher_;
  std::atomic<bool> requested_{false};
};

}  // namespace batch
