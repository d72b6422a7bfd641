/*
 * Draws small scenes on an offscreen device of 100 by 100 pixels and checks the pixels that come
 * back. Most tests spawn boxes or list a Sketch on the overlay, then either capture the whole
 * screen or call DrawChanges, which draws only what differs from its last picture. A capture draws
 * everything and so reads pages that a cover would hide, which is why tests that count reads check
 * their counts before they compare with a whole frame. Textures are compared across their ways to
 * the device: whole or in rows, halved here or baked, red first or blue first.
 */
#include <GLES3/gl3.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/graphics/camera.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/gl_texture.h"
#include "engine/graphics/halving.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/storage/data_directory.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A channel may differ by less than 0.02, which is 5 steps of 255, to leave room for rounding and
// blending. Alpha counts as well, so a translucent pixel doesn't pass for an opaque one.
testing::AssertionResult Shows(const Bitmap& picture, Vector2Int pixel, Color color) {
  const Color32 seen = picture.At(pixel.x, pixel.y);
  const Color difference = seen.ToColor() - color;
  for (const float channel : {difference.r, difference.g, difference.b, difference.a}) {
    if (std::abs(channel) < 0.02f) continue;
    return testing::AssertionFailure()
           << "found " << +seen.r << ", " << +seen.g << ", " << +seen.b << ", " << +seen.a;
  }
  return testing::AssertionSuccess();
}

Geometry Quad(const Rect& area) {
  Geometry geometry;
  geometry.AddQuad(area, {0, 0, 1, 1});
  return geometry;
}

/// Red at the bottom-left, green at the bottom-right, blue at the top-left, clear at the top-right.
Bitmap FourCorners() {
  // Row 0 is the bottom row. The texel at (1, 1) is never set and keeps the clear value of a new
  // bitmap.
  Bitmap bitmap(2, 2);
  bitmap.At(0, 0) = Color32::From(kRed);
  bitmap.At(1, 0) = Color32::From(kGreen);
  bitmap.At(0, 1) = Color32::From(kBlue);
  return bitmap;
}

/// Draws on the overlay, as a canvas would.
class Sketch final : public Drawable {
 public:
  explicit Sketch(std::function<void(DrawList&)> draw) : _draw(std::move(draw)) { SetListed(true); }

  // A null camera stands for the overlay; for a real camera the empty result keeps the sketch out
  // of its view.
  std::optional<DrawOrder> OrderFor(const Camera* camera) override {
    return camera ? std::nullopt : std::optional(DrawOrder{});
  }
  void Draw(DrawList& list) override { _draw(list); }

 private:
  std::function<void(DrawList&)> _draw;
};

/// A screen of 100 by 100 pixels, and a camera whose world units are those pixels.
class DrawingTest : public EngineTest {
 protected:
  // The base comes first because the camera is spawned into the engine that the base starts.
  DrawingTest() : EngineTest(Offscreen()), camera(SpawnCamera()) {}

  static EngineOptions Offscreen() {
    EngineOptions options = TestEngineOptions();
    options.display = DisplayMode::Offscreen;
    options.size = {100, 100};
    return options;
  }

  static Ref<Camera> SpawnCamera() {
    const Ref<Camera> camera = Spawn<Camera>();
    // The orthographic size is half the height of the view, so 50 shows 100 units on 100 pixels.
    // With the camera centred on (50, 50), the world's origin is the bottom-left corner of the
    // screen.
    camera->SetOrthographicSize(50);
    camera->Owner().SetPosition({50, 50, -100});
    return camera;
  }

  // Spawns a flat box that covers the given area in pixels. The renderer is placed by its centre,
  // so an area of {0, 0, 20, 20} puts it at (10, 10), and a later SetPosition moves that centre.
  static Ref<SpriteRenderer> SpawnBox(Color color, const Rect& area,
                                      SceneObject* parent = nullptr) {
    const Ref<SpriteRenderer> box = Spawn<SpriteRenderer>(parent);
    // One opaque white texel, so the renderer's colour is the colour on the screen. The box keeps
    // its size when a test gives it another sprite.
    box->SetSprite(New<Sprite>(New<Texture>(Bitmap(1, 1, Color32::From(kWhite)))));
    box->SetColor(color);
    box->SetSize(area.Size());
    box->Owner().SetPosition({area.Center(), 0});
    return box;
  }

  static Bitmap Capture() { return FrameRenderer::Instance().CaptureScreen(); }

  Ref<Camera> camera;
};

