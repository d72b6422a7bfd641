#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/object.h"

namespace Tarnix {

/// One argument of `Format`: a number, a bool, an enum (as its number), a text, an object, or a
/// value with a `ToString()` or `ToString(format)`. An empty `Ref` or optional is an empty text.
/// It refers to its argument, so it is only good as a parameter: the compiler refuses one kept
/// beyond a temporary that it refers to.
class FormatArg {
 public:
  FormatArg(std::string_view text [[clang::lifetimebound]]) : _text(text) {}
  FormatArg(const std::string& text [[clang::lifetimebound]]) : _text(text) {}
  FormatArg(const char* text [[clang::lifetimebound]]) : _text(text ? text : "") {}
  FormatArg(const char& character [[clang::lifetimebound]]) : _text(&character, 1) {}
  FormatArg(bool value) : _text(value ? "True" : "False") {}
  FormatArg(float value) : _kind(Kind::Float), _real(value) {}
  FormatArg(double value) : _kind(Kind::Double), _real(value) {}
  template <std::integral Integer>
  FormatArg(Integer value)
      : _kind(std::is_signed_v<Integer> ? Kind::Signed : Kind::Unsigned),
        _bytes(sizeof value),
        _integer(static_cast<uint64_t>(value)) {}
  template <class Enum>
    requires std::is_enum_v<Enum>
  FormatArg(Enum value) : FormatArg(static_cast<int64_t>(value)) {}
  template <class T>
    requires requires(const T& value) { value.ToString(); }
  FormatArg(const T& value [[clang::lifetimebound]])
      : _kind(Kind::Custom), _value(&value), _write(&Write<T>) {}
  template <std::derived_from<Object> T>
  FormatArg(T* object) : FormatArg(object ? FormatArg(*object) : FormatArg("")) {}
  template <class T>
  FormatArg(const Ref<T>& ref) : FormatArg(ref ? FormatArg(*ref.Identity()->object) : "") {}
  template <class T>
  FormatArg(const std::optional<T>& value) : FormatArg(value ? FormatArg(*value) : "") {}

  /// The argument in one format, such as "n0" or "0.#"; see `Format`.
  std::string Text(std::string_view format = {}) const;

 private:
  enum class Kind : uint8_t { Text, Signed, Unsigned, Float, Double, Custom };

  template <class T>
  static std::string Write(const void* value, std::string_view format) {
    const T& typed = *static_cast<const T*>(value);
    if constexpr (requires { typed.ToString(format); }) {
      if (!format.empty()) return typed.ToString(format);
    }
    return typed.ToString();
  }

