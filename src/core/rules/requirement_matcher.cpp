/*
 * Judges game events and the current time against what a quest requires. The event matchers search
 * the facts that an event holds, so an event that holds none never matches. The time matcher
 * parses its date when it is set, and afterwards only compares the clock with it.
 */
#include "core/rules/requirement_matcher.h"

#include <algorithm>
#include <ctime>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "core/time/time_utils.h"

namespace Tarnix::Core {
namespace {

// Pairs each date pattern with each time pattern and takes the first pair that uses up the whole
// text. For "2026-12-31 10:30" the empty time pattern leaves " 10:30" over, so " %H:%M" is the one
// that fits.
std::optional<DateTime> ParseDate(const std::string& text) {
  for (const char* datePattern : {"%Y-%m-%d", "%m/%d/%Y"}) {
    for (const char* timePattern : {"", " %H:%M", " %H:%M:%S", "T%H:%M:%S"}) {
      // Fresh for each try, so a failed pattern leaves nothing behind and a missing time means
      // midnight.
      std::tm time{};
      const char* rest = strptime(text.c_str(), datePattern, &time);
      if (rest) rest = strptime(rest, timePattern, &time);
      if (!rest || *rest != '\0') continue;
      return DateTime(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                      time.tm_sec);
    }
  }
  return std::nullopt;
}

}  // namespace

bool KeyValueMatcher::Matches(const IMatchable& matchable) const {
  const auto* holder = dynamic_cast<const IKeyValueMatchableHolder*>(&matchable);
  return holder && _matchable && Contains(holder->Matchables(), *_matchable);
}

void MinRatingMatcher::SetValueToCompare(std::string key, int minRating) {
  _key = std::move(key);
  _minRating = minRating;
}

bool MinRatingMatcher::Matches(const IMatchable& matchable) const {
  const auto* holder = dynamic_cast<const IKeyValueMatchableHolder*>(&matchable);
  return holder && std::ranges::any_of(holder->Matchables(), [&](const KeyValueMatchable& fact) {
           return fact.Key() == _key && fact.IntValue() >= _minRating;
         });
}

void ReleaseTimeMatcher::SetValueToCompare(std::string_view value) {
  const std::optional<DateTime> date = ParseDate(std::string(Trim(value)));
  // Thrown before the assignment, so a bad text leaves the earlier moment in place.
  if (!date) throw FormatError(Format("\"{0}\" is not a date.", value));
  _releaseTime = TimeUtils::GetUnixTimeFromDate(*date);
}

bool ReleaseTimeMatcher::Matches() const {
  return TimeUtils::Now() >= _releaseTime;
}

}  // namespace Tarnix::Core

size_t std::hash<Tarnix::Core::KeyValueMatchable>::operator()(
    const Tarnix::Core::KeyValueMatchable& fact) const noexcept {
  size_t hash = std::hash<std::string>()(fact.Key());
  const auto mix = [&hash](size_t part) { hash = hash * 31 + part; };
  // Adding 1 helps to tell a text that is set from none, which counts as 0.
  mix(fact.StringValue() ? std::hash<std::string>()(*fact.StringValue()) + 1 : 0);
  mix(std::hash<int>()(fact.IntValue()));
  // The two zeros are equal, so they must hash alike; a NaN equals no other fact.
  mix(fact.FloatValue() == 0 ? 0 : std::hash<float>()(fact.FloatValue()));
  mix(fact.BoolValue() ? 1 : 0);
  return hash;
}
