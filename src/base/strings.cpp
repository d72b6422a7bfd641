/*
 * Splits, joins, trims and parses text without consulting the locale. The number parsers share one
 * template, which trims its input first and reports failure as an empty optional, while both case
 * changes and the case-blind comparison rest on one letter shift.
 */
#include "base/strings.h"

#include <charconv>

namespace Tarnix {
namespace {

template <class Number, class... Base>
std::optional<Number> Parse(std::string_view text, Base... base) {
  text = Trim(text);
  // `from_chars` takes a minus but no plus, so one plus is dropped; "+-5" keeps its plus and
  // fails.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number number{};
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number, base...);
  // Empty text and overflow set `error`; "12x" stops before `last`.
  if (error != std::errc() || end != last) return std::nullopt;
  return number;
}

std::string ShiftLetters(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
  }
  return result;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  // "a,,b" gives "a", "" and "b"; empty text gives one empty piece.
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
    pieces.emplace_back(text.substr(0, end));
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string result;
  for (const std::string& piece : pieces) {
    // Compares addresses, so an empty first piece still gets its separator.
    if (&piece != pieces.data()) result += separator;
    result += piece;
  }
  return result;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at 0 forever.
  if (from.empty()) return std::string(text);
  std::string result;
  for (size_t at; (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
    result.append(text.substr(0, at)).append(to);
  }
  return result.append(text);
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  // For blank text, `substr` would throw on `npos`.
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string ToLower(std::string_view text) {
  return ShiftLetters(text, 'A', 'a');
}

std::string ToUpper(std::string_view text) {
  return ShiftLetters(text, 'a', 'A');
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLower(a) == ToLower(b);
}

std::optional<int32_t> ParseInt(std::string_view text, int base) {
  // A "0x" prefix fails even in base 16.
  return Parse<int32_t>(text, base);
}

std::optional<int64_t> ParseInt64(std::string_view text, int base) {
  return Parse<int64_t>(text, base);
}

std::optional<double> ParseDouble(std::string_view text) {
  // Also accepts "inf" and "nan".
  return Parse<double>(text);
}

}  // namespace Tarnix
