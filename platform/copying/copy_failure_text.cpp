#include "platform/copying/copy_failure_text.h"

#include <cerrno>

namespace platform {

const char* const kNoLinksText = "il disco non può contenere collegamenti simbolici";
const char* const kSourceUnreachableText = "Percorso di origine non raggiungibile";

namespace {

// The Italian words for a failure that a copy onto a drive commonly meets; nullptr for others.
const char* KnownText(int number) {
  switch (number) {
    case ENOSPC:
      return "spazio esaurito sul disco di destinazione";
    case ENAMETOOLONG:
      return "nome troppo lungo per il disco di destinazione";
    case EFBIG:
      return "file troppo grande per il disco di destinazione";
    case EILSEQ:
      return "nome non ammesso sul disco di destinazione";
    case EACCES:
      return "accesso negato";
    case ECANCELED:  // a stop asked while the copy was under way
      return "copia interrotta";
    default:
      return nullptr;
  }
}

// Whether error holds an errno value. The categories are told apart by address, with no call on
// them: the text is also made when every descriptor is taken, where UndefinedBehaviorSanitizer
// cannot check a call on a category it has not met yet (its memory probe needs a descriptor).
bool HoldsErrno(const std::error_code& error) {
  const std::error_category* category = &error.category();
#ifdef _WIN32
  return category == &std::generic_category();
#else
  return category == &std::generic_category() || category == &std::system_category();
#endif
}

}  // namespace

std::string CopyFailureText(std::error_code error) {
  const char* known = HoldsErrno(error) ? KnownText(error.value()) : nullptr;
  const std::string system = error.message();
  return known ? std::string(known) + " (" + system + ")" : system;
}

}  // namespace platform
