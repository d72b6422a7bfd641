/*
 * Pins the results of the small value helpers: formatting, the ordered map, sorting, text order,
 * UTF-8, number conversion, dates, angles and colors. Most tests walk a table of inputs and
 * expected results, chosen at the edges where a simpler implementation would differ: ties,
 * negative zero, overflow, malformed bytes. The map tests instead run a sequence of changes and
 * then check the order of the keys, so there each step depends on the ones before it.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <thread>

#include "base/color.h"
#include "base/date_time.h"
#include "base/format.h"
#include "base/geometry.h"
#include "base/json_numbers.h"
#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text_order.h"
#include "base/utf8.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix {
namespace {

using ::testing::ElementsAre;

TEST(Format, WritesNumbers) {
  // Some rows are less plain than they look. 2.675 is stored as a double slightly below that
  // value, yet must round to 2.68; -0.001 loses its sign once it rounds to zero; X2 gives a
  // minimum of digits, so -1 still shows all eight; and a width counts "é" as one character, not
  // as its two bytes.
  const std::pair<std::string, const char*> cases[] = {
      {ToText(-1234567, "n0"), "-1,234,567"},
      {ToText(999.5, "N0"), "1,000"},
      {ToText(-5, "D2"), "-05"},
      {ToText(2.675, "F2"), "2.68"},
      {ToText(-0.001, "F2"), "0.00"},
      {ToText(-1, "X2"), "FFFFFFFF"},
      {ToText(10, "x2"), "0a"},
      {ToText(1.25f, "0.#"), "1.3"},
      {ToText(2.04f, "0.#"), "2"},
      {ToText(0, "#,#"), ""},
      {ToText(12000, "#,#"), "12,000"},
      {ToText(3.14159, "000.00"), "003.14"},
      {ToText(0.256, "0%"), "26%"},
      {ToText(1 / 3.0f), "0.3333333"},
      {ToText(0.0f), "0"},
      {ToText(1e7f), "1E+07"},
      {ToText(0.00001), "1E-05"},
      {ToText(INT64_MIN), "-9223372036854775808"},
      {Format("{{{1,3}|{0,-5}|{2:00}}}", true, "é", 7), "{  é|True |07}"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// The build's check of a pattern and the reader agree; a pattern from outside is shown as it is.
TEST(Format, RefusesBadPlaceholdersAsTheProgramIsBuiltAndAsItRuns) {
  using Detail::FormatKind;
  struct Case {
    const char* pattern;
    // The kind of the pattern's only argument, which is why {1} is out of range. It also decides
    // the verdict on a format: Q passes for Other but not for Integer, and D2 fails for Real.
    FormatKind kind;
    bool valid;
  };
  const Case cases[] = {
      {"{0}", FormatKind::Integer, true},
      {"{0, -30}", FormatKind::Integer, true},
      {"{ 0 :n0}", FormatKind::Integer, true},
      {"{{}}{0:X2}", FormatKind::Integer, true},
      {"{0:0.#}", FormatKind::Real, true},
      {"{0:Q}", FormatKind::Other, true},
      {"{0:yyyy-MM-dd}", FormatKind::Other, true},
      {"{}", FormatKind::Integer, false},
      {"{1}", FormatKind::Integer, false},
      {"{-1}", FormatKind::Integer, false},
      {"{", FormatKind::Integer, false},
      {"}", FormatKind::Integer, false},
      {"{x}", FormatKind::Integer, false},
      {"{0,}", FormatKind::Integer, false},
      {"{0,99999999}", FormatKind::Integer, false},
      {"{0:Q}", FormatKind::Integer, false},
      {"{0:D2}", FormatKind::Real, false},
  };
  for (const auto& [pattern, kind, valid] : cases) {
    SCOPED_TRACE(pattern);
    const FormatKind kinds[] = {kind};
    EXPECT_EQ(Detail::IsValidFormat(pattern, kinds), valid);
    // The argument must match `kind`, or the check and the formatter would be judging different
    // calls.
    const FormatArg arg = kind == FormatKind::Real      ? FormatArg(1.5)
                          : kind == FormatKind::Integer ? FormatArg(7)
                                                        : FormatArg("text");
    if (valid) EXPECT_NO_THROW(FormatList(pattern, {&arg, 1}));
    if (!valid) EXPECT_THROW(FormatList(pattern, {&arg, 1}), FormatError);
  }
  // Being a static_assert, this also proves that the check can run at compile time.
  static_assert(!Detail::IsValidFormat("repeats event {}", std::array{FormatKind::Integer}));

  EXPECT_EQ(FormatRuntime(std::string("Level {0:n0}"), 1200), "Level 1,200");
  // Unlike FormatList, FormatRuntime doesn't throw on a bad pattern: it returns the pattern
  // unchanged and logs one error, counted below.
  EXPECT_EQ(FormatRuntime(std::string("Level {}"), 12), "Level {}");
  EXPECT_EQ(Testing::CountLogged("\"Level {}\" is not a valid format."), 1);
}

// Tools that read patterns, such as the content check of texts against their callers, walk them
// with the formatter's own reader.
TEST(Format, WalksAPatternsPlaceholdersInParts) {
  std::string literal;
  std::vector<std::string> parts;
  const bool read = ForEachPlaceholder(
      "a {{b}} {0} {1,-4} {2:N0} { 3 ,2:0.#}!", [&](std::string_view text) { literal += text; },
      [&](const Detail::PlaceholderParts& placeholder) {
        // A "-" marks a part that is absent. The index arrives untrimmed, so { 3 ,2:0.#} gives " 3
        // ".
        parts.push_back(std::string(placeholder.index) + "|" +
                        std::string(placeholder.width.value_or("-")) + "|" +
                        std::string(placeholder.format.value_or("-")));
        return true;
      });
  EXPECT_TRUE(read);
  // Doubled braces arrive as single ones, and the four spaces are the text around the
  // placeholders.
  EXPECT_EQ(literal, "a {b}    !");
  EXPECT_EQ(parts, (std::vector<std::string>{"0|-|-", "1|-4|-", "2|-|N0", " 3 |2|0.#"}));

  int seen = 0;
  // The walk reports as it reads: {0} has already been handed over when the stray brace makes it
  // fail, so a caller may have acted on part of a bad pattern.
  EXPECT_FALSE(ForEachPlaceholder(
      "{0} } {1}", [](std::string_view) {},
      [&](const Detail::PlaceholderParts&) { return ++seen > 0; }));
  EXPECT_EQ(seen, 1);
  // A callback that returns false makes the whole walk return false, even on a valid pattern.
  EXPECT_FALSE(ForEachPlaceholder(
      "{0} {1}", [](std::string_view) {}, [](const Detail::PlaceholderParts&) { return false; }));
}

TEST(OrderedMap, ReusesThePlaceFreedLast) {
  OrderedMap<int, int> map;
  for (int key = 0; key < 100; ++key) map.Add(key, key);
  for (const auto& [key, value] : map) {
    // Removing the current entry must not upset the walk that is under way.
    if (key >= 4) map.Remove(key);
  }
  map.Remove(0);
  map.Remove(2);
  // Key 2 was removed last, so 20 takes its place, and 10 then takes the place of 0. That gives
  // 10, 1, 20, 3.
  map[20] = 1;
  map[10] = 1;
  EXPECT_THAT(map.Keys(), ElementsAre(10, 1, 20, 3));
  EXPECT_THROW(map.Add(1, 0), ArgumentError);
  EXPECT_THROW(map.At(2), KeyNotFoundError);
}

TEST(OrderedMap, ReservedRoomKeepsEveryEntryFindable) {
  OrderedMap<std::string, int> map;
  map.Reserve(3);  // fewer than the first growth gives
  for (int key = 0; key < 40; ++key) map.Assign(std::to_string(key), key);
  map.Remove("5");
  map.Reserve(1000);  // a hint only while a place is free
  // The only free place is the one "5" left, so it returns to index 5 instead of going to the end.
  map.Assign("5", 50);
  map.Assign("7", 70);  // keeps its place
  EXPECT_EQ(map.size(), 40u);
  EXPECT_EQ(map.Keys()[5], "5");
  EXPECT_EQ(map.Keys()[7], "7");
  EXPECT_EQ(map.At("7"), 70);
  map.Clear();
  map.Reserve(500);
  // Each of the 300 keys is assigned twice, the second time with key + 300, so the values change
  // while the order of the first pass stays.
  for (int key = 0; key < 600; ++key) map.Assign(std::to_string(key % 300), key);
  ASSERT_EQ(map.size(), 300u);
  for (int key = 0; key < 300; ++key) EXPECT_EQ(map.At(std::to_string(key)), key + 300) << key;
  EXPECT_EQ(map.Keys().front(), "0");
  EXPECT_EQ(map.Keys().back(), "299");

  OrderedMap<std::string, int> moved = std::move(map);
  map.Reserve(20);  // a moved-from map starts again
  map["a"] = 1;
  EXPECT_THAT(map.Keys(), ElementsAre("a"));
  EXPECT_EQ(moved.size(), 300u);
}

TEST(OrderedMap, EntriesAssignedLaterReadAsAssignedAtOnce) {
  using Map = OrderedMap<std::string, int>;
  // Of equal keys the first keeps its place and the last its value, and the next new key goes
  // after all the others, however the map is first touched.
  const std::vector<std::pair<const char*, std::function<void(Map&)>>> kFirstTouches = {
      {"searched", [](Map& map) { EXPECT_EQ(map.At("b"), 3); }},
      {"walked", [](Map& map) { EXPECT_EQ(map.begin()->first, "a"); }},
      {"counted", [](Map& map) { EXPECT_EQ(map.size(), 3u); }},
      {"added to", [](Map& map) { map["d"] = 4; }},
      {"copied", [](Map& map) { map = Map(std::as_const(map)); }},
      {"moved", [](Map& map) { map = Map(std::move(map)); }},
  };
  for (const auto& [touch, first] : kFirstTouches) {
    Map map;
    map.AssignLater("a", 1);
    map.AssignLater("b", 2);
    map.AssignLater("c", 0);
    map.AssignLater("b", 3);
    first(map);
    // For the "added to" touch this key is already there, and the same value is written again; for
    // the others it is the next new key and must go last.
    map["d"] = 4;
    EXPECT_THAT(map.Keys(), ElementsAre("a", "b", "c", "d")) << touch;
    EXPECT_THAT(map.Values(), ElementsAre(1, 3, 0, 4)) << touch;
  }

  // A place freed before goes to the next entry, as Assign gives it.
  Map holed{{"a", 1}, {"b", 2}};
  holed.Remove("a");
  // "c" is new and takes the place "a" left; the "b" that follows only overwrites a value.
  holed.AssignLater("c", 3);
  holed.AssignLater("b", 4);
  EXPECT_THAT(holed.Keys(), ElementsAre("c", "b"));
  EXPECT_EQ(holed.At("b"), 4);

  // Threads that only read may be the first to search it together.
  Map shared;
  // Keys 0 to 499 come round twice, so "10" ends with 1510, while "1499" is written once.
  for (int key = 0; key < 2000; ++key) shared.AssignLater(std::to_string(key % 1500), key);
  std::vector<std::thread> readers;
  std::atomic<int> found = 0;
  for (int reader = 0; reader < 4; ++reader) {
    // as_const selects the const Find, which has to cope with entries still waiting from
    // AssignLater while other threads do the same.
    readers.emplace_back([&] { found += std::as_const(shared).Find("1499") != nullptr; });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(found, 4);
  EXPECT_EQ(shared.size(), 1500u);
  EXPECT_EQ(shared.At("10"), 1510);
}

TEST(Lists, SortKeepsTheOrderOfEqualKeys) {
  std::vector<int> numbers{21, 12, 25, 11};
  // The key is the tens digit: 12 and 11 share 1, and 21 and 25 share 2, so each pair must stay in
  // its input order.
  StableSortBy(numbers, [](int number) { return number / 10; });
  EXPECT_THAT(numbers, ElementsAre(12, 11, 21, 25));
}

TEST(TextOrder, FoldsCaseAndPutsLowerFirstOnlyInATie) {
  // Digits compare one by one and not as numbers, so "10 Gems" comes before "5 gems". A ligature
  // compares as its letters: "Ærø" lies after "Aero" only as a tie, but before "Aeru".
  const std::tuple<std::string_view, std::string_view, int> cases[] = {
      {"coins", "Gems", -1},
      {"Gems", "coins", 1},
      {"gems", "Gems", -1},
      {"Gems", "gems", 1},
      {"gems", "gems", 0},
      {"gem", "Gems", -1},
      {"10 Gems", "5 gems", -1},
      {"Keys", "key", 1},
      {"", "a", -1},
      // Accented letters sort with their base letters, after them only in a tie, and before a
      // capital of the same letters; punctuation and digits come before every letter.
      {"Émile", "Fay", -1},
      {"Ella", "Émile", -1},
      {"zoë", "Zoe", 1},
      {"Zoë", "zoë", 1},
      {"Łucja", "Lucy", -1},
      {"Straße", "Strasse", 1},
      {"Ærø", "Aero", 1},
      {"Ærø", "Aeru", -1},
      {"Ödön", "Oz", -1},
      {"-x", "0", -1},
      {"9", "a", -1},
      {"z", "Ω", -1},
  };
  for (const auto& [a, b, sign] : cases) {
    const int result = CompareInCultureOrder(a, b);
    // Only the sign of the result is checked, so it is reduced to -1, 0 or 1 first.
    EXPECT_EQ((result > 0) - (result < 0), sign) << a << " / " << b;
  }
}

TEST(Utf8, CountsAndCutsInUtf16Units) {
  const std::string text = "aé😀z";
  EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
  // The emoji takes two UTF-16 units, so the length is 1 + 1 + 2 + 1. A prefix of 3 would split
  // it, so it is left out whole.
  EXPECT_EQ(Utf8::Utf16Length(text), 5);
  EXPECT_EQ(Utf8::Utf16Prefix(text, 3), "aé");
  // Each bad byte gives its own replacement character: a lead byte that is never valid, a stray
  // continuation and a sequence cut short.
  EXPECT_EQ(Utf8::Decode("\xC0\x80\xE2"), U"\uFFFD\uFFFD\uFFFD");
}

// Letters change case as the text engine draws a capitals or small-letters style; what has no
// other case, a malformed byte among it, keeps its bytes.
TEST(Utf8, ChangesTheCaseOfLatinGreekAndCyrillicLetters) {
  EXPECT_EQ(Utf8::ToUpperCase("fête à l'été"), "FÊTE À L'ÉTÉ");
  EXPECT_EQ(Utf8::ToUpperCase("ωμεγα играть"), "ΩΜΕΓΑ ИГРАТЬ");
  // In Latin-1 a capital lies 0x20 below its small letter, but applying that blindly would turn ÷
  // into × and ÿ into ß.
  EXPECT_EQ(Utf8::ToUpperCase("straße ÿ ς 3×4 ÷"), "STRAßE ÿ ς 3×4 ÷");
  EXPECT_EQ(Utf8::ToLowerCase("ÉCOLE ΔΕΛΤΑ МИР"), "école δελτα мир");
  // A lead byte without its continuation must not swallow the letter after it. The literals are
  // split because "b" would otherwise be read as part of the hex escape.
  EXPECT_EQ(Utf8::ToUpperCase("a\xC3"
                              "b\xE2"),
            "A\xC3"
            "B\xE2");
}

TEST(Numbers, RoundAndSaturate) {
  // RoundToInt sends a tie to the even neighbour: 2.5 goes down to 2 and 3.5 up to 4.
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(3.5), 4);
  EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3);
  // A plain cast of a value this large would be undefined behaviour, so the result stops at the
  // limit.
  EXPECT_EQ(FloorToInt(1e30), INT32_MAX);
}

// A document may write any number at all: past what the type holds, it reads as the end.
TEST(JsonNumbers, ReadEveryNumberAsTheNearestThatTheTypeHolds) {
  // Fractions are cut toward zero. 4294967297 is 2^32 + 1, which plain narrowing would usually
  // read as 1, and the largest unsigned 64-bit value would become -1 as a signed one.
  const struct {
    const char* text;
    int32_t asInt;
    int64_t asLong;
  } cases[] = {
      {"12", 12, 12},
      {"-7.9", -7, -7},
      {"4294967297", INT32_MAX, 4294967297},
      {"-9223372036854775808", INT32_MIN, INT64_MIN},
      {"18446744073709551615", INT32_MAX, INT64_MAX},
      {"1e30", INT32_MAX, INT64_MAX},
      {"-1e30", INT32_MIN, INT64_MIN},
  };
  for (const auto& [text, asInt, asLong] : cases) {
    const auto number = nlohmann::json::parse(text);
    EXPECT_EQ(JsonNumbers::IntegerOf<int32_t>(number), asInt) << text;
    EXPECT_EQ(JsonNumbers::IntegerOf<int64_t>(number), asLong) << text;
  }
  // 1e300 fits a double but not a float; it must give the largest finite float, not infinity.
  EXPECT_EQ(JsonNumbers::FloatOf(nlohmann::json::parse("1e300")), FLT_MAX);
  EXPECT_EQ(JsonNumbers::FloatOf(nlohmann::json::parse("-1e300")), -FLT_MAX);
  EXPECT_EQ(JsonNumbers::FloatOf(nlohmann::json::parse("2")), 2.0f);
}

TEST(DateTime, FormatsOnBothSidesOfTheEpoch) {
  EXPECT_EQ(Format("{0:ddd d MMMM yyyy 'at' h:mm tt}", DateTime(2024, 2, 29, 13, 5)),
            "Thu 29 February 2024 at 1:05 PM");
  // One second before the epoch has to borrow from the previous day, so truncating division toward
  // zero would give the wrong date.
  EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToString(), "12/31/1969 23:59:59");
}

TEST(DateTime, ATimeInSecondsBeyondTheCalendarStopsAtItsEnds) {
  // Turning this many seconds into milliseconds would overflow, so both calls must stop at the
  // same last moment.
  EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MAX), DateTime::FromUnixMilliseconds(INT64_MAX));
  EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MIN).Year(), 1);
}

TEST(Geometry, EulerAnglesApplyZThenXThenY) {
  // Z turns (1, 0, 0) into (0, 1, 0), and X then turns that into (0, 0, 1). With X first the
  // result would be (0, 1, 0).
  EXPECT_LT(glm::distance(FromEuler({90, 0, 90}) * Vector3(1, 0, 0), Vector3(0, 0, 1)), 1e-5f);
  // The 200 must come back as 200, not as the equivalent -160.
  EXPECT_LT(glm::distance(ToEuler(FromEuler({10, 200, 30})), Vector3(10, 200, 30)), 1e-3f);
}

TEST(Color, ParsesHex) {
  // The last pair of digits is alpha, and each byte must survive the trip through Color unchanged.
  EXPECT_EQ(Color32::From(*Color::Parse("#3B156680")), (Color32{0x3B, 0x15, 0x66, 0x80}));
  // This has the length of a six-digit color, so only a check of the characters refuses it; a
  // number parser could accept the minus sign.
  EXPECT_FALSE(Color::Parse("#-12345"));
}

}  // namespace
}  // namespace Tarnix
