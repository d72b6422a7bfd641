/*
 * Writes durations in seconds as clock-like timers or as localised texts with units. Each format
 * first splits its seconds into a `Duration`, then fills the one shared builder and returns a copy
 * of it. Timers go through `AppendZeroPaddedTime`, while the others fetch each unit's text by key
 * from the string provider. The formats differ in which units they show, and in whether the
 * largest one runs on past its usual end.
 */
#include <algorithm>
#include <utility>

#include "base/static.h"
#include "core/text/string_provider.h"
#include "core/time/time_utils.h"

namespace Tarnix::Core {

// Nested in the class, so that it can reach the private builder.
struct TimeUtils::Texts {
  struct Duration {
    explicit Duration(int remainingSeconds) : total(std::max(remainingSeconds, 0)) {}

    int total;
    // Members are initialised in the order they are declared, so `total` must stay first and the
    // totals ahead of what is derived from them. 93784 s gives 1563 total minutes and 26 total
    // hours, and splits into 1 day, 2 hours, 3 minutes and 4 seconds.
    int totalMinutes = total / 60;
    int totalHours = total / kSecondsInHour;
    int days = total / kSecondsInDay;
    int hours = totalHours % 24;
    int minutes = totalMinutes % 60;
    int seconds = total % 60;
  };

  // Every caller gets the same string, so a format must not call another one while its own text is
  // half built: the inner call would empty it.
  static std::string& EmptiedBuilder() {
    _stringBuilder->clear();
    return *_stringBuilder;
  }

  static std::string Text(std::string_view key, int count) {
    return StringProvider()->StringForKey(key, count);
  }

  static std::string Days(int count) { return Text("TIME:D", count); }
  static std::string Hours(int count) { return Text("TIME:H", count); }
  static std::string Minutes(int count) { return Text("TIME:M", count); }
  static std::string Seconds(int count) { return Text("TIME:S", count); }

  // A unit passed as nullopt is left out together with its delimiter; a 0 is written as "00".
  static std::string Timer(std::optional<int> days, std::optional<int> hours,
                           std::optional<int> minutes, std::optional<int> seconds) {
    std::string& text = EmptiedBuilder();
    AppendZeroPaddedTime(text, days, hours, minutes, seconds, ':');
    return text;
  }

  /// Appends the time of day from its largest unit that isn't zero down to the seconds.
  static void AppendUnderADay(std::string& text, const Duration& time) {
    // Tests the totals, not the split values, so a zero below a larger unit is still written: 7205
    // s gives "2h 0m 5s", while 5 s gives just "5s".
    if (time.totalHours != 0) text += Hours(time.hours) + " ";
    if (time.totalMinutes != 0) text += Minutes(time.minutes) + " ";
    text += Seconds(time.seconds);
  }

  static std::string UnderADay(const Duration& time) {
    std::string& text = EmptiedBuilder();
    AppendUnderADay(text, time);
    return text;
  }
};

Ref<IStringProvider> TimeUtils::StringProvider() {
  // The default is looked up at the first text and then kept. Setting a null provider makes the
  // next call look it up again.
  if (!*_stringProvider) *_stringProvider = DefaultStringProvider::Get();
  return *_stringProvider;
}

void TimeUtils::SetStringProvider(Ref<IStringProvider> stringProvider) {
  *_stringProvider = std::move(stringProvider);
}

void TimeUtils::AppendZeroPaddedTime(std::string& stringBuilder, std::optional<int> days,
                                     std::optional<int> hours, std::optional<int> minutes,
                                     std::optional<int> seconds, char delimiter) {
  bool isFirst = true;
  for (const std::optional<int>& value : {days, hours, minutes, seconds}) {
    if (!value) continue;
    // True only for the first value present, so the delimiter stands between values and never in
    // front.
    if (!std::exchange(isFirst, false)) stringBuilder += delimiter;
    if (*value <= 9) stringBuilder += '0';
    stringBuilder += std::to_string(*value);
  }
}

std::string TimeUtils::FormatInMS(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  // Total minutes, as no hours are shown: 3600 s gives "60:00".
  return Texts::Timer({}, {}, time.totalMinutes, time.seconds);
}

std::string TimeUtils::TimerFromSeconds(int remainingSeconds) {
  return FormatInMS(remainingSeconds);
}

std::string TimeUtils::FormatInDHMS(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  return Texts::Timer(time.days, time.hours, time.minutes, time.seconds);
}

std::string TimeUtils::FormatInHMS(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  return Texts::Timer({}, time.totalHours, time.minutes, time.seconds);
}

std::string TimeUtils::FormatInHM(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  return Texts::Timer({}, time.totalHours, time.minutes, {});
}

std::string TimeUtils::FormatDayOrHMSString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  // Handed on before the builder is taken, as the other format empties it for itself. `total` is
  // already held at 0 or more.
  if (time.days == 0) return FormatInHMS(time.total);
  std::string& text = Texts::EmptiedBuilder();
  text += Texts::Text(time.days == 1 ? "TIME:DAY" : "TIME:DAYS", time.days);
  return text;
}

