#pragma once
// The application's default error handler: an error that leaves an event handler is shown in a
// message box captioned with the application title, and the program goes on with the next event.
// The message also goes to the error output as one line, "<title>: <text>".
// User-interface thread only.
#include <QString>
#include <exception>
#include <utility>

#include "engine/host/failure_text.h"

namespace ui {

void ShowError(const QString& text);

// Runs one event handler; whatever error leaves it goes to ShowError.
template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowError(QString::fromStdString(engine::FailureText(std::current_exception())));
  }
}

}  // namespace ui
