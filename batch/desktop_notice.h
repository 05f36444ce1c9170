#pragma once
// A notice on the user's desktop, through the session's notification service (the freedesktop
// org.freedesktop.Notifications interface on the D-Bus session bus). On Windows nothing is
// shown. Re-entrant.
#include <string>

namespace batch {

// Shows summary and body (plain text); true when the service took the notice. Without a session
// bus or a notification service it gives up quietly, within a few seconds at most.
bool ShowDesktopNotice(const std::string& summary, const std::string& body);

}  // namespace batch