TEST_F(DrawingTest, APngComesBackUprightAndBlendsOverTheBackground) {
  const std::filesystem::path file = DataDirectory::Path() / "corners.png";
  FourCorners().SavePng(file);
  const std::string bytes = (std::ostringstream() << std::ifstream(file).rdbuf()).str();
  // Half a file and an empty one must both give a null texture, not a partly filled one.
  EXPECT_FALSE(Texture::Decode(bytes.substr(0, bytes.size() / 2)));
  EXPECT_FALSE(Texture::Decode(""));

  const Ref<Texture> texture = Texture::Decode(bytes);
  // With the nearest texel, each quarter of the box is one flat colour; a linear filter would
  // blend the four at the points checked.
  texture->SetFilter(TextureFilter::Point);
  camera->SetBackgroundColor(kWhite);
  const Ref<SpriteRenderer> box = SpawnBox(kWhite, {0, 0, 100, 100});
  box->SetSprite(New<Sprite>(texture));
  const Bitmap screen = Capture();
  EXPECT_TRUE(Shows(screen, {10, 10}, kRed));
  EXPECT_TRUE(Shows(screen, {90, 10}, kGreen));
  EXPECT_TRUE(Shows(screen, {10, 90}, kBlue));
  EXPECT_TRUE(Shows(screen, {90, 90}, kWhite));

  box->SetFlipX(true);
  box->SetColor(kWhite.WithAlpha(0.5f));
  // The flip brings green to the left, and half of it over white gives (0.5, 1, 0.5).
  EXPECT_TRUE(Shows(Capture(), {10, 10}, {0.5f, 1, 0.5f, 1}));

  // Texel (1, 0) is the green one, which the flip shows at the bottom left. Half black over white
  // is mid-grey, which proves that a texture already drawn takes the new texels.
  texture->SetPixels(1, 0, 1, 1, std::array<uint8_t, 4>{0, 0, 0, 255});
  EXPECT_TRUE(Shows(Capture(), {10, 10}, {0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(DrawingTest, ADeferredTextureIsReadOnceAndOnlyWhenSeen) {
  int reads = 0;
  // It starts at x = 200, right of the screen, so the first capture has no reason to read its
  // texture.
  const Ref<SpriteRenderer> box = SpawnBox(kWhite, {200, 0, 10, 10});
  // The comma counts the read and then returns the picture, so `reads` rises once for each call of
  // the loader.
  box->SetSprite(New<Sprite>(Texture::Deferred(2, 2, [&] { return ++reads, FourCorners(); })));
  Capture();
  EXPECT_EQ(reads, 0);
  box->Owner().SetPosition({50, 50, 0});
  Capture();
  Capture();
  EXPECT_EQ(reads, 1);
}

TEST_F(DrawingTest, MipmappedArtGoesUpAtHalfSizeUntilTheScreenOutgrowsTheDesign) {
  // On the left a checker of red and clear texels, on the right solid green.
  Bitmap art(4, 2);
  for (const Vector2Int& texel : {Vector2Int{0, 0}, Vector2Int{1, 1}}) {
    art.At(texel.x, texel.y) = Color32::From(kRed);
  }
  for (int y = 0; y < 2; ++y) art.At(2, y) = art.At(3, y) = Color32::From(kGreen);
  int reads = 0;
  const Ref<Texture> texture = Texture::Deferred(4, 2, [&] { return ++reads, art; });
  texture->SetFilter(TextureFilter::Mipmapped);
  camera->SetBackgroundColor(kWhite);
  SpawnBox(kWhite, {0, 0, 100, 100})->SetSprite(New<Sprite>(texture));

  // The clear texels lend the red no darkness.
  const Bitmap small = Capture();
  EXPECT_EQ(texture->Uploaded().Width(), 2);
  // Halving turns the checker into one texel of full red at half alpha, which over white gives (1,
  // 0.5, 0.5). Averaging the colours without their alpha would darken the red to half and give
  // 0.75 in the first channel. At x = 5 the filter is clamped to the left texel, so no green mixes
  // in.
  EXPECT_TRUE(Shows(small, {5, 50}, {1, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(Shows(small, {95, 50}, kGreen));

  // Art baked at the size it is shown at goes up whole, with all its mipmaps.
  const Ref<Texture> shown = Texture::Deferred(4, 2, [&] { return art; });
  shown->SetFilter(TextureFilter::Mipmapped);
  shown->SetHalvesOnSmallScreens(false);
  // This box is off the screen, so the capture doesn't need the texture, and the call to
  // Uploaded() is what sends it up.
  SpawnBox(kWhite, {200, 0, 10, 10})->SetSprite(New<Sprite>(shown));
  Capture();
  EXPECT_EQ(shown->Uploaded().Width(), 4);

  Screen::SetDisplay({.width = 1920, .height = 1080});
  Capture();
  EXPECT_EQ(texture->Uploaded().Width(), 4);
  // The halved copy can't be made whole again, so the larger screen costs one more read; the
  // capture after it costs none.
  EXPECT_EQ(reads, 2);
  Capture();
  EXPECT_EQ(reads, 2);
}

TEST_F(DrawingTest, ArtReadInRowsDrawsAsTheWholePictureDoesAtEitherSize) {
  // Odd sides, and every kind of alpha, so that the halving meets its edges and its weights.
  Bitmap art(37, 23);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      art.At(x, y) = {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                      static_cast<uint8_t>(x * y), static_cast<uint8_t>((x + 3 * y) % 5 * 60)};
    }
  }
  const Ref<Texture> whole = Texture::Deferred(art.width, art.height, [&] { return art; });
  const auto readInRows = [&](const auto& take) {
    // Three rows at a time, so that pairs of rows straddle the pieces.
    for (int y = 0; y < art.height; y += 3) {
      const size_t first = static_cast<size_t>(y) * art.width;
      // 23 rows in threes leave two for the last piece, so its count is cut to the texels that
      // remain. Rows 2 and 3, a pair for the halving, come in different pieces.
      const size_t count = std::min<size_t>(3 * art.width, art.pixels.size() - first);
      take(std::span(art.pixels).subspan(first, count));
    }
    return true;
  };
  const Ref<Texture> inRows = Texture::DeferredRows(art.width, art.height, readInRows);
  camera->SetBackgroundColor(kBlue);
  const Ref<SpriteRenderer> box = SpawnBox(kWhite, {0, 0, 100, 100});
  // The small screen has to come first, since the switch to the large one isn't undone within the
  // test. Both textures then go up a second time, 37 texels wide instead of 19.
  for (const bool large : {false, true}) {
    if (large) Screen::SetDisplay({.width = 1920, .height = 1080});
    std::vector<Bitmap> pictures;
    for (const Ref<Texture>& texture : {whole, inRows}) {
      texture->SetFilter(TextureFilter::Mipmapped);
      box->SetSprite(New<Sprite>(texture));
      pictures.push_back(Capture());
      EXPECT_EQ(texture->Uploaded().Width(), large ? 37 : 19);
    }
    // The comparison is exact, with no tolerance: both ways must do the same arithmetic, not only
    // look alike.
    EXPECT_EQ(pictures[0].pixels, pictures[1].pixels) << (large ? "full size" : "halved");
  }
  // Without mipmaps the rows go to the device a strip at a time as they come.
  std::vector<Bitmap> unmipmapped;
  // These two are left at the default filter, so they are neither halved nor mipmapped and their
  // rows need no gathering before they are sent.
  for (const Ref<Texture>& texture : {Texture::Deferred(art.width, art.height, [&] { return art; }),
                                      Texture::DeferredRows(art.width, art.height, readInRows)}) {
    box->SetSprite(New<Sprite>(texture));
    unmipmapped.push_back(Capture());
  }
  EXPECT_EQ(unmipmapped[0].pixels, unmipmapped[1].pixels) << "sent in strips";
  // A texture that keeps its texels goes up from a copy of them; a page read for the device is
  // premultiplied where it lies. Both give the same texels.
  const Ref<Texture> kept = New<Texture>(art);
  kept->SetFilter(TextureFilter::Mipmapped);
  box->SetSprite(New<Sprite>(kept));
  const Bitmap fromKept = Capture();
  box->SetSprite(New<Sprite>(inRows));
  EXPECT_EQ(fromKept.pixels, Capture().pixels);
}

TEST_F(DrawingTest, ArtBakedHalvedForSmallScreensGoesUpAsItIsAndDrawsAsArtHalvedHere) {
  Bitmap art(37, 23);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      art.At(x, y) = {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                      static_cast<uint8_t>(x * y), static_cast<uint8_t>((x + 3 * y) % 5 * 60)};
    }
  }
  // The page, the halved picture and the mipmap below it, premultiplied, blue first, as the
  // content is baked.
  Bitmap blueFirst = art;
  SwapRedAndBlue({reinterpret_cast<uint8_t*>(blueFirst.pixels.data()),
                  blueFirst.pixels.size() * sizeof(Color32)});
  std::vector<std::vector<uint8_t>> levels;
  // The halver takes the rows as they come, here all at once, and gives up its picture through
  // Take on an rvalue, after which it isn't used again.
  RowHalver halver(art.width, art.height);
  halver.AddRows(art.pixels);
  Bitmap half;
  half.width = 19;
  half.height = 12;
  half.pixels = std::move(halver).Take();
  // Made while the halved picture still has straight alpha, which is what MipmapBelow takes and
  // returns. Premultiplying comes after, on the copied bytes. Its sides round down, so 19 by 12
  // gives 9 by 6.
  const Bitmap below = Texture::MipmapBelow(half.pixels, half.width, half.height);
  for (const Bitmap* level : {&std::as_const(half), &below}) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(level->pixels.data());
    levels.emplace_back(bytes, bytes + level->pixels.size() * sizeof(Color32));
    Premultiply(levels.back());
    SwapRedAndBlue(levels.back());
  }
  int rowReads = 0;
  int mipmapReads = 0;
  // Makes a texture with two sources: its own rows at full size, and the two baked levels for a
  // small screen. The counters tell which source a draw went to.
  const auto page = [&](bool damaged) {
    const Ref<Texture> texture =
        Texture::DeferredRows(art.width, art.height, [&](const auto& take) {
          ++rowReads;
          take(blueFirst.pixels);
          return true;
        });
    texture->SetRowOrder(TexelOrder::BlueFirst);
    texture->SetFilter(TextureFilter::Mipmapped);
    // `damaged` is copied because it is a parameter of `page` and is gone by the time the texture
    // asks for a level; the rest is held by reference to locals that outlive the texture's use.
    texture->SetBakedHalf([&, damaged](int level, size_t size, size_t pieceSize, const auto& take) {
      const std::vector<uint8_t>& bytes = levels.at(level);
      mipmapReads += level > 0;
      // The size asked for must be that of the baked level: 19 * 12 * 4 = 912 bytes for level 0
      // and 9 * 6 * 4 = 216 for level 1. Damage strikes only level 1, so it shows up only once the
      // page is drawn small.
      if (size != bytes.size() || (damaged && level == 1)) return false;
      for (size_t first = 0; first < size; first += pieceSize) {
        take(std::span(bytes).subspan(first, std::min(pieceSize, size - first)));
      }
      return true;
    });
    return texture;
  };
  const Ref<Texture> halvedHere = Texture::Deferred(art.width, art.height, [&] { return art; });
  halvedHere->SetFilter(TextureFilter::Mipmapped);

  camera->SetBackgroundColor(kBlue);
  const Ref<SpriteRenderer> box = SpawnBox(kWhite, {0, 0, 100, 100});
  const auto draw = [&](const Ref<Texture>& texture) {
    box->SetSprite(New<Sprite>(texture));
    return Capture();
  };
  // Drawn large, then small enough to need its mipmap.
  const auto drawLargeAndSmall = [&](const Ref<Texture>& texture) {
    box->SetSize({100, 100});
    std::vector<Bitmap> pictures{draw(texture)};
    // 19 texels over 6 pixels are about three to a pixel, so the filter needs the level below the
    // halved picture.
    box->SetSize({6, 4});
    pictures.push_back(draw(texture));
    return pictures;
  };
  const std::vector<Bitmap> expected = drawLargeAndSmall(halvedHere);
  const Ref<Texture> baked = page(false);
  box->SetSize({100, 100});
  EXPECT_EQ(draw(baked).pixels, expected[0].pixels);
  EXPECT_EQ(baked->Uploaded().Width(), 19);
  EXPECT_EQ(mipmapReads, 0) << "no mipmap is read until the page is drawn small";
  box->SetSize({6, 4});
  EXPECT_EQ(draw(baked).pixels, expected[1].pixels);
  EXPECT_EQ(mipmapReads, 1);
  EXPECT_EQ(rowReads, 0) << "the page itself is never read on a small screen";

  const Ref<Texture> damaged = page(true);
  // Announced before the drawing, which is when the damage is met and logged.
  ExpectLoggedError("damaged halved copy");
  const std::vector<Bitmap> fromDamaged = drawLargeAndSmall(damaged);
  EXPECT_EQ(fromDamaged[0].pixels, expected[0].pixels);
  EXPECT_EQ(fromDamaged[1].pixels, expected[1].pixels) << "halved here instead";
  // Once the baked level fails, the page's own rows are read, a single time, and both levels are
  // made from them.
  EXPECT_EQ(rowReads, 1);
  box->SetSize({100, 100});

  Screen::SetDisplay({.width = 1920, .height = 1080});
  EXPECT_EQ(draw(baked).pixels, draw(halvedHere).pixels);
  EXPECT_EQ(baked->Uploaded().Width(), 37) << "a large screen gets the page whole";
  // One read for the damaged page earlier, and one now for the sound page, which goes up at full
  // size for the first time.
  EXPECT_EQ(rowReads, 2);
}

// Two textures get the same texels, one at once and one in pieces of 3, 3 and 2 rows, and must
// give the same answers about opaque areas. The expected answer is worked out texel by texel from
// the runs.
TEST_F(DrawingTest, ATextureKnowsItsOpaqueAreasWhetherItsRowsCameAtOnceOrAFewAtATime) {
  // Runs of opaque texels just under, at and over the least run that counts, at either edge and
  // anywhere between, one row shifted from the next.
  constexpr int kWidth = 300;
  constexpr int kHeight = 8;
  constexpr int kLeast = GlTexture::kLeastOpaqueRun;
  const std::pair<int, int> runs[] = {
      {0, kLeast}, {70, 70 + kLeast - 1}, {140, 140 + kLeast + 1}, {220, kWidth}};
  std::vector<uint8_t> bytes(kWidth * kHeight * 4, 0x80);
  const auto opaque = [&](int x, int y) {
    for (const auto& [first, end] : runs) {
      // Subtracting y moves each run one texel to the right for each row up, so an area that is
      // opaque in one row may meet a run's edge in the next.
      if (x - y >= first && x - y < end) return true;
    }
    return false;
  };
  for (int y = 0; y < kHeight; ++y) {
    // Outside the runs alpha is 254, one step short of opaque, so a check that only looks for
    // nearly opaque texels would fail.
    for (int x = 0; x < kWidth; ++x) bytes[(y * kWidth + x) * 4 + 3] = opaque(x, y) ? 255 : 254;
  }
  GlTexture atOnce(kWidth, kHeight, TextureFormat::Rgba8);
  atOnce.Upload(0, kHeight, bytes);
  GlTexture inPieces(kWidth, kHeight, TextureFormat::Rgba8);
  for (int y = 0; y < kHeight; y += 3) {
    const int rows = std::min(3, kHeight - y);
    inPieces.Upload(y, rows, std::span(bytes).subspan(y * kWidth * 4, rows * kWidth * 4));
    EXPECT_EQ(inPieces.IsOpaqueWithin({0.1f, 0, 0.01f, 1.0f / kHeight}), false)
        << "unknown until every row has come";
  }
  for (int x = 0; x + kLeast <= kWidth; x += 3) {
    for (const int width : {kLeast - 4, kLeast + 5}) {
      // The columns go by threes and there are 8 rows, so the areas visit each row in turn.
      const int y = x % kHeight;
      // The texels that filtering reaches, one more on each side, which must span a least run:
      // too few by two, or enough, so that rounding at the edges decides nothing.
      const int left = std::max(x - 1, 0);
      const int right = std::min(x + width + 1, kWidth);
      bool expected = right - left >= kLeast;
      for (int column = left; expected && column < right; ++column) {
        // Filtering also reaches the row above and the row below, so all three must be opaque; at
        // the top and bottom edges there are only two.
        for (int row = std::max(y - 1, 0); row < std::min(y + 2, kHeight); ++row) {
          expected = expected && opaque(column, row);
        }
      }
      const Rect area{static_cast<float>(x) / kWidth, static_cast<float>(y) / kHeight,
                      static_cast<float>(width) / kWidth, 1.0f / kHeight};
      SCOPED_TRACE(testing::Message() << width << " texels from " << x << ", " << y);
      EXPECT_EQ(atOnce.IsOpaqueWithin(area), expected);
      EXPECT_EQ(inPieces.IsOpaqueWithin(area), expected);
    }
  }
}

/// Art with every kind of alpha and colours that change from texel to texel.
Bitmap Patterned(int width, int height) {
  // The alphas step through 0, 51, 102, 153, 204 and 255, so clear, translucent and opaque texels
  // lie side by side, which is where a mistake in premultiplying would show.
  Bitmap art(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      art.At(x, y) = {static_cast<uint8_t>(x * 13 + y), static_cast<uint8_t>(y * 29),
                      static_cast<uint8_t>((x * y) % 251),
                      static_cast<uint8_t>((x + 3 * y) % 6 * 51)};
    }
  }
  return art;
}

TEST_F(DrawingTest, ArtOfEitherOrderDrawsTheSameAndTheFasterFillOnlyFiltersMoreCoarsely) {
  // Translucent art read as the content bakes it, blue first, and as it is made here, red first:
  // on its texels, stretched, shrunk and half a pixel off, over a flat colour and a tinted shape.
  const Bitmap art = Patterned(40, 30);
  Bitmap blueFirst = art;
  SwapRedAndBlue({reinterpret_cast<uint8_t*>(blueFirst.pixels.data()),
                  blueFirst.pixels.size() * sizeof(Color32)});
  const Ref<Texture> baked = Texture::DeferredRows(art.width, art.height, [&](const auto& take) {
    take(blueFirst.pixels);
    return true;
  });
  // The swapped bytes are only half of it: the texture must be told their order, or red and blue
  // would change places on the screen.
  baked->SetRowOrder(TexelOrder::BlueFirst);
  const Ref<Texture> madeHere = New<Texture>(art);
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  SpawnBox({0.9f, 0.5f, 0.1f, 1}, {0, 80, 100, 20});
  // 40 by 30 pixels for 40 by 30 texels, on whole pixels, so each pixel is read from a single
  // texel.
  const Ref<SpriteRenderer> onTexels = SpawnBox(kWhite, {4, 4, 40, 30});
  const Ref<SpriteRenderer> stretched = SpawnBox({1, 0.8f, 0.6f, 0.9f}, {50, 10, 47, 61});
  const Ref<SpriteRenderer> shrunk = SpawnBox(kWhite, {4.5f, 40, 23, 17});
  GlDevice& device = *GlDevice::Current();
  // Gives the same texture to the three boxes, sets the way of filling and returns the second of
  // two captures.
  const auto draw = [&](const Ref<Texture>& texture, bool faster) {
    for (const Ref<SpriteRenderer>& box : {onTexels, stretched, shrunk}) {
      box->SetSprite(New<Sprite>(texture));
    }
    device.FillFilteredShapesFaster(faster);
    Capture();  // a program's first call may go by the general path
    return Capture();
  };
  // Kept red first, then blue first, each texture going up again in the device's order.
  EXPECT_FALSE(device.KeepsBlueFirst());
  const Bitmap general = draw(madeHere, false);
  EXPECT_EQ(madeHere->Uploaded().Order(), TexelOrder::RedFirst);
  EXPECT_EQ(draw(baked, false).pixels, general.pixels) << "the same texels in either order";
  EXPECT_TRUE(Shows(general, {84, 90}, {0.9f, 0.5f, 0.1f, 1}));
  device.KeepBlueFirst(true);
  // Keeping blue first is a request that the context may not grant. The comparisons above have run
  // by then, and only the rest is skipped.
  if (!device.KeepsBlueFirst()) GTEST_SKIP() << "the context keeps no blue-first textures";
  for (const Ref<Texture>& texture : {madeHere, baked}) {
    // A copy already on the device keeps the order it went up in, so it is let go here to make the
    // next draw send it again, blue first.
    texture->ReleaseDeviceCopy();
    EXPECT_EQ(draw(texture, false).pixels, general.pixels) << "and on a device kept blue first";
    EXPECT_EQ(texture->Uploaded().Order(), TexelOrder::BlueFirst);
  }
  for (const Ref<Texture>& texture : {madeHere, baked}) {
    const Bitmap faster = draw(texture, true);
    int worst = 0;
    int worstOnTexels = 0;
    for (int y = 0; y < general.height; ++y) {
      for (int x = 0; x < general.width; ++x) {
        const Color32& a = general.At(x, y);
        const Color32& b = faster.At(x, y);
        // The largest difference among the three colour channels. The bytes are widened to int
        // before the subtraction, so a darker pixel doesn't wrap round.
        const int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        worst = std::max(worst, apart);
        // The art on its texels, and the flat colour above it.
        if ((x >= 4 && x < 44 && y >= 4 && y < 34) || y >= 80) {
          worstOnTexels = std::max(worstOnTexels, apart);
        }
      }
    }
    EXPECT_EQ(worstOnTexels, 0) << "read from one texel a pixel, as either way reads it";
    EXPECT_LE(worst, 3) << "filtered a little more coarsely, no more";
  }
}

TEST(MipmapTest, EachTexelIsThePremultipliedMeanOfTheSquareAboveIt) {
  // Odd sides lose their last row or column, as the device sizes its mipmaps; a side of one stays.
  const Vector2Int sizes[] = {{7, 5}, {8, 8}, {1, 6}, {6, 1}, {2, 3}, {1, 1}};
  for (const Vector2Int& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << " by " << size.y);
    Bitmap level = Patterned(size.x, size.y);
    // The reference, premultiplied, in floating point, each level made from the reference above.
    int width = size.x;
    int height = size.y;
    std::vector<Color> reference;
    for (const Color32& texel : level.pixels) {
      const float a = texel.a / 255.f;
      reference.push_back({texel.r / 255.f * a, texel.g / 255.f * a, texel.b / 255.f * a, a});
    }
    for (int depth = 1; depth <= 2; ++depth) {
      const int belowWidth = std::max(width / 2, 1);
      const int belowHeight = std::max(height / 2, 1);
      std::vector<Color> below;
      for (int y = 0; y < belowHeight; ++y) {
        for (int x = 0; x < belowWidth; ++x) {
          Color sum{0, 0, 0, 0};
          for (const int dy : {0, 1}) {
            for (const int dx : {0, 1}) {
              // On a side of one, both samples are the same texel, so the mean stays right. On an
              // odd side of 7, the last pair is columns 4 and 5, and column 6 is never read.
              sum = sum + reference[std::min(2 * y + dy, height - 1) * width +
                                    std::min(2 * x + dx, width - 1)];
            }
          }
          below.push_back(sum * 0.25f);
        }
      }
      // The second level is made from the rounded first one, while the reference is made from
      // exact values, so the error allowed below covers the rounding of both levels.
      level = Texture::MipmapBelow(level.pixels, level.width, level.height);
      ASSERT_EQ(level.width, belowWidth);
      ASSERT_EQ(level.height, belowHeight);
      float worst = 0;
      for (size_t i = 0; i < below.size(); ++i) {
        const Color ours = level.pixels[i].ToColor();
        // Compared premultiplied, because the colour of a nearly clear texel is rounded coarsely
        // and hardly shows; multiplied by its alpha, its error shrinks to what can be seen.
        const Color premultiplied{ours.r * ours.a, ours.g * ours.a, ours.b * ours.a, ours.a};
        const Color difference = premultiplied - below[i];
        for (const float channel : {difference.r, difference.g, difference.b, difference.a}) {
          worst = std::max(worst, std::abs(channel) * 255);
        }
      }
      EXPECT_LE(worst, 1.5f) << "level " << depth;
      reference = std::move(below);
      width = belowWidth;
      height = belowHeight;
    }
  }
}

