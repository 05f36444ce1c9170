#include "batch/desktop_notice.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>

namespace batch {
namespace {

// A notification service that hangs must not hold the scheduler's run for long.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// The body may carry markup where the service understands it; a path's "&" or "<" must stay text.
std::string EscapedMarkup(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

bool ShowDesktopNotice(const std::string& summary, const std::string& body) {
  sd_bus* opened = nullptr;
  if (sd_bus_open_user(&opened) < 0) return false;
  const std::unique_ptr<sd_bus, BusClose> bus(opened);
  sd_bus_message* made = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &made, "org.freedesktop.Notifications",
                                     "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify") < 0) {
    return false;
  }
  const Message call(made);
  // Critical urgency: a failed backup stays on the screen until it is seen.
  constexpr std::uint8_t kCritical = 2;
  const std::string markedBody = EscapedMarkup(body);
  if (sd_bus_message_append(call.get(), "susss", "Trovasco32", std::uint32_t{0}, "dialog-error",
                            summary.c_str(), markedBody.c_str()) < 0 ||
      sd_bus_message_append(call.get(), "as", 0) < 0 ||
      sd_bus_message_append(call.get(), "a{sv}", 2, "urgency", "y", kCritical, "desktop-entry", "s",
                            "trovasco32") < 0 ||
      sd_bus_message_append(call.get(), "i", -1) < 0) {
    return false;
  }
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
  sd_bus_message* reply = nullptr;
  const int result = sd_bus_call(bus.get(), call.get(), kCallTimeoutUs, &error, &reply);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  return result >= 0;
}

}  // namespace batch
