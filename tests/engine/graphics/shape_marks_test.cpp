/*
 * These tests check the marks that a draw list makes of its shapes, and the hash beneath them.
 * MarksOf records one quad, lets a callback alter its geometry, paint or glyph style first, and
 * returns the marks of the finished list. Comparing marks then shows which changes alter a shape's
 * hash and which shaders let a full quad count as covering the target. The last test feeds
 * PictureHash directly with bytes and words.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/material.h"
#include "engine/graphics/picture_hash.h"

namespace Tarnix {
namespace {

/// The marks of one list with a quad, then the quad that `change` makes of the same one.
std::vector<DrawList::ShapeMark> MarksOf(
    const std::function<void(Geometry&, Paint&, DistanceFieldStyle&)>& change) {
  Geometry quad;
  quad.AddQuad({-0.5f, -0.5f, 1, 1}, {0, 0, 1, 1});
  Paint paint;
  DistanceFieldStyle style;
  // The change has to come before Add, since the list is given the quad and paint in that call.
  change(quad, paint, style);
  DrawList list;
  // With identity matrices the quad's corners are already in clip space, where the target spans -1
  // to 1. The plain quad, from -0.5 to 0.5, therefore covers only the middle.
  list.Begin(Matrix4(1), 64, 64);
  list.Add(quad, Matrix4(1), paint);
  list.End();
  std::vector<DrawList::ShapeMark> marks;
  list.MarkShapes(marks);
  return marks;
}

TEST(ShapeMarksTest, EverythingThatTheDeviceReadsOfAShapeChangesItsMark) {
  const auto same = [](Geometry&, Paint&, DistanceFieldStyle&) {};
  const std::vector<DrawList::ShapeMark> plain = MarksOf(same);
  ASSERT_EQ(plain.size(), 1u);
  // Equal input must give an equal hash from two separate lists; without that, the differences
  // checked below would prove nothing.
  EXPECT_EQ(MarksOf(same)[0].hash, plain[0].hash) << "the same shape, the same mark";

  // The paint keeps a pointer to its style, so the style lives out here, where it outlasts the
  // callback that sets it.
  DistanceFieldStyle styled;
  // Each case alters a single thing. Even the smallest, 1e-6 on a coordinate of size 0.5, is well
  // above the spacing of floats there, about 6e-8, so the stored bits do change.
  const struct {
    std::string what;
    std::function<void(Geometry&, Paint&, DistanceFieldStyle&)> change;
  } cases[] = {
      {"a corner moved by a hair",
       [](Geometry& g, Paint&, auto&) { g.vertices[2].position.x += 1e-6f; }},
      {"a texture coordinate", [](Geometry& g, Paint&, auto&) { g.vertices[1].uv.y = 0.5f; }},
      {"one colour's blue", [](Geometry& g, Paint&, auto&) { g.vertices[3].color.b = 254; }},
      {"one colour's alpha", [](Geometry& g, Paint&, auto&) { g.vertices[0].color.a = 254; }},
      {"the triangles' order",
       [](Geometry& g, Paint&, auto&) { std::swap(g.indices[0], g.indices[1]); }},
      {"the tint", [](Geometry&, Paint& p, auto&) { p.tint = {1, 1, 1, 0.9f}; }},
      {"a glyph's spread",
       [&styled](Geometry&, Paint& p, DistanceFieldStyle& s) {
         s.spread = 9;
         styled = s;
         p.distanceField = &styled;
       }},
  };
  for (const auto& [what, change] : cases) {
    const std::vector<DrawList::ShapeMark> changed = MarksOf(change);
    // Calling back() on an empty vector is undefined, so an empty result must end the test here.
    ASSERT_FALSE(changed.empty()) << what;
    EXPECT_NE(changed.back().hash, plain[0].hash) << what;
  }
}

// A backdrop over the whole target hides what lies beneath it under any shader that leaves opaque
// art in an opaque colour opaque, even one that mixes in a share of its material's colour.
TEST(ShapeMarksTest, AnOpaqueBackdropCoversTheTargetUnderEveryShaderThatKeepsItOpaque) {
  const struct {
    const char* shader;
    bool covers;
  } cases[] = {{"Sprites/Default", true}, {"Sprites/Influenced", true}, {"UI/Spotlight", false}};
  for (const auto& [name, covers] : cases) {
    const Shader* shader = Shader::Find(name);
    ASSERT_TRUE(shader) << name;
    // The paint takes this material's address, so the material must outlive the call to MarksOf.
    Material material(shader);
    const std::vector<DrawList::ShapeMark> marks =
        MarksOf([&](Geometry& quad, Paint& paint, auto&) {
          // Clearing removes the small quad, so the list has one shape and one mark. The new quad
          // runs from -1 to 1 both ways, which is the whole target.
          quad.Clear();
          quad.AddQuad({-1, -1, 2, 2}, {0, 0, 1, 1});
          paint.material = &material;
        });
    ASSERT_EQ(marks.size(), 1u) << name;
    EXPECT_EQ(marks[0].coversTarget, covers) << name;
  }
}

TEST(ShapeMarksTest, AHashTellsShortTailsAndSingleWordsApart) {
  const auto of = [](auto fill) {
    PictureHash hash;
    fill(hash);
    return hash.Value();
  };
  // The two inputs differ only by a trailing zero. A hash that filled a short tail with zeros and
  // left out the length would give both the same value.
  const uint8_t one[] = {1};
  const uint8_t oneZero[] = {1, 0};
  EXPECT_NE(of([&](PictureHash& h) { h.Bytes(one, 1); }),
            of([&](PictureHash& h) { h.Bytes(oneZero, 2); }));
  // Any one word changed among many changes the end.
  std::vector<uint64_t> words(64, 7);
  const uint64_t before = of([&](PictureHash& h) {
    for (uint64_t w : words) h.Word(w);
  });
  // The first word, one in the middle and the last are tried, as a change could be lost at either
  // end or on the way.
  for (size_t at : {size_t{0}, size_t{31}, size_t{63}}) {
    std::vector<uint64_t> other = words;
    // Only the top bit flips. Additions and multiplications modulo 2^64 can't carry such a change
    // into another bit, and an even factor would drop it altogether, so this is a hard change to
    // keep.
    other[at] ^= uint64_t{1} << 63;
    EXPECT_NE(of([&](PictureHash& h) {
                for (uint64_t w : other) h.Word(w);
              }),
              before)
        << at;
  }
}

}  // namespace
}  // namespace Tarnix
