/*
 * Rethrows the exception so that the catch clauses can sort it; failure must not be null.
 */
#include "engine/failure_text.h"

namespace engine {

std::string FailureText(const std::exception_ptr& failure) noexcept {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Errore sconosciuto";
  }
}

}  // namespace engine
