#include "base/format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/log.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace Tarnix {
namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr int kMaxWidth = Detail::kMaxFormatWidth;  // patterns can come from the server

[[noreturn]] void Refuse(std::string_view pattern) {
  throw FormatError(fmt::format("\"{}\" is not a valid format.", pattern));
}

/// A number as decimal digits, so that it rounds as it reads: 2.675 to two places is 2.68.
struct Decimal {
  bool negative = false;
  std::string digits;  // no trailing zeros; empty for zero
  int point = 0;       // how many digits lie before the decimal point

  static Decimal FromInteger(uint64_t magnitude, bool negative) {
    Decimal number{negative, std::to_string(magnitude)};
    number.point = static_cast<int>(number.digits.size());
    number.DropTrailingZeros();
    return number;
  }

  static Decimal FromReal(double value, int significant) {
    const std::string text = fmt::format("{:.{}e}", std::abs(value), significant - 1);
    const size_t exponent = text.find('e');
    Decimal number{value < 0, Replace(text.substr(0, exponent), ".", ""),
                   std::stoi(text.substr(exponent + 1)) + 1};
    number.DropTrailingZeros();
    return number;
  }

  void DropTrailingZeros() {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) *this = {};
  }

  void Round(int decimals) {
    const int kept = point + decimals;
    if (kept >= std::ssize(digits)) return;
    const bool up = kept >= 0 && digits[kept] >= '5';
    digits.resize(std::max(kept, 0));
    if (up) {
      digits.erase(digits.find_last_not_of('9') + 1);
      if (digits.empty()) {
        digits = "0";
        ++point;
      }
      ++digits.back();
    }
    DropTrailingZeros();
  }

  char Digit(int index) const {
    return index >= 0 && index < std::ssize(digits) ? digits[index] : '0';
  }
};

struct Layout {
  int minWhole = 1;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouped = false;
  std::string prefix;
  std::string suffix;
};

std::string Write(Decimal number, const Layout& layout) {
  number.Round(layout.maxDecimals);
  std::string text = (number.negative ? "-" : "") + layout.prefix;
  for (int left = std::max(number.point, layout.minWhole); left > 0; --left) {
    text += number.Digit(number.point - left);
    if (layout.grouped && left > 1 && left % 3 == 1) text += ',';
  }
  const int decimals = std::max<int>(layout.minDecimals, std::ssize(number.digits) - number.point);
  if (decimals > 0) text += '.';
  for (int i = 0; i < decimals; ++i) text += number.Digit(number.point + i);
  return text + layout.suffix;
}

std::string WriteGeneral(Decimal number, int significant) {
  number.Round(significant - number.point);
  const int exponent = number.point - 1;
  if (exponent > -5 && exponent < significant) return Write(number, {.maxDecimals = kMaxWidth});
  number.point = 1;
  return Write(number, {.maxDecimals = significant}) + fmt::format("E{:+03}", exponent);
}

std::string WritePicture(Decimal number, std::string_view picture) {
  const size_t first = picture.find_first_of("0#.");
  const size_t last = picture.find_last_of("0#");
  if (last == picture.npos) return std::string(picture);
  if (picture.find('%') != picture.npos && !number.digits.empty()) number.point += 2;

  const std::string_view places = picture.substr(first, last - first + 1);
  const size_t point = std::min(places.find('.'), places.size());
  const std::string whole = Replace(places.substr(0, point), ",", "");
  const std::string_view decimals = places.substr(std::min(point + 1, places.size()));
  return Write(
      number, {.minWhole = static_cast<int>(whole.size() - std::min(whole.find('0'), whole.size())),
               .minDecimals = static_cast<int>(decimals.rfind('0') + 1),
               .maxDecimals = static_cast<int>(decimals.size()),
               .grouped = whole.size() != point,
               .prefix = std::string(picture.substr(0, first)),
               .suffix = std::string(picture.substr(last + 1))});
}

/// A format of one letter and up to two digits, such as "n0".
struct Standard {
  char letter = 0;  // upper case; 0 when the format is a picture
  std::optional<int> precision;
};

