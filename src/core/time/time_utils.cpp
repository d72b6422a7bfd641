#include "core/time/time_utils.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

int64_t TimeUtils::Now() {
  // The correction is added whole, not first rounded through a single-precision float: that is
  // exact only up to 2^24 seconds, and beyond it would move the clock by up to minutes, or, past an
  // int's reach, to another time altogether. However far the server's correction, the clock stops
  // at the calendar's first or last second rather than wrap round: so the time between any two
  // readings fits, and so does a reading plus or less any int's worth of seconds.
  static const int64_t earliest = DateTime::FromUnixMilliseconds(INT64_MIN).UnixSeconds();
  static const int64_t latest = DateTime::FromUnixMilliseconds(INT64_MAX).UnixSeconds();
  return Clamp(SaturatingAdd(UnixTime(), *timeSkew), earliest, latest);
}

int32_t TimeUtils::Now32() {
  return SaturateToInt(Now());
}

int64_t TimeUtils::UnixTime() {
  return GetUnixTimeFromDate(Time::UtcNow());
}

int64_t TimeUtils::UnixTimeInMS() {
  return Time::UtcNow().UnixMilliseconds();
}

int64_t TimeUtils::TimeSkew() {
  return *timeSkew;
}

void TimeUtils::SetTimeSkew(int64_t skew) {
  *timeSkew = skew;
}

int64_t TimeUtils::GetUnixTimeFromDate(DateTime date) {
  return (date.UnixMilliseconds() - _epochStart.UnixMilliseconds()) / 1000;
}

DateTime TimeUtils::LocalDateTimeFromUnixTime(int64_t startTime) {
  const DateTime utc = _epochStart.AddSeconds(static_cast<double>(startTime));
  return utc.AddSeconds(Time::UtcOffset(utc));
}

int TimeUtils::UtcOffset() {
  return Time::UtcOffset(Time::UtcNow());
}

int64_t TimeUtils::LocalPreviousMidnightTime() {
  const DateTime midnight = LocalDateTimeFromUnixTime(Now()).Date();
  // The clocks may have changed since midnight, so ask for the offset that held then.
  const int offset = Time::UtcOffset(midnight.AddSeconds(-UtcOffset()));
  return GetUnixTimeFromDate(midnight) - offset;
}

int64_t TimeUtils::LocalNextMidnightTime() {
  return LocalPreviousMidnightTime() + kSecondsInDay;
}

int64_t TimeUtils::UTCDateTimestamp(int64_t timestamp) {
  return GetUnixTimeFromDate(_epochStart.AddSeconds(static_cast<double>(timestamp)).Date());
}

int TimeUtils::DaysBetweenDates(DateTime previousDate, DateTime currentDate) {
  return FloorToInt(currentDate.Date().SecondsSince(previousDate.Date()) / kSecondsInDay);
}

TimeUtils::Checkpoint TimeUtils::CalculateNewCheckpoint(Checkpoint lastCheckpoint, int timePeriod,
                                                        int increment, int maxValue, int now) {
  const auto [lastTime, lastValue] = lastCheckpoint;
  const bool isLimited = maxValue != 0;
  if (isLimited && lastValue == maxValue) return {now, maxValue};
  if (timePeriod == 0 || lastTime == 0 || lastTime >= now) {
    return {now, std::min(lastValue, maxValue)};
  }

  const auto [periods, secondsOver] = TimePeriodsBetweenTimes(now, lastTime, timePeriod);
  // Wide, then held to an int: a checkpoint long past with a short period and a large increment
  // would otherwise run past the int's end.
  int value = SaturateToInt(int64_t{lastValue} + int64_t{increment} * periods);
  if (isLimited) value = std::min(value, maxValue);
  const bool isFull = isLimited && timePeriod >= 1 && value == maxValue;
  return {isFull ? now : now - secondsOver, value};
}

TimeUtils::DivisionResult TimeUtils::TimePeriodsBetweenTimes(int time1, int time2, int timePeriod) {
  if (timePeriod == 0) throw DivideByZeroError("A time period cannot be 0.");
  const int64_t seconds = int64_t{time1} - time2;  // two far-apart times must not overflow
  // The remainder is smaller than the period; the count of one-second periods between two far-apart
  // times is not, and stops at the int's end.
  return {SaturateToInt(seconds / timePeriod), static_cast<int>(seconds % timePeriod)};
}

float DateTimeExtensions::SecondsPassedFrom(DateTime time, DateTime fromTime) {
  return static_cast<float>(fromTime.SecondsSince(time));
}

int DateTimeExtensions::IntSecondsPassedFrom(DateTime time, DateTime fromTime) {
  return TruncateToInt(SecondsPassedFrom(time, fromTime));
}

}  // namespace Tarnix::Core
