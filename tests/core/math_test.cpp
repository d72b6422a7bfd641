#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "core/math/bit_manipulation_utils.h"
#include "core/math/color_utils.h"
#include "core/math/int_percent.h"
#include "core/math/int_rect.h"
#include "core/math/math_utils.h"
#include "core/math/matrix_array_utils.h"
#include "core/math/rect_extensions.h"
#include "core/math/vector_extensions.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Core {
namespace {

void ExpectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3);
  EXPECT_NEAR(actual.g, expected.g, 1e-3);
  EXPECT_NEAR(actual.b, expected.b, 1e-3);
  EXPECT_EQ(actual.a, expected.a);
}

TEST(MathUtils, WrapsAndRounds) {
  using namespace MathUtils;
  EXPECT_EQ(Wrap(-6, 0, 5), 4);
  EXPECT_EQ(CircularMod(-1, 5), 4);
  EXPECT_EQ(CircularMod(2147483646, 2147483647), 2147483646) << "no overflow near the limit";
  EXPECT_EQ(CircularMod(-2147483647 - 1, 2147483647), 2147483646);
  EXPECT_THROW(Wrap(1, 0, 0), DivideByZeroError);
  EXPECT_EQ(Wrap(-5, 0, -2147483647 - 1), -2147483647 - 1) << "past an int, at its end";
  EXPECT_EQ(RoundDoubleToInt(-2.5), -3);
  EXPECT_THROW(RoundDoubleToInt(2147483647.5), OverflowError);
  EXPECT_THROW(RoundDoubleToLong(NAN), OverflowError);
  EXPECT_EQ(FloorToValidIncrement(2, 10, 5), -5);
  EXPECT_EQ(CeilToValidIncrement(27, 10, 5), 35);
  // The nearest step lies past an int's end: it stops there, where it wrapped to the other.
  EXPECT_EQ(CeilToValidIncrement(2147483646, 10, 5), 2147483647);
  EXPECT_EQ(FloorToValidIncrement(-2147483647, 10, 5), -2147483647 - 1);
  EXPECT_EQ(GetCommonFactor(4, -6), -2);
  EXPECT_EQ(GetLowestCommonMultiple(4, 6), 12);
  EXPECT_EQ(GetLowestCommonMultiple(65536, 65537), 2147483647) << "past an int, at its end";
  EXPECT_EQ(GetLowestCommonMultiple(-65536, 65537), -2147483647 - 1);
  EXPECT_FALSE(NearlyEqual(0, 0.000001f, 0.5f));

  Testing::ExpectLoggedError("increment is 0");
  EXPECT_EQ(FloorToValidIncrement(27, 0, 5), 27);
}

TEST(MathUtils, EachThresholdIsWorthAnEqualShare) {
  const int thresholds[] = {10, 30};
  for (const auto [current, progress] :
       {std::pair(5, 0.25f), {10, 0.5f}, {20, 0.75f}, {99, 1.0f}}) {
    EXPECT_EQ(MathUtils::GetProgressThroughThresholds(current, thresholds), progress);
  }
  // Thresholds from the server further apart than an int holds.
  const int far[] = {-INT_MAX, INT_MAX};
  EXPECT_EQ(MathUtils::GetProgressThroughThresholds(0, far), 0.75f);
  // A first threshold of 0 is a step of no length, from the 0 that the walk starts at.
  const int fromZero[] = {0, 10};
  for (const auto [current, progress] : {std::pair(0, 0.5f), {-5, 0.0f}, {5, 0.75f}}) {
    EXPECT_EQ(MathUtils::GetProgressThroughThresholds(current, fromZero), progress) << current;
  }
}

TEST(BitsAndGrids, MasksWrapAndGridsTurn) {
  EXPECT_EQ(BitManipulationUtils::SetBitValue(0, 33, true), 2);
  EXPECT_TRUE(BitManipulationUtils::GetBitValue(INT32_MIN, 31));
  EXPECT_FALSE(BitManipulationUtils::GetBitValueForFlag(INT32_MIN, INT32_MIN));

  using namespace MatrixArrayUtils;
  EXPECT_EQ(GetRotatedIndexBy90(1, 5, 5), 9);
  EXPECT_EQ(GetRotatedIndexBy180(1, 5, 5), 23);
  EXPECT_EQ(GetRotatedIndexBy270(1, 5, 5), 15);
  EXPECT_THROW(GetRowMirroredIndex(0, 4, 5), InvalidOperationError);
  // A card's side is the server's: one of 0 turns nothing rather than dividing by it.
  for (const int variation : {1, 4, 7}) EXPECT_EQ(GetIndexForSquareVariation(3, 0, variation), 3);
  EXPECT_EQ(GetIndexForSquareVariation(1, 3, 1), 5);
  // Nor does an index off the grid, or a side whose tiles an int can't number, wrap round.
  for (const auto& [index, side] :
       {std::pair{INT32_MIN, 1}, {-1, 3}, {9, 3}, {65535, 65536}, {INT32_MAX, INT32_MAX}}) {
    for (int variation = 1; variation < kSquareVariations; ++variation)
      EXPECT_EQ(GetIndexForSquareVariation(index, side, variation), index) << index << " " << side;
  }
}

