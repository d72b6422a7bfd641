/*
 * Pins down the exact results of the text, encoding and time helpers, mostly at the edges of their
 * ranges. Formatters that need translated words get them from a provider that echoes the key and
 * its first argument, so an expected string shows which key was chosen and with what number. The
 * clock tests run under an engine and shift the game's time by a skew, leaving the device's own
 * time as it was. Results too large for their type are expected to stop at its end and not wrap.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/text/base64.h"
#include "core/text/md5_utils.h"
#include "core/text/string_provider.h"
#include "core/text/string_utils.h"
#include "core/time/qz_stopwatch.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "engine/storage/data_directory.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

/// Writes "TIME:H" with 3 as "H3", and "NUMBER:MILLION_SHORT" as "MILLION_SHORT".
class KeyEcho final : public IStringProvider {
 public:
  std::string FormatStringForKey(std::string_view key,
                                 std::span<const FormatArg> args) const override {
    // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole key is kept.
    // Arguments after the first are ignored.
    return std::string(key.substr(key.find(':') + 1)) + (args.empty() ? "" : args[0].Text());
  }
};

// Being at namespace scope, this is made before the tests run and lasts through all of them.
const DefaultStringProvider kStrings([]() -> Ref<IStringProvider> { return New<KeyEcho>(); });

TEST(StringUtils, ShortAmountsChooseTheSuffixBeforeRounding) {
  EXPECT_EQ(StringUtils::FormatInBMK(1500, "0.#", true), "1.5 THOUSAND_SHORT");
  // 999,999 is under a million, so it is given in thousands; 999.999 then rounds to 1000 and the
  // suffix isn't chosen again.
  EXPECT_EQ(StringUtils::FormatInBMK(999999, "0.#", false), "1000THOUSAND_SHORT");
  EXPECT_EQ(StringUtils::FormatInBMK(1e9, "0", false), "1BILLION_SHORT");
  // Under a thousand there is no suffix, even when rounding brings the amount up to 1,000.
  EXPECT_EQ(StringUtils::FormatInBMK(999.6, "0.#", true), "1,000");
  // Negative amounts are written out in full, whatever their size.
  EXPECT_EQ(StringUtils::FormatInBMK(-5000, "0.#", true), "-5,000");
  // Amounts that no whole number holds are shown, not converted.
  EXPECT_EQ(StringUtils::FormatInBMK(std::numeric_limits<float>::quiet_NaN(), "0.#", true), "NaN");
  EXPECT_EQ(StringUtils::FormatInBMK(-std::numeric_limits<float>::infinity(), "0.#", true),
            "-Infinity");
  EXPECT_EQ(StringUtils::FormatInBMK(std::numeric_limits<float>::infinity(), "0.#", false),
            "InfinityBILLION_SHORT");
  EXPECT_EQ(StringUtils::FormatInBMK(-3e38f, "0.#", false).substr(0, 9), "-300,000,");
  EXPECT_TRUE(StringUtils::FormatInBMK(3e38f, "0.#", false).ends_with("BILLION_SHORT"));
}

TEST(StringUtils, Ordinals) {
  // 11 and 112 take "th" despite their last digits, and so does every negative number here, where
  // 21 would take "st". The lowest int is included because it has no positive counterpart.
  for (const std::string text : {"0th", "1st", "2nd", "3rd", "11th", "23rd", "101st", "112th",
                                 "-21th", "-2147483648th", "2147483647th"}) {
    // stoi stops at the first letter, so each text supplies both the input and the expected
    // answer.
    EXPECT_EQ(StringUtils::GetOrdinalNumber(std::stoi(text)), text);
  }
}

TEST(StringUtils, WrittenCodePoints) {
  using StringUtils::ConvertUnicodePointToUTF8;
  EXPECT_EQ(ConvertUnicodePointToUTF8("Hi u+1f600, U+00E9!"), "Hi 😀, é!");
  EXPECT_EQ(ConvertUnicodePointToUTF8("U+0000 U+12 U+"), "0000 U+12 U+");
  EXPECT_EQ(ConvertUnicodePointToUTF8("U+1000"), "\02000");
  // D800 is half of a surrogate pair, which UTF-8 can't encode.
  EXPECT_THROW(ConvertUnicodePointToUTF8("U+D800"), ArgumentError);
}

TEST(StringExtensions, PathsAddressesAndLengths) {
  using namespace StringExtensions;
  // Only the first match goes: "a" is left, followed by the untouched "abc".
  EXPECT_EQ(RemoveSubstring("abcabc", "bc"), "aabc");
  EXPECT_EQ(RemoveExtension("a/b.tar.gz"), "a/b.tar");
  // A dot in a folder's name starts no extension, nor does a final dot with nothing after it.
  EXPECT_EQ(RemoveExtension("a.d/b"), "a.d/b");
  EXPECT_EQ(RemoveExtension("b."), "b.");
  // Three characters don't fit in a length of 3, so the length isn't a count of characters; what
  // is kept still ends on a whole one.
  EXPECT_EQ(Truncate("aé😀", 3), "aé");
  // A length below none, however far below, keeps nothing.
  EXPECT_EQ(Truncate("aé", std::numeric_limits<int>::min()), "");
  EXPECT_EQ(Reverse("aé😀"), "😀éa");
  EXPECT_TRUE(CheckValidURL("HTTPS://example.test/a b.png"));
  for (const char* text : {"", "icons/coin", "example.test/a", "ftp://example.test", "file:///a"}) {
    EXPECT_FALSE(CheckValidURL(text)) << text;
  }

  // Links in the folder's own path are resolved first. Otherwise the second check could fail on a
  // machine where the data folder is itself reached through a link.
  const auto folder = std::filesystem::canonical(DataDirectory::Path());
  std::filesystem::create_directory_symlink(folder, folder / "link");
  EXPECT_TRUE(PathContainsReparsePoint(folder / "link/file"));
  EXPECT_FALSE(PathContainsReparsePoint(folder / "file"));
}

TEST(StringComparisonUtils, CommonRunsAndEditDistance) {
  using namespace StringComparisonUtils;
  EXPECT_EQ(LongestCommonSubstring("abXcde", "cdeab"), "cde");
  // "ab" and "cd" are equally long; the one that stands first in the first text wins.
  EXPECT_EQ(LongestCommonSubstring("abcd", "cdab"), "ab");
  EXPECT_EQ(EditDistance("flaw", "lawn"), 2);
  // The distance counts characters: é takes two bytes in UTF-8, and counting those would give 6.
  EXPECT_EQ(EditDistance("", "héllo"), 5);
}

TEST(Encodings, Md5AndBase64) {
  EXPECT_EQ(MD5Utils::EncryptString("a"), "0cc175b9c0f1b6a831c399e269772661");
  for (const char* text : {"", "AQ==", "AQI=", "AQID"}) {
    EXPECT_EQ(Base64::Encode(Base64::Decode(text).value()), text);
  }
  // In turn: a lone character, padding in the middle, nothing but padding, and a character outside
  // the alphabet.
  for (const char* text : {"A", "A=Q=", "====", "AQ|D"}) EXPECT_FALSE(Base64::Decode(text)) << text;
}

TEST(TimeUtils, FormatsDurations) {
  using TU = TimeUtils;
  // 93784 is 1 day, 2 hours, 3 minutes and 4 seconds, and 3725 is 1 hour, 2 minutes and 5 seconds.
  // The negative one must show as zero or as nothing, never with a minus.
  const int durations[] = {2 * TU::kSecondsInDay + 5, 93784, 3725, 120, 61, -5};
  // Each string holds one format's results for the durations in order, each closed by a bar, so
  // two bars together mean an empty result.
  const std::pair<std::string (*)(int), std::string> formats[] = {
      {TU::FormatInMS, "2880:05|1563:04|62:05|02:00|01:01|00:00|"},
      {TU::FormatInDHMS,
       "02:00:00:05|01:02:03:04|00:01:02:05|00:00:02:00|00:00:01:01|00:00:00:00|"},
      {TU::FormatInHMS, "48:00:05|26:03:04|01:02:05|00:02:00|00:01:01|00:00:00|"},
      {TU::FormatInHM, "48:00|26:03|01:02|00:02|00:01|00:00|"},
      {TU::FormatInShortHMS, "H48 M0|H26 M3|H1 M2|M2|M1 S1||"},
      {TU::FormatShortTimeString, "H48S5|H26M3S4|H1M2S5|M2|M1S1||"},
      {TU::FormatLongTimeString,
       "HOURS48, SECONDS5|HOURS26, MINUTES3, SECONDS4|HOUR1, MINUTES2, SECONDS5|MINUTES2|"
       "MINUTE1, SECOND1||"},
      {TU::FormatTwoDigitDHMSString, "D2|H26 M3|H1 M2|M2 S0|M1 S1|S0|"},
      {TU::FormatDayOrHMSString, "DAYS2|DAY1|01:02:05|00:02:00|00:01:01|00:00:00|"},
      {TU::FormatTwoDigitDHMSFullCountdownString, "D2 H0 M0 S5|D1 H2 M3 S4|H1 M2 S5|M2 S0|M1 S1||"},
      {TU::FormatTwoDigitDHMSCappedCountdownString, "D2 H0 M0|D1 H2 M3|H1 M2 S5|M2 S0|M1 S1|S0|"},
      {TU::FormatTwoDigitDHOrHMSString, "D2 H0|D1 H2|H1 M2 S5|M2 S0|M1 S1|S0|"},
  };
  for (const auto& [format, expected] : formats) {
    std::string actual;
    for (const int seconds : durations) actual += format(seconds) + "|";
    EXPECT_EQ(actual, expected);
  }
}

TEST(TimeUtils, CheckpointsCarryABegunPeriodOverUntilFull) {
  using Checkpoint = TimeUtils::Checkpoint;
  const auto advance = [](Checkpoint last, int max) {
    return TimeUtils::CalculateNewCheckpoint(last, 300, 1, max, 1700);
  };
  // 700 seconds hold two periods of 300, so the count goes from 3 to 5 and the time to 1600, which
  // keeps the 100 seconds already begun.
  EXPECT_EQ(advance({1000, 3}, 10), (Checkpoint{1600, 5}));
  // A full count keeps no begun period, so its time becomes now.
  EXPECT_EQ(advance({1000, 3}, 4), (Checkpoint{1700, 4}));
  // A maximum of 0 means no limit.
  EXPECT_EQ(advance({1000, 3}, 0), (Checkpoint{1600, 5}));
  // A time of 0 stands for no checkpoint yet: the count stays and the first period starts now.
  EXPECT_EQ(advance({0, 3}, 10), (Checkpoint{1700, 3}));
  EXPECT_EQ(advance({1800, 3}, 2), (Checkpoint{1700, 2}));
  // The first time less the second is -250, which divides towards zero into -4 periods with -10
  // over.
  EXPECT_EQ(TimeUtils::TimePeriodsBetweenTimes(100, 350, 60).remainder, -10);
  // The span is nearly twice what an int holds, so it has to be taken in 64 bits.
  EXPECT_EQ(TimeUtils::TimePeriodsBetweenTimes(INT32_MAX, -INT32_MAX, 86400).quotient, 49710);
}

// A stored checkpoint and the rules that advance it come from the server's record.
TEST(TimeUtils, CheckpointsFarApartStopAtTheIntsEnd) {
  using Checkpoint = TimeUtils::Checkpoint;
  EXPECT_EQ(TimeUtils::TimePeriodsBetweenTimes(INT32_MAX, -INT32_MAX, 1).quotient, INT32_MAX);
  EXPECT_EQ(TimeUtils::TimePeriodsBetweenTimes(-INT32_MAX, INT32_MAX, 1).quotient, -INT32_MAX - 1);
  EXPECT_EQ(TimeUtils::CalculateNewCheckpoint({1, 5}, 1, 2, 0, INT32_MAX),
            (Checkpoint{INT32_MAX, INT32_MAX}));
  EXPECT_EQ(TimeUtils::CalculateNewCheckpoint({1, 5}, 1, -2, 0, INT32_MAX),
            (Checkpoint{INT32_MAX, INT32_MIN}));
  // 99,999 periods of 1000 would pass the maximum by far, so the count stops at 50.
  EXPECT_EQ(TimeUtils::CalculateNewCheckpoint({1, 5}, 1, 1000, 50, 100000),
            (Checkpoint{100000, 50}));
}

TEST(TimeUtils, CountsCalendarDays) {
  EXPECT_EQ(TimeUtils::UTCDateTimestamp(86399), 0);
  // Two minutes apart, yet on different dates, so they count as one day; it is negative because
  // the second date is the earlier.
  EXPECT_EQ(TimeUtils::DaysBetweenDates({2026, 3, 1, 0, 1}, {2026, 2, 28, 23, 59}), -1);
}

using ClockTest = Testing::EngineTest;

TEST_F(ClockTest, TheSkewMovesTheGamesClockAndItsMidnight) {
  const int64_t device = TimeUtils::UnixTime();
  const int64_t midnight = TimeUtils::LocalPreviousMidnightTime();
  // Puts the game's clock one second before today's midnight, so that its next midnight is the one
  // already past on the device.
  TimeUtils::SetTimeSkew(midnight - 1 - device);
  EXPECT_EQ(TimeUtils::UnixTime(), device);
  EXPECT_EQ(TimeUtils::Now(), midnight - 1);
  EXPECT_EQ(TimeUtils::LocalNextMidnightTime(), midnight);
}

TEST_F(ClockTest, AFarSkewHoldsTheGamesClockAtTheEndOfTime) {
  // A device clock on either side of 1970, and a server's correction that would carry it past the
  // end of the range: the clock holds at the calendar's last or first second.
  const int64_t latest = DateTime(9999, 12, 31, 23, 59, 59).UnixSeconds();
  const int64_t earliest = DateTime(1, 1, 1).UnixSeconds();
  // In the first two rows device and skew add up to more than 64 bits hold; in the third the sum
  // fits but lies beyond the calendar's end.
  for (const auto [device, skew, held] :
       {std::tuple<int64_t, int64_t, int64_t>(100, INT64_MAX, latest),
        {-100, INT64_MIN, earliest},
        {100, latest + 1, latest}}) {
    SCOPED_TRACE(device);
    Time::UseSteppedClock(DateTime::FromUnixSeconds(device));
    TimeUtils::SetTimeSkew(skew);
    EXPECT_EQ(TimeUtils::Now(), held);
  }

  // Readings taken either side of a correction from one end to the other are a span apart that
  // the time since the first can hold, and a reading with any int's worth of seconds added fits.
  TimeUtils::SetTimeSkew(INT64_MIN);
  const int64_t first = TimeUtils::Now();
  TimeUtils::SetTimeSkew(INT64_MAX);
  EXPECT_EQ(TimeUtils::Now() - first, latest - earliest);
  EXPECT_EQ(TimeUtils::Now() + INT32_MAX, latest + INT32_MAX);
  TimeUtils::SetTimeSkew(0);
}

// A 32-bit time under a correction that carries the clock past 2038, or before 1902, stays at the
// end of what it holds; cut to its low bits it read as some other time, here today's.
TEST_F(ClockTest, TheClockIn32BitsStaysAtTheEndsUnderASpoiledSkew) {
  const int64_t device = TimeUtils::UnixTime();
  for (const auto [skew, held] : {std::pair<int64_t, int32_t>(int64_t{1} << 32, INT32_MAX),
                                  {INT64_MAX, INT32_MAX},
                                  {-(int64_t{1} << 32), INT32_MIN},
                                  {INT64_MIN, INT32_MIN}}) {
    SCOPED_TRACE(skew);
    TimeUtils::SetTimeSkew(skew);
    EXPECT_EQ(TimeUtils::Now32(), held);
  }
  TimeUtils::SetTimeSkew(-device + 1000);
  EXPECT_EQ(TimeUtils::Now32(), 1000);
  TimeUtils::SetTimeSkew(0);
}

TEST(QzStopwatch, TheOffsetCountsInTheReadingsOnly) {
  QzStopwatch watch(250);
  EXPECT_EQ(watch.ToString(), "250");
  // A tick is 100 ns, so 250 ms make 2,500,000.
  EXPECT_EQ(watch.ElapsedTicks(), 2'500'000);
  EXPECT_EQ(watch.Elapsed().count(), 0);
  // Read through the base class, the same watch leaves the offset out.
  EXPECT_EQ(static_cast<const Stopwatch&>(watch).ElapsedMilliseconds(), 0);
  watch.Start();
  // Elapsed is without the offset, so at least 2 ms have run and 250 + 2 is the least the reading
  // can be.
  while (watch.Elapsed() < std::chrono::milliseconds(2)) {
  }
  watch.Stop();
  EXPECT_GE(watch.ElapsedMilliseconds(), 252);
  // The two readings agree but for the offset only because the watch is stopped.
  EXPECT_EQ(watch.ElapsedTicks() - static_cast<const Stopwatch&>(watch).ElapsedTicks(), 2'500'000);
}

}  // namespace
}  // namespace Tarnix::Core
