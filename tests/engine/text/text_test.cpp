/*
 * Checks text on its way from font bytes to pixels: how a string is broken, aligned, shrunk and
 * coloured, how glyphs are read and packed into an atlas, and how components draw the result. The
 * layout tests share a font whose ASCII characters are half an em wide, so the expected lines and
 * positions can be worked out by hand. The tests of fonts read on demand count the reads through
 * callbacks that capture local counters. The drawing tests replace the fixture's engine with an
 * offscreen one before they spawn a camera and text, then compare pixels.
 */
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/utf8.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/texture.h"
#include "engine/text/font_baker.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/world_sdf_text.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

constexpr char kRoundedFace[] = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

/// Every ASCII character, and the ellipsis, is half an em wide; "AV" is kerned.
std::string EvenFontBytes() {
  // A real face is needed although the widths are made up: characters outside the baked range,
  // such as ł, are rendered from it.
  FontFile file{.face = ReadFontFace(kRoundedFace)};
  for (char32_t character = U' '; character <= U'~'; ++character) {
    file.glyphs[character] = {.advance = 0.5f};
  }
  // Outside the ASCII range, so added by hand: the Ellipsis cases count on it being as wide as a
  // letter.
  file.glyphs[U'…'] = {.advance = 0.5f};
  // In ems: at size 20 the pair stands 2 units closer.
  file.kerning[{U'A', U'V'}] = -0.1f;
  return file.Encode();
}

Ref<FontAsset> EvenFont() {
  return FontAsset::FromBaked("even", EvenFontBytes());
}

/// The laid-out characters, with a bar between lines.
std::string LinesOf(const TextLayout& layout) {
  std::string lines;
  const PlacedCharacter* previous = nullptr;
  for (const PlacedCharacter& placed : layout.characters) {
    // A new line shows only as a change of baseline between neighbours. The space or newline that
    // ends a line is a placed character too, so it comes before the bar, as in "a\n|b".
    if (previous && previous->origin.y != placed.origin.y) lines += '|';
    Utf8::Append(lines, placed.character);
    previous = &placed;
  }
  return lines;
}

using TextLayoutTest = EngineTest;

TEST_F(TextLayoutTest, BreaksAndCutsLines) {
  using enum TextOverflow;
  const struct {
    const char* text;
    bool wraps;
    TextOverflow overflow;
    const char* lines;
    bool fits;
  } kCases[] = {
      {"one two three", true, Overflow, "one two |three", true},
      {"a\nb", false, Overflow, "a\n|b", true},
      {"pre-game", true, Overflow, "pre-|game", true},
      {"unbreakable", true, Overflow, "unbreak|able", false},
      {"one two three four", true, Overflow, "one two |three |four", false},
      {"one two three four", true, Truncate, "one two |three", false},
      {"one two three four", true, Ellipsis, "one two |three…", false},
      {"unbreakable", false, Ellipsis, "unbrea…", false},
      {"", true, Ellipsis, "", true},
  };
  const Ref<FontAsset> font = EvenFont();
  for (const auto& [text, wraps, overflow, lines, fits] : kCases) {
    // Room for two lines of seven.
    const auto layout = TextLayout::Arrange(
        text, *font, {.fontSize = 20, .wordWrapping = wraps, .overflow = overflow}, {0, 0, 70, 48});
    EXPECT_EQ(LinesOf(layout), lines);
    EXPECT_EQ(layout.fits, fits) << lines;
  }
}

