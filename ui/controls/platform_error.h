#pragma once
// An error that a control or handler raises for the default error handler of the application
// object to show ("I/O error 2", "Cannot open file ..."). Thrown on the user-interface thread only.
#include <stdexcept>
#include <string>

namespace ui {

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ui