TEST(Rotations, AreComparedByTheAngleBetweenThem) {
  const Quaternion rotation = FromEuler({10, 20, 30});
  EXPECT_TRUE(QuaternionExtensions::EqualsQuaternion(rotation, -rotation, 0.01f));
  EXPECT_FALSE(QuaternionExtensions::EqualsQuaternion(rotation, FromEuler({10, 21, 30}), 0.9f));
}

TEST(ColorUtils, ReadsServerColoursAndGivesWhiteForNonsense) {
  const Color32 orange{255, 128, 0, 255};
  for (const char* text : {"FF8000", "#ff8000", "FF80001", "0xFF8000FF"}) {
    EXPECT_EQ(ColorUtils::HexStringToColor(text), orange) << text;
  }
  EXPECT_EQ(ColorUtils::HexStringToColor("0x11223344"), (Color32{17, 34, 51, 68}));
  for (const char* text : {"", "#F80", "GG0000", "-10000", "112233ZZ"}) {
    EXPECT_EQ(ColorUtils::HexStringToColor(text).ToColor(), kWhite) << text;
  }
  EXPECT_EQ(Testing::CountLogged("is not a colour"), 5);
  EXPECT_EQ(ColorUtils::ConvertHashCodeToHexString(0x00123456), "#129B56");
}

TEST(ColorUtils, ConvertsBetweenSpaces) {
  EXPECT_EQ(ColorHSV(Color{1, 0, 1, 1}).ToString(), "HSV(300, 1, 1, 1)");
  EXPECT_EQ(ColorHSV(Color{0.5f, 0.5f, 0.5f, 1}).ToString(), "HSV(0, 0, 0.5, 1)");
  EXPECT_NEAR(ColorCIELab(Color{1, 0, 0, 1}).L, 53.23, 0.01);
  ExpectNear(ColorHSV::Lerp({0, 1, 1, 1}, {240, 1, 1, 1}, 0.5f), {0, 1, 0, 1});
  for (const Color color :
       {Color{0.9f, 0.2f, 0.4f, 0.5f}, {0.01f, 0.6f, 0.3f, 1}, {0, 0.1f, 1, 0}}) {
    ExpectNear(ColorHSV(color), color);
    ExpectNear(ColorCIELab(color), color);
  }
}

TEST(ColorUtils, LooseChannelsAndBytesConvertAsTheirColoursDo) {
  // Bytes are a 255th each, like a 32-bit colour: 255, 128, 0 is an orange of hue 30.
  const ColorHSV fromBytes =
      ColorUtils::RGBToHSV(uint8_t{255}, uint8_t{128}, uint8_t{0}, uint8_t{255});
  EXPECT_NEAR(fromBytes.h, 30.1, 0.1);
  EXPECT_EQ(fromBytes.ToString(), ColorUtils::RGBToHSV(Color32{255, 128, 0, 255}).ToString());
  EXPECT_EQ(ColorUtils::RGBToHSV(0.f, 1.f, 0.f, 1.f).h, 120);
  ExpectNear(ColorUtils::HSVToRGB(120.f, 1.f, 1.f, 1.f), {0, 1, 0, 1});

  const ColorXYZ white = ColorUtils::RGBToXYZ(uint8_t{255}, uint8_t{255}, uint8_t{255}, uint8_t{7});
  EXPECT_NEAR(white.x, 95.05, 0.01);
  EXPECT_NEAR(white.z, 108.9, 0.01);
  EXPECT_EQ(white.a, 7 / 255.0f);
  EXPECT_EQ(ColorUtils::RGBToXYZ(1.f, 0.f, 0.f, 1.f).ToString(),
            ColorUtils::RGBToXYZ(Color32{255, 0, 0, 255}).ToString());
  ExpectNear(ColorUtils::XYZToRGB(white.x, white.y, white.z, 1.f), {1, 1, 1, 1});

  const ColorCIELab lab = ColorUtils::XYZToCIELab(white.x, white.y, white.z, 0.5f);
  EXPECT_NEAR(lab.L, 100, 0.01);
  EXPECT_EQ(lab.alpha, 0.5f);
  const ColorXYZ back = ColorUtils::CIELabToXYZ(lab.L, lab.a, lab.b, lab.alpha);
  EXPECT_NEAR(back.y, 100, 0.01);
  EXPECT_EQ(back.a, 0.5f);
}

