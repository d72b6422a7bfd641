#include "base/text_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace Tarnix {
namespace {

/// The base letters of U+00C0 to U+00FF, a space where the character is no letter; "æ" is two.
constexpr std::string_view kLatin1[] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  " ", "o", "u", "u", "u", "u", "y", "th", "ss",
};
/// The base letters of U+0100 to U+017F, in runs: a letter and how many characters take it.
constexpr std::pair<std::string_view, int> kLatinExtendedA[] = {
    {"a", 6}, {"c", 8},  {"d", 4},  {"e", 10}, {"g", 8}, {"h", 4},  {"i", 10}, {"ij", 2},
    {"j", 2}, {"k", 3},  {"l", 10}, {"n", 9},  {"o", 6}, {"oe", 2}, {"r", 6},  {"s", 8},
    {"t", 6}, {"u", 12}, {"w", 2},  {"y", 3},  {"z", 6}, {"s", 1},
};

/// One unit of a text's sort key: where it sorts among all characters, and among those that sort
/// there alike, its accent (none first) and its case (a small letter first).
struct Weight {
  int primary;
  char32_t accent = 0;
  bool capital = false;
};

bool IsCapitalInExtendedA(char32_t c) {
  if (c == 0x138 || c == 0x149 || c == 0x17F) return false;
  if (c == 0x178) return true;
  const bool oddIsCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  return (c % 2 == 1) == oddIsCapital;
}

std::string_view BaseLetters(char32_t c) {
  if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) {
    return c == 0xFF ? "y" : kLatin1[(c - 0xC0) % 0x20];
  }
  if (c >= 0x100 && c <= 0x17F) {
    char32_t first = 0x100;
    for (const auto& [letters, count] : kLatinExtendedA) {
      if (c < first + static_cast<char32_t>(count)) return letters;
      first += static_cast<char32_t>(count);
    }
  }
  return {};
}

/// Marks and spaces first, then digits, then letters whatever their case and accent, then the
/// rest by its code point.
std::vector<Weight> SortKey(std::string_view text) {
  std::vector<Weight> key;
  for (const char32_t c : Utf8::Decode(text)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      key.push_back({0x300 + static_cast<int>(c | 0x20), 0, c <= 'Z'});
    } else if (c >= '0' && c <= '9') {
      key.push_back({0x200 + static_cast<int>(c)});
    } else if (c < 0x80) {
      key.push_back({0x100 + static_cast<int>(c)});
    } else if (const std::string_view letters = BaseLetters(c); !letters.empty()) {
      const bool capital = c < 0x100 ? c < 0xE0 && c != 0xDF : IsCapitalInExtendedA(c);
      for (const char letter : letters) key.push_back({0x300 + letter, c, capital});
    } else {
      key.push_back({0x10000 + static_cast<int>(c)});
    }
  }
  return key;
}

template <class Field>
int CompareBy(const std::vector<Weight>& a, const std::vector<Weight>& b, Field field) {
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = field(a[i]);
    const auto y = field(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

int CompareInCultureOrder(std::string_view a, std::string_view b) {
  const std::vector<Weight> first = SortKey(a);
  const std::vector<Weight> second = SortKey(b);
  const size_t common = std::min(first.size(), second.size());
  for (size_t i = 0; i < common; ++i) {
    if (first[i].primary != second[i].primary) return first[i].primary < second[i].primary ? -1 : 1;
  }
  if (first.size() != second.size()) return first.size() < second.size() ? -1 : 1;
  if (const int accents = CompareBy(first, second, [](const Weight& w) { return w.accent; }))
    return accents;
  return CompareBy(first, second, [](const Weight& w) { return w.capital; });
}

}  // namespace Tarnix