/// Art whose mipmaps the graphics device makes itself, as every mipmapped texture's were.
class MipmappedOnTheDevice final : public Texture {
 public:
  // The base is initialised first, so the sides are read from `art` before it is moved into the
  // member.
  explicit MipmappedOnTheDevice(Bitmap art) : Texture(art.width, art.height), _art(std::move(art)) {
    SetFilter(TextureFilter::Mipmapped);
  }

  GlTexture& Uploaded() override {
    // The device copy is made on the first call, when a context is current, and the same one is
    // returned from then on.
    if (!_device) {
      _device = std::make_unique<GlTexture>(_art.width, _art.height, TextureFormat::Rgba8, 2);
      _device->Upload(0, _art.height,
                      {reinterpret_cast<const uint8_t*>(_art.pixels.data()),
                       _art.pixels.size() * sizeof(Color32)});
    }
    return *_device;
  }

 private:
  Bitmap _art;
  std::unique_ptr<GlTexture> _device;
};

TEST_F(DrawingTest, ArtMipmappedHereDrawsAsTheDevicesOwnMipmapsDid) {
  const Bitmap art = Patterned(160, 120);
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  // At a half and a quarter of the art's size, and in between.
  const Ref<SpriteRenderer> half = SpawnBox(kWhite, {0, 0, 80, 60});
  const Ref<SpriteRenderer> quarter = SpawnBox(kWhite, {60, 70, 40, 30});
  const Ref<SpriteRenderer> between = SpawnBox(kWhite.WithAlpha(0.8f), {30, 40, 53, 40});
  const auto draw = [&](const Ref<Texture>& texture) {
    texture->SetFilter(TextureFilter::Mipmapped);
    for (const Ref<SpriteRenderer>& box : {half, quarter, between}) {
      box->SetSprite(New<Sprite>(texture));
    }
    return Capture();
  };
  const Bitmap before = draw(New<MipmappedOnTheDevice>(art));
  const Bitmap after = draw(New<Texture>(art));

  double squares = 0;
  int worst = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i) {
    const Color32& a = before.pixels[i];
    const Color32& b = after.pixels[i];
    for (const int difference : {a.r - b.r, a.g - b.g, a.b - b.b}) {
      squares += difference * difference;
      worst = std::max(worst, std::abs(difference));
    }
  }
  const double meanSquare = squares / (3.0 * before.pixels.size());
  // Equal pictures would divide by zero, so 99 stands for a perfect match. The 45 asked for below
  // allows a mean square of about 2.06, which is an error of some 1.4 steps of 255 a channel.
  const double psnr = meanSquare == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / meanSquare);
  EXPECT_GE(psnr, 45) << "the worst channel is " << worst << " apart";
  EXPECT_LE(worst, 3);
}

