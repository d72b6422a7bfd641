/*
 * Turns text into a list of characters that each carry their own scale and colour. The parser
 * offers each bracketed stretch to the stacks of open tags and, if they refuse it, emits the
 * bracket as an ordinary character.
 */
#include "engine/text/rich_text.h"

#include "base/strings.h"
#include "base/utf8.h"

namespace Tarnix {
namespace {

// The first match wins, and some names stand for softer shades than the pure colour, such as red.
constexpr std::pair<std::string_view, std::string_view> kColorNames[] = {
    {"white", "#FFFFFF"},  {"black", "#000000"}, {"grey", "#808080"},   {"gray", "#808080"},
    {"red", "#FF4040"},    {"green", "#40D060"}, {"blue", "#4080FF"},   {"yellow", "#FFEB04"},
    {"orange", "#FFA500"}, {"cyan", "#00FFFF"},  {"purple", "#A020F0"}, {"magenta", "#FF00FF"},
};

std::optional<Color> ParseColor(std::string_view value) {
  for (const auto& [name, code] : kColorNames) {
    if (EqualsIgnoringCase(name, value)) return Color::Parse(code);
  }
  return Color::Parse(value);
}

std::optional<float> ParseScale(std::string_view value, float fontSize) {
  const bool isPercent = value.ends_with('%');
  if (isPercent) value.remove_suffix(1);
  const std::optional<double> number = ParseDouble(value);
  // Written as a negated range so that a NaN is refused too. The range holds for the number before
  // the division.
  if (!number || !(*number > 0 && *number < 10000)) return std::nullopt;
  // At a font size of 48, "24" gives 0.5, while "150%" gives 1.5 at any size.
  return static_cast<float>(*number) / (isPercent ? 100 : fontSize);
}

std::string_view Unquoted(std::string_view value) {
  // A lone quote is too short to be a pair and stays in the value.
  const bool isQuoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == '"' || value.front() == '\'');
  return isQuoted ? value.substr(1, value.size() - 2) : value;
}

/// The tags that are open at one place in a text.
class OpenTags {
 public:
  explicit OpenTags(float fontSize) : _fontSize(fontSize) {}

  /// Takes what stands between the brackets; false if that isn't a tag.
  bool Apply(std::string_view tag) {
    if (tag == "/color") return Close(_colors);
    if (tag == "/size") return Close(_scales);
    const size_t equals = tag.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, equals);
    const std::string_view value = Unquoted(tag.substr(equals + 1));
    if (name == "color") return Open(_colors, ParseColor(value));
    if (name == "size") return Open(_scales, ParseScale(value, _fontSize));
    return false;
  }

  // The innermost tag replaces the outer ones: 50% inside 200% gives 0.5, not 1.
  StyledCharacter Style(char32_t character) const {
    StyledCharacter styled{.character = character};
    if (!_scales.empty()) styled.scale = _scales.back();
    if (!_colors.empty()) styled.color = _colors.back();
    return styled;
  }

 private:
  template <class T>
  static bool Open(std::vector<T>& stack, const std::optional<T>& value) {
    // An unreadable value opens nothing and returns false, so the tag shows up as text.
    if (value) stack.push_back(*value);
    return value.has_value();
  }

  template <class T>
  static bool Close(std::vector<T>& stack) {
    // A closing tag with nothing open is still swallowed. Colours and sizes have separate stacks,
    // so their tags may overlap without nesting.
    if (!stack.empty()) stack.pop_back();
    return true;
  }

  float _fontSize;
  std::vector<Color> _colors;
  std::vector<float> _scales;
};

}  // namespace

std::vector<StyledCharacter> ParseRichText(std::string_view text, float fontSize) {
  std::vector<StyledCharacter> characters;
  OpenTags tags(fontSize);
  while (!text.empty()) {
    const size_t close = text.front() == '<' ? text.find('>') : std::string_view::npos;
    if (close != std::string_view::npos && tags.Apply(text.substr(1, close - 1))) {
      text.remove_prefix(close + 1);
    } else {
      // Only one character is taken after a refusal, so a real tag is still found in "a < b
      // <size=50%>", where the first bracket pairs up with the last.
      characters.push_back(tags.Style(Utf8::Next(text)));
    }
  }
  return characters;
}

std::vector<StyledCharacter> ParsePlainText(std::string_view text) {
  std::vector<StyledCharacter> characters;
  while (!text.empty()) characters.push_back({.character = Utf8::Next(text)});
  return characters;
}

}  // namespace Tarnix
