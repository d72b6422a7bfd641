/*
 * These tests check two texel routines against plain arithmetic worked out beside them. One builds
 * a bitmap with a fixed random seed, halves it with MipmapBelow and compares each result with
 * MeanOfFour over the matching two by two block. The other runs Premultiply over every pairing of
 * a colour byte with an alpha byte and compares the bytes with an integer division.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/graphics/halving.h"
#include "engine/graphics/texture.h"

namespace Tarnix {
namespace {

/// Each texel of the level below as the definition has it: the mean of four, weighted by alpha,
/// rounded to the nearest, transparent where all four are.
Color32 MeanOfFour(const Color32& p, const Color32& q, const Color32& s, const Color32& t) {
  const uint32_t a = p.a + q.a + s.a + t.a;
  // Leaving here also keeps the division by a below from dividing by zero.
  if (a == 0) return {0, 0, 0, 0};
  const auto channel = [&](auto of) {
    const uint32_t sum = of(p) * p.a + of(q) * q.a + of(s) * s.a + of(t) * t.a;
    // Adding half the divisor first turns the truncating division into rounding to the nearest.
    // Reds of 10 at alpha 1 and 20 at alpha 2, beside two empty texels, give a sum of 50 over 3,
    // and (50 + 1) / 3 is 17.
    return static_cast<uint8_t>((sum + a / 2) / a);
  };
  return {channel([](const Color32& c) -> uint32_t { return c.r; }),
          channel([](const Color32& c) -> uint32_t { return c.g; }),
          channel([](const Color32& c) -> uint32_t { return c.b; }),
          static_cast<uint8_t>((a + 2) / 4)};
}

TEST(MipmapTest, EachTexelBelowIsTheAlphaWeightedMeanOfItsFour) {
  // Opaque runs, runs of one translucent alpha, mixed alphas and holes, as a page of art has.
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  std::mt19937 random(7);
  std::vector<Color32> texels(kWidth * kHeight);
  for (size_t i = 0; i < texels.size(); ++i) {
    const auto byte = [&] { return static_cast<uint8_t>(random() % 256); };
    // The kind changes every 256 texels, which is four rows of 64, so no block of four straddles
    // two kinds. In the last kind each block holds one or two texels of alpha 1: a sum of 1 rounds
    // to alpha 0 and a sum of 2 to alpha 1, yet the colour is still expected.
    const int kind = static_cast<int>(i / 256 % 4);
    const uint8_t alpha = kind == 0 ? 255 : kind == 1 ? 90 : kind == 2 ? byte() : (i % 3 ? 0 : 1);
    texels[i] = {byte(), byte(), byte(), alpha};
  }
  // Both lie in the top left block, whose other two texels are opaque, so its alphas sum to 766
  // and the mean is 192.
  texels[0] = {255, 255, 255, 255};
  texels[1] = {255, 255, 255, 1};

  const Bitmap below = Texture::MipmapBelow(texels, kWidth, kHeight);
  ASSERT_EQ(below.width, kWidth / 2);
  ASSERT_EQ(below.height, kHeight / 2);
  const auto at = [&](int x, int y) { return texels[static_cast<size_t>(y) * kWidth + x]; };
  for (int y = 0; y < below.height; ++y) {
    for (int x = 0; x < below.width; ++x) {
      const Color32 expected = MeanOfFour(at(2 * x, 2 * y), at(2 * x + 1, 2 * y),
                                          at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1));
      const Color32 seen = below.At(x, y);
      ASSERT_TRUE(seen.r == expected.r && seen.g == expected.g && seen.b == expected.b &&
                  seen.a == expected.a)
          << "at " << x << ", " << y;
    }
  }
}

TEST(MipmapTest, PremultiplyingRoundsEveryColourTimesItsAlphaDown) {
  std::vector<uint8_t> texels;
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      texels.insert(texels.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                   static_cast<uint8_t>(c / 2), static_cast<uint8_t>(a)});
    }
  }
  // Premultiply writes in place, so the expected values need a copy from before it.
  const std::vector<uint8_t> straight = texels;
  Premultiply(texels);
  for (size_t i = 0; i < texels.size(); ++i) {
    // Setting the two lowest bits gives the index of the same texel's alpha byte: 4, 5 and 6 all
    // lead to 7.
    const int alpha = straight[i | 3];
    // Integer division drops the remainder: 200 at alpha 128 is 25600 / 255, which is 100. The
    // alpha byte itself must stay as it was.
    const int expected = i % 4 == 3 ? alpha : straight[i] * alpha / 255;
    ASSERT_EQ(texels[i], expected) << +straight[i] << " at alpha " << alpha;
  }
}

}  // namespace
}  // namespace Tarnix