// The last word is joined by the one above only if both fit on one line: "cc dd" takes 5 of the 10
// characters, while "bbbbb cccccc" would take 12 and so stays apart.
TEST_F(TextLayoutTest, ALastWordAloneTakesTheWordAboveWhereAsked) {
  const struct {
    const char* text;
    bool asked;
    const char* lines;
  } kCases[] = {
      {"aa bb cc dd", false, "aa bb cc |dd"},
      {"aa bb cc dd", true, "aa bb |cc dd"},
      {"aa bb cc dd ee", true, "aa bb cc |dd ee"},        // not alone
      {"aa bb\ncc", true, "aa bb\n|cc"},                  // a line ended by the writer stays so
      {"abcdefghij k", true, "abcdefghij |k"},            // nothing above to give
      {"aaaa bbbbb cccccc", true, "aaaa bbbbb |cccccc"},  // no room for two
      {"one", true, "one"},
  };
  const Ref<FontAsset> font = EvenFont();
  for (const auto& [text, asked, lines] : kCases) {
    // Ten characters to a line.
    const TextFormat format{.fontSize = 20, .noLoneLastWord = asked};
    const auto layout = TextLayout::Arrange(text, *font, format, {0, 0, 100, 200});
    EXPECT_EQ(LinesOf(layout), lines);
    EXPECT_TRUE(layout.fits) << lines;
    // Measuring must move the last word just as arranging does, or a box sized by it would not
    // match its lines.
    EXPECT_EQ(TextLayout::Measure(text, *font, format, 100).y, layout.size.y) << lines;
  }
}

// The pair is 10 + 10 - 2 = 18 wide, as the trailing space doesn't count towards alignment. The
// origin lies on the baseline, with y pointing up, 19 below the top of a line that is 24 high.
TEST_F(TextLayoutTest, AlignsAndKerns) {
  const auto firstPen = [](TextAlignment alignment) {
    const TextFormat format{.fontSize = 20, .alignment = alignment};
    return TextLayout::Arrange("AV ", *EvenFont(), format, {-50, -50, 100, 100})
        .characters[0]
        .origin;
  };
  // Half of 18 to the left, and 12 - 19 = -7 for a line centred on zero.
  EXPECT_LT(distance(firstPen(TextAlignment::Center), Vector2(-9, -7)), 0.01);
  EXPECT_LT(distance(firstPen(TextAlignment::TopLeft), Vector2(-50, 31)), 0.01);
  // The right edge less the width is 50 - 18 = 32, and the baseline keeps 5 above the bottom edge.
  EXPECT_LT(distance(firstPen(TextAlignment::BottomRight), Vector2(32, -45)), 0.01);
}

// Only a word wider than the box makes the text shrink; text that can wrap between words keeps its
// size.
TEST_F(TextLayoutTest, ShrinksRatherThanBreakAWordButNotBelowTheMinimum) {
  const Ref<FontAsset> font = EvenFont();
  const auto sizeFor = [&](const char* text) {
    return TextLayout::Arrange(text, *font, {.fontSize = 40, .minFontSize = 10}, {0, 0, 100, 200})
        .fontSize;
  };
  // "short" is 5 * 20 = 100 wide at size 40, exactly the width of the box.
  EXPECT_EQ(sizeFor("short words"), 40);
  // Ten characters of half an em fill 100 at size 20.
  EXPECT_NEAR(sizeFor("tournament"), 20, 0.2);
  // 26 letters would need a size of about 7.7, so the minimum holds.
  EXPECT_EQ(sizeFor("abcdefghijklmnopqrstuvwxyz"), 10);
}

TEST_F(TextLayoutTest, TagsNestAndAnythingElseIsText) {
  const Ref<FontAsset> font = EvenFont();
  const auto arrange = [&](const char* text, bool richText = true) {
    return TextLayout::Arrange(text, *font, {.fontSize = 20, .richText = richText},
                               {0, 0, 900, 90});
  };
  // The colour is closed before the size opened inside it: each kind of tag nests by itself, so
  // "c" is white again yet still 30 high.
  const TextLayout layout =
      arrange("<color='white'>a<color=#FF0000><size=30>b</color>c</size></color><size=50%>d");
  ASSERT_EQ(LinesOf(layout), "abcd");
  EXPECT_EQ(layout.characters[1].color, Color(1, 0, 0));
  EXPECT_EQ(layout.characters[2].color, kWhite);
  EXPECT_EQ(layout.characters[2].size, 30);
  // With its colour tags closed a character carries no colour at all, which is not the same as
  // white. The percentage is of the format's size, 50% of 20.
  EXPECT_EQ(layout.characters[3].color, std::nullopt);
  EXPECT_EQ(layout.characters[3].size, 10);
  EXPECT_EQ(LinesOf(arrange("1<2 <size=x> <")), "1<2 <size=x> <");
  EXPECT_EQ(LinesOf(arrange("<size=9>", false)), "<size=9>");
}

