#pragma once

#include <string_view>

#include "core/text/string_utils.h"

namespace Tarnix::OpenableObjects::OpenableObjectUtil {

/// How unlike two texts are. A long common run counts most, and more so the earlier it is in `s`.
inline double StringDistance(std::string_view s, std::string_view input) {
  const int edits = Core::StringComparisonUtils::EditDistance(s, input);
  const std::string common = Core::StringComparisonUtils::LongestCommonSubstring(s, input);
  const float editScore = static_cast<float>(edits) * 0.05f;
  const float lengthScore = static_cast<float>(common.size()) * -2.0f;
  const float positionScore = static_cast<float>(s.find(common)) * 0.1f;
  return double{editScore} + lengthScore + positionScore;
}

}  // namespace Tarnix::OpenableObjects::OpenableObjectUtil
