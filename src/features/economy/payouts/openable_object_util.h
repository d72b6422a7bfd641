#pragma once

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "core/text/string_utils.h"

namespace Tarnix::OpenableObjects::OpenableObjectUtil {

/// How unlike two texts are. A long common run counts most, and more so the earlier it is in `s`.
/// Lengths and places are in characters, as the edit distance counts them, not in UTF-8 bytes.
inline double StringDistance(std::string_view s, std::string_view input) {
  const int edits = Core::StringComparisonUtils::EditDistance(s, input);
  const std::u32string common =
      Utf8::Decode(Core::StringComparisonUtils::LongestCommonSubstring(s, input));
  const float editScore = static_cast<float>(edits) * 0.05f;
  const float lengthScore = static_cast<float>(common.size()) * -2.0f;
  const float positionScore = static_cast<float>(Utf8::Decode(s).find(common)) * 0.1f;
  return double{editScore} + lengthScore + positionScore;
}

}  // namespace Tarnix::OpenableObjects::OpenableObjectUtil