using FontTest = EngineTest;

TEST_F(FontTest, RendersWhatWasNotBakedAndFallsBack) {
  const Ref<FontAsset> font = EvenFont();
  EXPECT_FALSE(font->GlyphFor(U'ł').field.empty());
  EXPECT_FALSE(font->HasCharacter(U'★'));
  // Comparing addresses shows that the very same glyph is handed out, not one that looks alike.
  EXPECT_EQ(&font->GlyphFor(U'★'), &font->GlyphFor(U'?'));

  const Ref<FontAsset> device = FontAsset::FromInstalled("no such family");
  FontAsset::AddGlobalFallback(device);
  // The same font answered no before the fallback was added, so a miss must not be remembered for
  // good.
  EXPECT_TRUE(font->HasCharacter(U'★'));
  EXPECT_EQ(&font->GlyphFor(U'★'), &device->GlyphFor(U'★'));
}

TEST_F(FontTest, RefusesADamagedFile) {
  const std::string bytes = FontFile{.glyphs = {{U'a', {}}}, .face = "face"}.Encode();
  // Each shorter length is tried, from nothing up to one byte less than the whole. The face comes
  // last in the bytes, so a cut within it has to be noticed as well.
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_THROW(FontAsset::FromBaked("cut", bytes.substr(0, size)), FormatError);
  }
}

// As the content's fonts are read: their glyphs are unpacked when the font is first asked about.
TEST_F(FontTest, AFontReadWhenUsedIsReadOnceWhenFirstAskedAboutAndAnUnreadableOneShowsBlanks) {
  const std::string bytes = EvenFontBytes();
  int reads = 0;
  const Ref<FontAsset> font = FontAsset::FromBakedWhenUsed([&] {
    ++reads;
    return bytes;
  });
  // Making the font must not call the reader; the first question does, and those after it use what
  // was read.
  EXPECT_EQ(reads, 0);
  EXPECT_FLOAT_EQ(font->Kerning(U'A', U'V'), -0.1f);
  EXPECT_FLOAT_EQ(font->GlyphFor(U'A').advance, 0.5f);
  EXPECT_FALSE(font->GlyphFor(U'ł').field.empty()) << "rendered from its face";
  EXPECT_EQ(reads, 1);

  ExpectLoggedError("cannot be read");
  const Ref<FontAsset> cut =
      FontAsset::FromBakedWhenUsed([&] { return bytes.substr(0, bytes.size() / 2); });
  EXPECT_FALSE(cut->HasCharacter(U'A'));
  EXPECT_EQ(cut->GlyphFor(U'A').advance, 0);
  EXPECT_TRUE(cut->GlyphFor(U'A').field.empty());
  // Three questions were asked of the cut font, so a failed read is neither tried nor reported
  // again.
  EXPECT_EQ(CountLogged("cannot be read"), 1);
}

