#include "app/termination_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include "platform/system/stop_signals.h"

TerminationSignals::TerminationSignals() {
  // The signals are read from a descriptor by the event loop, never handled asynchronously, so
  // they must stay blocked in every thread; without the descriptor they keep their usual effect.
  const sigset_t requests = platform::StopSignals();
  pthread_sigmask(SIG_BLOCK, &requests, nullptr);
  descriptor_ = signalfd(-1, &requests, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (descriptor_ >= 0) close(descriptor_);
}

void TerminationSignals::Deliver(std::function<void()> onRequest) {
  if (descriptor_ < 0) return;
  notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                   [this, onRequest = std::move(onRequest)] {
                     signalfd_siginfo info;
                     while (read(descriptor_, &info, sizeof info) == sizeof info) {
                     }
                     requested_ = true;
                     onRequest();
                   });
}
