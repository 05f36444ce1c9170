#pragma once
// The text a job's failure is reported with.
#include <exception>
#include <string>

namespace engine {

// The failure's own message, or "Errore sconosciuto" for what carries none.
std::string FailureText(const std::exception_ptr& failure) noexcept;

// Why a row fails once the target drive's disk went away (unmounted or pulled out) during a job:
// its root is no longer the drive the user chose, and nothing more is written under it.
extern const char* const kDriveGoneText;

}  // namespace engine
