/*
 * Builds content from sources held in strings and checks what comes out: sprites and their pages,
 * sounds, fonts, server files and shared strings. Build and BuildWithMistakes run the builder,
 * after which assets are loaded through Resources as a game would. Where the stored form matters,
 * the fixture's helpers open the resource pack and decompress an entry piece by piece. ColorOf
 * builds on them to read single texels of a sprite.
 */
#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/content/baked_asset.h"
#include "engine/content/content_layout.h"
#include "engine/graphics/halving.h"
#include "engine/graphics/sprite.h"
#include "engine/storage/files.h"
#include "engine/text/font_asset.h"
#include "tests/engine/content/content_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class Baking : public ContentTest {
 protected:
  /// Each piece of an entry's payload.
  std::vector<std::string> PiecesOf(const std::string& key) const {
    const auto pack = Pack::Map(content.Output() / ContentLayout::kResources);
    const std::string_view payload = pack->Find(key).value().payload;
    std::vector<size_t> starts = PieceStarts(payload);
    // The end of the payload is added as one more start, so the last piece gets its length like
    // the others.
    starts.push_back(payload.size());
    std::vector<std::string> pieces;
    for (size_t piece = 0; piece + 1 < starts.size(); ++piece) {
      pieces.push_back(
          Decompress(payload.substr(starts[piece], starts[piece + 1] - starts[piece])));
    }
    return pieces;
  }

  /// A page's levels: the page, from all the pieces it was baked in, then for a dense page its
  /// halved copy and that copy's mipmap.
  std::vector<std::string> LevelsOf(const Texture& page) const {
    const size_t pageBytes = sizeof(Color32) * page.Width() * page.Height();
    std::vector<std::string> levels;
    for (std::string& piece : PiecesOf(page.Name() + ".page")) {
      // Pieces are joined to the first level until it has the page's full size, four bytes a
      // texel. Each piece after that is a level of its own, so the order in which they were baked
      // matters.
      if (levels.size() == 1 && levels[0].size() < pageBytes) {
        levels[0] += piece;
      } else {
        levels.push_back(std::move(piece));
      }
    }
    return levels;
  }

  // Gives the first piece alone, which suits entries small enough to be baked as one. On an entry
  // without pieces, at() throws.
  std::string PayloadOf(const std::string& key) const { return PiecesOf(key).at(0); }

  /// As 0xRRGGBBAA, at a fraction of the sprite from its bottom left, read in the order that the
  /// page says its texels come in.
  uint32_t ColorOf(std::string_view name, Vector2 at) const {
    const auto sprite = Resources::Load<Sprite>(name);
    const Texture& page = *sprite->GetTexture();
    const int x = FloorToInt(sprite->Area().x + at.x * sprite->Area().width);
    const int y = FloorToInt(sprite->Area().y + at.y * sprite->Area().height);
    // Rows are counted from the bottom, like the sprite's area. A fraction above 1 is allowed and
    // reads the texels just outside the sprite.
    std::string texel = LevelsOf(page).at(0).substr(4 * (y * page.Width() + x), 4);
    if (page.RowOrder() == TexelOrder::BlueFirst) std::swap(texel[0], texel[2]);
    uint32_t color = 0;
    // Taking each byte as unsigned matters: a negative char would spread its sign over the
    // channels already gathered. FF, 00, 00, FF becomes 0xFF0000FF.
    for (const uint8_t channel : texel) color = color << 8 | channel;
    return color;
  }
};

