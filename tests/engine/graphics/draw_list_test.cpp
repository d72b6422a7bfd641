/*
 * Checks how a draw list turns shapes into batches: which shapes share a call, which are dropped,
 * and what a batch knows of its texels. Shapes go in between Begin and End, and the batches,
 * vertices and indices are read after End. The fixture's projection makes one unit one pixel of a
 * 100 by 100 target, so the areas in the tests are pixels. One test repaints random pictures from
 * the batches to prove that regrouping keeps the visible order.
 */
#include "engine/graphics/draw_list.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <random>

#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"

namespace Tarnix {
namespace {

constexpr int kSide = 100;
constexpr Rect kWholeTexture{0, 0, 1, 1};

class DrawListTest : public testing::Test {
 protected:
  DrawListTest() { Begin(); }

  void Begin() { list.Begin(glm::ortho<float>(0, kSide, 0, kSide), kSide, kSide); }

  void AddQuad(const Rect& area, const Paint& paint, Color32 color = {255, 255, 255, 255}) {
    Geometry geometry;
    geometry.AddQuad(area, kWholeTexture, color);
    list.Add(geometry, Matrix4(1), paint);
  }

  int DrawCalls() {
    // The batches are complete only after End, so a test calls this before it looks at the list,
    // and calls Begin before it adds more.
    list.End();
    return list.Batches().size();
  }