// As the content's fonts are read: a glyph's field is read when it is first drawn, with those of
// every glyph asked for until then, in one pass over the font's bytes.
TEST_F(FontTest, AFontsFieldsAreReadTogetherWhenTheFirstIsDrawn) {
  FontFile file{.face = ReadFontFace(kRoundedFace)};
  for (char32_t character = U'A'; character <= U'Z'; ++character) {
    // Sides run from 3 to 7, so fields differ in length and one read from the wrong offset can't
    // match by chance.
    const int side = 3 + static_cast<int>(character - U'A') % 5;
    Glyph glyph{.advance = 0.5f, .width = side, .height = side + 1};
    // The values start from the character, which tells the fields apart; the highest, 144 for Y,
    // still fits a byte.
    for (int i = 0; i < side * (side + 1); ++i) glyph.field.push_back(character + i);
    file.glyphs[character] = glyph;
  }
  file.glyphs[U' '] = {.advance = 0.25f};
  const std::string bytes = file.Encode();

  int passes = 0;
  bool damaged = false;
  size_t handedOver = 0;
  size_t askedFrom = 0;
  // As a font baked in pieces of 7 bytes hands over only those that hold what is asked for.
  const auto readAgain = [&](size_t size, size_t from, size_t upTo,
                             const std::function<void(size_t, std::span<const char>)>& take) {
    // Counted before the throw, so a pass that fails counts too.
    ++passes;
    if (damaged) throw std::runtime_error("damaged");
    // The font was given only its head, yet must ask with the size of the whole.
    if (size != bytes.size()) return false;
    askedFrom = from;
    // Rounds down to the start of a piece: asked for 20 up to 30, it hands over the pieces at 14,
    // 21 and 28. The font therefore gets bytes on either side of what it wants and has to pick out
    // its own.
    for (size_t at = from / 7 * 7; at < upTo; at += 7)
      take(at, std::string_view(bytes).substr(at, 7));
    // The last piece starts before upTo, so it ends at most 6 bytes past it.
    handedOver = std::min(upTo + 6, size);
    return true;
  };
  // Its head is all that is read when it is first asked about.
  const Ref<FontAsset> font = FontAsset::FromBakedWhenUsed(
      [&] { return bytes.substr(0, FontFile::HeadSize(bytes)); }, readAgain);

  // Both glyphs are asked for before either is drawn, which is what puts their fields into one
  // pass. The references are used to the end of the test, so later glyphs and passes must not move
  // them.
  const Glyph& b = font->GlyphFor(U'B');
  const Glyph& q = font->GlyphFor(U'Q');
  EXPECT_TRUE(font->GlyphFor(U' ').IsBlank());
  EXPECT_FALSE(b.IsBlank());
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(q.Field(), file.glyphs[U'Q'].field);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(b.Field(), file.glyphs[U'B'].field) << "read in the same pass";
  EXPECT_EQ(passes, 1);
  EXPECT_LT(handedOver, bytes.size() - file.face.size()) << "no further than the last field";
  EXPECT_EQ(askedFrom, b.fieldAt) << "from the first field asked for";

  GlyphAtlas atlas;
  // Placing a glyph reads its field without a call to Field(). Z was not asked for before the
  // first pass, so it costs a second one.
  atlas.Place(font->GlyphFor(U'Z'));
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(font->GlyphFor(U'Z').field, file.glyphs[U'Z'].field);

  // The face, only once a character that isn't baked is asked for.
  EXPECT_FALSE(font->GlyphFor(U'ł').IsBlank()) << "rendered from its face";
  EXPECT_EQ(passes, 3);
  // The face is the tail of the bytes, and the pass starts right at it, past all the fields.
  EXPECT_EQ(askedFrom, bytes.size() - file.face.size());

  ExpectLoggedError("cannot be read");
  // The callback holds this by reference, so the next pass throws.
  damaged = true;
  const Glyph& k = font->GlyphFor(U'K');
  // K is 3 by 4, so it gets 12 zeros: the field keeps the length its size promises, and whoever
  // copies it needs no special case.
  EXPECT_EQ(k.Field(), std::vector<uint8_t>(k.width * k.height, 0)) << "drawn as nothing";
  EXPECT_FALSE(k.IsBlank());
  EXPECT_EQ(font->GlyphFor(U'K').Field().size(), k.field.size());
  EXPECT_EQ(passes, 4) << "once";
  // The failed pass leaves the fields read earlier as they were.
  EXPECT_EQ(b.Field(), file.glyphs[U'B'].field);
}

TEST_F(FontTest, AFullAtlasStartsAfresh) {
  const Glyph glyph{.width = 30, .height = 30, .field = std::vector<uint8_t>(900)};
  // The glyphs are equal in content, yet each takes a place of its own: the atlas tells them apart
  // by object. The vector is const, so their addresses hold.
  const std::vector<Glyph> glyphs(5, glyph);
  GlyphAtlas atlas(64);
  const Rect first = atlas.Place(glyphs[0]);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(atlas.Place(glyphs[i]).Overlaps(first));
  EXPECT_EQ(atlas.Place(glyphs[0]), first);
  EXPECT_EQ(atlas.Generation(), 0);
  // Two rows of two fill the 64 texels, so the fifth glyph clears the atlas and takes the first
  // place. The new generation tells holders of older places that these are void.
  EXPECT_EQ(atlas.Place(glyphs[4]), first);
  EXPECT_EQ(atlas.Generation(), 1);
}

