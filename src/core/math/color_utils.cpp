/*
 * Converts colours between RGB, HSV, XYZ and L*a*b*, and reads and writes them as hex text. The
 * constructors and conversion operators of the colour types hand over to `ColorUtils`, where the
 * arithmetic is. XYZ is the bridge between RGB and L*a*b*, so that path takes two steps each way.
 * Interpolation is one template shared by the three types, and the overloads with loose channels
 * or bytes pack their arguments and call the main conversion.
 */
#include "core/math/color_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/strings.h"

namespace Tarnix::Core {
namespace {

// Below this, the L*a*b* curve is a straight line instead of a cube root.
constexpr float kLabKnee = 0.008856f;
// With these two the line meets the cube root at the knee: 7.787 * 0.008856 + 0.1379 is about
// 0.2069, as is the cube root of 0.008856. The offset is 16/116, so black comes out with an `L` of
// 0.
constexpr float kLabSlope = 7.787f;
constexpr float kLabOffset = 0.13793103f;

float Linearize(float c) {
  return c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
}

// Undoes `Linearize`; the thresholds match, as 0.04045 / 12.92 is about 0.0031308. Colours outside
// sRGB can give negative channels, which take the straight line and so never reach `pow`, where
// they would become NaN.
float Compand(float c) {
  return c > 0.0031308f ? 1.055f * std::pow(c, 0.41666666f) - 0.055f : 12.92f * c;
}

float LabCurve(float t) {
  return t > kLabKnee ? std::pow(t, 0.33333334f) : kLabSlope * t + kLabOffset;
}

// Comparing the cube with the knee picks the same branch that `LabCurve` took, without a second
// threshold.
float InverseLabCurve(float f) {
  const float cube = f * f * f;
  return cube > kLabKnee ? cube : (f - kLabOffset) / kLabSlope;
}

// The bindings follow the order in which the fields are declared, and the result is built in that
// order too. A type used here needs exactly four fields, in the order of its constructor's
// parameters.
template <class Space>
Space Interpolate(const Space& from, const Space& to, float t) {
  const auto& [a0, a1, a2, a3] = from;
  const auto& [b0, b1, b2, b3] = to;
  return {a0 + (b0 - a0) * t, a1 + (b1 - a1) * t, a2 + (b2 - a2) * t, a3 + (b3 - a3) * t};
}

}  // namespace

ColorHSV::ColorHSV(Color color) : ColorHSV(ColorUtils::RGBToHSV(color)) {}

ColorHSV::operator Color() const {
  return ColorUtils::HSVToRGB(*this);
}

ColorHSV ColorHSV::Lerp(ColorHSV color1, ColorHSV color2, float t) {
  return Interpolate(color1, color2, Clamp01(t));
}

ColorHSV ColorHSV::LerpUnclamped(ColorHSV color1, ColorHSV color2, float t) {
  return Interpolate(color1, color2, t);
}

std::string ColorHSV::ToString() const {
  return Format("HSV({0}, {1}, {2}, {3})", h, s, v, a);
}

ColorXYZ::ColorXYZ(Color color) : ColorXYZ(ColorUtils::RGBToXYZ(color)) {}

ColorXYZ::operator Color() const {
  return ColorUtils::XYZToRGB(*this);
}

ColorXYZ ColorXYZ::Lerp(ColorXYZ color1, ColorXYZ color2, float t) {
  return Interpolate(color1, color2, Clamp01(t));
}

ColorXYZ ColorXYZ::LerpUnclamped(ColorXYZ color1, ColorXYZ color2, float t) {
  return Interpolate(color1, color2, t);
}

std::string ColorXYZ::ToString() const {
  return Format("XYZ({0}, {1}, {2}, {3})", x, y, z, a);
}

ColorCIELab::ColorCIELab(ColorXYZ color) {
  *this = ColorUtils::XYZToCIELab(color);
}

ColorCIELab::operator ColorXYZ() const {
  return ColorUtils::CIELabToXYZ(*this);
}

ColorCIELab::operator Color() const {
  return ColorUtils::XYZToRGB(ColorUtils::CIELabToXYZ(*this));
}

ColorCIELab ColorCIELab::Lerp(ColorCIELab color1, ColorCIELab color2, float t) {
  return Interpolate(color1, color2, Clamp01(t));
}

ColorCIELab ColorCIELab::LerpUnclamped(ColorCIELab color1, ColorCIELab color2, float t) {
  return Interpolate(color1, color2, t);
}

std::string ColorCIELab::ToString() const {
  return Format("CIELab({0}, {1}, {2}, {3})", L, a, b, alpha);
}

namespace ColorUtils {

ColorHSV RGBToHSV(Color color) {
  const auto [min, max] = std::minmax({color.r, color.g, color.b});
  // Black has no hue or saturation, and leaving here also avoids the division by `max` below.
  if (Approximately(max, 0)) return {0, 0, max, color.a};

  const float delta = max - min;
  float sector = 0;
  if (Approximately(color.r, max)) {
    // Any grey has red equal to `max` and so lands here, which keeps the other two branches from
    // dividing by a zero `delta`.
    sector = delta == 0 ? 0 : (color.g - color.b) / delta;
  } else if (Approximately(color.g, max)) {
    sector = (color.b - color.r) / delta + 2;
  } else {
    // For (0.2, 0.4, 0.8), blue leads and `delta` is 0.6, so the sector is -0.2 / 0.6 + 4 = 3.67:
    // hue 220, saturation 0.75, value 0.8.
    sector = (color.r - color.g) / delta + 4;
  }
  const float hue = sector * 60;
  // Reds that lean to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
  return {hue < 0 ? hue + 360 : hue, delta / max, max, color.a};
}

Color HSVToRGB(ColorHSV color) {
  const auto [h, s, v, a] = color;
  if (Approximately(s, 0)) return {v, v, v, a};

  // Hue 220 with saturation 0.75 and value 0.8 falls in sector 3 with a fraction of 0.67. `low` is
  // then 0.2 and `falling` 0.4, which gives back (0.2, 0.4, 0.8).
  const int sector = FloorToInt(h / 60);
  const float fraction = h / 60 - static_cast<float>(sector);
  const float low = (1 - s) * v;
  const float falling = (1 - fraction * s) * v;
  const float rising = (1 - (1 - fraction) * s) * v;
  switch (sector) {
    case 0:
      return {v, rising, low, a};
    case 1:
      return {falling, v, low, a};
    case 2:
      return {low, v, rising, a};
    case 3:
      return {low, falling, v, a};
    case 4:
      return {rising, low, v, a};
    default:
      return {v, low, falling, a};
  }
}

// The middle row's weights add up to 1, so white gets a `y` of 100.
ColorXYZ RGBToXYZ(Color color) {
  const float r = Linearize(color.r) * 100;
  const float g = Linearize(color.g) * 100;
  const float b = Linearize(color.b) * 100;
  return {0.4124f * r + 0.3576f * g + 0.1805f * b, 0.2126f * r + 0.7152f * g + 0.0722f * b,
          0.0193f * r + 0.1192f * g + 0.9505f * b, color.a};
}

Color XYZToRGB(ColorXYZ color) {
  const float x = color.x / 100;
  const float y = color.y / 100;
  const float z = color.z / 100;
  return {Compand(3.2406f * x - 1.5372f * y - 0.4986f * z),
          Compand(-0.9689f * x + 1.8758f * y + 0.0415f * z),
          Compand(0.0557f * x - 0.2040f * y + 1.0570f * z), color.a};
}

// White makes all three curve values about 1, hence `L` near 100 and both colour axes near 0.
ColorCIELab XYZToCIELab(ColorXYZ color) {
  const float fx = LabCurve(color.x / ColorXYZ::kXMax);
  const float fy = LabCurve(color.y / ColorXYZ::kYMax);
  const float fz = LabCurve(color.z / ColorXYZ::kZMax);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), color.a};
}

