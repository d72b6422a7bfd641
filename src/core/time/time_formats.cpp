#include <algorithm>
#include <utility>

#include "base/static.h"
#include "core/text/string_provider.h"
#include "core/time/time_utils.h"

namespace Tarnix::Core::TimeUtils {
namespace {

Static<Ref<IStringProvider>> _stringProvider;
/// One builder for every format, emptied as each begins: a text is built without making one.
Static<std::string> _stringBuilder;

struct Duration {
  explicit Duration(int remainingSeconds) : total(std::max(remainingSeconds, 0)) {}

  int total;
  int totalMinutes = total / 60;
  int totalHours = total / kSecondsInHour;
  int days = total / kSecondsInDay;
  int hours = totalHours % 24;
  int minutes = totalMinutes % 60;
  int seconds = total % 60;
};

std::string& EmptiedBuilder() {
  _stringBuilder->clear();
  return *_stringBuilder;
}

std::string Text(std::string_view key, int count) {
  return StringProvider()->StringForKey(key, count);
}

std::string Days(int count) {
  return Text("TIME:D", count);
}
std::string Hours(int count) {
  return Text("TIME:H", count);
}
std::string Minutes(int count) {
  return Text("TIME:M", count);
}
std::string Seconds(int count) {
  return Text("TIME:S", count);
}

std::string Timer(std::optional<int> days, std::optional<int> hours, std::optional<int> minutes,
                  std::optional<int> seconds) {
  std::string& text = EmptiedBuilder();
  AppendZeroPaddedTime(text, days, hours, minutes, seconds, ':');
  return text;
}

/// Appends the time of day from its largest unit that isn't zero down to the seconds.
void AppendUnderADay(std::string& text, const Duration& time) {
  if (time.totalHours != 0) text += Hours(time.hours) + " ";
  if (time.totalMinutes != 0) text += Minutes(time.minutes) + " ";
  text += Seconds(time.seconds);
}

std::string UnderADay(const Duration& time) {
  std::string& text = EmptiedBuilder();
  AppendUnderADay(text, time);
  return text;
}

}  // namespace

Ref<IStringProvider> StringProvider() {
  if (!*_stringProvider) *_stringProvider = DefaultStringProvider::Get();
  return *_stringProvider;
}

void SetStringProvider(Ref<IStringProvider> stringProvider) {
  *_stringProvider = std::move(stringProvider);
}

void AppendZeroPaddedTime(std::string& stringBuilder, std::optional<int> days,
                          std::optional<int> hours, std::optional<int> minutes,
                          std::optional<int> seconds, char delimiter) {
  bool isFirst = true;
  for (const std::optional<int>& value : {days, hours, minutes, seconds}) {
    if (!value) continue;
    if (!std::exchange(isFirst, false)) stringBuilder += delimiter;
    if (*value <= 9) stringBuilder += '0';
    stringBuilder += std::to_string(*value);
  }
}

std::string FormatInMS(int remainingSeconds) {
  const Duration time(remainingSeconds);
  return Timer({}, {}, time.totalMinutes, time.seconds);
}

std::string TimerFromSeconds(int remainingSeconds) {
  return FormatInMS(remainingSeconds);
}

std::string FormatInDHMS(int remainingSeconds) {
  const Duration time(remainingSeconds);
  return Timer(time.days, time.hours, time.minutes, time.seconds);
}

std::string FormatInHMS(int remainingSeconds) {
  const Duration time(remainingSeconds);
  return Timer({}, time.totalHours, time.minutes, time.seconds);
}

std::string FormatInHM(int remainingSeconds) {
  const Duration time(remainingSeconds);
  return Timer({}, time.totalHours, time.minutes, {});
}

std::string FormatDayOrHMSString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  if (time.days == 0) return FormatInHMS(time.total);
  std::string& text = EmptiedBuilder();
  text += Text(time.days == 1 ? "TIME:DAY" : "TIME:DAYS", time.days);
  return text;
}

std::string FormatTwoDigitDHMSString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  std::string& text = EmptiedBuilder();
  if (time.days >= 2) {
    text += Days(time.days);
  } else if (time.totalHours >= 1) {
    text += Hours(time.totalHours) + " " + Minutes(time.minutes);
  } else {
    AppendUnderADay(text, time);
  }
  return text;
}

std::string FormatTwoDigitDHOrHMSString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  if (time.days == 0) return UnderADay(time);
  std::string& text = EmptiedBuilder();
  text += Days(time.days) + " " + Hours(time.hours);
  return text;
}

std::string FormatTwoDigitDHMSCappedCountdownString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  if (time.days == 0) return UnderADay(time);
  std::string& text = EmptiedBuilder();
  text += Days(time.days) + " " + Hours(time.hours) + " " + Minutes(time.minutes);
  return text;
}

std::string FormatInShortHMS(int remainingSeconds) {
  const Duration time(remainingSeconds);
  std::string& text = EmptiedBuilder();
  if (time.totalHours >= 1) {
    text += Hours(time.totalHours) + " " + Minutes(time.minutes);
  } else if (time.seconds >= 1) {
    AppendUnderADay(text, time);
  } else if (time.minutes >= 1) {
    text += Minutes(time.minutes);
  }
  return text;
}

std::string FormatShortTimeString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  std::string& text = EmptiedBuilder();
  if (time.totalHours >= 1) text += Hours(time.totalHours);
  if (time.minutes >= 1) text += Minutes(time.minutes);
  if (time.seconds >= 1) text += Seconds(time.seconds);
  return text;
}

std::string FormatLongTimeString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  std::string& text = EmptiedBuilder();
  bool isFirst = true;
  const auto add = [&](int count, std::string_view oneKey, std::string_view manyKey) {
    if (count < 1) return;
    if (!std::exchange(isFirst, false)) text += ", ";
    text += Text(count == 1 ? oneKey : manyKey, count);
  };
  add(time.totalHours, "TIME:HOUR", "TIME:HOURS");
  add(time.minutes, "TIME:MINUTE", "TIME:MINUTES");
  add(time.seconds, "TIME:SECOND", "TIME:SECONDS");
  return text;
}

std::string FormatTwoDigitDHMSFullCountdownString(int remainingSeconds) {
  const Duration time(remainingSeconds);
  std::string& text = EmptiedBuilder();
  if (time.total == 0) return text;
  if (time.days != 0) text += Days(time.days) + " ";
  AppendUnderADay(text, time);
  return text;
}

}  // namespace Tarnix::Core::TimeUtils