TEST_F(FontTest, AnAtlasGrowsKeepingItsGlyphsBeforeItStartsAfresh) {
  const Glyph glyph{.width = 30, .height = 30, .field = std::vector<uint8_t>(900, 7)};
  const std::vector<Glyph> glyphs(9, glyph);
  GlyphAtlas atlas(64, 32);
  const Rect first = atlas.Place(glyphs[0]);
  EXPECT_EQ(atlas.GetTexture()->Height(), 32);
  atlas.Place(glyphs[1]);
  // The next shelf doesn't fit: the atlas doubles, and the first glyph's texels stay put.
  const Rect third = atlas.Place(glyphs[2]);
  EXPECT_EQ(atlas.GetTexture()->Height(), 64);
  // Growing counts as a new generation too, since places are fractions of the texture and its
  // height has changed.
  EXPECT_EQ(atlas.Generation(), 1);
  const Rect moved = atlas.Place(glyphs[0]);
  EXPECT_EQ(moved.x, first.x);
  // The same texels, over a new height: an offset of 8 is 8/32 = 0.25 before and 8/64 = 0.125
  // after.
  EXPECT_EQ(moved.y * 64, first.y * 32);
  EXPECT_EQ(moved.height * 64, first.height * 32);
  EXPECT_FALSE(third.Overlaps(moved));
  atlas.Place(glyphs[3]);
  EXPECT_EQ(atlas.Place(glyphs[4]), moved) << "square and full, it starts afresh";
  EXPECT_EQ(atlas.Generation(), 2);
  EXPECT_EQ(atlas.GetTexture()->Height(), 64);
}

using TextComponentTest = EngineTest;

TEST_F(TextComponentTest, QuadsCanBeHiddenAndMovedUntilTheNextChange) {
  const Ref<SceneObject> object = SceneObject::Create();
  const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
  const Ref<PlainText> text = object->AddComponent<PlainText>();
  text->SetText("a bc");
  // Four vertices for each of the three letters, none for the space.
  EXPECT_EQ(text->GetGeometry().vertices.size(), 12u);
  EXPECT_FALSE(text->GetTextInfo().characters[1].isVisible);
  // The space takes no vertices, so "b" starts right after the four of "a".
  EXPECT_EQ(text->GetTextInfo().characters[2].vertexIndex, 4);

  text->SetVertices(std::vector(12, Vector3(7)));
  EXPECT_EQ(text->GetGeometry().vertices[5].position, Vector3(7));
  // The limit counts the space, leaving "a b" with two quads. The change also builds the geometry
  // anew, which discards the vertices set by hand.
  text->SetMaxVisibleCharacters(3);
  ASSERT_EQ(text->GetGeometry().vertices.size(), 8u);
  EXPECT_NE(text->GetGeometry().vertices[5].position, Vector3(7));

  // At exactly the preferred width the text must not wrap; rounding could otherwise push the last
  // word down.
  rect->SetSizeAlong(kHorizontal, text->Measure(kHorizontal).preferred);
  EXPECT_EQ(text->GetLayout().lineCount, 1);
  rect->SetSizeAlong(kHorizontal, rect->Size().x - 5);
  // Height is measured at the current width, now 5 too narrow for one line.
  EXPECT_FLOAT_EQ(text->Measure(kVertical).preferred, 2 * 1.2f * text->FontSize());
}

TEST_F(TextComponentTest, DrawsAFaceInsideItsOutline) {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  options.size = {100, 100};
  // Has to come before anything is spawned, so that the camera and the text belong to the
  // offscreen engine.
  engine.emplace(options);
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(50);
  camera->SetBackgroundColor(kBlack);
  camera->Owner().SetPosition({0, 0, -10});

  const Ref<WorldSdfText> text = Spawn<WorldSdfText>();
  text->SetFont(New<FontAsset>(FontFile{.embolden = 0.05f, .face = ReadFontFace(kRoundedFace)}));
  text->SetFontSize(100);
  text->SetOutline(0.1f, {0, 0, 1});
  // The tag colours the face alone: the outline must stay blue.
  text->SetText("<color=#FF0000>T");
  const Bitmap picture = FrameRenderer::Instance().CaptureScreen();
  const auto colorAt = [&](int x, int y) { return picture.At(x, y).ToColor(); };
  // Rows of the picture count from the bottom: the bar of the T is found at 80, above the stem at
  // 30.
  EXPECT_EQ(colorAt(50, 30), Color(1, 0, 0)) << "the stem";
  EXPECT_EQ(colorAt(30, 80), Color(1, 0, 0)) << "the bar";
  EXPECT_EQ(colorAt(64, 30), Color(0, 0, 1));
  EXPECT_EQ(colorAt(75, 30), kBlack);
}

