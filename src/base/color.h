#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tarnix {

/// Channels from 0 to 1, alpha not multiplied in.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  /// "#RGB", "#RRGGBB" or "#RRGGBBAA", with or without the "#"; "white", "black" or "clear".
  static std::optional<Color> Parse(std::string_view text);

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  constexpr Color operator+(Color c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
  constexpr Color operator-(Color c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
  constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
  constexpr Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

/// A colour as four bytes.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  static Color32 From(Color color);
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

  bool operator==(const Color32&) const = default;
};

}  // namespace Tarnix