std::string TimeUtils::FormatTwoDigitDHMSString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  std::string& text = Texts::EmptiedBuilder();
  // A single day is still counted in hours: 93784 s gives "26h 3m", but 172800 s gives "2d". Below
  // an hour the seconds appear.
  if (time.days >= 2) {
    text += Texts::Days(time.days);
  } else if (time.totalHours >= 1) {
    text += Texts::Hours(time.totalHours) + " " + Texts::Minutes(time.minutes);
  } else {
    Texts::AppendUnderADay(text, time);
  }
  return text;
}

std::string TimeUtils::FormatTwoDigitDHOrHMSString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  // Without a day the time goes down to the seconds; with one, minutes and seconds are dropped.
  if (time.days == 0) return Texts::UnderADay(time);
  std::string& text = Texts::EmptiedBuilder();
  text += Texts::Days(time.days) + " " + Texts::Hours(time.hours);
  return text;
}

std::string TimeUtils::FormatTwoDigitDHMSCappedCountdownString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  // From a day up the seconds are dropped, and zeros stay: 86400 s gives "1d 0h 0m".
  if (time.days == 0) return Texts::UnderADay(time);
  std::string& text = Texts::EmptiedBuilder();
  text +=
      Texts::Days(time.days) + " " + Texts::Hours(time.hours) + " " + Texts::Minutes(time.minutes);
  return text;
}

std::string TimeUtils::FormatInShortHMS(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  std::string& text = Texts::EmptiedBuilder();
  if (time.totalHours >= 1) {
    text += Texts::Hours(time.totalHours) + " " + Texts::Minutes(time.minutes);
  } else if (time.seconds >= 1) {
    Texts::AppendUnderADay(text, time);
  } else if (time.minutes >= 1) {
    text += Texts::Minutes(time.minutes);
  }
  return text;
}

std::string TimeUtils::FormatShortTimeString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  std::string& text = Texts::EmptiedBuilder();
  // Each unit stands on its own and zeros are skipped: 3605 s gives "1h5s".
  if (time.totalHours >= 1) text += Texts::Hours(time.totalHours);
  if (time.minutes >= 1) text += Texts::Minutes(time.minutes);
  if (time.seconds >= 1) text += Texts::Seconds(time.seconds);
  return text;
}

std::string TimeUtils::FormatLongTimeString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  std::string& text = Texts::EmptiedBuilder();
  bool isFirst = true;
  // Skips a unit of zero along with its comma, and picks the singular key for exactly 1: 3601 s
  // names one hour and one second, with no minutes between.
  const auto add = [&](int count, std::string_view oneKey, std::string_view manyKey) {
    if (count < 1) return;
    if (!std::exchange(isFirst, false)) text += ", ";
    text += Texts::Text(count == 1 ? oneKey : manyKey, count);
  };
  add(time.totalHours, "TIME:HOUR", "TIME:HOURS");
  add(time.minutes, "TIME:MINUTE", "TIME:MINUTES");
  add(time.seconds, "TIME:SECOND", "TIME:SECONDS");
  return text;
}

std::string TimeUtils::FormatTwoDigitDHMSFullCountdownString(int remainingSeconds) {
  const Texts::Duration time(remainingSeconds);
  std::string& text = Texts::EmptiedBuilder();
  // Without this, 0 would come out as "0s", since the seconds are always appended.
  if (time.total == 0) return text;
  // After a day the totals below aren't zero, so every smaller unit follows: 86400 s gives "1d 0h
  // 0m 0s".
  if (time.days != 0) text += Texts::Days(time.days) + " ";
  Texts::AppendUnderADay(text, time);
  return text;
}

}  // namespace Tarnix::Core