ColorXYZ CIELabToXYZ(ColorCIELab color) {
  const float fy = (color.L + 16) / 116;
  // In `ColorCIELab`, `a` is a colour axis and the opacity is `alpha`; in the other types `a` is
  // the opacity.
  return {ColorXYZ::kXMax * InverseLabCurve(fy + color.a / 500),
          ColorXYZ::kYMax * InverseLabCurve(fy),
          ColorXYZ::kZMax * InverseLabCurve(fy - color.b / 200), color.alpha};
}

ColorHSV RGBToHSV(Color32 color) {
  return RGBToHSV(color.ToColor());
}

ColorHSV RGBToHSV(float r, float g, float b, float a) {
  return RGBToHSV(Color{r, g, b, a});
}

ColorHSV RGBToHSV(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return RGBToHSV(Color32{r, g, b, a});
}

Color HSVToRGB(float h, float s, float v, float a) {
  return HSVToRGB(ColorHSV{h, s, v, a});
}

ColorXYZ RGBToXYZ(Color32 color) {
  return RGBToXYZ(color.ToColor());
}

ColorXYZ RGBToXYZ(float r, float g, float b, float a) {
  return RGBToXYZ(Color{r, g, b, a});
}

ColorXYZ RGBToXYZ(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return RGBToXYZ(Color32{r, g, b, a});
}