// Both filters are tried, and each size is captured with the cheaper filters off and then on.
// Nothing else changes between the two captures, so a pixel that differs means a cheaper filter
// was taken where it doesn't serve.
TEST_F(DrawingTest, ACheaperFilterIsTakenOnlyWhereItDrawsTheSamePixels) {
  // Each texture drawn twice: on its texels and as large as it is (the nearest texel will do),
  // and again smaller, larger, half a pixel off, halved (the largest mipmap will do) or at a
  // third (it won't).
  const Bitmap art = Patterned(40, 30);
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  const Ref<SpriteRenderer> onTexels = SpawnBox(kWhite, {4, 4, 40, 30});
  const Ref<SpriteRenderer> other = SpawnBox(kWhite.WithAlpha(0.8f), {0, 0, 1, 1});
  // In this order: smaller, larger, half a pixel off, halved, squeezed across while stretched
  // upwards, and below a third.
  const Rect others[] = {{50, 10, 34, 26}, {46, 40, 53, 59}, {50.5f, 50, 40, 30},
                         {50, 50, 20, 15}, {10, 60, 20, 40}, {50, 10, 12, 9}};
  for (const TextureFilter filter : {TextureFilter::Linear, TextureFilter::Mipmapped}) {
    const Ref<Texture> texture = New<Texture>(art);
    texture->SetFilter(filter);
    onTexels->SetSprite(New<Sprite>(texture));
    other->SetSprite(New<Sprite>(texture));
    for (const Rect& area : others) {
      other->SetSize(area.Size());
      other->Owner().SetPosition({area.Center(), 0});
      GlDevice::Current()->UseCheaperFilters(false);
      const Bitmap own = Capture();
      GlDevice::Current()->UseCheaperFilters(true);
      const Bitmap cheaper = Capture();
      EXPECT_TRUE(own.pixels == cheaper.pixels) << static_cast<int>(filter) << " " << area.x;
    }
  }
}

TEST_F(DrawingTest, ArtWhoseRowsFailToComeDrawsClear) {
  camera->SetBackgroundColor(kWhite);
  const Ref<SpriteRenderer> box = SpawnBox(kWhite, {0, 0, 100, 100});
  // Halved as the rows come, or sent to the device a strip at a time as they come.
  for (const TextureFilter filter : {TextureFilter::Mipmapped, TextureFilter::Linear}) {
    const Ref<Texture> texture = Texture::DeferredRows(4, 4, [](const auto& take) {
      // Half of the sixteen texels come, all red, before the reader reports failure. None of that
      // red may show, even when it was already on its way to the device.
      take(std::vector<Color32>(8, Color32::From(kRed)));
      return false;
    });
    texture->SetFilter(filter);
    box->SetSprite(New<Sprite>(texture));
    ExpectLoggedError("damaged");
    EXPECT_TRUE(Shows(Capture(), {50, 50}, kWhite));
  }
}

/// On the machine's clock the draw phase draws the screen itself, unless nothing would change.
class ShownFramesTest : public EngineTest {
 protected:
  ShownFramesTest() : EngineTest({.display = DisplayMode::Offscreen, .size = {100, 100}}) {}

  /// Frames that reached the screen out of `count`.
  static int64_t Shown(int count = 3) {
    const int64_t before = FrameRenderer::Instance().ShownFrames();
    for (int i = 0; i < count; ++i) Engine::Current().RunFrame(kFrameSeconds);
    return FrameRenderer::Instance().ShownFrames() - before;
  }
};

TEST_F(ShownFramesTest, AnUnchangedPictureIsNotDrawnAgainButAnyChangeIs) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(50);
  camera->Owner().SetPosition({50, 50, -100});
  const Ref<Texture> texture = New<Texture>(Bitmap(2, 2, Color32::From(kRed)));
  const Ref<SpriteRenderer> box = Spawn<SpriteRenderer>();
  box->SetSprite(New<Sprite>(texture));
  box->SetSize({40, 40});
  // The first frame draws the new scene; the call after it shows that a still scene costs nothing.
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Shown(), 0);

  box->Owner().SetPosition({10, 0, 0});
  EXPECT_EQ(Shown(), 1) << "something moved";
  // The renderer and its sprite stay as they were, so the change has to be noticed through the
  // texture itself.
  texture->SetPixels(0, 0, 1, 1, std::array<uint8_t, 4>{0, 0, 255, 255});
  EXPECT_EQ(Shown(), 1) << "a texture changed";
  camera->SetBackgroundColor(kGreen);
  EXPECT_EQ(Shown(), 1) << "the camera clears in another colour";
  Screen::SetResolution(50, 50);
  EXPECT_EQ(Shown(), 1) << "the screen has another size";

  FrameRenderer::Instance().CaptureScreen();
  // The capture changed nothing in the scene, but it drew on its own account, so the next frame
  // can't count on the earlier picture and draws once.
  EXPECT_EQ(Shown(), 1) << "a capture drew in between";

  // A shader that reads the clock changes the picture by itself.
  box->SetSharedMaterial(New<Material>(Shader::Find("Sprites/Sweep")));
  // All three frames are drawn although no object changes. Taking the material away again below
  // costs one frame for the change, and then the screen rests.
  EXPECT_EQ(Shown(), 3);
  box->SetSharedMaterial(nullptr);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Shown(), 0);
}

/// Draws what changed since the last picture, and holds that against the whole frame drawn afresh.
/// Returns the share of the screen that was drawn again.
float DrawChangesAsAWholeFrameWould() {
  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  // Read at once, since the drawing further down replaces it with a share of its own.
  const float share = renderer.DamagedShare();
  Bitmap changed = GlDevice::Current()->ScreenTarget().Read();
  // Only the colours are to be compared, and the capture's pixels are opaque, so the alpha that
  // blending left in the screen's buffer is evened out first.
  for (Color32& pixel : changed.pixels) pixel.a = 255;
  const Bitmap whole = renderer.CaptureScreen();
  int differing = 0;
  for (size_t i = 0; i < whole.pixels.size(); ++i) {
    differing += std::memcmp(&whole.pixels[i], &changed.pixels[i], sizeof(Color32)) != 0;
  }
  EXPECT_EQ(differing, 0) << "pixels that drawing only the changes left wrong";
  // The capture drew everything, so the next changes are measured from this picture.
  renderer.DrawChanges();
  return share;
}

TEST_F(DrawingTest, DrawingOnlyWhatChangedLeavesThePictureThatAWholeFrameWouldDraw) {
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  const Ref<SpriteRenderer> back = SpawnBox(kRed.WithAlpha(0.6f), {10, 10, 50, 50});
  const Ref<SpriteRenderer> moving = SpawnBox(kGreen.WithAlpha(0.5f), {20, 20, 10, 10});
  moving->SetSortingOrder(1);
  const Ref<SpriteRenderer> front = SpawnBox(kBlue.WithAlpha(0.5f), {25, 5, 10, 60});
  front->SetSortingOrder(2);
  const Ref<SpriteRenderer> later = SpawnBox(kBlack.WithAlpha(0.5f), {70, 10, 20, 20});
  later->SetEnabled(false);
  Vector2 spot{75, 75};
  bool masked = true;
  // `spot` and `masked` are read afresh each time the overlay is drawn, so a test changes the
  // picture by assigning to them; nothing has to be told of it.
  const Sketch overlay([&](DrawList& list) {
    const Matrix4 here(1);
    if (masked) list.PushMask(Quad({60, 60, 30, 30}), here, nullptr);
    list.Add(Quad({spot.x - 10, spot.y - 10, 20, 20}), here, {.tint = kWhite.WithAlpha(0.7f)});
    if (masked) list.PopMask();
    list.Add(Quad({0, 95, 100, 5}), here, {.tint = kGreen});
  });
  // This gives the changes that follow a picture to be measured from.
  FrameRenderer::Instance().DrawChanges();

  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0) << "nothing changed";
  moving->Owner().SetPosition({27, 27, 0});
  const float moved = DrawChangesAsAWholeFrameWould();
  EXPECT_GT(moved, 0);
  // A box of 10 by 10 moves by 2 each way, so the old and new places lie within 12 by 12 pixels,
  // 0.0144 of the screen. The limit leaves room for some margin but not for the large boxes around
  // it.
  EXPECT_LT(moved, 0.05f) << "a small move between two others";

  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a colour under another", [&] { back->SetColor(kWhite.WithAlpha(0.3f)); }},
      {"one shape more", [&] { later->SetEnabled(true); }},
      {"one shape fewer", [&] { moving->SetEnabled(false); }},
      {"a shape moves in its mask", [&] { spot = {85, 70}; }},
      {"a mask goes", [&] { masked = false; }},
      {"the order of two", [&] { back->SetSortingOrder(3); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    const float share = DrawChangesAsAWholeFrameWould();
    EXPECT_GT(share, 0);
    // The largest box covers a quarter of the screen, so half is a loose limit that still catches
    // a fall back to drawing everything.
    EXPECT_LT(share, 0.5f);
  }
  camera->SetBackgroundColor(kBlack);
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 1) << "the camera clears in another colour";
}

