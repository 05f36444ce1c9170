/*
 * Builds temporary names and recognises them again, both from the constants below.
 */
#include "platform/copying/temp_name.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// RemoveStrayTempFiles on Windows repeats this prefix in its search pattern, so both must change
// together.
constexpr std::string_view kPrefix = ".trovasco32-";
constexpr std::string_view kSuffix = ".tmp";
// Must equal the width 016 in TempName's format.
constexpr std::size_t kDigits = 16;

}  // namespace

std::string TempName(std::uint64_t random) {
  // A name takes 12 + 16 + 4 = 32 characters and the closing NUL.
  char name[40];
  std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix.data(),
                static_cast<unsigned long long>(random), kSuffix.data());
  return name;
}

bool IsTempName(std::string_view name) {
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kPrefix.size(), kDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace platform
