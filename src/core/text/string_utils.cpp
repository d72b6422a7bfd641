/*
 * Helpers that shorten, search, compare and rewrite text. Where the character matters, UTF-8 is
 * decoded to code points, worked on, and encoded again; plain searches and copies stay on bytes.
 * Suffixes of shortened amounts come from the default string provider at each call. No state lasts
 * between calls but one compiled pattern.
 */
#include "core/text/string_utils.h"

#include <cmath>
#include <regex>

#include "base/errors.h"
#include "base/format.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "core/text/string_provider.h"
#include "engine/net/http_message.h"

namespace Tarnix::Core {
namespace {

struct Magnitude {
  float size;
  std::string_view suffixKey;
};

// Largest first, because the first size that fits is taken.
constexpr Magnitude kMagnitudes[] = {{1e9f, "NUMBER:BILLION_SHORT"},
                                     {1e6f, "NUMBER:MILLION_SHORT"},
                                     {1e3f, "NUMBER:THOUSAND_SHORT"}};

std::string_view OrdinalSuffix(int number) {
  // The tens digit decides before the last one: 112 / 10 % 10 is 1, so 112 gets "th" and not "nd".
  // Negative numbers have remainders of 0 or less and always end in "th".
  if (number / 10 % 10 == 1) return "th";
  switch (number % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

/// The digits of the code point written at the start of the text, or nothing. The alternative
/// "10" is tried first, so it wins over a longer match.
std::string_view CodePointDigits(std::string_view text) {
  static const std::regex kCodePoint(R"re([Uu]\+(10|[0-9A-Fa-f]?[0-9A-Fa-f]{4}))re");
  std::match_results<std::string_view::const_iterator> match;
  // The match must begin at the start of the text, since the digits are cut out at a fixed offset
  // of 2, just after "U+".
  if (!std::regex_search(text.begin(), text.end(), match, kCodePoint,
                         std::regex_constants::match_continuous))
    return {};
  return text.substr(2, static_cast<size_t>(match.length(1)));
}

}  // namespace

std::string StringUtils::FormatInBMK(float number, std::string_view decimalFormat,
                                     bool shouldAddSpace) {
  for (const auto& [size, suffixKey] : kMagnitudes) {
    // 1500 passes over the first two sizes and is written as 1.5 with the thousand suffix.
    // Negative numbers and NaN fit no size and fall through to the whole-number form.
    if (number >= size) {
      return ToText(number / size, decimalFormat) + (shouldAddSpace ? " " : "") +
             DefaultStringProvider::Get()->StringForKey(suffixKey);
    }
  }
  return ToText(number, "n0");
}

std::string StringUtils::GetOrdinalNumber(int number) {
  return Format("{0}{1}", number, OrdinalSuffix(number));
}

std::string StringUtils::ConvertUnicodePointToUTF8(std::string_view str) {
  std::string converted;
  while (!str.empty()) {
    const std::string_view digits = CodePointDigits(str);
    if (digits.empty()) {
      // One byte at a time is enough: the bytes of a longer UTF-8 character are copied in turn and
      // come out unchanged.
      converted += str.front();
      str.remove_prefix(1);
      continue;
    }

    // The pattern lets through two to five hexadecimal digits, so the value is at most 0xFFFFF,
    // within both an int and Unicode.
    const int codePoint = *ParseInt(digits, 16);
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      throw ArgumentError(Format("U+{0} is not a character.", digits));
    }
    // Zero puts no NUL in the text: "U+0000" becomes the digits "0000".
    if (codePoint == 0) {
      converted += digits;
    } else {
      Utf8::Append(converted, codePoint);
    }
    str.remove_prefix(2 + digits.size());
  }
  return converted;
}

std::string StringExtensions::RemoveSubstring(std::string_view inputStr,
                                              std::string_view removeStr) {
  std::string rest(inputStr);
  // An empty `removeStr` is found at 0 and erases nothing.
  if (const size_t at = rest.find(removeStr); at != rest.npos) rest.erase(at, removeStr.size());
  return rest;
}

std::string StringExtensions::RemoveExtension(std::string_view path) {
  // Whichever of dot and slash comes last decides: in "a.b/c" it is the slash, so the path stays
  // whole.
  const size_t last = path.find_last_of("./");
  const bool hasExtension = last != path.npos && path[last] == '.' && last + 1 < path.size();
  return std::string(hasExtension ? path.substr(0, last) : path);
}

std::string StringExtensions::Reverse(std::string_view inputString) {
  std::u32string characters = Utf8::Decode(inputString);
  std::ranges::reverse(characters);
  return Utf8::Encode(characters);
}

std::string StringExtensions::Truncate(std::string_view inputStr, int maxLength) {
  return std::string(Utf8::Utf16Prefix(inputStr, maxLength));
}

bool StringExtensions::CheckValidURL(std::string_view source) {
  const std::optional<Url> url = Url::Parse(source);
  return url && url->IsWeb();
}

bool StringExtensions::PathContainsReparsePoint(const std::filesystem::path& path) {
  std::filesystem::path level;
  // Made absolute first, so that the folders above a relative path are tested as well. The path
  // then grows by one name a step: "/", "/a", "/a/b".
  for (const auto& name : std::filesystem::absolute(path).lexically_normal()) {
    level /= name;
    // With an error code the test doesn't throw; a level that can't be read or doesn't exist
    // counts as no link.
    std::error_code ignored;
    if (std::filesystem::is_symlink(level, ignored)) return true;
  }
  return false;
}

std::string StringComparisonUtils::LongestCommonSubstring(std::string_view source,
                                                          std::string_view target) {
  const std::u32string a = Utf8::Decode(source);
  const std::u32string b = Utf8::Decode(target);
  std::u32string_view longest;
  // runs[j] is the length of the common run that ends at the current place in `a` and at b[j - 1].
  std::vector<size_t> runs(b.size() + 1);
  for (size_t i = 1; i <= a.size(); ++i) {
    // Backwards, so that `runs[j - 1]` still holds the value for the previous character of `a`;
    // going forwards would overwrite it first.
    for (size_t j = b.size(); j >= 1; --j) {
      runs[j] = a[i - 1] == b[j - 1] ? runs[j - 1] + 1 : 0;
      // Strictly longer, so the first of equal runs stays. For "abcd" and "xbcy" the run reaches 2
      // at i = 3, which gives substr(1, 2), "bc". The view points into `a`.
      if (runs[j] > longest.size()) longest = std::u32string_view(a).substr(i - runs[j], runs[j]);
    }
  }
  return Utf8::Encode(longest);
}

int StringComparisonUtils::EditDistance(std::string_view x, std::string_view y) {
  // Decoded texts don't convert to a string_view, so this picks the template and doesn't call
  // itself.
  return EditDistance(Utf8::Decode(x), Utf8::Decode(y));
}

}  // namespace Tarnix::Core