TEST(IntegerTypes, RectanglesTouchOverlapAndGrow) {
  IntRect rect(0, 0, 2, 2);
  EXPECT_TRUE(rect.Adjacent({2, 0, 2, 2}));
  EXPECT_FALSE(rect.Overlaps({2, 0, 2, 2}));
  EXPECT_FALSE(rect.Adjacent({2, 2, 2, 2}));
  EXPECT_FALSE(rect.Contains(2, 0));
  rect.Encapsulate({5, -1, 1, 1});
  rect.SetXMin(1);
  EXPECT_EQ(rect.ToString(), "(x:1, y:-1, width:5, height:3)");
  // Writing x or y moves the rectangle, where writing an edge keeps the opposite one.
  rect.SetX(3);
  rect.SetY(0);
  EXPECT_EQ(rect, IntRect(3, 0, 5, 3));
  EXPECT_EQ(IntRect(0.5f, 1.5f, 2.5f, 3.5f), IntRect(0, 2, 2, 4));
  EXPECT_EQ(IntVector2(-7, 0).Direction().ToString(), "(-1,0)");
}

TEST(IntegerTypes, CoordinatesHashAndWrapAroundIn32Bits) {
  EXPECT_EQ(IntVector2(0, 0).GetHashCode(), 22103);
  EXPECT_EQ(IntVector2(1, 2).GetHashCode(), 22136);
  EXPECT_EQ(IntVector2::Distance({0, 0}, {3, -4}), 5.0);
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Past the range they wrap as the server's numbers do, rather than being undefined.
  EXPECT_EQ(IntVector2(kMax, 0) + IntVector2::One(), IntVector2(kMin, 1));
  EXPECT_EQ(IntVector2(kMin, 0) - IntVector2::Right(), IntVector2(kMax, 0));
  EXPECT_EQ(IntVector2(kMax, 1) * 2, IntVector2(-2, 2));
  EXPECT_EQ(IntVector2(kMax, 0).GetHashCode(), -2147461576);
}

// A rectangle's edges come from a board's record: its far edges stop at the ends of the range.
TEST(IntegerTypes, RectangleEdgesStopAtTheEndsOfTheRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(IntRect(kMax, 0, 1, 1).xMax(), kMax);
  EXPECT_EQ(IntRect(0, kMin, 1, -1).yMax(), kMin);
  EXPECT_EQ(IntRect::MinMaxRect(kMin, 0, kMax, 1).width(), kMax);
  IntRect bounds(kMax - 1, 0, 1, 1);
  bounds.Encapsulate(IntRect(kMin, 0, 1, 1));
  EXPECT_EQ(bounds, IntRect(kMin, 0, kMax, 1));
  // A corner moves as its two edges do: the size stops at the end of the range, never below 0.
  IntRect corner(0, 0, kMax, kMax);
  corner.SetMin({-10, -10});
  EXPECT_EQ(corner, IntRect(-10, -10, kMax, kMax));
  corner.SetMax({kMax, kMax});
  EXPECT_EQ(corner, IntRect(-10, -10, kMax, kMax));
}

TEST(IntegerTypes, PercentagesCountHundredths) {
  const IntPercent percent(2550);
  EXPECT_EQ(percent.DisplayValue(), "025.50");
  EXPECT_EQ(percent.RoundedValue(), 26);
  EXPECT_EQ(percent + 0.129, IntPercent(2562));
  // A number that no int holds stops at the end of the range; NaN adds nothing.
  EXPECT_EQ(IntPercent() + 1e30, IntPercent(std::numeric_limits<int>::max()));
  EXPECT_EQ(IntPercent() + -1e30f, IntPercent(std::numeric_limits<int>::min()));
  EXPECT_EQ(percent + std::numeric_limits<double>::quiet_NaN(), percent);
  // Sums and products of percentages stop there too, never turning a bonus into a loss.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(IntPercent(3) * std::numeric_limits<float>::infinity(), IntPercent(kMax));
  EXPECT_EQ(IntPercent(kMax) + IntPercent(1), IntPercent(kMax));
  EXPECT_EQ(IntPercent(kMin) + IntPercent(-1), IntPercent(kMin));
  EXPECT_EQ(IntPercent(kMin) * IntPercent(2), IntPercent(kMin));
  EXPECT_EQ(IntPercent(kMin) * IntPercent(-1), IntPercent(kMax));
}

TEST(RectExtensions, TellsHowToMoveARectangleInside) {
  using namespace RectExtensions;
  using enum CollisionResult;
  const Rect room{0, 0, 10, 10};
  Vector2 delta;
  EXPECT_EQ(TestCollision({-1, 9, 2, 3}, room, delta), Left | Top | Overlapping);
  EXPECT_EQ(delta, Vector2(1, -2));
  EXPECT_EQ(TestCollision({10, 0, 1, 1}, room, delta), Right | None);
  EXPECT_FALSE(RectExtensions::Contains(room, room));
  EXPECT_TRUE(IsAdjacent({0, 0, 1, 1}, {1.0005f, 0, 1, 1}));
  EXPECT_FALSE(IsAdjacent({0, 0, 1, 1}, {1, 1, 1, 1}));
}

}  // namespace
}  // namespace Tarnix::Core
