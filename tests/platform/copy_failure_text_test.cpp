// The Italian reasons of a copy's common failures, with the system's own words kept after them.
#include "platform/copying/copy_failure_text.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace {

TEST(CopyFailureTextTest, CommonFailuresAreToldInItalianBeforeTheSystemsWords) {
  struct Case {
    std::errc error;
    std::string italian;  // empty: the system's words alone
  };
  // The last two rows have no Italian reason: they check that such an error comes back as the
  // system's words alone, without brackets.
  const std::vector<Case> cases = {
      {std::errc::no_space_on_device, "spazio esaurito sul disco di destinazione"},
      {std::errc::filename_too_long, "nome troppo lungo per il disco di destinazione"},
      {std::errc::file_too_large, "file troppo grande per il disco di destinazione"},
      {std::errc::illegal_byte_sequence, "nome non ammesso sul disco di destinazione"},
      {std::errc::permission_denied, "accesso negato"},
      {std::errc::operation_canceled, "copia interrotta"},
      {std::errc::io_error, ""},
      {std::errc::file_exists, ""},
  };
  for (const Case& c : cases) {
    // This makes a code of the generic category, not the system one, so the lookup must match
    // conditions rather than raw system numbers.
    const std::error_code code = std::make_error_code(c.error);
    // The system's words come from the same code, so no wording is fixed here: permission_denied
    // expects "accesso negato (" + message + ")", io_error just the message.
    EXPECT_EQ(platform::CopyFailureText(code),
              c.italian.empty() ? code.message() : c.italian + " (" + code.message() + ")");
  }
}

}  // namespace
