#pragma once

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnix::Core {

namespace StringUtils {

/// A short amount such as "1.5K", with the localised suffix. `decimalFormat` ("0.#") applies from
/// a thousand up; smaller numbers are whole.
std::string FormatInBMK(float number, std::string_view decimalFormat, bool shouldAddSpace);

/// "1st", "12th", "23rd".
std::string GetOrdinalNumber(int number);

/// Replaces each written code point, such as "U+1F600", by its character. Throws `ArgumentError`
/// for half of a surrogate pair.
std::string ConvertUnicodePointToUTF8(std::string_view str);

}  // namespace StringUtils

namespace StringExtensions {

/// Removes the first occurrence only. It is found unit by unit, not by a culture's comparison,
/// which passes over characters it ignores (a soft hyphen): the match would then be longer or
/// shorter than `removeStr`, and removing that many units would cut the wrong text.
std::string RemoveSubstring(std::string_view inputStr, std::string_view removeStr);

/// "a/b.tar.gz" gives "a/b.tar". A dot that ends the name, or lies in a folder's name, stays.
std::string RemoveExtension(std::string_view path);

/// Character by character: one written with several units stays whole, so the result is still text.
std::string Reverse(std::string_view inputString);

/// At most `maxLength` UTF-16 units, which is how the server counts. No character is split: half
/// of one written in two units would be no text.
std::string Truncate(std::string_view inputStr, int maxLength);

/// Whether the text is an absolute HTTP or HTTPS address.
bool CheckValidURL(std::string_view source);

/// Whether the path, or a folder above it, is a symbolic link. The file system is asked of each
/// level directly: this system's files carry no attribute flags, so no reparse flag to test.
bool PathContainsReparsePoint(const std::filesystem::path& path);

}  // namespace StringExtensions

namespace StringComparisonUtils {

/// Of several equally long ones, the one that ends first in `source`. Texts are compared
/// character by character, not by UTF-16 unit: a run that took half of a character written in two
/// units would be no text, and its length would count that character twice.
std::string LongestCommonSubstring(std::string_view source, std::string_view target);

/// The fewest insertions, deletions and substitutions that turn one list into the other.
template <class List>
  requires(!std::is_convertible_v<List, std::string_view>)
int EditDistance(const List& x, const List& y) {
  std::vector<int> above(std::size(y) + 1);
  std::vector<int> row(above.size());
  std::iota(above.begin(), above.end(), 0);
  for (const auto& element : x) {
    row[0] = above[0] + 1;
    for (size_t j = 1; j < row.size(); ++j) {
      const int substitution = above[j - 1] + (element == y[j - 1] ? 0 : 1);
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, substitution});
    }
    row.swap(above);
  }
  return above.back();
}

/// The same for the characters of two texts: a character written in two UTF-16 units is one
/// edit, as it is one character on screen.
int EditDistance(std::string_view x, std::string_view y);

}  // namespace StringComparisonUtils

namespace StringBuilderExtensions {

inline void Clear(std::string& stringBuilder) {
  stringBuilder.clear();
}

}  // namespace StringBuilderExtensions
}  // namespace Tarnix::Core
