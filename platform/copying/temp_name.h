#pragma once
// The names the program gives its files while they are written, before they take their own.
// They begin with "." so that a scan takes them for no user data. Re-entrant.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ".trovasco32-" and random as 16 hexadecimal digits, then ".tmp".
std::string TempName(std::uint64_t random);

// Whether name is one that TempName gives, and nothing else.
bool IsTempName(std::string_view name);

}  // namespace platform
