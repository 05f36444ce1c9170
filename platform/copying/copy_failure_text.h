#pragma once
// The reasons a copy fails for, as the rows show them: the common failures of a target drive in
// Italian, with the system's own words after them (the error list's tooltip shows both).
#include <string>
#include <system_error>

namespace platform {

// Why a symbolic link cannot be mirrored onto a drive whose file system holds none.
extern const char* const kNoLinksText;

// Why a source cannot be copied when it could not be looked at: a link on its way, no access, an
// input error, or no descriptor free.
extern const char* const kSourceUnreachableText;

// "spazio esaurito sul disco di destinazione (No space left on device)" for a known failure
// (no space, a name too long, a file too large, a name not allowed, permission denied, a copy
// that a stop cut); the system's words alone for any other.
std::string CopyFailureText(std::error_code error);

}  // namespace platform
