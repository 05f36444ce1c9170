/*
 * Turns an exception into report text by rethrowing it, which needs a non-null pointer, and holds
 * the text for a vanished target drive.
 */
#include "engine/host/failure_text.h"

namespace engine {

const char* const kDriveGoneText =
    "L'unità di destinazione non è più il disco scelto: è stato rimosso o smontato";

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
