#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Standard Base64, padded, on one line.
namespace Tarnix::Core::Base64 {

std::string Encode(std::span<const uint8_t> bytes);

/// Nothing when the text is not Base64.
std::optional<std::vector<uint8_t>> Decode(std::string_view text);

}  // namespace Tarnix::Core::Base64
