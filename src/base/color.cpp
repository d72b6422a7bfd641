/*
 * Turns colour text into channels, and channels into bytes. Parse brings each hex form to eight
 * digits, so that one number holds all four bytes.
 */
#include "base/color.h"

#include <string>

#include "base/strings.h"

namespace Tarnix {
namespace {

uint8_t ToByte(float channel) {
  // Written as a negation so that NaN gives 0 too, instead of reaching the cast.
  if (!(channel > 0)) return 0;
  return channel >= 1 ? 255 : static_cast<uint8_t>(channel * 255 + 0.5f);
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text == "white") return kWhite;
  if (text == "black") return kBlack;
  if (text == "clear") return kClear;

  std::string hex(text.starts_with('#') ? text.substr(1) : text);
  // "F80" becomes "FF8800", and the next line makes that "FF8800FF", which is opaque.
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() == 6) hex += "FF";
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != hex.npos) {
    return std::nullopt;
  }
  // Eight hex digits were checked above, so the parse has a value and fits.
  const int64_t bits = *ParseInt64(hex, 16);
  const auto byte = [bits](int shift) { return static_cast<uint8_t>(bits >> shift); };
  return Color32{byte(24), byte(16), byte(8), byte(0)}.ToColor();
}

Color32 Color32::From(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace Tarnix