TEST_F(DrawingTest, NothingIsDrawnBeneathAnOpaqueCoverOverTheWholeScreenUntilItGoes) {
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  const Ref<SpriteRenderer> beneath = SpawnBox(kRed, {10, 10, 20, 20});
  const Ref<Texture> art = New<Texture>(Bitmap(2, 2, Color32::From(kGreen)));
  const Ref<SpriteRenderer> pictured = SpawnBox(kWhite, {50, 10, 20, 20});
  pictured->SetSprite(New<Sprite>(art));
  // A loading screen: its backdrop, opaque, over the whole screen, and a spinner above it. The
  // backdrop is the opaque part of a page whose other half is clear.
  Bitmap page(160, 80);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < 80; ++x) page.At(x, y) = Color32::From(kBlue);
  }
  const Ref<Texture> backdrop = Texture::Region(New<Texture>(page), {4, 4, 70, 70});
  bool covered = true;
  float coverAlpha = 1;
  Vector2 spinner{40, 40};
  Vector2 underneath{0, 0};
  // The order of the calls is the order of the layers: a shape that the cover hides, the cover,
  // and a spinner that stays visible.
  const Sketch overlay([&](DrawList& list) {
    const Matrix4 here(1);
    list.Add(Quad({underneath.x, underneath.y, 10, 10}), here, {.tint = kGreen});
    if (covered) {
      // The quad overhangs the screen by 5 pixels on each side, so it hides the edges as well.
      list.Add(Quad({-5, -5, 110, 110}), here,
               {.texture = backdrop.Get(), .tint = kWhite.WithAlpha(coverAlpha)});
    }
    list.Add(Quad({spinner.x, spinner.y, 10, 10}), here, {.tint = kWhite.WithAlpha(0.5f)});
  });
  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0) << "nothing changed";

  const struct {
    const char* what;
    std::function<void()> change;
  } hidden[] = {
      {"a shape beneath moves", [&] { beneath->Owner().SetPosition({60, 60, 0}); }},
      {"a colour beneath", [&] { beneath->SetColor(kWhite); }},
      {"a texture beneath", [&] { art->Fill(kRed); }},
      {"the camera's clear", [&] { camera->SetBackgroundColor(kBlack); }},
      {"the overlay's shape beneath", [&] { underneath = {30, 0}; }},
  };
  for (const auto& [what, change] : hidden) {
    SCOPED_TRACE(what);
    change();
    const int64_t shown = renderer.ShownFrames();
    renderer.DrawChanges();
    // No new frame is shown at all, which is more than an empty damaged area. The comparison after
    // it proves that the stale-looking screen is still right.
    EXPECT_EQ(renderer.ShownFrames(), shown);
    EXPECT_EQ(renderer.DamagedShare(), 0);
    EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0) << "the screen still shows the whole frame";
  }

  spinner = {50, 45};
  const float above = DrawChangesAsAWholeFrameWould();
  EXPECT_GT(above, 0) << "the spinner above the cover moved";
  // The spinner's old and new places are 100 pixels each, 0.02 of the screen.
  EXPECT_LT(above, 0.1f);
  coverAlpha = 0.9f;
  EXPECT_GT(DrawChangesAsAWholeFrameWould(), 0) << "a cover that shows through covers nothing";
  coverAlpha = 1;
  // Makes the cover opaque again and draws that, so that the next change is measured with the
  // cover standing.
  renderer.DrawChanges();

  // Changed under the cover, and then the cover goes: what changed beneath it shows.
  beneath->Owner().SetPosition({20, 70, 0});
  renderer.DrawChanges();
  EXPECT_EQ(renderer.DamagedShare(), 0);
  covered = false;
  // The box moved while it was hidden and nothing was drawn for it, so what lies beneath can't be
  // patched up from the last picture; the whole screen is drawn.
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 1);
}

// As the first load's screen stands over the lobby that is made beneath it: a camera's canvas, not
// the overlay, and whatever is made beneath it is neither drawn nor read from its page as the
// frame is drawn.
TEST_F(DrawingTest, ACoverInACamerasViewHidesTheViewsBeneathItAndTheirPagesAreNeverRead) {
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  const Ref<Camera> lower = SpawnCamera();
  // A lower depth is drawn earlier, so this camera's whole view, its clear included, ends up under
  // the cover in the fixture's camera.
  lower->SetDepth(-1);
  lower->SetBackgroundColor(kRed);
  int reads = 0;
  const auto page = [&reads] {
    ++reads;
    return Bitmap(4, 4, Color32::From(kGreen));
  };
  const Ref<SpriteRenderer> beneath = SpawnBox(kWhite, {10, 10, 20, 20});
  beneath->SetSprite(New<Sprite>(Texture::Deferred(4, 4, page)));
  const Ref<SpriteRenderer> cover = SpawnBox(kWhite, {-5, -5, 110, 110});
  // Sorting order makes the layers within the one view: the counted page at 0, the cover at 1 and
  // the spinner at 2. The overlay's badge comes above them all.
  cover->SetSortingOrder(1);
  const Ref<SpriteRenderer> spinner = SpawnBox(kBlue.WithAlpha(0.5f), {40, 40, 10, 10});
  spinner->SetSortingOrder(2);
  Vector2 badge{70, 70};
  const Sketch overlay([&](DrawList& list) {
    list.Add(Quad({badge.x, badge.y, 10, 10}), Matrix4(1), {.tint = kGreen.WithAlpha(0.5f)});
  });

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  EXPECT_EQ(reads, 0) << "the page of a picture beneath the cover";
  beneath->Owner().SetPosition({60, 20, 0});
  const int64_t shown = renderer.ShownFrames();
  renderer.DrawChanges();
  EXPECT_EQ(renderer.ShownFrames(), shown) << "a change beneath the cover";
  lower->SetBackgroundColor(kBlack);
  renderer.DrawChanges();
  // The same count is held through each step down to the camera that goes, so one frame drawn for
  // any of them would fail the rest too.
  EXPECT_EQ(renderer.ShownFrames(), shown) << "a camera beneath the cover clears to another colour";
  // As a scene is loaded beneath the loading screen, and the boot scene's camera goes.
  const Ref<Camera> lowest = SpawnCamera();
  lowest->SetDepth(-2);
  renderer.DrawChanges();
  EXPECT_EQ(renderer.ShownFrames(), shown) << "a camera that comes beneath the cover";
  lower->SetEnabled(false);
  renderer.DrawChanges();
  EXPECT_EQ(renderer.ShownFrames(), shown) << "a camera that goes beneath the cover";
  // Checked before the loop below, whose comparison captures the whole scene and so reads the
  // page.
  EXPECT_EQ(reads, 0);

  const struct {
    const char* what;
    std::function<void()> change;
  } above[] = {
      {"the spinner in the cover's view", [&] { spinner->Owner().SetPosition({45, 50, 0}); }},
      {"the overlay above it", [&] { badge = {75, 60}; }},
  };
  for (const auto& [what, change] : above) {
    SCOPED_TRACE(what);
    change();
    renderer.DrawChanges();
    EXPECT_GT(renderer.DamagedShare(), 0);
    // Either shape is 10 by 10, so its old and new places together are at most 0.02 of the screen.
    EXPECT_LT(renderer.DamagedShare(), 0.1f);
    // Compared with the whole picture, drawn afresh, which reads every page.
    EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0);
  }

  cover->SetEnabled(false);
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 1) << "what lies beneath shows once the cover goes";
}

TEST_F(DrawingTest, TheFirstPictureAfterACoverGoesKeepsOnTheDeviceOnlyTheTexturesThatItDraws) {
  // As the first load's screen goes and the lobby made beneath it shows.
  const auto counted = [](int& reads, Color color) {
    return Texture::Deferred(4, 4, [&reads, color] {
      ++reads;
      return Bitmap(4, 4, Color32::From(color));
    });
  };
  int coverReads = 0;
  int pageReads = 0;
  const Ref<Texture> coverArt = counted(coverReads, kWhite);
  const Ref<Texture> page = counted(pageReads, kGreen);
  const Ref<SpriteRenderer> beneath = SpawnBox(kWhite, {10, 10, 20, 20});
  beneath->SetSprite(New<Sprite>(page));
  const Ref<SpriteRenderer> cover = SpawnBox(kWhite, {-5, -5, 110, 110});
  cover->SetSprite(New<Sprite>(coverArt));
  cover->SetSortingOrder(1);
  const Ref<SpriteRenderer> spinner = SpawnBox(kBlue, {40, 40, 10, 10});
  spinner->SetSortingOrder(2);
  const Ref<Texture> spinnerArt = spinner->GetSprite()->GetTexture();
  // Reads what is on the screen as it stands. Capture() would draw the whole scene, read the
  // hidden page and upset both the counts and what is kept on the device.
  const auto shows = [](Vector2 at, Color color) {
    return Shows(GlDevice::Current()->ScreenTarget().Read(), at, color);
  };

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  spinner->Owner().SetPosition({45, 50, 0});
  // This picture redraws only the spinner's surroundings. The cover's art has to survive it,
  // because the cover is still what the rest of the screen shows.
  renderer.DrawChanges();
  EXPECT_TRUE(coverArt->IsOnDevice()) << "a cover that stands keeps its art";
  EXPECT_TRUE(shows({20, 20}, kWhite));
  EXPECT_EQ(pageReads, 0);

  cover->SetEnabled(false);
  renderer.DrawChanges();
  EXPECT_TRUE(shows({20, 20}, kGreen));
  EXPECT_TRUE(shows({45, 50}, kBlue));
  EXPECT_FALSE(coverArt->IsOnDevice()) << "the art of the cover that went";
  // The test for letting go is whether the new picture draws the texture, not whether the cover
  // was up when it was loaded.
  EXPECT_TRUE(spinnerArt->IsOnDevice()) << "drawn over the cover and after it";
  EXPECT_TRUE(page->IsOnDevice());

  cover->SetEnabled(true);
  renderer.DrawChanges();
  EXPECT_TRUE(shows({20, 20}, kWhite)) << "the cover comes back whole";
  // The art was let go with the cover, so it is read a second time; the page beneath was read
  // once, when it was first shown.
  EXPECT_EQ(coverReads, 2);
  EXPECT_EQ(pageReads, 1);
}

