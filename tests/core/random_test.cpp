/*
 * Fixes the numbers that hashes and seeded draws must give, so that client and server agree, and
 * checks the ranges and weights at their edges. Seeds are passed in wherever a result is compared
 * with an exact value.
 */
#include <gtest/gtest.h>

#include "core/random/seeded_hash.h"
#include "core/random/weighted_selection.h"

// No engine runs in these tests: the server makes the same draws without one.

namespace Tarnix::Core {
namespace {

struct Prize final : IWeightedObject {
  explicit Prize(int weight) : weight(weight) {}
  int Weight() const override { return weight; }
  int weight;
};

TEST(SeededHash, TakesBytes7And5And3And2OfTheHmac) {
  // From `printf TEXT | openssl dgst -sha256 -hmac SEED`.
  EXPECT_EQ(MathUtils::ComputeHash("room-7", 12345), 0x145CD9B7);  // 6a39b7d99a5cae14...
  // Here byte 7 is dd but the result starts with 5D: the top bit is cleared, which keeps the hash
  // from being negative as an int.
  EXPECT_EQ(MathUtils::ComputeHash("", 0), 0x5DFD0335);            // 7ee63503c8fd03dd...
  EXPECT_EQ(MathUtils::ComputeHash("é", -42), 0x1663979F);         // 7a389f97b4631196...
}

TEST(SubtractiveGenerator, GivesTheSequencesThatTheServerExpects) {
  for (const auto& [seed, draws] : {std::pair(0, std::array{92, 25, 99}), {1, {36, 20, 95}}}) {
    UniformlyDistributedSystemRandomProvider provider(99);
    provider.SetSeed(seed);
    // A range of one value has one answer. Had it used up a sample, the first draw for seed 0
    // would no longer be 92.
    EXPECT_EQ(provider.GetRandomIntegerInRange(7, 8), 7) << "and this uses up no sample";
    for (const int draw : draws) EXPECT_EQ(provider.GetRandomIntegerInRange(0, 100), draw);
  }
}

TEST(SubtractiveGenerator, StaysInRangeForExtremeSeeds) {
  // INT32_MIN has no positive counterpart in an int, so a seed can't simply be negated.
  for (const int seed : {INT32_MIN, -1, 161803399, INT32_MAX}) {
    SubtractiveGenerator generator(seed);
    for (int i = 0; i < 1000; ++i) {
      const int draw = generator.Next(10);
      ASSERT_TRUE(draw >= 0 && draw < 10) << "seed " << seed << " drew " << draw;
    }
  }
}

TEST(RandomProviders, RefuseAnEmptyRange) {
  // The upper bound is exclusive, so 3 to 3 holds no number, just as the reversed range 4 to 3
  // doesn't.
  EXPECT_THROW(ModSeedRandomProvider(1).GetRandomIntegerInRange(3, 3), Error);
  EXPECT_THROW(UniformlyDistributedSystemRandomProvider(1).GetRandomIntegerInRange(4, 3), Error);
}

TEST(WeightedSelection, WalksTheCumulativeWeights) {
  const std::vector prizes{New<Prize>(0), New<Prize>(3), New<Prize>(-5), New<Prize>(2)};
  // Weights of 0 and below are passed over, leaving a total of 5: draws 0 to 2 fall to prize 1,
  // draws 3 and 4 to prize 3, and seed 5 comes round to 0 again.
  const int expected[] = {1, 1, 1, 3, 3, 1};
  for (int seed = 0; seed < 6; ++seed) {
    EXPECT_EQ(WeightedSelection::SelectRandomElement(prizes, New<ModSeedRandomProvider>(seed)),
              prizes[expected[seed]]);
  }
  EXPECT_FALSE(WeightedSelection::SelectRandomElement(std::vector{prizes[0], prizes[2]}));
  // Twice 2147483647 is 4294967294, which 32 signed bits hold as -2, so nothing is selected.
  const std::vector huge{New<Prize>(INT32_MAX), New<Prize>(INT32_MAX)};
  EXPECT_FALSE(WeightedSelection::SelectRandomElement(huge, New<ModSeedRandomProvider>(5)))
      << "the sum wraps to a negative total";
}

}  // namespace
}  // namespace Tarnix::Core
