#pragma once
// A request from outside to end the program (SIGTERM from the session or `kill`, SIGINT from a
// terminal, SIGHUP when the terminal goes) becomes a call on the user-interface thread, so the
// program ends the way its window does, with its settings saved. User-interface thread only.
#include <functional>

class QSocketNotifier;

class TerminationSignals {
 public:
  // Holds the signals back in this thread and in every thread started after it: construct it
  // before the application object, which may start threads of its own. Programs started from
  // here would inherit the held-back signals; this program starts none.
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Once the application object exists: onRequest runs from its event loop at each request.
  void Deliver(std::function<void()> onRequest);

  // Whether a request has come in.
  bool Requested() const { return requested_; }

 private:
  int descriptor_ = -1;
  QSocketNotifier* notifier_ = nullptr;  // owned by the application object
  bool requested_ = false;
};