// As the lobby is made beneath the first load's screen: what would show were that screen to go is
// read in the frames' spare time, but nothing that the lobby's own backdrop hides.
TEST_F(DrawingTest, PagesBeneathACoverAreReadInSpareTimeDownToTheNextCoverBeneathIt) {
  int hiddenReads = 0;
  int firstReads = 0;
  int secondReads = 0;
  constexpr int kSide = 256;
  // The integer is held by reference, and each sprite has a counter and a page of its own, so the
  // checks can tell which page was read.
  const auto page = [](int& reads) {
    return New<Sprite>(Texture::Deferred(kSide, kSide, [&reads] {
      ++reads;
      return Bitmap(kSide, kSide, Color32::From(kGreen));
    }));
  };
  const Ref<SpriteRenderer> hidden = SpawnBox(kWhite, {10, 10, 20, 20});
  hidden->SetSprite(page(hiddenReads));
  // This opaque backdrop is a second cover beneath the first: once the upper one goes, it hides
  // the box under it, so that box's page isn't worth reading ahead.
  const Ref<SpriteRenderer> backdrop = SpawnBox(kRed, {-5, -5, 110, 110});
  backdrop->SetSortingOrder(1);
  const Ref<SpriteRenderer> first = SpawnBox(kWhite, {60, 60, 20, 20});
  first->SetSprite(page(firstReads));
  first->SetSortingOrder(2);
  const Ref<SpriteRenderer> second = SpawnBox(kWhite, {20, 60, 20, 20});
  second->SetSprite(page(secondReads));
  second->SetSortingOrder(3);
  const Ref<SpriteRenderer> cover = SpawnBox(kBlue, {-5, -5, 110, 110});
  cover->SetSortingOrder(4);

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  const int64_t frames = renderer.ShownFrames();
  // The argument is the time left in the frame. With next to none, no page is begun, so reading
  // ahead can't make a frame late.
  renderer.ReadAheadBeneathCover(1e-9);
  EXPECT_EQ(firstReads, 0) << "a page that takes longer than the time left waits";
  EXPECT_EQ(secondReads, 0);
  renderer.ReadAheadBeneathCover(1);
  // Two calls with ample time are enough for the two pages, and a page that has been read isn't
  // read again.
  renderer.ReadAheadBeneathCover(1);
  EXPECT_EQ(firstReads, 1);
  EXPECT_EQ(secondReads, 1);
  EXPECT_EQ(hiddenReads, 0) << "beneath the backdrop";
  renderer.DrawChanges();
  EXPECT_EQ(renderer.ShownFrames(), frames) << "nothing shows of what was read";

  cover->SetEnabled(false);
  renderer.DrawChanges();
  // The whole screen is drawn when the cover goes, and the pages are already there, so that frame
  // reads none.
  EXPECT_EQ(renderer.DamagedShare(), 1);
  EXPECT_EQ(firstReads, 1) << "what was read ahead isn't read again";
  EXPECT_EQ(secondReads, 1);
  EXPECT_EQ(hiddenReads, 0);
  // Compared with the whole picture, drawn afresh, which reads every page.
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0);
}

// As a view held back for its first moments beneath the first load's screen: its art, not drawn
// yet, is read in the frames' spare time after what would show, and only while a cover stands.
TEST_F(DrawingTest, ArtAskedForSoonIsReadBeneathACoverAfterWhatWouldShow) {
  int heldReads = 0;
  int shownReads = 0;
  constexpr int kSide = 256;
  const auto page = [](int& reads) {
    return Texture::Deferred(kSide, kSide, [&reads] {
      ++reads;
      return Bitmap(kSide, kSide, Color32::From(kGreen));
    });
  };
  // Nothing in the scene uses this texture. Only the request for it can bring it to the device, so
  // its counter tells the requests apart from what the cover hides.
  const Ref<Texture> held = page(heldReads);
  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  renderer.ReadAheadSoon(*held);
  // There is time enough, so the page stays unread only because no cover stands.
  renderer.ReadAheadBeneathCover(1);
  EXPECT_EQ(heldReads, 0) << "no cover stands";

  const Ref<SpriteRenderer> shown = SpawnBox(kWhite, {60, 60, 20, 20});
  shown->SetSprite(New<Sprite>(page(shownReads)));
  const Ref<SpriteRenderer> cover = SpawnBox(kBlue, {-5, -5, 110, 110});
  cover->SetSortingOrder(1);
  renderer.DrawChanges();
  renderer.ReadAheadSoon(*held);
  // Asked for twice on purpose: the check below expects a single read.
  renderer.ReadAheadSoon(*held);
  renderer.ReadAheadBeneathCover(1e-9);
  EXPECT_EQ(heldReads + shownReads, 0) << "a page that takes longer than the time left waits";
  renderer.ReadAheadBeneathCover(1);
  renderer.ReadAheadBeneathCover(1);
  EXPECT_EQ(shownReads, 1);
  EXPECT_EQ(heldReads, 1) << "once, however often asked";
  EXPECT_TRUE(held->IsOnDevice());

  cover->SetEnabled(false);
  renderer.DrawChanges();
  // The first picture without the cover keeps what it draws, and no renderer draws this texture,
  // so reading it ahead gives it no lasting place on the device.
  EXPECT_FALSE(held->IsOnDevice()) << "not drawn once the cover went";
  cover->SetEnabled(true);
  renderer.DrawChanges();
  renderer.ReadAheadBeneathCover(1);
  // The request doesn't outlive the cover it was made under; whoever still wants the art has to
  // ask again beneath the new one.
  EXPECT_EQ(heldReads, 1) << "forgotten when the cover went";
}

TEST_F(DrawingTest, ShapesThatChangeAtBothEndsOfTheOrderLeaveThoseBetweenThemAsTheyWere) {
  // As a tile's hint and another card's token pulse, with the cards' numbers drawn between them.
  const Ref<SpriteRenderer> first = SpawnBox(kRed, {5, 5, 10, 10});
  const Ref<SpriteRenderer> between = SpawnBox(kGreen, {30, 30, 40, 40});
  between->SetSortingOrder(1);
  const Ref<SpriteRenderer> last = SpawnBox(kBlue, {85, 85, 10, 10});
  last->SetSortingOrder(2);
  FrameRenderer::Instance().DrawChanges();

  first->SetColor(kWhite.WithAlpha(0.5f));
  last->SetColor(kWhite.WithAlpha(0.5f));
  // Two boxes of 10 by 10 are 200 of 10,000 pixels, 0.02. One box drawn around both would run from
  // 5 to 95 each way, 0.81 of the screen, and redraw the shape between them.
  EXPECT_NEAR(DrawChangesAsAWholeFrameWould(), 0.02f, 0.001f) << "only the two that changed";
}

TEST_F(DrawingTest, SortingGoesByLayerThenOrderThenDistance) {
  const Ref<SpriteRenderer> red = SpawnBox(kRed, {0, 0, 100, 100});
  const Ref<SpriteRenderer> green = SpawnBox(kGreen, {0, 0, 100, 100});
  // With layer, order and distance all equal, the one spawned later is on top.
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kGreen));
  // The camera looks along z from -100, so -1 is nearer to it than 0. Each step after this one
  // puts the other box on top by a stronger rule than the last.
  red->Owner().SetPosition({50, 50, -1});
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kRed));
  green->SetSortingOrder(1);
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kGreen));
  red->SetSortingLayerName("Cards");
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kRed));
  // The group's own layer and order now count in place of the renderer's, and they are the
  // defaults, so red falls behind green's order of 1 in spite of its layer.
  red->Owner().AddComponent<SortingGroup>();
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kGreen));
  green->SetEnabled(false);
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kRed));
}

// The red box has the higher order and hides the green one in the first camera's view. Green shows
// on the left only because the second camera draws its layer again on top, and it clears depth
// alone, so red stays on the right.
TEST_F(DrawingTest, CamerasStackByDepthAndSeeOnlyTheirLayers) {
  SpawnBox(kRed, {0, 0, 100, 100})->SetSortingOrder(9);
  SpawnBox(kGreen, {0, 0, 50, 100})->Owner().SetLayer(Layers::kUi);
  const Ref<Camera> front = SpawnCamera();
  front->SetDepth(1);
  front->SetClearMode(ClearMode::Depth);
  front->SetCullingMask(LayerMask::Only(Layers::kUi));
  EXPECT_TRUE(Shows(Capture(), {25, 50}, kGreen));
  EXPECT_TRUE(Shows(Capture(), {75, 50}, kRed));

  // A camera that neither clears nor sees anything leaves its last picture standing.
  camera->SetClearMode(ClearMode::Nothing);
  camera->SetCullingMask({});
  EXPECT_TRUE(Shows(Capture(), {75, 50}, kRed));
}

// A debug line shows over everything that a camera of the default layer draws, in that frame alone;
// a camera that doesn't see that layer leaves it out.
TEST_F(DrawingTest, ADebugLineShowsOverTheWorldForItsFrameAlone) {
  SpawnBox(kRed, {0, 0, 100, 100})->SetSortingOrder(9);
  DebugLines::SetColor(kBlue);
  // Lines are added for the current frame. The captures here don't end that frame, so the line is
  // still there for each of them until RunFrame.
  DebugLines::Draw({10, 50, 0}, {90, 50, 0});
  Bitmap picture = Capture();
  EXPECT_TRUE(Shows(picture, {50, 50}, kBlue));
  EXPECT_TRUE(Shows(picture, {10, 50}, kBlue));
  EXPECT_TRUE(Shows(picture, {50, 53}, kRed)) << "two pixels wide";
  EXPECT_TRUE(Shows(picture, {95, 50}, kRed));

  camera->SetCullingMask(LayerMask::Only(Layers::kUi));
  // This camera sees neither the line nor the red box now, so the check asks only that the blue is
  // gone.
  EXPECT_FALSE(Shows(Capture(), {50, 50}, kBlue));
  camera->SetCullingMask(LayerMask::All());

  Engine::Current().RunFrame(1.0 / 60);
  EXPECT_TRUE(DebugLines::ThisFrame().empty());
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kRed));
}

