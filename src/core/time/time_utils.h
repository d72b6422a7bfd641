#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Core {

class IStringProvider;

/// The game's clock, and durations as text. Times are Unix seconds.
class TimeUtils {
 public:
  static constexpr int kSecondsInDay = 86400;
  static constexpr int kSecondsInHour = 3600;

  /// The device's clock corrected to the server's. Every timer and expiry compares against this. It
  /// stays within the calendar's years 1 to 9999, whatever the correction.
  static int64_t Now();
  /// `Now` as the 32-bit times of records and the wire keep it. A clock that the correction carries
  /// past what they hold stays at their first or last second, never wraps round to another time.
  static int32_t Now32();

  // The device's own clock.
  static int64_t UnixTime();
  static int64_t UnixTimeInMS();

  /// The server's clock minus the device's, in seconds. Only the request pipeline sets it.
  static int64_t TimeSkew();
  static void SetTimeSkew(int64_t skew);

  /// A local date-time counts as if it were universal.
  static int64_t GetUnixTimeFromDate(DateTime date);
  static DateTime LocalDateTimeFromUnixTime(int64_t startTime);
  /// Seconds that the device's zone is ahead of UTC today.
  static int UtcOffset();

  /// The local midnight that began the day of `Now`.
  static int64_t LocalPreviousMidnightTime();
  /// Always 24 hours after the previous one, also on a day when the clocks change.
  static int64_t LocalNextMidnightTime();
  /// The UTC midnight that began the day of `timestamp`.
  static int64_t UTCDateTimestamp(int64_t timestamp);
  /// Calendar days; negative when `currentDate` is the earlier one.
  static int DaysBetweenDates(DateTime previousDate, DateTime currentDate);

  /// A value that grows with time, as it stood at one moment. Time 0 means "never set".
  struct Checkpoint {
    int checkpointTime = 0;
    int value = 0;

    bool operator==(const Checkpoint&) const = default;
  };

  /// Advances a value that grows by `increment` every `timePeriod` seconds up to `maxValue` (0 for
  /// no limit). A begun period carries over until the limit is reached. When no time has passed, or
  /// there was no checkpoint, the value is capped at `maxValue` even if that is 0.
  static Checkpoint CalculateNewCheckpoint(Checkpoint lastCheckpoint, int timePeriod, int increment,
                                           int maxValue, int now);

  struct DivisionResult {
    int quotient = 0;
    int remainder = 0;
  };

  /// `time1 - time2` in whole periods and seconds left over. Throws for a period of 0.
  static DivisionResult TimePeriodsBetweenTimes(int time1, int time2, int timePeriod);

  /// Where the "TIME:" texts come from; the game's string table unless another is set.
  static Ref<IStringProvider> StringProvider();
  static void SetStringProvider(Ref<IStringProvider> stringProvider);

  /// Appends the values that are present, each of at least two digits.
  static void AppendZeroPaddedTime(std::string& stringBuilder, std::optional<int> days,
                                   std::optional<int> hours, std::optional<int> minutes,
                                   std::optional<int> seconds, char delimiter);

  // A negative duration counts as 0. Beside each format is what it makes of 93784 s and of 120 s.

  static std::string FormatInMS(int remainingSeconds);        // 1563:04      02:00
  static std::string TimerFromSeconds(int remainingSeconds);  // 1563:04      02:00
  static std::string FormatInDHMS(int remainingSeconds);      // 01:02:03:04  00:00:02:00
  static std::string FormatInHMS(int remainingSeconds);       // 26:03:04     00:02:00
  static std::string FormatInHM(int remainingSeconds);        // 26:03        00:02

  static std::string FormatDayOrHMSString(int remainingSeconds);         // 1 day     00:02:00
  static std::string FormatTwoDigitDHMSString(int remainingSeconds);     // 26h 3m    2m 0s
  static std::string FormatTwoDigitDHOrHMSString(int remainingSeconds);  // 1d 2h     2m 0s
  static std::string FormatTwoDigitDHMSCappedCountdownString(
      int remainingSeconds);  // 1d 2h 3m  2m 0s

  // These give an empty text for 0.
  static std::string FormatInShortHMS(int remainingSeconds);       // 26h 3m    2m
  static std::string FormatShortTimeString(int remainingSeconds);  // 26h3m4s   2m
  static std::string FormatLongTimeString(int remainingSeconds);   // 26 hours, 3 minutes, 4 seconds
  // 1d 2h 3m 4s  2m 0s
  static std::string FormatTwoDigitDHMSFullCountdownString(int remainingSeconds);

 private:
  /// The pieces that the formats build their texts from.
  struct Texts;

  /// The server's clock minus the device's, in seconds; 0 until the first answer that sets it.
  static inline Static<int64_t> timeSkew;
  /// Where Unix time begins: 1970-01-01 00:00:00 UTC.
  static inline const DateTime _epochStart = DateTime::FromUnixMilliseconds(0);
  static inline Static<Ref<IStringProvider>> _stringProvider;
  /// One builder for every format, emptied as each begins: a text is built without making one.
  static inline Static<std::string> _stringBuilder;
};

namespace DateTimeExtensions {

/// Positive when `fromTime` is the later one.
float SecondsPassedFrom(DateTime time, DateTime fromTime);
int IntSecondsPassedFrom(DateTime time, DateTime fromTime);

}  // namespace DateTimeExtensions
}  // namespace Tarnix::Core
