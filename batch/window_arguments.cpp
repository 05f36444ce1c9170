#include "batch/window_arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace batch {

namespace {

// The toolkit's options, in the one-dash form its documentation gives; the program's own options
// begin with two dashes or are -h and -V.
constexpr std::array<std::string_view, 15> kWithValue = {
    "-display",         "-geometry",           "-icon",          "-name",
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-style",           "-stylesheet",         "-title"};
constexpr std::array<std::string_view, 6> kAlone = {"-dograb", "-nograb",      "-reverse",
                                                    "-sync",   "-testability", "-widgetcount"};
// Those that take their value only after "=".
constexpr std::array<std::string_view, 3> kJoined = {"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view argument) {
  return std::find(names.begin(), names.end(), argument) != names.end();
}

}  // namespace

bool AreWindowArguments(const std::vector<std::string>& arguments) {
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (Among(kWithValue, argument) && at + 1 < arguments.size()) {
      ++at;  // its value, whatever it looks like
    } else if (!Among(kAlone, argument) &&
               std::none_of(kJoined.begin(), kJoined.end(), [argument](std::string_view name) {
                 return argument.starts_with(name) && argument.size() > name.size();
               })) {
      return false;
    }
  }
  return true;
}

}  // namespace batch
