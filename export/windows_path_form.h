#pragma once
// How the command interpreter reads a path of a script line, by Windows' path rules: as it
// stands, or only in the exact form ("\\?\g:\..."), which those rules leave alone, or in no form
// that can be trusted to name that one file, or in none at all. Pure functions; any thread.
#include <string_view>

namespace exporting {

enum class PathForm {
  AsItStands,  // the rules leave it as it is
  Exact,       // a name the rules would change (a trailing dot or blank, a device name):
               // "\\?\" before it names the file exactly
  TooLong,     // longer than the rules take: the interpreter's own commands do not reach it
               // in any form (Wine's "del" refuses even the exact one)
  Untrusted    // a name of "." or "..", an empty one, a wildcard, a stream, a slash, or a path
               // off a drive's root that needs the exact form: no line names it exactly
};

inline constexpr std::string_view kExactPrefix = "\\\\?\\";

// The form a drive-letter path (UTF-8) takes in a script line.
PathForm FormOf(std::string_view path);

}  // namespace exporting
