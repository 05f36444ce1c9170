#pragma once
// The value forms of the settings file: whole numbers (decimal with a sign, or "$" hexadecimal,
// "0x" standing for "$") and flags ("1"/"0", read as whole numbers with 1 as default).
#include <cstdint>
#include <string>

namespace platform {

std::int32_t ReadWholeNumber(const std::string& value, std::int32_t fallback);
bool ReadFlag(const std::string& value);
inline std::string FlagText(bool on) { return on ? "1" : "0"; }

}  // namespace platform