TEST_F(Baking, SpritesShareDefinitionsAndAnAtlas) {
  Build({{"kit/defs.svg", R"svg(<svg><defs>
  <linearGradient id="blue"><stop stop-color="#0000ff"/></linearGradient>
  <g id="base"><rect y="10" width="40" height="10" fill="url(#blue)"/></g>
</defs></svg>)svg"},
         {"a/flag.svg", R"(<svg viewBox="0 0 40 20" data-border="1 2 3 4">
  <rect width="40" height="10" fill="#FF0000"/><use href="#base"/></svg>)"},
         {"a/art.yaml", R"(
swapped: {svg: flag, replace: {"#ff0000": "#0000FF", "#0000FF": "#FF0000"}}
same: flag
heart: ❤️
wall: {size: [800, 20], draw: '<rect width="800" height="20" fill="#0f0"/>'})"}});

  EXPECT_EQ(ColorOf("flag", {0.5, 0.9}), 0xFF0000FF);
  EXPECT_EQ(ColorOf("flag", {0.5, 0.1}), 0x0000FFFF);
  // Both replacements are applied at once; one after the other, the halves would end up the same
  // colour. They also ignore the case of the hex digits and reach the gradient that comes from the
  // shared definitions.
  EXPECT_EQ(ColorOf("swapped", {0.5, 0.9}), 0x0000FFFF);
  EXPECT_EQ(ColorOf("swapped", {0.5, 0.1}), 0xFF0000FF);
  // The area is 40 texels high, so 1.05 reads two texels above it.
  EXPECT_EQ(ColorOf("flag", {0.5, 1.05}), 0xFF0000FF) << "edges are repeated outwards";
  EXPECT_GT(ColorOf("heart", {0.5, 0.5}), 0xC0000000);
  // The last byte is alpha, so the corner outside the heart must be fully clear.
  EXPECT_EQ(ColorOf("heart", {0, 0}) & 0xFF, 0);

  const auto flag = Resources::Load<Sprite>("icons/flag.png");
  EXPECT_EQ(flag->CanvasSize(), Vector2(40, 20));
  EXPECT_EQ(flag->Border().top, 4);
  // The flag is baked at two texels a unit, so the second and fourth border values, 2 and 4,
  // become 4 and 8.
  EXPECT_EQ(flag->Border().bottom, 8);
  EXPECT_EQ(Resources::Load<Sprite>("same")->Area(), flag->Area());
  EXPECT_EQ(Resources::Load<Sprite>("heart")->GetTexture(), flag->GetTexture());
  // Loaded as a texture, the flag comes by itself, 80 texels wide, and not as the page it shares.
  // The wall's texture is its sprite's own page.
  EXPECT_EQ(Resources::Load<Texture>("flag")->Width(), 80);
  EXPECT_EQ(Resources::Load<Texture>("wall"), Resources::Load<Sprite>("wall")->GetTexture());
}

TEST_F(Baking, SpritesThatOverflowAPageStartAnother) {
  // The space in the fill keeps $i apart from the zeros, and the replacement then closes the gap.
  // Tile 3 goes from "#03 00" to "#030", which is 0x003300FF when read back.
  Build({{"a/art.yaml", R"(tile$i:
  {repeat: 10, size: 300, draw: '<rect width="300" height="300" fill="#0$i 00"/>',
   replace: {" 00": "0"}})"}});
  std::set<std::string> pages;
  for (uint32_t i = 0; i < 10; ++i) {
    const std::string name = Format("tile{0}", i);
    pages.insert(Resources::Load<Sprite>(name)->GetTexture()->Name());
    EXPECT_EQ(ColorOf(name, {0.99, 0.99}), i * 0x110000 + 0xFF);
  }
  EXPECT_EQ(pages.size(), 2);
}

TEST_F(Baking, SpritesNamingASharedPageGoOnItTheSameAsOnTheirFeaturesOwn) {
  // The brace is left open, so that the first build can close it as it is and the second can add a
  // page.
  const std::string gem =
      "gem: {size: 40, draw: '<rect width=\"40\" height=\"20\" fill=\"#0f0\"/>'";
  Build({{"a/art.yaml", gem + "}\nstar: ⭐"}, {"b/art.yaml", "coin: 🪙"}});
  // The colours are read before the second build replaces the content, to be compared with the
  // shared page afterwards.
  const uint32_t green = ColorOf("gem", {0.5, 0.9});
  const uint32_t star = ColorOf("star", {0.5, 0.5});

  Build({{"a/art.yaml", gem + ", page: top}\nstar: {emoji: ⭐, page: top}"},
         {"b/art.yaml", "coin: {emoji: 🪙, page: top}\nbill: 💵"}});
  const auto pageOf = [](std::string_view name) {
    return Resources::Load<Sprite>(name)->GetTexture()->Name();
  };
  EXPECT_EQ(pageOf("gem"), "top-0");
  EXPECT_EQ(pageOf("star"), "top-0");
  // The coin belongs to feature b but shares the page with a's sprites. The bill names no page and
  // stays on b's own.
  EXPECT_EQ(pageOf("coin"), "top-0");
  EXPECT_EQ(pageOf("bill"), "b-0");
  EXPECT_EQ(ColorOf("gem", {0.5, 0.9}), green);
  EXPECT_EQ(ColorOf("star", {0.5, 0.5}), star);

  // The two settings contradict each other, so the builder reports a mistake instead of letting
  // one win.
  EXPECT_THAT(BuildWithMistakes({{"a/art.yaml", "wall: {atlas: false, page: top, emoji: ⭐}"}}),
              ElementsAre(HasSubstr("a sprite of its own page has no shared page")));
}

TEST_F(Baking, ASharedPageOfArtAtItsShownSizeIsNotHalvedForSmallScreens) {
  Build({{"a/art.yaml", R"(
bar: {size: [40, 20], density: 1, page: start, draw: '<rect width="40" height="20" fill="#0f0"/>'}
dot: {size: 16, density: 1, page: start, draw: '<circle cx="8" cy="8" r="8" fill="#fff"/>'}
gem: {size: 16, page: mixed, draw: '<rect width="16" height="16" fill="#00f"/>'}
glow: {size: 16, density: 1, page: mixed, draw: '<rect width="16" height="16" fill="#f00"/>'})"}});
  const auto pageOf = [](std::string_view name) {
    return Resources::Load<Sprite>(name)->GetTexture();
  };
  EXPECT_EQ(pageOf("bar")->Name(), "start-0");
  EXPECT_EQ(pageOf("bar")->Filter(), TextureFilter::Mipmapped);
  EXPECT_FALSE(pageOf("bar")->HalvesOnSmallScreens());
  EXPECT_EQ(Resources::Load<Sprite>("bar")->Area().width, 40);
  // One denser sprite is enough for the page to be halved, as before.
  EXPECT_TRUE(pageOf("glow")->HalvesOnSmallScreens());
}

TEST_F(Baking, ADensePageComesWithItsHalvedCopyAndItsMipmapPremultipliedAsTheGameWouldMakeThem) {
  Build({{"a/art.yaml", R"(
orb: {size: 15, page: soft, draw: '<circle cx="7" cy="7" r="6" fill="#f80" fill-opacity="0.6"/>'}
bar: {size: [40, 20], density: 1, page: start, draw: '<rect width="40" height="20" fill="#0f0"/>'})"}});
  // Both sprites on this page have density 1, so it has neither a halved copy nor a mipmap stored
  // with it.
  EXPECT_EQ(PiecesOf("start-0.page").size(), 1) << "a page at its shown size goes up as it is";

  const auto page = Resources::Load<Sprite>("orb")->GetTexture();
  EXPECT_EQ(page->RowOrder(), TexelOrder::RedFirst);
  const std::vector<std::string> pieces = LevelsOf(*page);
  ASSERT_EQ(pieces.size(), 3);
  const auto texels = [](const std::string& bytes) {
    std::vector<Color32> texels(bytes.size() / sizeof(Color32));
    std::memcpy(texels.data(), bytes.data(), bytes.size());
    return texels;
  };
  // The expected levels are made with the same halver and mipmap code that the engine offers, so a
  // baked page can't drift from one made at run time.
  RowHalver halver(page->Width(), page->Height());
  halver.AddRows(texels(pieces[0]));
  // The sizes are read before Take, which uses up the halver.
  const int width = halver.HalfWidth();
  const int height = halver.HalfHeight();
  std::vector<Color32> half = std::move(halver).Take();
  // The mipmap is made from the halved copy before premultiplying. Premultiplying first would give
  // different rounding, so both levels are converted afterwards.
  const Bitmap below = Texture::MipmapBelow(half, width, height);
  // Taking the level by value leaves the caller's copy unpremultiplied.
  const auto premultiplied = [](std::vector<Color32> level) {
    Premultiply({reinterpret_cast<uint8_t*>(level.data()), level.size() * sizeof(Color32)});
    return level;
  };
  EXPECT_EQ(texels(pieces[1]), premultiplied(half));
  EXPECT_EQ(texels(pieces[2]), premultiplied(below.pixels));
  // The soft edge: a texel of the halved copy between clear and coloured ones.
  EXPECT_TRUE(std::ranges::any_of(texels(pieces[1]), [](const Color32& texel) {
    // Full coverage at opacity 0.6 has alpha 153, so anything between 0 and that lies on the edge.
    // Premultiplied, red can't exceed alpha, and this orange has no blue.
    return texel.a > 0 && texel.a < 153 && texel.r <= texel.a && texel.r > 0 && texel.b == 0;
  }));
}

TEST_F(Baking, APageTallerThanAPieceIsBakedInPiecesOfWholeRowsThatEachReadAlone) {
  Build({{"a/art.yaml", R"(
pole: {size: [20, 200], atlas: false, draw: '<rect width="20" height="100" fill="#f00"/><rect y="100" width="20" height="100" fill="#00f"/>'})"}});
  const auto page = Resources::Load<Sprite>("pole")->GetTexture();
  const auto pack = Pack::Map(content.Output() / ContentLayout::kResources);
  const std::string_view payload = pack->Find(page->Name() + ".page").value().payload;
  const std::vector<size_t> starts = PieceStarts(payload);
  // Rounds up, since the last piece may hold fewer rows than the others.
  const size_t pieces = (page->Height() + kBakedPageRows - 1) / kBakedPageRows;
  ASSERT_GT(pieces, 2u);
  ASSERT_EQ(starts.size(), pieces + 2) << "the page's pieces, then its halved copy and mipmap";
  for (size_t piece = 0; piece < pieces; ++piece) {
    const size_t rows = std::min<size_t>(kBakedPageRows, page->Height() - piece * kBakedPageRows);
    // The start after the page's last piece is that of the halved copy, so piece + 1 stays within
    // the list.
    EXPECT_EQ(Decompress(payload.substr(starts[piece], starts[piece + 1] - starts[piece])).size(),
              rows * page->Width() * sizeof(Color32))
        << piece;
  }
  // Red on top and blue below show that the joined pieces are in the right order.
  EXPECT_EQ(ColorOf("pole", {0.5, 0.9}), 0xFF0000FF);
  EXPECT_EQ(ColorOf("pole", {0.5, 0.1}), 0x0000FFFF);
  EXPECT_EQ(LevelsOf(*page).size(), 3u);
}

TEST_F(Baking, BadDrawingsAreReportedByEveryBuild) {
  const Sources files = {
      {"a/art.yaml", "one: {svg: good, replace: {pink: red}}\ntwo: 👩‍🚀"},
      {"a/good.svg", R"(<svg width="8" height="8"><rect width="8" height="8"/></svg>)"},
      {"a/lost.svg", "<svg viewBox='0 0 8 8'>\n<rect fill='url(#gone)'/></svg>"},
      {"a/torn.svg", "<svg viewBox='0 0 8 8'>\n\n<rect x=1/>\n</svg>"}};
  // The second build gets the same files. Work kept from the first must not swallow the
  // complaints.
  for (int build = 0; build < 2; ++build) {
    EXPECT_THAT(BuildWithMistakes(files),
                ElementsAre(StartsWith("content/a/art.yaml:1: the drawing has no 'pink'"),
                            StartsWith("content/a/art.yaml:2: "),
                            StartsWith("content/a/lost.svg:2: nothing has the id 'gone'"),
                            StartsWith("content/a/torn.svg:3: ")));
  }
  // Mistakes elsewhere don't stop a good drawing, whose unfilled rectangle is black. One that
  // can't be read still gives a sprite, in magenta.
  EXPECT_EQ(ColorOf("good", {0.5, 0.5}), 0x000000FF);
  EXPECT_EQ(ColorOf("torn", {0.5, 0.5}), 0xFF00FFFF);
}

TEST_F(Baking, AReplacementThatLeavesTwoDefinitionsWithOneIdIsAMistake) {
  const Sources files = {
      {"kit/defs.svg", R"(<svg><defs>
  <linearGradient id="wood"><stop stop-color="#ff0000"/></linearGradient>
  <linearGradient id="velvet"><stop stop-color="#0000ff"/></linearGradient>
</defs></svg>)"},
      {"a/_box.svg",
       R"svg(<svg viewBox="0 0 8 8"><rect width="8" height="8" fill="url(#wood)"/></svg>)svg"},
      {"a/_pair.svg", R"svg(<svg viewBox="0 0 8 8"><defs>
  <linearGradient id="light"><stop stop-color="#ffffff"/></linearGradient>
  <linearGradient id="dark"><stop stop-color="#000000"/></linearGradient>
</defs><rect width="8" height="8" fill="url(#light)"/></svg>)svg"},
      {"a/art.yaml", R"yaml(by_reference: {svg: _box, replace: {"url(#wood)": "url(#velvet)"}}
renamed: {svg: _box, replace: {wood: oak}}
bare: {svg: _box, replace: {wood: velvet}}
own: {svg: _pair, replace: {light: dark}})yaml"}};
  // Replacing works on the text, definitions included. Turning wood into velvet also renames the
  // gradient called wood, and then two are called velvet.
  EXPECT_THAT(
      BuildWithMistakes(files),
      ElementsAre(AllOf(StartsWith("content/a/art.yaml:3: bare: replacing 'wood' with 'velvet' "
                                   "leaves two definitions with the id 'velvet'"),
                        HasSubstr("replace the reference, \"url(#wood)\"")),
                  StartsWith("content/a/art.yaml:4: own: replacing 'light' with 'dark' leaves "
                             "two definitions with the id 'dark'")));
  // Swapping the reference, or renaming a definition to an id that nothing else has, draws as
  // asked.
  EXPECT_EQ(ColorOf("by_reference", {0.5, 0.5}), 0x0000FFFF);
  // Here the definition and the reference to it both become oak, so the box keeps its red.
  EXPECT_EQ(ColorOf("renamed", {0.5, 0.5}), 0xFF0000FF);
}

TEST_F(Baking, SoundsHaveTheirPitchAndLength) {
  Build({{"a/sounds.yaml", R"(
tone: {notes: A4 -, step: 0.5}
theme: {loop: 1, voices: [{wave: bell, notes: C5 . E5+G5, step: 0.4, length: 2}]}
call_$item: {repeat: [7], say: B $item})"}});
  EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("tone.wav")->Length(), 1);
  // Three steps of 0.4 with a note of length 2 would run well past a second, but the loop sets the
  // length to exactly 1.
  EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("theme")->Length(), 1);
  EXPECT_GT(Resources::Load<AudioClip>("call_7")->Length(), 0.3);

  const std::string wav = PayloadOf("tone.wav");
  int rises = 0;
  // The samples start after a header of 44 bytes, two bytes each with the sign in the second.
  // Offset 47 is therefore the second sample's high byte, compared with the first's at 45.
  for (size_t high = 47; high < wav.size(); high += 2) rises += wav[high - 2] < 0 && wav[high] >= 0;
  // The dash holds A4 for the second step, so the tone sounds for the whole second and crosses
  // zero upwards about 440 times.
  EXPECT_NEAR(rises, 440, 2);
}

TEST_F(Baking, ALongSoundIsReadAPieceAtATimeAsItsFileHoldsIt) {
  Build({{"a/sounds.yaml", R"(
theme: {loop: 4, voices: [{wave: bell, notes: C5 . E5+G5, step: 0.4, length: 2}]})"}});
  const auto clip = Resources::Load<AudioClip>("theme");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->Length(), 4);
  const std::shared_ptr<const Waveform>& waveform = clip->GetWaveform();
  // A sound of this length is streamed: the waveform carries a stream and leaves its own samples
  // empty.
  ASSERT_TRUE(waveform->stream);
  EXPECT_TRUE(waveform->samples.empty());

  // The file as it was baked: its header, then its samples.
  const std::vector<std::string> pieces = PiecesOf("theme.wav");
  ASSERT_GT(pieces.size(), 2u);
  std::string wav;
  for (const std::string& piece : pieces) wav += piece;
  // Reading the joined file in one go gives the samples to compare the streamed ones with.
  const Ref<AudioClip> whole = AudioClip::FromWav("theme", wav);
  std::vector<int16_t> read;
  for (int64_t piece = 0; read.size() < static_cast<size_t>(waveform->length); ++piece) {
    std::vector<int16_t> samples;
    // The assertion also ends the loop, which would otherwise not finish if a read failed and
    // added nothing.
    ASSERT_TRUE(waveform->stream->ReadPiece(piece, samples)) << piece;
    read.insert(read.end(), samples.begin(), samples.end());
  }
  EXPECT_EQ(read, whole->GetWaveform()->samples);
  std::vector<int16_t> past;
  EXPECT_FALSE(waveform->stream->ReadPiece(static_cast<int64_t>(pieces.size()), past));
}

TEST_F(Baking, FontsGoByTheirAssetKey) {
  Build({{"a/body.font.yaml", "file: /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}});
  const auto font = Resources::Load<FontAsset>("body.asset");
  EXPECT_EQ(font->Name(), "body");
  EXPECT_TRUE(font->HasCharacter(U'A'));
}

TEST_F(Baking, TheServerGetsItsFilesAndAllStrings) {
  // This file exists in the first build alone. The second has to remove it from the output, not
  // just leave it unwritten.
  Build({{"a/server/old.yaml", "x: 1"}});
  Build({{"a/server/rooms/list.yaml", "- $one"},
         {"a/strings.yaml", "price: $5 for $you"},
         {"b/strings.yaml", "rank$n: {repeat: 2, value: Rank $n}"}});
  const auto server = content.Output() / ContentLayout::kServerFolder;
  // The folder named server drops out of the path, and the text is copied as it stands, without
  // filling in $one.
  EXPECT_EQ(Files::Read(server / "a/rooms/list.yaml"), "- $one");
  EXPECT_FALSE(Files::Read(server / "a/old.yaml"));
  const std::string strings = Files::Read(content.Output() / ContentLayout::kStrings).value();
  // A $ means something just in an entry that repeats. Here $5 and $you stay as written, while
  // rank$n becomes rank1 and rank2.
  EXPECT_THAT(strings, HasSubstr(R"("price": "$5 for $you")"));
  EXPECT_THAT(strings, HasSubstr(R"("rank2": "Rank 2")"));
}

TEST_F(Baking, AssetsAreSharedUntilNothingUsesThem) {
  Build({{"a/art.yaml", "gem: 💎\nstar: ⭐"}, {"a/gem.yaml", ""}, {"a/gem.json", "{}"}});
  // Three sources share the name gem, and the wanted type decides among them. For bytes the JSON
  // is found and not the empty YAML; for a sound there is nothing.
  EXPECT_EQ(Resources::Load<BytesAsset>("gem")->Bytes(), "{}");
  EXPECT_FALSE(Resources::Load<AudioClip>("gem"));

  const Ref<AssetRequest> request = Resources::LoadAsync("gem", WantedType::Of<Sprite>());
  EXPECT_FALSE(request->IsDone());
  // A weak reference doesn't keep the star alive, so the sweep may drop it. The gem survives
  // because the request still holds it as its result.
  const Weak<Sprite> star = Resources::Load<Sprite>("star");
  RunFrames();
  const Ref<AsyncOperation> sweep = Resources::UnloadUnused();
  // The sweep is spread over time, so frames run until it says it is done.
  EXPECT_TRUE(RunUntil([&] { return sweep->IsDone(); }));
  EXPECT_FALSE(star);
  EXPECT_EQ(request->Result(), Resources::Load<Sprite>("gem"));
}

}  // namespace
}  // namespace Tarnix::Testing
