#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarnix {

/// A calendar date and a time of day, to the millisecond, in no zone of its own: a local time is
/// the universal one plus the zone's offset.
class DateTime {
 public:
  /// The start of 1970.
  DateTime() = default;
  /// Throws `ArgumentOutOfRangeError` for a date that doesn't exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  /// A time outside the calendar's years 1 to 9999 stops at its first or last day.
  static DateTime FromUnixSeconds(int64_t seconds);
  static DateTime FromUnixMilliseconds(int64_t milliseconds);

  int64_t UnixSeconds() const;
  int64_t UnixMilliseconds() const { return _milliseconds; }

  int Year() const;
  int Month() const;
  int Day() const;
  /// Sunday is 0.
  int DayOfWeek() const;
  int Hour() const { return MillisecondOfDay() / 3'600'000; }
  int Minute() const { return MillisecondOfDay() / 60'000 % 60; }
  int Second() const { return MillisecondOfDay() / 1000 % 60; }
  int Millisecond() const { return MillisecondOfDay() % 1000; }
  /// The midnight that began this day.
  DateTime Date() const { return FromUnixMilliseconds(_milliseconds - MillisecondOfDay()); }

  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const { return AddSeconds(days * 86400); }
  double SecondsSince(DateTime earlier) const;

  /// The pattern takes yyyy, yy, M to MMMM, d to dddd, H, HH, h, hh, m, mm, s, ss, f to fff and tt;
  /// text in single quotes or after a backslash stands as it is.
  std::string ToString(std::string_view pattern = "MM/dd/yyyy HH:mm:ss") const;

  auto operator<=>(const DateTime&) const = default;

 private:
  int MillisecondOfDay() const;

  int64_t _milliseconds = 0;
};

}  // namespace Tarnix
