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
/// It refers to its argument, so it is only good as a parameter.
class FormatArg {
 public:
  FormatArg(std::string_view text) : _text(text) {}
  FormatArg(const std::string& text) : _text(text) {}
  FormatArg(const char* text) : _text(text ? text : "") {}
  FormatArg(const char& character) : _text(&character, 1) {}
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
  FormatArg(const T& value) : _kind(Kind::Custom), _value(&value), _write(&Write<T>) {}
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

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

/// Fills in `{index[,width][:format]}`; `{{` and `}}` are braces. Numbers take "D2", "F2", "N0",
/// "P0", "X2", "G" and pictures such as "00", "0.#", "#,#" and "000.00", rounding half away from
/// zero, in one fixed culture. Throws `FormatError` for a bad placeholder.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::initializer_list<FormatArg> list{FormatArg(args)...};
  return FormatList(pattern, {list.begin(), list.size()});
}

/// One value as text: `ToText(1234, "n0")` is "1,234". A float shows 7 digits, a double 15.
inline std::string ToText(const FormatArg& value, std::string_view format = {}) {
  return value.Text(format);
}

}  // namespace Tarnix
