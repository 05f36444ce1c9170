#include "platform/copying/copy_failure_text.h"

namespace platform {

const char* const kNoLinksText = "il disco non puo' contenere collegamenti simbolici";

std::string CopyFailureText(std::error_code error) {
  const char* known = nullptr;
  if (error == std::errc::no_space_on_device) {
    known = "spazio esaurito sul disco di destinazione";
  } else if (error == std::errc::filename_too_long) {
    known = "nome troppo lungo per il disco di destinazione";
  } else if (error == std::errc::file_too_large) {
    known = "file troppo grande per il disco di destinazione";
  } else if (error == std::errc::illegal_byte_sequence) {
    known = "nome non ammesso sul disco di destinazione";
  } else if (error == std::errc::permission_denied) {
    known = "accesso negato";
  }
  const std::string system = error.message();
  return known ? std::string(known) + " (" + system + ")" : system;
}

}  // namespace platform
