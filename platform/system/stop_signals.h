#pragma once
// The signals that ask the program to end (a terminal's Ctrl-C, the session's SIGTERM, a hang-up):
// the window and the batch run read them from a descriptor, never in a handler. POSIX builds only.
#include <csignal>

namespace platform {

inline sigset_t StopSignals() {
  sigset_t requests;
  sigemptyset(&requests);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&requests, signal);
  return requests;
}

}  // namespace platform
