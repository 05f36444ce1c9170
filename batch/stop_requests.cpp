#include "batch/stop_requests.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <utility>

#include "platform/system/stop_signals.h"

namespace batch {

StopRequests::StopRequests() {
  const sigset_t requests = platform::StopSignals();
  pthread_sigmask(SIG_BLOCK, &requests, nullptr);
  signals_ = signalfd(-1, &requests, SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  // Without the descriptors the signals keep their usual effect: the run dies at once, which
  // the copies survive (a copy is named only once complete), only later than it could.
  if (signals_ < 0 || wake_ < 0) pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
}

StopRequests::~StopRequests() {
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
    watcher_.join();
  }
  if (signals_ >= 0) close(signals_);
  if (wake_ >= 0) close(wake_);
}

void StopRequests::Watch(std::function<void()> onRequest) {
  if (signals_ < 0 || wake_ < 0) return;
  watcher_ = std::thread([this, onRequest = std::move(onRequest)] {
    pollfd watched[2] = {{.fd = signals_, .events = POLLIN, .revents = 0},
                         {.fd = wake_, .events = POLLIN, .revents = 0}};
    for (;;) {
      if (poll(watched, 2, -1) < 0) continue;
      if (watched[1].revents != 0) return;
      signalfd_siginfo info;
      if (read(signals_, &info, sizeof info) != sizeof info) continue;
      if (!requested_.exchange(true)) onRequest();
    }
  });
}

}  // namespace batch