  Kind _kind = Kind::Text;
  uint8_t _bytes = 0;
  std::string_view _text;
  uint64_t _integer = 0;
  double _real = 0;
  const void* _value = nullptr;
  std::string (*_write)(const void*, std::string_view) = nullptr;
};

/// Fills in `pattern` as `Format` does. Throws `FormatError` for a bad placeholder.
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

namespace Detail {

/// What a placeholder's format can say of an argument: a number's format is checked with the
/// pattern, a text's is ignored and a value's own `ToString(format)` reads its own.
enum class FormatKind : uint8_t { Other, Integer, Real };

template <class T>
consteval FormatKind FormatKindOf() {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Plain, bool> || std::is_same_v<Plain, char>)
    return FormatKind::Other;
  else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
    return FormatKind::Integer;
  else if constexpr (std::is_floating_point_v<Plain>)
    return FormatKind::Real;
  else
    return FormatKind::Other;
}

/// One placeholder of a pattern, `{index[,width][:format]}`, split at its parts. A part that the
/// placeholder leaves out is absent, not empty.
struct PlaceholderParts {
  std::string_view index;
  std::optional<std::string_view> width;
  std::optional<std::string_view> format;
};

/// A number of a placeholder, as `ParseInt` reads one: spaces around it and a sign are allowed.
constexpr bool ParsePlaceholderNumber(std::string_view text, int& value) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  while (!text.empty() && kSpace.find(text.front()) != text.npos) text.remove_prefix(1);
  while (!text.empty() && kSpace.find(text.back()) != text.npos) text.remove_suffix(1);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  int64_t magnitude = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return false;
    magnitude = magnitude * 10 + (digit - '0');
    if (magnitude > INT32_MAX) return false;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace Detail

/// Walks `pattern` as `Format` reads it: `literal(text)` for each run of plain text (a doubled
/// brace comes as one brace) and `placeholder(parts)` for each placeholder, in order. Stops with
/// false at a lone brace, or where `placeholder` returns false; true once the pattern is read.
template <class Literal, class Placeholder>
constexpr bool ForEachPlaceholder(std::string_view pattern, Literal&& literal,
                                  Placeholder&& placeholder) {
  std::string_view rest = pattern;
  for (size_t brace; (brace = rest.find_first_of("{}")) != rest.npos;) {
    if (brace > 0) literal(rest.substr(0, brace));
    rest.remove_prefix(brace);
    if (rest.starts_with("{{") || rest.starts_with("}}")) {
      literal(rest.substr(0, 1));
      rest.remove_prefix(2);
      continue;
    }
    const size_t close = rest.find('}');
    if (close == 0 || close == rest.npos) return false;
    const std::string_view inside = rest.substr(1, close - 1);
    const size_t colon = inside.find(':');
    const std::string_view head = inside.substr(0, colon);
    const size_t comma = head.find(',');
    Detail::PlaceholderParts parts{.index = head.substr(0, comma)};
    if (comma != head.npos) parts.width = head.substr(comma + 1);
    if (colon != inside.npos) parts.format = inside.substr(colon + 1);
    if (!placeholder(parts)) return false;
    rest.remove_prefix(close + 1);
  }
  if (!rest.empty()) literal(rest);
  return true;
}

namespace Detail {

constexpr int kMaxFormatWidth = 1000;

/// Whether `FormatList` would take `pattern` with arguments of these kinds, read as it reads it.
constexpr bool IsValidFormat(std::string_view pattern, std::span<const FormatKind> kinds) {
  const auto validNumberFormat = [](std::string_view format, FormatKind kind) {
    if (format.empty()) return true;
    const char letter = format.front();
    const bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    if (!isLetter || format.size() > 3) return true;  // a picture, such as "0.#"
    for (char digit : format.substr(1)) {
      if (digit < '0' || digit > '9') return true;
    }
    const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (std::string_view("GRPFN").find(upper) != std::string_view::npos) return true;
    return kind == FormatKind::Integer && (upper == 'D' || upper == 'X');
  };
  return ForEachPlaceholder(
      pattern, [](std::string_view) {},
      [&](const PlaceholderParts& parts) {
        int index = 0;
        int width = 0;
        if (!ParsePlaceholderNumber(parts.index, index) || index < 0 || index >= std::ssize(kinds))
          return false;
        if (parts.width && (!ParsePlaceholderNumber(*parts.width, width) ||
                            width < -kMaxFormatWidth || width > kMaxFormatWidth))
          return false;
        return !parts.format || kinds[index] == FormatKind::Other ||
               validNumberFormat(*parts.format, kinds[index]);
      });
}

/// Not constant: a pattern that reaches it fails the build, naming it.
void InvalidFormatString();

}  // namespace Detail

/// A pattern for `Format` with arguments of these types, checked as the program is built: a `{}`,
/// an index past the arguments, a stray brace or a number's unknown format is a compile error.
template <class... Args>
class FormatString {
 public:
  template <class Text>
    requires std::convertible_to<const Text&, std::string_view>
  consteval FormatString(const Text& pattern) : _pattern(pattern) {
    constexpr Detail::FormatKind kinds[] = {Detail::FormatKindOf<Args>()...,
                                            Detail::FormatKind::Other};
    if (!Detail::IsValidFormat(_pattern, {kinds, sizeof...(Args)})) Detail::InvalidFormatString();
  }

  std::string_view Get() const { return _pattern; }

 private:
  std::string_view _pattern;
};

/// A `FormatString` for the arguments that follow it, which alone decide their types.
template <class... Args>
using CheckedFormat = FormatString<std::type_identity_t<Args>...>;

/// Fills in `{index[,width][:format]}`; `{{` and `}}` are braces. Numbers take "D2", "F2", "N0",
/// "P0", "X2", "G" and pictures such as "00", "0.#", "#,#" and "000.00", rounding half away from
/// zero, in one fixed culture. The pattern is checked as the program is built; for one that is
/// only known at run time, use `FormatRuntime`.
template <class... Args>
std::string Format(CheckedFormat<Args...> pattern, const Args&... args) {
  const std::initializer_list<FormatArg> list{FormatArg(args)...};
  return FormatList(pattern.Get(), {list.begin(), list.size()});
}

/// `FormatList` for a pattern known only at run time, such as a text from content or the server,
/// which may be wrong without any fault here: a bad placeholder is logged as a warning and the
/// pattern comes back as it stands, so that it never ends the work that wanted the text.
std::string FormatListOrPattern(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string FormatRuntime(std::string_view pattern, const Args&... args) {
  const std::initializer_list<FormatArg> list{FormatArg(args)...};
  return FormatListOrPattern(pattern, {list.begin(), list.size()});
}

/// One value as text: `ToText(1234, "n0")` is "1,234". A float shows 7 digits, a double 15.
inline std::string ToText(const FormatArg& value, std::string_view format = {}) {
  return value.Text(format);
}

}  // namespace Tarnix