  DrawList list;
  Texture atlas{64, 64};
  Texture glyphs{64, 64, TextureFormat::Alpha8};
};

// Buttons and labels are added in turn, yet each button is 19 wide at a step of 20 and touches no
// neighbour. Five buttons can therefore go in one call and five labels in the next, whatever the
// style of each label.
TEST_F(DrawListTest, ARowOfLabelledButtonsTakesTwoCalls) {
  const DistanceFieldStyle outlined{.outlineWidth = 0.3f, .shadowColor = kBlack};
  const DistanceFieldStyle plain;
  for (float x = 0; x < kSide; x += 20) {
    AddQuad({x, 0, 19, 10}, {.texture = &atlas});
    AddQuad({x + 2, 2, 15, 6}, {.texture = &glyphs, .distanceField = x < 50 ? &outlined : &plain});
  }
  EXPECT_EQ(DrawCalls(), 2);
}

TEST_F(DrawListTest, TintsAdditiveLightAndAtlasRegionsShareACall) {
  Material red;
  red.SetColor({1, 0, 0, 1});
  red.SetMainTexture(Texture::Region(&atlas, {32, 0, 32, 32}));
  AddQuad({0, 0, 50, 50}, {.texture = &atlas});
  AddQuad({0, 0, 50, 50}, {.texture = &atlas, .additive = true});
  AddQuad({0, 0, 50, 50}, {.material = &red});
  EXPECT_EQ(DrawCalls(), 1);
  // Each quad has four vertices, so the third quad starts at vertex 8. Its region starts at texel
  // 32 of 64, which puts its left edge at u = 0.5 of the whole atlas.
  EXPECT_EQ(list.Vertices()[8].u, 0.5f);
}

TEST_F(DrawListTest, WhatCannotBeSeenIsDropped) {
  // It ends at x = -10, left of the target; the second quad has no alpha, and the third lies
  // wholly outside its clip.
  AddQuad({-60, 0, 50, 50}, {});
  AddQuad({0, 0, 50, 50}, {.tint = kClear});
  list.PushClip({60, 60, 10, 10}, Matrix4(1));
  AddQuad({0, 0, 50, 50}, {});
  list.PopClip();
  EXPECT_EQ(DrawCalls(), 0);
  EXPECT_TRUE(list.Vertices().empty());
}

TEST_F(DrawListTest, ABatchKnowsHowManyTexelsPassAPixelAndWhetherItsPixelsSitOnTexels) {
  // The atlas is 64 texels a side on the device, the target 100 pixels.
  struct Case {
    Rect area;
    Rect uv;
    // The larger rate of the two axes: 64 texels squeezed into 16 pixels across and 64 up give 4
    // and 1, so 4.
    float mostTexelsPerPixel;
    bool onTexelCentres;
  };
  const Case cases[] = {
      {{10, 10, 64, 64}, kWholeTexture, 1, true},
      {{10.5f, 10, 64, 64}, kWholeTexture, 1, false},           // half a pixel off
      {{10, 10, 32, 32}, kWholeTexture, 2, false},              // halved
      {{10, 10, 16, 64}, kWholeTexture, 4, false},              // squeezed across
      {{0, 0, 100, 100}, kWholeTexture, 0.64f, false},          // enlarged
      {{10, 10, 32, 16}, {0.25f, 0.5f, 0.5f, 0.25f}, 1, true},  // a part of the atlas
      {{74, 10, -64, 64}, kWholeTexture, 1, true},              // mirrored
  };
  for (const Case& test : cases) {
    Begin();
    Geometry geometry;
    geometry.AddQuad(test.area, test.uv);
    list.Add(geometry, Matrix4(1), {.texture = &atlas});
    ASSERT_EQ(DrawCalls(), 1);
    const DrawList::TexelMapping mapping = list.MappingOf(list.Batches()[0], 64, 64);
    EXPECT_NEAR(mapping.mostTexelsPerPixel, test.mostTexelsPerPixel, 1e-4f) << test.area.x;
    EXPECT_EQ(mapping.onTexelCentres, test.onTexelCentres) << test.area.x;
  }

  // A batch is as dense as its densest shape, and on texels only if all of them are.
  Begin();
  AddQuad({0, 0, 64, 64}, {.texture = &atlas});
  AddQuad({70, 70, 16, 16}, {.texture = &atlas});
  ASSERT_EQ(DrawCalls(), 1);
  const DrawList::TexelMapping mixed = list.MappingOf(list.Batches()[0], 64, 64);
  // The larger quad shows 64 texels on 64 pixels, a rate of 1, and the smaller one 64 on 16, a
  // rate of 4.
  EXPECT_NEAR(mixed.mostTexelsPerPixel, 4, 1e-4f);
  EXPECT_FALSE(mixed.onTexelCentres);

  // Under a perspective the rate varies across a shape, and is not guessed.
  list.Begin(glm::perspective(1.f, 1.f, 0.1f, 100.f), kSide, kSide);
  Geometry far;
  far.AddQuad({-1, -1, 2, 2}, kWholeTexture);
  list.Add(far, glm::translate(Matrix4(1), Vector3(0, 0, -5)), {.texture = &atlas});
  ASSERT_EQ(DrawCalls(), 1);
  EXPECT_FALSE(std::isfinite(list.MappingOf(list.Batches()[0], 64, 64).mostTexelsPerPixel));
}

// Paints random overlapping, clipped quads in the order given and in the order of the batches.
TEST_F(DrawListTest, BatchingNeverChangesThePicture) {
  std::minstd_rand random(7);
  const auto randomArea = [&] {
    // The far edge is at most 59 + 39 = 98, so a quad never leaves the target and paintBox never
    // writes outside the picture.
    return Rect(random() % 60, random() % 60, 1 + random() % 39, 1 + random() % 39);
  };
  const auto paintBox = [](std::vector<int>& picture, const Rect& box, int id) {
    for (int y = box.y; y < box.YMax(); ++y) {
      for (int x = box.x; x < box.XMax(); ++x) picture[y * kSide + x] = id;
    }
  };
  const auto pixelOf = [&](uint32_t index) {
    const DrawList::DeviceVertex& vertex = list.Vertices()[list.Indices()[index]];
    // Device coordinates from -1 to 1 become pixels from 0 to 100: -0.4 gives 0.6 * 50 = 30.
    // Rounding takes off the float error, since the quads have whole corners.
    return glm::round((Vector2(vertex.x, vertex.y) + 1.f) * (kSide / 2.f));
  };

  for (int trial = 0; trial < 20; ++trial) {
    Begin();
    std::vector<int> expected(kSide * kSide);
    // The id travels as the red of the quad's colour and is read back from the vertices; 0 is left
    // for pixels that nothing covers.
    for (uint8_t id = 1; id <= 40; ++id) {
      const Rect area = randomArea();
      const Rect clip = random() % 3 == 0 ? randomArea() : Rect{0, 0, kSide, kSide};
      list.PushClip(clip, Matrix4(1));
      AddQuad(area, {.texture = random() % 2 ? &atlas : &glyphs}, {id, 0, 0, 255});
      list.PopClip();
      paintBox(expected, area.Intersection(clip), id);
    }
    // Without this, a list that put each quad in a call of its own would pass the comparison
    // below.
    EXPECT_LT(DrawCalls(), 40);

    std::vector<int> batched(kSide * kSide);
    for (const DrawList::Batch& batch : list.Batches()) {
      const DrawList::PixelBox& box = batch.scissor;
      const Rect scissor = Rect::FromMinMax({box.left, box.bottom}, {box.right, box.top});
      // A quad takes six indices, and the first and third of them name opposite corners, which is
      // enough to rebuild its box.
      for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
        paintBox(batched, Rect::FromMinMax(pixelOf(i), pixelOf(i + 2)).Intersection(scissor),
                 list.Vertices()[list.Indices()[i]].color.r);
      }
    }
    ASSERT_TRUE(batched == expected) << "trial " << trial;
  }
}

TEST_F(DrawListTest, ASlicedSpriteKeepsItsBorderUntilItHasNoRoom) {
  const Sprite sprite(&atlas, {.area = {0, 0, 32, 32}, .border = {8, 8, 8, 8}});
  Geometry roomy;
  sprite.AppendSliced(roomy, {0, 0, 100, 100}, 0.5f);
  // A border of 8 texels at a scale of 0.5 is 4 units wide, and 8 of the atlas's 64 texels are
  // 0.125 in uv. Three columns by three rows make nine quads.
  ASSERT_EQ(roomy.vertices.size(), 9 * 4);
  EXPECT_EQ(roomy.vertices[2].position, Vector3(4, 4, 0));
  EXPECT_EQ(roomy.vertices[2].uv, Vector2(0.125f));

  Geometry narrow;
  sprite.AppendSliced(narrow, {0, 0, 6, 100}, 0.5f);
  // Two borders of 4 don't fit in a width of 6, so each shrinks to 3 and the middle column goes,
  // which leaves two columns by three rows. The height has room, so the border there stays 4.
  ASSERT_EQ(narrow.vertices.size(), 6 * 4);
  EXPECT_EQ(narrow.vertices[2].position, Vector3(3, 4, 0));
}

}  // namespace
}  // namespace Tarnix
