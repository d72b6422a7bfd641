#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnix {

/// Every piece between separators, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);
std::string Replace(std::string_view text, std::string_view from, std::string_view to);
std::string_view Trim(std::string_view text);

// These change the ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The whole text must be the number, but for surrounding space and a leading plus sign.
std::optional<int32_t> ParseInt(std::string_view text, int base = 10);
std::optional<int64_t> ParseInt64(std::string_view text, int base = 10);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace Tarnix
