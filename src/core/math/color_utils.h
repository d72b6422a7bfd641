#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/color.h"

// Colour spaces for tweens to interpolate in, and colours as the server writes them. Conversions
// follow sRGB with the D65 white, pass alpha through and clamp nothing.

namespace Tarnix::Core {

/// Hue in degrees, saturation and value from 0 to 1.
struct ColorHSV {
  float h = 0, s = 0, v = 0, a = 0;

  ColorHSV() = default;
  ColorHSV(float h, float s, float v, float a) : h(h), s(s), v(v), a(a) {}
  ColorHSV(Color color);
  ColorHSV(Color32 color) : ColorHSV(color.ToColor()) {}
  operator Color() const;

  /// The hue is a plain number here: from 350 to 10 it passes through 180.
  static ColorHSV Lerp(ColorHSV color1, ColorHSV color2, float t);
  static ColorHSV LerpUnclamped(ColorHSV color1, ColorHSV color2, float t);
  std::string ToString() const;
};

/// CIE XYZ, scaled so that white has a `y` of 100.
struct ColorXYZ {
  static constexpr float kXMax = 95.047f;
  static constexpr float kYMax = 100.0f;
  static constexpr float kZMax = 108.883f;

  float x = 0, y = 0, z = 0, a = 0;

  ColorXYZ() = default;
  ColorXYZ(float x, float y, float z, float a) : x(x), y(y), z(z), a(a) {}
  ColorXYZ(Color color);
  ColorXYZ(Color32 color) : ColorXYZ(color.ToColor()) {}
  operator Color() const;

  static ColorXYZ Lerp(ColorXYZ color1, ColorXYZ color2, float t);
  static ColorXYZ LerpUnclamped(ColorXYZ color1, ColorXYZ color2, float t);
  std::string ToString() const;
};

/// CIE 1976 L*a*b*, in which equal steps look equally large.
struct ColorCIELab {
  float L = 0, a = 0, b = 0, alpha = 0;

  ColorCIELab() = default;
  ColorCIELab(float L, float a, float b, float alpha) : L(L), a(a), b(b), alpha(alpha) {}
  ColorCIELab(ColorXYZ color);
  ColorCIELab(Color color) : ColorCIELab(ColorXYZ(color)) {}
  ColorCIELab(Color32 color) : ColorCIELab(ColorXYZ(color)) {}
  operator ColorXYZ() const;
  operator Color() const;

  static ColorCIELab Lerp(ColorCIELab color1, ColorCIELab color2, float t);
  static ColorCIELab LerpUnclamped(ColorCIELab color1, ColorCIELab color2, float t);
  std::string ToString() const;
};

namespace ColorUtils {

// Each conversion also takes its four channels loose; bytes are read as a 32-bit colour is, a
// 255th each.
ColorHSV RGBToHSV(Color color);
ColorHSV RGBToHSV(Color32 color);
ColorHSV RGBToHSV(float r, float g, float b, float a);
ColorHSV RGBToHSV(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
/// The hue is not wrapped: 360 gives magenta.
Color HSVToRGB(ColorHSV color);
Color HSVToRGB(float h, float s, float v, float a);
ColorXYZ RGBToXYZ(Color color);
ColorXYZ RGBToXYZ(Color32 color);
ColorXYZ RGBToXYZ(float r, float g, float b, float a);
ColorXYZ RGBToXYZ(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
Color XYZToRGB(ColorXYZ color);
Color XYZToRGB(float x, float y, float z, float a);
ColorCIELab XYZToCIELab(ColorXYZ color);
ColorCIELab XYZToCIELab(float x, float y, float z, float alpha);
ColorXYZ CIELabToXYZ(ColorCIELab color);
ColorXYZ CIELabToXYZ(float L, float a, float b, float alpha);

/// Reads RRGGBB or RRGGBBAA, with or without "#" or "0x". The texts come from the server, so a
/// malformed one is logged and gives opaque white.
Color32 HexStringToColor(std::string_view hex);

/// Reads 0xRRGGBBAA.
Color32 MakeFromPackedInt(int packedInt);

/// A "#RRGGBB" that stands for the code or text, with enough green to be read on a dark ground.
std::string ConvertHashCodeToHexString(int hashCode);
std::string ConvertStringToHexString(std::string_view input);

}  // namespace ColorUtils

namespace ColorExtensions {

inline Color WithAlpha(Color c, float a) {
  return c.WithAlpha(a);
}

}  // namespace ColorExtensions
}  // namespace Tarnix::Core
