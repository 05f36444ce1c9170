#include "app/termination_signals.h"

// A window program on Windows gets no signals: the end of the session reaches it as a message
// to its window, and Qt ends the message loop on it, so the window closes as usual and the
// settings are saved on the way out. Nothing else asks it to end.
TerminationSignals::TerminationSignals() = default;

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Deliver(std::function<void()>) {}