TEST_F(TextComponentTest, TextLooksTheSameWhenTheGlyphsAtlasGrowsInTheFrameThatDrawsIt) {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  options.size = {400, 200};
  engine.emplace(options);
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(100);
  camera->SetBackgroundColor(kBlack);
  camera->Owner().SetPosition({0, 0, -10});
  const std::string face = ReadFontFace(kRoundedFace);

  const Ref<WorldSdfText> shown = Spawn<WorldSdfText>();
  shown->SetFont(New<FontAsset>(FontFile{.face = face}));
  shown->SetFontSize(40);
  shown->Owner().SetPosition({0, 50, 0});
  shown->SetText("Glimmer");
  FrameRenderer& renderer = FrameRenderer::Instance();
  const Bitmap before = renderer.CaptureScreen();

  // Another font's glyphs are glyphs of their own: enough new ones to make the atlas grow while
  // the frame is gathered, after the first text may already have been.
  const Ref<WorldSdfText> more = Spawn<WorldSdfText>();
  // The same face in a new font, so no glyph already in the atlas is used again.
  more->SetFont(New<FontAsset>(FontFile{.face = face}));
  more->SetFontSize(4);
  more->Owner().SetPosition({0, -50, 0});
  std::string text;
  for (char32_t character = U'!'; character <= U'~'; ++character) Utf8::Append(text, character);
  for (char32_t character = U'¡'; character <= U'ÿ'; ++character) Utf8::Append(text, character);
  more->SetText(text);

  // Held by reference and asked for its height again after the draw, so the texture has to grow in
  // place.
  const Texture& atlas = *GlyphAtlas::Shared().GetTexture();
  const int height = atlas.Height();
  renderer.DrawChanges();
  ASSERT_GT(atlas.Height(), height) << "the atlas didn't grow: the test needs more glyphs";
  // Read straight from the target, this is the very frame in which the atlas grew; a capture may
  // draw anew from the settled atlas.
  const Bitmap grown = GlDevice::Current()->ScreenTarget().Read();
  const Bitmap after = renderer.CaptureScreen();
  const auto same = [](Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  // The first text's half of the picture, where the second text is not, and then all of it.
  int differing = 0;
  // Guards against two black pictures passing as equal.
  int drawn = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      // The upper half, as rows count from the bottom and the first text sits at y 50.
      if (y >= before.height / 2) {
        differing += same(before.At(x, y), grown.At(x, y)) ? 0 : 1;
        drawn += same(before.At(x, y), Color32::From(kBlack)) ? 0 : 1;
      }
      differing += same(after.At(x, y), grown.At(x, y)) ? 0 : 1;
    }
  }
  EXPECT_GT(drawn, 500) << "the first text isn't where the test looks for it";
  EXPECT_EQ(differing, 0);
}

// A face that can't be read says so, with the file and the reason, instead of passing on empty
// bytes that the baker would call no font at all.
TEST(FontFaceTest, AnUnreadableFaceSaysWhichFileAndWhy) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("faces-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The folder itself serves as a path that exists but can't be read as a file.
  const struct {
    fs::path path;
    std::string reason;
  } kCases[] = {
      {folder / "missing.ttf", std::generic_category().message(ENOENT)},
      {folder, std::generic_category().message(EISDIR)},
  };
  for (const auto& unreadable : kCases) {
    try {
      ReadFontFace(unreadable.path.string());
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << unreadable.path << " read as a face";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(),
                "Cannot read the font " + unreadable.path.string() + ": " + unreadable.reason);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace Tarnix
