#pragma once
// The text a job's failure is reported with.
#include <exception>
#include <string>

namespace engine {

// The failure's own message, or "Errore sconosciuto" for what carries none.
std::string FailureText(const std::exception_ptr& failure) noexcept;

}  // namespace engine