Color XYZToRGB(float x, float y, float z, float a) {
  return XYZToRGB(ColorXYZ{x, y, z, a});
}

ColorCIELab XYZToCIELab(float x, float y, float z, float alpha) {
  return XYZToCIELab(ColorXYZ{x, y, z, alpha});
}

ColorXYZ CIELabToXYZ(float L, float a, float b, float alpha) {
  return CIELabToXYZ(ColorCIELab{L, a, b, alpha});
}

Color32 HexStringToColor(std::string_view hex) {
  std::string digits = Replace(Replace(hex, "0x", ""), "#", "");
  // "FF8000" becomes "FF8000FF". A text that is too short stays so, as "FFF" gives "FFFFF", and
  // fails the length test below.
  if (digits.size() != 8) digits = digits.substr(0, 6) + "FF";

  uint32_t packed = 0;
  const char* end = digits.data() + digits.size();
  // `from_chars` stops at the first character that isn't a hex digit, so the whole text was read
  // only if it stopped at `end`.
  if (digits.size() != 8 || std::from_chars(digits.data(), end, packed, 16).ptr != end) {
    Log::Warning("\"{0}\" is not a colour", hex);
    return {255, 255, 255, 255};
  }
  return MakeFromPackedInt(static_cast<int>(packed));
}

// Each cast keeps the low eight bits, so a negative number's sign does no harm: 0xFF8000FF gives
// 255, 128, 0, 255.
Color32 MakeFromPackedInt(int packedInt) {
  return {static_cast<uint8_t>(packedInt >> 24), static_cast<uint8_t>(packedInt >> 16),
          static_cast<uint8_t>(packedInt >> 8), static_cast<uint8_t>(packedInt)};
}

std::string ConvertHashCodeToHexString(int hashCode) {
  constexpr int kMinGreen = 155;
  const auto twoDigits = [](int channel) { return Format("{0:X2}", channel); };
  // The top byte is ignored, and green is raised to at least 155: 0x00102030 gives "#109B30".
  return Format("#{0}{1}{2}", twoDigits(hashCode >> 16 & 0xFF),
                twoDigits(std::max(hashCode >> 8 & 0xFF, kMinGreen)), twoDigits(hashCode & 0xFF));
}

// The value of `std::hash` is up to the standard library, so the same text may get another colour
// on another platform.
std::string ConvertStringToHexString(std::string_view input) {
  return ConvertHashCodeToHexString(static_cast<int>(std::hash<std::string_view>()(input)));
}

}  // namespace ColorUtils
}  // namespace Tarnix::Core
