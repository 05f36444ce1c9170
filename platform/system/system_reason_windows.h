#pragma once
// The system's own words for an error code, in the user's language. Re-entrant.
#include <windows.h>

#include <string>

namespace platform {

// "Access is denied." and the like, without the line end the system adds; "errore <code>" when
// the system has no text for it.
std::string SystemReason(DWORD error);

}  // namespace platform