// The outer clip cuts off x below 10, the first mask lets through what the picture's alpha covers,
// which leaves out the top-right quarter, and the second keeps only the band from 60 to 80. A
// shape shows where all that is open at the time agree.
TEST_F(DrawingTest, ClipsAndMasksNest) {
  Texture corners(FourCorners());
  corners.SetFilter(TextureFilter::Point);
  const Sketch sketch([&](DrawList& list) {
    const Matrix4 here(1);
    list.PushClip({10, 0, 90, 100}, here);
    list.PushMask(Quad({0, 0, 100, 100}), here, &corners);
    list.Add(Quad({0, 0, 100, 100}), here, {.tint = kRed});
    list.PushMask(Quad({0, 60, 100, 20}), here, nullptr);
    list.Add(Quad({0, 0, 100, 100}), here, {.tint = kGreen});
    // Pushes and pops must pair up in reverse order. The blue strip added after the last pop is
    // cut by nothing, so it shows in the top-right quarter too.
    list.PopMask();
    list.PopMask();
    list.PopClip();
    list.Add(Quad({0, 90, 100, 10}), here, {.tint = kBlue});
  });
  const Bitmap screen = Capture();
  EXPECT_TRUE(Shows(screen, {9, 20}, kBlack));
  EXPECT_TRUE(Shows(screen, {10, 20}, kRed));
  EXPECT_TRUE(Shows(screen, {30, 70}, kGreen));
  EXPECT_TRUE(Shows(screen, {70, 70}, kBlack));
  EXPECT_TRUE(Shows(screen, {70, 95}, kBlue));
  EXPECT_TRUE(Shows(screen, {30, 95}, kBlue));
}

TEST_F(DrawingTest, ADrawableThatFailsSpoilsNothingElse) {
  const Sketch failing([](DrawList& list) {
    // This mask of one pixel is still open when the function throws. Left in force, it would cut
    // the next sketch down to that pixel, and the centre of the screen would stay black.
    list.PushMask(Quad({0, 0, 1, 1}), Matrix4(1), nullptr);
    throw Error("out of ink");
  });
  const Sketch sound(
      [](DrawList& list) { list.Add(Quad({0, 0, 100, 100}), Matrix4(1), {.tint = kRed}); });
  ExpectLoggedError("out of ink");
  EXPECT_TRUE(Shows(Capture(), {50, 50}, kRed));
}

// Draws a disc of radius 20 from a distance field and probes along the column through its centre.
// With a spread of 16, an outline of 0.5 is 8 pixels wide and ends 28 from the centre.
TEST_F(DrawingTest, ADistanceFieldGetsFaceOutlineAndShadow) {
  constexpr float kRadius = 20;
  const DistanceFieldStyle style{.spread = 16,
                                 .outlineWidth = 0.5f,
                                 .outlineColor = kGreen,
                                 .shadowColor = kBlue,
                                 .shadowOffset = {0, -10}};
  std::vector<uint8_t> disc;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const float inside = kRadius - glm::length(Vector2(x, y) - 49.5f);
      // The edge is stored as one half, and the value reaches 0 or 1 at 16 pixels from it. 1.5
      // pixels inside, it is 0.5 + 1.5 / 32 = 0.547, stored as 139.
      disc.push_back(255 * Clamp01(0.5f + inside / (2 * style.spread)));
    }
  }
  Texture glyph(100, 100, TextureFormat::Alpha8);
  glyph.SetPixels(0, 0, 100, 100, disc);

  const Sketch sketch([&](DrawList& list) {
    list.Add(Quad({0, 0, 100, 100}), Matrix4(1),
             {.texture = &glyph, .tint = kRed, .distanceField = &style});
  });
  const Bitmap screen = Capture();
  // From the centre at 49.5, the rows 68, 71, 76 and 79 are 18.5, 21.5, 26.5 and 29.5 away: face,
  // outline, outline and nothing.
  EXPECT_TRUE(Shows(screen, {50, 68}, kRed));
  EXPECT_TRUE(Shows(screen, {50, 71}, kGreen));
  EXPECT_TRUE(Shows(screen, {50, 76}, kGreen));
  EXPECT_TRUE(Shows(screen, {50, 79}, kBlack));
  // 33.5 below the disc's centre, past its outline, but 23.5 from the centre of the shadow, which
  // is 10 lower. That is beyond the bare disc's 20, so the shadow falls from the outline as well.
  EXPECT_TRUE(Shows(screen, {50, 16}, kBlue));
}

TEST_F(DrawingTest, ABrushAddsUpInATextureThatIsNeverCleared) {
  const Ref<RenderTexture> mask = New<RenderTexture>(50, 50);
  camera->SetTargetTexture(mask);
  camera->SetClearMode(ClearMode::Nothing);
  const Ref<SpriteRenderer> brush = SpawnBox(kRed.WithAlpha(0.5f), {0, 0, 20, 20});
  // One frame leaves one stroke. A second frame in the same place would blend over it and raise
  // its alpha above the half expected below.
  RunFrames();
  brush->Owner().SetPosition({90, 90, 0});
  RunFrames();

  const Bitmap strokes = mask->ReadPixels();
  EXPECT_TRUE(Shows(strokes, {5, 5}, kRed.WithAlpha(0.5f)));
  // The texture has half as many pixels as the view has units, so a brush centred on 90 marks the
  // pixels from 40 to 50. The first stroke stays because nothing clears the texture between the
  // frames.
  EXPECT_TRUE(Shows(strokes, {45, 45}, kRed.WithAlpha(0.5f)));
  EXPECT_TRUE(Shows(strokes, {25, 25}, kClear));
  mask->Clear(kBlack);
  EXPECT_TRUE(Shows(mask->ReadPixels(), {25, 25}, kBlack));

  // Read again and again into one picture, as a scratch card's measurements are, it reads the same
  // and sets nothing more aside.
  Bitmap kept(50, 50);
  const Color32* memory = kept.pixels.data();
  mask->ReadPixels(kept);
  EXPECT_TRUE(Shows(kept, {25, 25}, kBlack));
  mask->Clear(kClear);
  mask->ReadPixels(kept);
  EXPECT_TRUE(Shows(kept, {25, 25}, kClear));
  // The same address shows that a picture of the right size is written in place, without new
  // memory.
  EXPECT_EQ(kept.pixels.data(), memory);
  Bitmap empty;
  mask->ReadPixels(empty);
  // A picture without a size is given that of the texture.
  EXPECT_EQ(empty.width, 50);
  EXPECT_TRUE(Shows(empty, {45, 45}, kClear));
}

TEST_F(DrawingTest, ASnapshotIsBlurredInPlaceAndShownUpright) {
  const Ref<SpriteRenderer> floor = SpawnBox(kWhite, {0, 0, 100, 50});
  const Ref<RenderTexture> snapshot = New<RenderTexture>(100, 100);
  camera->SetTargetTexture(snapshot);
  camera->Render();
  // The target is taken away before the blur, so the later capture goes to the screen and the
  // snapshot isn't drawn over.
  camera->SetTargetTexture(nullptr);
  // Source and target are the same texture, so the effect must not read pixels that it has already
  // overwritten.
  Spawn<BlurEffect>()->Apply(*snapshot, *snapshot);

  // With the floor gone, whatever white the screen shows comes from the snapshot.
  floor->SetEnabled(false);
  const Ref<MeshRenderer> quad = Spawn<MeshRenderer>();
  quad->Owner().SetPosition({50, 50, 0});
  quad->Owner().SetLocalScale({100, 100, 1});
  quad->GetMaterial()->SetMainTexture(snapshot);
  const Bitmap screen = Capture();
  EXPECT_TRUE(Shows(screen, {50, 5}, kWhite));
  EXPECT_TRUE(Shows(screen, {50, 95}, kBlack));
  // The floor's edge is at 50. Unblurred, the row at 54 would be 0 and the one at 46 would be 255;
  // the blur moves both towards the middle.
  EXPECT_GT(screen.At(50, 54).r, 40);
  EXPECT_LT(screen.At(50, 46).r, 215);
}

// A texture of 16-bit colour keeps 5 bits of red, 6 of green and 5 of blue of whatever is drawn
// into it, in two bytes a texel on the device, and no alpha: a grey ramp of 256 steps comes back in
// 32, 64 and 32, and a translucent texel comes back opaque, over black. The full format keeps them.
TEST_F(DrawingTest, ATextureOf16BitColourKeepsFiveSixAndFiveBitsOfWhatIsDrawnIntoIt) {
  // The lower row is an opaque grey ramp that counts the steps each channel keeps; the upper one
  // is white with rising alpha, for what becomes of translucent texels.
  Bitmap ramp(256, 2);
  for (int x = 0; x < 256; ++x) {
    const auto step = static_cast<uint8_t>(x);
    ramp.At(x, 0) = {step, step, step, 255};
    ramp.At(x, 1) = {255, 255, 255, step};
  }
  const Ref<Texture> source = New<Texture>(ramp);
  struct Case {
    RenderTextureFormat format;
    TextureFormat held;
    size_t red, green, blue;
    int bits[4];
  };
  for (const Case& test :
       {Case{RenderTextureFormat::ARGB32, TextureFormat::Rgba8, 256, 256, 256, {8, 8, 8, 8}},
        Case{RenderTextureFormat::RGB565, TextureFormat::Rgb565, 32, 64, 32, {5, 6, 5, 0}}}) {
    SCOPED_TRACE(static_cast<int>(test.format));
    const Ref<RenderTexture> texture = New<RenderTexture>(256, 2, 0, test.format);
    EXPECT_EQ(texture->ColorFormat(), test.format);
    EXPECT_EQ(texture->Format(), test.held);
    texture->Blit(*source);
    const Bitmap back = texture->ReadPixels();
    std::set<uint8_t> red, green, blue;
    for (int x = 0; x < 256; ++x) {
      red.insert(back.At(x, 0).r);
      green.insert(back.At(x, 0).g);
      blue.insert(back.At(x, 0).b);
    }
    // A set holds each value once, so its size is the number of different levels that came back
    // from 256 shades.
    EXPECT_EQ(red.size(), test.red);
    EXPECT_EQ(green.size(), test.green);
    EXPECT_EQ(blue.size(), test.blue);
    EXPECT_EQ(back.At(255, 0).r, 255);  // the ends are kept
    EXPECT_EQ(back.At(0, 0).g, 0);
    // Half covered: half alpha, or opaque mid-grey.
    const Color32 half = back.At(128, 1);
    EXPECT_EQ(half.a, test.bits[3] ? 128 : 255);
    // Half-covered white over black is 128, which in 5 bits is step 16 of 31 and reads back as
    // 132. With alpha kept, the colour comes back undimmed as 255.
    EXPECT_NEAR(half.r, test.bits[3] ? 255 : 132, 2);

    // The query below asks about the framebuffer that is bound, so the texture's own must be bound
    // first.
    texture->Target().Bind();
    int bits[4];
    for (int i = 0; i < 4; ++i) {
      // The sizes of red, green, blue and alpha have consecutive names in OpenGL ES, so adding `i`
      // walks through them in the order of `bits`.
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE + i, &bits[i]);
      EXPECT_EQ(bits[i], test.bits[i]) << "channel " << i;
    }
  }
}

