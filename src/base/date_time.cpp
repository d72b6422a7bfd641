/*
 * Keeps a time as one count of milliseconds since the start of 1970 and works out the calendar
 * fields from it on demand, with no time zone applied. Times made from Unix counts or by
 * AddSeconds pass through one clamp, while the constructor throws for a date that does not exist.
 * ToString walks its pattern run by run and leaves each run of letters to Field.
 */
#include "base/date_time.h"

#include <chrono>

#include "base/format.h"
#include "base/numbers.h"

namespace Tarnix {
namespace {

namespace chrono = std::chrono;

// Times from outside are kept within the years 1 to 9999.
constexpr int64_t kEarliest = -62'135'596'800'000;
constexpr int64_t kLatest = 253'402'300'799'999;

constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
// Starts with Sunday, because DayOfWeek counts from Sunday as 0.
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

// Floors instead of truncating, so that times before 1970 fall on the right day: -1 ms is in day
// -1, 31 December 1969, not in day 0.
chrono::sys_days DayOf(int64_t milliseconds) {
  return chrono::sys_days(chrono::floor<chrono::days>(chrono::milliseconds(milliseconds)));
}

/// The text for a run of `length` equal letters in a pattern.
std::string Field(const DateTime& time, char letter, size_t length) {
  const auto number = [length](int value) { return ToText(value, std::string(length, '0')); };
  // Three letters give the short name, such as "Mon"; four or more give it in full.
  const auto name = [length](std::string_view full) {
    return std::string(length == 3 ? full.substr(0, 3) : full);
  };
  switch (letter) {
    case 'y':
      return number(length <= 2 ? time.Year() % 100 : time.Year());
    case 'M':
      return length <= 2 ? number(time.Month()) : name(kMonths[time.Month() - 1]);
    case 'd':
      return length <= 2 ? number(time.Day()) : name(kWeekdays[time.DayOfWeek()]);
    case 'H':
      return number(time.Hour());
    case 'h':
      // Maps 0 to 12 and 13 to 1, while 12 stays 12.
      return number((time.Hour() + 11) % 12 + 1);
    case 'm':
      return number(time.Minute());
    case 's':
      return number(time.Second());
    case 'f':
      // Digits are cut, not rounded, and zeros fill a longer run: 7 ms is "00" for two letters and
      // "0070" for four.
      return ToText(time.Millisecond(), "000").append(length, '0').substr(0, length);
    case 't':
      return std::string(time.Hour() < 12 ? "AM" : "PM").substr(0, length);
    // Separators such as ':' and '-' come through here and stand for themselves, as does a letter
    // with no meaning above.
    default:
      return std::string(length, letter);
  }
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  const chrono::year_month_day date{chrono::year(year), chrono::month(month), chrono::day(day)};
  if (!date.ok()) throw ArgumentOutOfRangeError("There is no such date.");
  const int64_t days = chrono::sys_days(date).time_since_epoch().count();
  _milliseconds = (((days * 24 + hour) * 60 + minute) * 60 + second) * 1000;
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
  DateTime time;
  time._milliseconds = Clamp(milliseconds, kEarliest, kLatest);
  return time;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  // In milliseconds a time far outside the calendar stays at the range's end instead of wrapping
  // round to another date.
  return FromUnixMilliseconds(SaturatingMultiply(seconds, 1000));
}

int64_t DateTime::UnixSeconds() const {
  // With the millisecond part taken off first the division is exact; otherwise it would round
  // toward zero, which is the wrong way before 1970.
  return (_milliseconds - Millisecond()) / 1000;
}

int DateTime::Year() const {
  return static_cast<int>(chrono::year_month_day(DayOf(_milliseconds)).year());
}

int DateTime::Month() const {
  return static_cast<unsigned>(chrono::year_month_day(DayOf(_milliseconds)).month());
}

int DateTime::Day() const {
  return static_cast<unsigned>(chrono::year_month_day(DayOf(_milliseconds)).day());
}

int DateTime::DayOfWeek() const {
  return chrono::weekday(DayOf(_milliseconds)).c_encoding();
}

int DateTime::MillisecondOfDay() const {
  constexpr int64_t kDay = 86'400'000;
  // The remainder of a negative count is negative, so a day is added and the remainder taken
  // again: -1 becomes 86,399,999, the last millisecond of its day.
  return static_cast<int>((_milliseconds % kDay + kDay) % kDay);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // Rounds the step to whole milliseconds, so 0.0016 seconds adds 2.
  return FromUnixMilliseconds(TruncateToInt64(_milliseconds + std::round(seconds * 1000)));
}

double DateTime::SecondsSince(DateTime earlier) const {
  return (_milliseconds - earlier._milliseconds) / 1000.0;
}

std::string DateTime::ToString(std::string_view pattern) const {
  std::string text;
  while (!pattern.empty()) {
    const char first = pattern.front();
    // A run that reaches the pattern's end finds no other character, and the min turns that npos
    // into the size.
    size_t length = std::min(pattern.find_first_not_of(first), pattern.size());
    // Takes the next character as it stands, whatever the run's length: two backslashes give one.
    if (first == '\\') {
      text += pattern.substr(1, 1);
      length = 2;
    } else if (first == '\'') {
      // Counts both quotes: for 'at' it is 4, and the 2 characters between them are copied.
      // Without a closing quote the rest of the pattern is taken as text.
      length = std::min(pattern.find('\'', 1), pattern.size()) + 1;
      text += pattern.substr(1, length - 2);
    } else {
      text += Field(*this, first, length);
    }
    // The length can pass the end, after a lone backslash or an unclosed quote, and remove_prefix
    // must not be given more than is left.
    pattern.remove_prefix(std::min(length, pattern.size()));
  }
  return text;
}

}  // namespace Tarnix
