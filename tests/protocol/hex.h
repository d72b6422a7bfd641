/*
 * Writes bytes as spaced upper-case hex and reads such text back.
 */
#pragma once

#include <fmt/core.h>

#include <span>
#include <string>
#include <string_view>

#include "protocol/protobuf_message.h"

namespace Tarnix {

/// Bytes as in "08 0C".
inline std::string ToHex(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t byte : bytes) {
    text += fmt::format("{}{:02X}", text.empty() ? "" : " ", byte);
  }
  return text;
}

inline Bytes FromHex(std::string_view text) {
  Bytes bytes;
  // Steps over two digits and one separator, so "08 0C" is read at 0 and 3; text without
  // separators would lose digits.
  for (size_t at = 0; at < text.size(); at += 3) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
  }
  return bytes;
}

}  // namespace Tarnix
