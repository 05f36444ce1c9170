#pragma once
// The value forms of the settings file: whole numbers (decimal with a sign, or "$" hexadecimal,
// "0x" standing for "$") and flags ("1"/"0", read as whole numbers with 1 as default).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The number a value stands for; nothing when it is not such a number (an empty value included).
std::optional<std::int32_t> ParseWholeNumber(const std::string& value);
std::int32_t ReadWholeNumber(const std::string& value, std::int32_t fallback);
bool ReadFlag(const std::string& value);
// A section or key name in lower case, ASCII only: names match without regard to case.
std::string LowerName(std::string_view name);

inline std::string FlagText(bool on) { return on ? "1" : "0"; }

}  // namespace platform