Standard ParseStandard(std::string_view format) {
  if (format.empty()) return {'G'};
  const auto letter = static_cast<unsigned char>(format.front());
  if (!std::isalpha(letter) || format.size() > 3) return {};
  if (format.find_first_not_of("0123456789", 1) != format.npos) return {};
  return {static_cast<char>(std::toupper(letter)), ParseInt(format.substr(1))};
}

std::string WriteNumber(Decimal number, std::string_view format, int significant) {
  const auto [letter, precision] = ParseStandard(format);
  const int decimals = precision.value_or(2);
  Layout layout{.minDecimals = decimals, .maxDecimals = decimals, .grouped = letter != 'F'};
  switch (letter) {
    case 0:
      return WritePicture(number, format);
    case 'G':
    case 'R':
      return WriteGeneral(number, precision > 0 ? *precision : significant);
    case 'P':
      if (!number.digits.empty()) number.point += 2;
      layout.suffix = " %";
      return Write(number, layout);
    case 'F':
    case 'N':
      return Write(number, layout);
    default:
      Refuse(format);
  }
}

std::string WriteInteger(uint64_t bits, bool isSigned, int bytes, std::string_view format) {
  const auto [letter, precision] = ParseStandard(format);
  if (letter == 'X') {
    const uint64_t mask = ~uint64_t{0} >> (64 - 8 * bytes);
    const std::string hex = fmt::format("{:0{}x}", bits & mask, precision.value_or(1));
    return format.front() == 'X' ? ToUpper(hex) : hex;
  }
  const bool negative = isSigned && static_cast<int64_t>(bits) < 0;
  const Decimal number = Decimal::FromInteger(negative ? -bits : bits, negative);
  if (letter == 'D') return Write(number, {.minWhole = std::max(precision.value_or(1), 1)});
  return WriteNumber(number, format, 20);
}

std::string WriteReal(double value, int significant, std::string_view format) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return WriteNumber(Decimal::FromReal(value, significant), format, significant);
}

/// The text for one placeholder, or nothing when its index or width won't do.
std::optional<std::string> FillIn(const Detail::PlaceholderParts& parts,
                                  std::span<const FormatArg> args) {
  int index = 0;
  int width = 0;
  if (!Detail::ParsePlaceholderNumber(parts.index, index) || index < 0 || index >= std::ssize(args))
    return std::nullopt;
  if (parts.width && (!Detail::ParsePlaceholderNumber(*parts.width, width) || width < -kMaxWidth ||
                      width > kMaxWidth))
    return std::nullopt;

  std::string text = args[index].Text(parts.format.value_or(""));
  if (width == 0) return text;
  const std::string padding(std::max(std::abs(width) - Utf8::Utf16Length(text), 0), ' ');
  return width < 0 ? text + padding : padding + text;
}

}  // namespace

std::string FormatArg::Text(std::string_view format) const {
  switch (_kind) {
    case Kind::Text:
      return std::string(_text);
    case Kind::Signed:
    case Kind::Unsigned:
      return WriteInteger(_integer, _kind == Kind::Signed, _bytes, format);
    case Kind::Float:
      return WriteReal(_real, kFloatDigits, format);
    case Kind::Double:
      return WriteReal(_real, kDoubleDigits, format);
    case Kind::Custom:
      return _write(_value, format);
  }
}

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
  std::string result;
  const bool read = ForEachPlaceholder(
      pattern, [&](std::string_view text) { result += text; },
      [&](const Detail::PlaceholderParts& parts) {
        const std::optional<std::string> text = FillIn(parts, args);
        if (text) result += *text;
        return text.has_value();
      });
  if (!read) Refuse(pattern);
  return result;
}

std::string FormatListOrPattern(std::string_view pattern, std::span<const FormatArg> args) {
  try {
    return FormatList(pattern, args);
  } catch (const FormatError& error) {
    Log::Warning("{0} The text stays as it is.", error.what());
    return std::string(pattern);
  }
}

namespace Detail {

void InvalidFormatString() {}

}  // namespace Detail

}  // namespace Tarnix