// In a run without drawing, a texture of 16-bit colour holds its clear colour at that precision,
// opaque.
TEST(RenderTextureFormatTest, WithoutDrawingA16BitTextureHoldsItsClearColourAtItsPrecision) {
  RenderTexture texture(4, 4, 0, RenderTextureFormat::RGB565);
  texture.Clear({0.3f, 0.3f, 0.3f, 1});
  const Color32 cleared = texture.ReadPixels().At(1, 1);
  // 0.3 * 31 = 9.3 rounds to 9, and 9 * 255 / 31 is 74. Green has a finer step: 0.3 * 63 = 18.9
  // rounds to 19, which is 77.
  EXPECT_EQ(cleared.r, 74);  // 9 of 31
  EXPECT_EQ(cleared.g, 77);  // 19 of 63
  EXPECT_EQ(cleared.b, 74);
  EXPECT_EQ(cleared.a, 255);
  texture.Clear({1, 1, 1, 0.5f});
  EXPECT_EQ(texture.ReadPixels().At(0, 0).r, 132);  // premultiplied, over black: 16 of 31
  EXPECT_EQ(texture.ReadPixels().At(0, 0).a, 255);
  RenderTexture full(4, 4);
  full.Clear({0.3f, 0.3f, 0.3f, 1});
  // 0.3 * 255 is exactly between 76 and 77, so either is taken.
  EXPECT_NEAR(full.ReadPixels().At(1, 1).r, 76.5, 1);
}

TEST_F(DrawingTest, ACameraWithAnImageEffectOnShowsItsPictureReworkedAndSharpOnceItIsOff) {
  SpawnBox(kWhite, {0, 0, 100, 50});
  const Ref<BlurEffect> blur = camera->Owner().AddComponent<BlurEffect>();
  // Looks 4 pixels to either side of the white box's edge at 50: a blurred picture has greys on
  // both, a sharp one pure black and pure white.
  const auto blurred = [](const Bitmap& screen) {
    return screen.At(50, 54).r > 40 && screen.At(50, 46).r < 215;
  };
  const auto sharp = [](const Bitmap& screen) {
    return screen.At(50, 54).r == 0 && screen.At(50, 46).r == 255;
  };

  Bitmap screen = Capture();
  EXPECT_TRUE(blurred(screen));
  EXPECT_TRUE(Shows(screen, {50, 5}, kWhite));
  EXPECT_TRUE(Shows(screen, {50, 95}, kBlack));
  blur->SetEnabled(false);
  EXPECT_TRUE(sharp(Capture()));

  // Drawing only what changed: the whole screen while the effect is on, and the sharp picture
  // again on the frame it goes off, after which nothing is drawn.
  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  // The effect is off again here, so an unchanged scene costs nothing. This is the state that the
  // end of the test must return to.
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0);
  blur->SetEnabled(true);
  for (int frame = 0; frame < 2; ++frame) {
    // Nothing in the scene changes between these frames, yet each redraws the whole screen for as
    // long as the effect is on.
    EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 1) << frame;
    renderer.DrawChanges();
    EXPECT_TRUE(blurred(GlDevice::Current()->ScreenTarget().Read())) << frame;
  }
  blur->SetEnabled(false);
  renderer.DrawChanges();
  // Switching off also takes one whole frame, since no part of the blurred picture can be kept.
  EXPECT_EQ(renderer.DamagedShare(), 1);
  EXPECT_TRUE(sharp(GlDevice::Current()->ScreenTarget().Read()));
  EXPECT_EQ(DrawChangesAsAWholeFrameWould(), 0);
}

// The two solids share a centre and reach through each other, so no order of drawing gives the
// right picture; it takes a depth test at each pixel.
TEST_F(DrawingTest, SolidsHideEachOtherByDepthInPerspective) {
  camera->SetOrthographic(false);
  const auto spawnSolid = [](Mesh::Shape shape, Color color, float size) {
    const Ref<MeshRenderer> solid = Spawn<MeshRenderer>();
    solid->SetSharedMesh(Mesh::BuiltIn(shape));
    solid->SetSharedMaterial(New<Material>(Shader::Find("Diffuse")));
    solid->SharedMaterial()->SetColor(color);
    solid->Owner().SetPosition({50, 50, 0});
    solid->Owner().SetLocalScale(Vector3(size));
  };
  spawnSolid(Mesh::Shape::Sphere, kRed, 50);
  spawnSolid(Mesh::Shape::Cube, kGreen, 40);

  const Bitmap screen = Capture();
  EXPECT_GT(screen.At(50, 50).r, 150);  // the sphere bulges through the cube's face
  EXPECT_GT(screen.At(68, 68).g, 150);  // and the cube's corner through the sphere
  // The same distance from the centre on both sides, so the difference is the shading: the light
  // comes from the upper left.
  EXPECT_GT(screen.At(43, 57).r, screen.At(57, 43).r);
}

TEST_F(DrawingTest, AMaterialOfItsOwnLeavesTheSharedOneAlone) {
  const Ref<Material> shared = New<Material>(Shader::Find("Sprites/Adjusted"));
  const Ref<SpriteRenderer> left = SpawnBox(kRed, {0, 0, 50, 100});
  const Ref<SpriteRenderer> right = SpawnBox(kRed, {50, 0, 50, 100});
  left->SetSharedMaterial(shared);
  right->SetSharedMaterial(shared);
  // Asking for the renderer's own material gives it a copy at the first call, and the second call
  // returns that copy, or the brightness set here would be lost.
  right->GetMaterial()->SetFloat("_Brightness", 0.5f);
  right->GetMaterial()->SetFloat("_Saturation", 0);
  EXPECT_TRUE(Shows(Capture(), {25, 50}, kRed));
  // Without saturation, red becomes a grey of 0.3, and half the brightness makes that 0.15.
  EXPECT_TRUE(Shows(Capture(), {75, 50}, {0.15f, 0.15f, 0.15f, 1}));
}

// Renderers that share a material, and with it its colour, each read their own value of its floats
// where they carry one: here a picture takes half of the colour, and a light all of it.
TEST_F(DrawingTest, ARendererReadsItsOwnFloatsBeforeThoseOfTheMaterialThatItShares) {
  const Color sea{0.2f, 0.6f, 1, 1};
  const Ref<Material> shared = New<Material>(Shader::Find("Sprites/Influenced"));
  shared->SetColor(sea);
  shared->SetFloat("_Influence", 0.5f);
  const Ref<SpriteRenderer> picture = SpawnBox(kWhite, {0, 0, 50, 100});
  const Ref<SpriteRenderer> light = SpawnBox(kWhite, {50, 0, 50, 100});
  picture->SetSharedMaterial(shared);
  light->SetSharedMaterial(shared);
  light->SetFloatOverride("_Influence", 1);
  Bitmap screen = Capture();
  // Half-way from white to the shared colour: (1 + 0.2) / 2 = 0.6 and (1 + 0.6) / 2 = 0.8. The
  // override of 1 gives the light the colour in full.
  EXPECT_TRUE(Shows(screen, {25, 50}, {0.6f, 0.8f, 1, 1}));
  EXPECT_TRUE(Shows(screen, {75, 50}, sea));

  shared->SetFloat("_Influence", 0);
  // The new value reaches only the renderer without an override.
  screen = Capture();
  EXPECT_TRUE(Shows(screen, {25, 50}, kWhite)) << "the picture as drawn";
  EXPECT_TRUE(Shows(screen, {75, 50}, sea));
  EXPECT_EQ(shared->GetFloat("_Influence"), 0) << "the material keeps its own";
}

TEST_F(DrawingTest, EveryShaderCompiles) {
  const Ref<SpriteRenderer> box = SpawnBox(kRed, {0, 0, 100, 100});
  for (const Shader& shader : Shader::All()) {
    // The shader has to be used in a drawing for a failure to appear, so the box takes each one in
    // turn and the screen is captured; the message names the shader that threw.
    box->SetSharedMaterial(New<Material>(&shader));
    EXPECT_NO_THROW(Capture()) << shader.name;
  }
}

TEST_F(DrawingTest, ALowerResolutionShrinksThePictureAndThePointerWithIt) {
  SpawnBox(kRed, {0, 50, 50, 50});
  Screen::SetResolution(50, 50);
  const Bitmap screen = Capture();
  ASSERT_EQ(screen.width, 50);
  // The window counts from its top and the screen from its bottom: 20 of 100 across is 10 of 50,
  // and 10 down leaves 90 of 100, which is 45 of 50.
  EXPECT_EQ(Screen::FromWindow(20, 10), Vector2(10, 45));
  EXPECT_TRUE(Shows(screen, {10, 45}, kRed));

  Screen::SetDisplay({.width = 200, .height = 100});
  // The halving set above stays in force for the new window: half of 200 is 100.
  EXPECT_EQ(Capture().width, 100);
}

}  // namespace
}  // namespace Tarnix
