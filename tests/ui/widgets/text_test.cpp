#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "base/lists.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/time/time_utils.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/animated_number_font_controller.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/text/localizable_text.h"
#include "ui/text/text_motion.h"
#include "ui/text/text_reveals.h"
#include "ui/text/text_spawner.h"
#include "ui/tweens/control_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using TextTest = EngineTest;

/// The width that each character of a text is drawn at now, in its order: four corners a character.
std::vector<float> CharacterWidths(SdfText& text) {
  const std::vector<Vertex>& vertices = text.GetGeometry().vertices;
  std::vector<float> each;
  for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
    each.push_back(vertices[i + 1].position.x - vertices[i].position.x);
  }
  return each;
}

Ref<FontController> MakeLabel(std::string_view text = "") {
  const Ref<FontController> label =
      Instantiate(*Resources::Load<SceneObject>("label"))->GetComponent<FontController>();
  label->SetText(text);
  return label;
}

TEST_F(TextTest, DeviceFontStandsInUntilTheGamesCanShowTheText) {
  const Ref<FontController> label = MakeLabel("Bingo");
  label->DowngradeFont();
  EXPECT_FALSE(label->GetSdfText()->IsEnabled());
  EXPECT_EQ(label->GetComponentInChildren<PlainText>()->GetText(), "Bingo");

  label->SetText("\U0010FFFD");
  EXPECT_TRUE(label->HasDowngraded());
  label->SetText("House");
  EXPECT_FALSE(label->HasDowngraded());
  EXPECT_EQ(label->GetSdfText()->GetText(), "House");
  EXPECT_EQ(label->GetComponentInChildren<PlainText>()->GetText(), "");
}

// A text that comes after the label's text component has gone is dropped: the label neither keeps
// it nor claims to show it.
TEST_F(TextTest, ATextSetAfterTheLabelsTextHasGoneIsDropped) {
  const Ref<FontController> label = MakeLabel("Bingo");
  DestroyImmediate(label->GetSdfText());
  label->SetText("House");
  EXPECT_EQ(label->Text(), "");
  EXPECT_FALSE(label->HasDowngraded());
}

// The device's font writes a label of capitals or small letters in that case, as the game's font
// draws it: letters past ASCII too, and a text set after the move as much as the one moved.
TEST_F(TextTest, TheDevicesFontWritesTheLabelsCase) {
  for (const auto& [style, moved, set] :
       {std::tuple{FontStyle::UpperCase, "ÉTÉ \U0010FFFD", "привет \U0010FFFD"},
        std::tuple{FontStyle::LowerCase, "ÉTÉ \U0010FFFD", "ПРИВЕТ \U0010FFFD"}}) {
    const Ref<FontController> label = MakeLabel();
    TextFormat format = label->GetSdfText()->GetFormat();
    format.style = style;
    label->GetSdfText()->SetFormat(format);
    label->SetText(moved);
    label->DowngradeFont();
    const Ref<PlainText> twin = label->GetComponentInChildren<PlainText>();
    ASSERT_TRUE(twin);
    const bool upper = style == FontStyle::UpperCase;
    EXPECT_EQ(twin->GetText(), upper ? "ÉTÉ \U0010FFFD" : "été \U0010FFFD");
    label->SetText(set);
    EXPECT_EQ(twin->GetText(), upper ? "ПРИВЕТ \U0010FFFD" : "привет \U0010FFFD");
  }
}

// With the server's switch on, only a character that the game's font lacks moves a text to the
// device's font. Half of a surrogate pair written as its own three bytes, or any other byte that
// begins no character, reads as the replacement mark, which the game's font draws: it moves
// nothing.
TEST_F(TextTest, OnlyACharacterTheFontLacksMovesATextToTheDevicesFont) {
  EditSharedConstants().downgradeFontsIfMissingCharacters = true;
  struct Case {
    std::string_view text;
    bool downgrades;
  };
  for (const Case& c : {Case{"Bingo", false}, Case{"B\xED\xA0\x80ingo", false},
                        Case{"B\xFFingo\xC3", false}, Case{"B\U0010FFFDingo", true}}) {
    const Ref<FontController> label = MakeLabel(c.text);
    EXPECT_EQ(label->HasDowngraded(), c.downgrades) << c.text;
  }
}

// A key of one character is no key, however many bytes write that character.
TEST_F(TextTest, ALocalisationKeyIsValidFromItsSecondCharacter) {
  const Ref<LocalizableText> text = SceneObject::Create("Text")->AddComponent<LocalizableText>();
  for (const auto& [key, valid] :
       {std::pair{"", false}, std::pair{"a", false}, std::pair{"\u00E9", false},
        std::pair{"\u20AC", false}, std::pair{"ab", true}, std::pair{"\u00E9a", true}}) {
    text->LocalizationKey.key = key;
    EXPECT_EQ(text->HasValidKey(), valid) << key;
  }
}

TEST_F(TextTest, ADeviceFontInAColumnFitsItsHeightAndTheUpgradeTakesBackWhatItAdded) {
  const Ref<SceneObject> column = SceneObject::Create("Column");
  column->AddComponent<RectTransform>();
  column->AddComponent<ColumnLayout>();
  const Ref<FontController> label = MakeLabel("Bingo");
  label->Owner().SetParent(column);

  using Fit = ContentSizeFitter::Fit;
  for (int round = 0; round < 2; ++round) {
    label->DowngradeFont();
    const Ref<PlainText> twin = label->GetComponentInChildren<PlainText>();
    for (SceneObject* each : {&label->Owner(), &twin->Owner()}) {
      const Ref<ContentSizeFitter> fitter = each->GetComponent<ContentSizeFitter>();
      ASSERT_TRUE(fitter) << each->Name();
      EXPECT_EQ(fitter->FitAlong(kHorizontal), Fit::None);
      EXPECT_EQ(fitter->FitAlong(kVertical), Fit::Preferred);
    }
    EXPECT_TRUE(label->GetComponent<RowLayout>());

    label->SetText("House");
    EXPECT_FALSE(label->GetComponent<RowLayout>());
    EXPECT_FALSE(label->GetComponent<ContentSizeFitter>());
    EXPECT_FALSE(twin->GetComponent<ContentSizeFitter>());
    EXPECT_EQ(Count(label->Owner().GetComponentsInChildren<PlainText>(Inactive::Include)), 1)
        << "the twin is made once";
  }
}

TEST_F(TextTest, TheDeviceFontWrapsAndCutsAsTheOriginalWould) {
  struct Case {
    bool wraps;
    TextOverflow overflow;
    bool twinWraps;
    TextOverflow twinOverflow;
  };
  for (const Case& c : {Case{true, TextOverflow::Overflow, true, TextOverflow::Overflow},
                        Case{true, TextOverflow::Ellipsis, true, TextOverflow::Truncate},
                        Case{false, TextOverflow::Truncate, true, TextOverflow::Truncate},
                        Case{false, TextOverflow::Overflow, false, TextOverflow::Truncate}}) {
    const Ref<FontController> label = MakeLabel("Bingo");
    TextFormat format = label->GetSdfText()->GetFormat();
    format.wordWrapping = c.wraps;
    format.overflow = c.overflow;
    label->GetSdfText()->SetFormat(format);
    label->DowngradeFont();
    const TextFormat twin = label->GetComponentInChildren<PlainText>()->GetFormat();
    EXPECT_EQ(twin.wordWrapping, c.twinWraps) << c.wraps << static_cast<int>(c.overflow);
    EXPECT_EQ(twin.overflow, c.twinOverflow) << c.wraps << static_cast<int>(c.overflow);
  }
}

TEST_F(TextTest, TheDeviceFontKeepsTheLabelsPlaceAndOnlyItsBoldAndItalic) {
  for (const TextAlignment alignment : {TextAlignment::TopLeft, TextAlignment::Top,
                                        TextAlignment::Center, TextAlignment::BottomRight}) {
    EXPECT_EQ(FontController::ConvertAlignmentSdf_To_Ui(alignment), alignment);
  }
  // Any place beyond the nine, as a damaged template may give, is middle left.
  EXPECT_EQ(FontController::ConvertAlignmentSdf_To_Ui(static_cast<TextAlignment>(42)),
            TextAlignment::Left);
  EXPECT_EQ(FontController::ConvertStyleSdf_To_Ui(FontStyle::Bold | FontStyle::UpperCase),
            FontStyle::Bold);
  EXPECT_EQ(FontController::ConvertStyleSdf_To_Ui(FontStyle::Italic | FontStyle::LowerCase |
                                                  FontStyle::Bold),
            FontStyle::Bold | FontStyle::Italic);

  const Ref<FontController> label = MakeLabel("Bingo");
  TextFormat format = label->GetSdfText()->GetFormat();
  format.alignment = TextAlignment::BottomRight;
  format.style = FontStyle::Italic | FontStyle::UpperCase;
  label->GetSdfText()->SetFormat(format);
  label->DowngradeFont();
  const TextFormat twin = label->GetComponentInChildren<PlainText>()->GetFormat();
  EXPECT_EQ(twin.alignment, TextAlignment::BottomRight);
  EXPECT_EQ(twin.style, FontStyle::Italic);
}

TEST_F(TextTest, CountdownThatIsSetToZeroMidwayCallsBackOnce) {
  const Ref<FontController> label = MakeLabel();
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  int calls = 0;
  countdown->SetupCountdown(5, nullptr, Closure([&calls] { ++calls; }));
  countdown->SetupCountdown(0);
  RunSeconds(6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(label->Text(), "00:00:00");
}

TEST_F(TextTest, ACountdownWritesAtOnceEndsOnceAndThenGoes) {
  const Ref<FontController> label = MakeLabel();
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  std::vector<int64_t> ticks;
  int ends = 0;
  countdown->SetupCountdown(3725, Closure([&](int64_t left) { ticks.push_back(left); }),
                            Closure([&] { ++ends; }));
  EXPECT_EQ(label->Text(), "01:02:05");
  EXPECT_EQ(ticks, std::vector<int64_t>{3725});

  countdown->SetupCountdown(2);  // keeps both callbacks
  RunSeconds(2.5);
  EXPECT_EQ(ticks.back(), 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(countdown) << "a spent countdown goes";
  EXPECT_EQ(label->Text(), "00:00:00");
}

// One on an object without a label, as a template may leave it, shows nothing and still counts down
// to its end and calls back, where each tick failed on an empty reference and the end never came.
TEST_F(TextTest, ACountdownWithoutALabelStillEnds) {
  const Ref<SceneObject> object = SceneObject::Create("Countdown");
  const Ref<CountdownLabel> countdown = object->AddComponent<CountdownLabel>();
  int ticks = 0, ends = 0;
  countdown->SetupCountdown(2, Closure([&ticks](int64_t) { ++ticks; }),
                            Closure([&ends] { ++ends; }));
  RunSeconds(2.5);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(countdown) << "a spent countdown goes";

  const Ref<CountdownLabel> over = object->AddComponent<CountdownLabel>();
  over->SetupCountdown(-1, nullptr, Closure([&ends] { ++ends; }));
  EXPECT_EQ(ends, 2) << "one set up already over ends at once";
  DestroyImmediate(*object);
}

// A tick's listener that fails is logged, and the countdown goes on to its end and calls back,
// where the failure ended its routine: the label stood still, and what waited for the end (an
// offer's or an event's close) waited for good.
TEST_F(TextTest, ACountdownWhoseTickListenerFailsStillEnds) {
  ExpectLoggedError("The tick failed");
  const Ref<FontController> label = MakeLabel();
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  int ends = 0;
  countdown->SetupCountdown(2, Closure([](int64_t left) {
                              if (left == 2) throw Error("The tick failed");
                            }),
                            Closure([&] { ++ends; }));
  RunSeconds(2.5);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label->Text(), "00:00:00");
}

// So does one whose end's listener fails: the countdown still goes after use, where it once stayed.
TEST_F(TextTest, ACountdownWhoseEndListenerFailsStillGoesAfterUse) {
  ExpectLoggedError("The end failed");
  const Ref<FontController> label = MakeLabel();
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  countdown->SetupCountdown(1, nullptr, Closure([] { throw Error("The end failed"); }));
  RunSeconds(1.5);
  EXPECT_FALSE(countdown);
  EXPECT_EQ(label->Text(), "00:00:00");
}

// What a listener does as the time runs out holds: a countdown it sets up there is the one that
// runs on, and one it stops there neither calls back nor takes the label away.
TEST_F(TextTest, ACountdownSetUpOrStoppedAsTheLastTickIsHeardHolds) {
  for (const bool setsUpAnother : {true, false}) {
    const Ref<FontController> label = MakeLabel();
    const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
    int ends = 0;
    bool acted = false;
    countdown->SetupCountdown(1, Closure([&, setsUpAnother](int64_t left) {
                                if (left != 0 || std::exchange(acted, true)) return;
                                if (setsUpAnother) {
                                  countdown->SetupCountdown(5);
                                } else {
                                  countdown->StopCountdown();
                                }
                              }),
                              Closure([&] { ++ends; }));
    RunSeconds(1.5);
    ASSERT_TRUE(acted);
    ASSERT_TRUE(countdown) << setsUpAnother;
    EXPECT_EQ(ends, 0) << setsUpAnother;
    if (!setsUpAnother) continue;
    EXPECT_EQ(label->Text(), "00:00:05");
    RunSeconds(5.5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(countdown) << "the countdown set up last ends as any other";
  }
}

TEST_F(TextTest, ACountdownThatIsAlreadyOverCallsBackOnEveryEnableAndStays) {
  const Ref<FontController> label = MakeLabel("ready");
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  countdown->DestroyAfterUse = false;
  int ends = 0;
  countdown->SetupCountdown(0, nullptr, Closure([&] { ++ends; }));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label->Text(), "00:00:00");
  countdown->SetEnabled(false);
  countdown->SetEnabled(true);
  EXPECT_EQ(ends, 2);
  ASSERT_TRUE(countdown);

  // Stopped, it neither calls back nor counts when it is enabled again.
  countdown->StopCountdown();
  countdown->SetEnabled(false);
  countdown->SetEnabled(true);
  RunSeconds(1.5);
  EXPECT_EQ(ends, 2);

  // Set up while disabled, it starts when it is enabled.
  label->SetText("");
  countdown->SetEnabled(false);
  countdown->SetupCountdown(1, nullptr, Closure([&] { ++ends; }));
  EXPECT_EQ(label->Text(), "");
  countdown->SetEnabled(true);
  EXPECT_EQ(label->Text(), "00:00:01");
  RunSeconds(1.5);
  EXPECT_EQ(ends, 3);

  countdown->DestroyAfterUse = true;
  countdown->SetEnabled(false);
  RunFrames(1);
  EXPECT_FALSE(countdown) << "by default a label that is hidden goes";
}

// A countdown given the most seconds a caller can pass, either way, ends at once or shows the most
// that its label holds, also once the clock has moved on from where it was set up.
TEST_F(TextTest, ACountdownAtEitherEndOfTimeKeepsToItsRange) {
  const int64_t skew = Core::TimeUtils::TimeSkew();
  for (const int64_t seconds :
       {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    const Ref<FontController> label = MakeLabel();
    const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
    countdown->DestroyAfterUse = false;
    countdown->SetEnabled(false);
    countdown->SetupCountdown(seconds, nullptr, nullptr);
    Core::TimeUtils::SetTimeSkew(skew + (seconds < 0 ? 100 : -100));
    countdown->SetEnabled(true);
    Core::TimeUtils::SetTimeSkew(skew);
    EXPECT_EQ(label->Text(), seconds < 0 ? "00:00:00" : "596523:14:07") << seconds;
  }

  // An end at the clock's very start, as a time left from an end of 0 gives, has come and gone
  // like any other; 0 isn't taken for no countdown at all.
  const Ref<FontController> label = MakeLabel("ready");
  const Ref<CountdownLabel> countdown = label->Owner().AddComponent<CountdownLabel>();
  countdown->DestroyAfterUse = false;
  int ends = 0;
  countdown->SetupCountdown(-Core::TimeUtils::Now(), nullptr, Closure([&] { ++ends; }));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label->Text(), "00:00:00");
}

TEST_F(TextTest, SlowCountStillArrives) {
  const Ref<FontController> label = MakeLabel();
  const auto number = label->Owner().AddComponent<AnimatedNumberFontController>();
  Author(*number, "label", label);
  Author(*number, "animationSpeed", 10.0f);
  Author(*number, "step", 1);

  number->SetTextValue(1000, false);
  number->SetTextValue(1010, true);
  RunSeconds(0.55);
  EXPECT_EQ(label->Text(), "1,005");
  RunSeconds(1);
  EXPECT_EQ(label->Text(), "1,010");
}

// A count that was stopped, by a reset or by its label going, leaves the next value free to show.
TEST_F(TextTest, AStoppedCountGivesWayToTheNextValue) {
  const Ref<FontController> label = MakeLabel();
  const auto number = label->Owner().AddComponent<AnimatedNumberFontController>();
  Author(*number, "label", label);
  Author(*number, "animationSpeed", 10.0f);
  Author(*number, "step", 1);

  number->SetTextValue(100, true);
  RunSeconds(0.25);
  number->Reset();
  RunSeconds(1);
  const std::string stopped = label->Text();
  EXPECT_NE(stopped, "100");
  number->SetTextValue(7, false);
  EXPECT_EQ(label->Text(), "7");

  number->SetTextValue(100, true);
  RunSeconds(0.25);
  label->Owner().SetActive(false);
  label->Owner().SetActive(true);
  number->SetTextValue(8, false);
  EXPECT_EQ(label->Text(), "8");

  // A label put away mid-count comes back with the number it was counting to, not one on the way.
  number->SetTextValue(100, true);
  RunSeconds(0.25);
  label->Owner().SetActive(false);
  RunSeconds(0.5);
  label->Owner().SetActive(true);
  RunSeconds(0.5);
  EXPECT_EQ(label->Text(), "100");
}

TEST_F(TextTest, TypewriterSplitsNoCharacter) {
  const Ref<FontController> label = MakeLabel("été");
  label->Owner().AddComponent<TypewriterText>()->CanAutoPlay = true;
  RunSeconds(0.1);
  for (const char* shown : {"", "é", "ét", "été"}) {
    EXPECT_EQ(label->Text(), shown);
    RunSeconds(0.21);
  }
}

// Put away as it types and brought back, it types on from where it stood and tells of its end,
// where it stood half typed, told no one, and took no Play again.
TEST_F(TextTest, ATypewriterPutAwayAsItTypesTypesOnWhenBack) {
  const Ref<FontController> label = MakeLabel("abc");
  const auto typewriter = label->Owner().AddComponent<TypewriterText>();
  int completions = 0;
  std::vector<int> reported;
  typewriter->OnComplete = Closure([&] { ++completions; });
  typewriter->OnPlaying = Closure([&](int shown) { reported.push_back(shown); });
  RunFrames();
  typewriter->Play();
  RunSeconds(0.3);
  ASSERT_EQ(label->Text(), "a");
  label->Owner().SetActive(false);
  RunSeconds(1);
  label->Owner().SetActive(true);
  EXPECT_EQ(label->Text(), "a");
  RunSeconds(0.5);
  EXPECT_EQ(label->Text(), "abc");
  EXPECT_EQ(completions, 1);
  // Each step is told once: the one that stood when it was put away isn't told again.
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2}));
}

// Played while it is put away, it types from the first character once it is back, not from
// where the last play stood.
TEST_F(TextTest, ATypewriterPlayedWhilePutAwayTypesFromTheStartWhenBack) {
  const Ref<FontController> label = MakeLabel("abc");
  const auto typewriter = label->Owner().AddComponent<TypewriterText>();
  std::vector<int> reported;
  typewriter->OnPlaying = Closure([&](int shown) { reported.push_back(shown); });
  RunFrames();
  typewriter->Play();
  RunSeconds(0.5);
  ASSERT_EQ(label->Text(), "ab");
  typewriter->SkipToEnd();
  typewriter->ResetEffect();

  label->Owner().SetActive(false);
  reported.clear();
  typewriter->Play();
  label->Owner().SetActive(true);
  EXPECT_EQ(label->Text(), "");
  RunSeconds(0.7);
  EXPECT_EQ(label->Text(), "abc");
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2}));
}

// A listener to its steps that fails is logged, and the typing goes on to its end and tells it,
// where the failure ended the routine with the text half typed and the play never done.
TEST_F(TextTest, ATypewriterWhoseStepListenerFailsStillTypesToTheEnd) {
  ExpectLoggedError("The step failed");
  const Ref<FontController> label = MakeLabel("abc");
  const auto typewriter = label->Owner().AddComponent<TypewriterText>();
  int completions = 0;
  typewriter->OnPlaying = Closure([](int shown) {
    if (shown == 1) throw Error("The step failed");
  });
  typewriter->OnComplete = Closure([&] { ++completions; });
  RunFrames();
  typewriter->Play();
  RunSeconds(0.7);
  EXPECT_EQ(label->Text(), "abc");
  EXPECT_EQ(completions, 1);
}

TEST_F(TextTest, ATypewriterTypesOnItsDelayHoldsWhilePausedAndTypesAgainAfterAReset) {
  const Ref<FontController> label = MakeLabel("abc");
  const auto typewriter = label->Owner().AddComponent<TypewriterText>();
  std::vector<int> reported;
  int completions = 0;
  typewriter->OnPlaying = Closure([&](int shown) { reported.push_back(shown); });
  typewriter->OnComplete = Closure([&] { ++completions; });
  RunFrames();
  EXPECT_EQ(label->Text(), "");

  typewriter->Play();
  for (const char* shown : {"", "a", "ab"}) {
    EXPECT_EQ(label->Text(), shown);
    RunSeconds(0.21);
  }
  EXPECT_EQ(label->Text(), "abc");
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2}));
  typewriter->Play();  // still playing: nothing types again
  RunSeconds(0.5);
  EXPECT_EQ(completions, 1);

  typewriter->ResetEffect();
  EXPECT_EQ(label->Text(), "");
  typewriter->Play();
  RunSeconds(0.3);
  typewriter->SetIsPause(true);  // during the wait after the first character
  RunSeconds(0.6);
  EXPECT_EQ(label->Text(), "a");
  typewriter->SetIsPause(false);
  RunSeconds(0.05);
  EXPECT_EQ(label->Text(), "ab");
  typewriter->SkipToEnd();
  EXPECT_EQ(label->Text(), "abc");
  RunSeconds(0.5);
  EXPECT_EQ(completions, 1);
}

// Each copy stands at the spawner with its text, and goes when its tween has played once; the
// template stays as it was.
TEST_F(TextTest, ASpawnedTextStandsAtItsSpawnerForOnePlayOfItsTween) {
  const Ref<SceneObject> spawnerObject = SceneObject::Create("Spawner");
  spawnerObject->SetPosition({5, 3, 0});
  const auto spawner = spawnerObject->AddComponent<TextSpawner>();
  spawner->CreateTextObject("nothing");
  EXPECT_TRUE(spawnerObject->Children().empty()) << "no template, no copy";

  const Ref<FontController> prefab = MakeLabel("template");
  spawner->TextPrefab = prefab;
  spawner->CreateTextObject("7");
  ASSERT_EQ(spawnerObject->Children().size(), 1u);
  const Ref<SceneObject> copy = spawnerObject->Children()[0];
  EXPECT_EQ(copy->Position(), Vector3(5, 3, 0));
  EXPECT_EQ(copy->GetComponent<FontController>()->Text(), "7");
  EXPECT_TRUE(copy->GetComponent<TweenDestroy>());
  RunSeconds(0.5);
  EXPECT_TRUE(copy);
  RunSeconds(0.6);
  EXPECT_FALSE(copy);
  EXPECT_EQ(prefab->Text(), "template");
  EXPECT_FALSE(prefab->GetComponent<TweenDestroy>());
}

// A spawner inside something tweened still plays each copy on its own tween, rather than leaving
// the copy standing, never played, on the tween around it.
TEST_F(TextTest, ASpawnedTextInsideATweenGoesAfterItsOwnPlay) {
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  panel->AddComponent<TweenController>();
  const Ref<SceneObject> spawnerObject = SceneObject::Create("Spawner", &*panel);
  const auto spawner = spawnerObject->AddComponent<TextSpawner>();
  spawner->TextPrefab = MakeLabel("template");
  EXPECT_NO_THROW(spawner->CreateTextObject("7"));
  ASSERT_EQ(spawnerObject->Children().size(), 1u);
  const Ref<SceneObject> copy = spawnerObject->Children()[0];
  EXPECT_EQ(copy->GetComponent<FontController>()->Text(), "7");
  RunSeconds(1.1);
  EXPECT_FALSE(copy);
}

// Three glyphs of ten units, twenty apart, four corners each: top-left, top-right, bottom-right,
// bottom-left.
std::vector<Vertex> Glyphs() {
  std::vector<Vertex> vertices;
  for (const float left : {0.0f, 20.0f, 40.0f}) {
    for (const Vector2& corner : {Vector2(0, 10), Vector2(10, 10), Vector2(10, 0), Vector2(0, 0)})
      vertices.push_back({.position = Vector3(left + corner.x, corner.y, 0)});
  }
  return vertices;
}

// Each glyph hangs from the middle of its top edge and swings within its own amplitude; the first
// pass draws the angle that none had yet, so nothing turns.
TEST_F(TextTest, ASwingTurnsEachGlyphAboutItsTopWithinItsRangeAndLagsOnePass) {
  const Ref<SceneObject> object = SceneObject::Create("Swing");
  object->AddComponent<RectTransform>();
  const auto swing = object->AddComponent<TextSwingUi>();
  const std::vector<Vertex> still = Glyphs();
  std::vector<Vertex> vertices = still;
  swing->ModifyVertices(vertices);
  for (size_t i = 0; i < vertices.size(); ++i)
    EXPECT_EQ(vertices[i].position, still[i].position) << i;

  float widest = 0;
  for (int pass = 0; pass < 40; ++pass) {
    RunSeconds(0.07);
    vertices = still;
    swing->ModifyVertices(vertices);
    for (size_t glyph = 0; glyph < 3; ++glyph) {
      const Vector3 topLeft = vertices[glyph * 4].position;
      const Vector3 topRight = vertices[glyph * 4 + 1].position;
      const float degrees = std::atan2(topRight.y - topLeft.y, topRight.x - topLeft.x) * kRadToDeg;
      EXPECT_LE(std::abs(degrees), 3.001f) << glyph;
      widest = std::max(widest, std::abs(degrees));
      const Vector3 pivot = (topLeft + topRight) / 2.0f;
      EXPECT_NEAR(pivot.x, 20.0f * glyph + 5, 1e-4);
      EXPECT_NEAR(pivot.y, 10, 1e-4);
    }
  }
  EXPECT_GT(widest, 1) << "it swings";

  swing->SetEnabled(false);
  vertices = still;
  swing->ModifyVertices(vertices);
  for (size_t i = 0; i < vertices.size(); ++i)
    EXPECT_EQ(vertices[i].position, still[i].position) << "disabled, it turns nothing: " << i;
}

// The wave lifts each corner from where the layout put it by half the rectangle's height times the
// curve, at a phase that runs a half period per hundred units along the text and one unit per
// second; a corner moved since is put back on the wave. Without its text it moves nothing.
TEST_F(TextTest, AWaveLiftsEachCornerFromItsLayoutHalfAPeriodApartPerHundredUnits) {
  const Ref<SdfText> text = MakeLabel("AB")->GetSdfText();
  text->Owner().GetRectTransform()->SetSizeDelta({300, 40});
  const auto wave = text->Owner().AddComponent<TextSimpleWaveUi>();
  RunSeconds(0.3);
  const std::vector<Vector3> laidOut = text->GetTextInfo().vertices;
  ASSERT_EQ(laidOut.size(), 8u);
  std::vector<Vertex> vertices;
  for (const Vector3& corner : laidOut) vertices.push_back({.position = corner + Vector3(0, 7, 0)});
  wave->ModifyVertices(vertices);
  const float t = Time::Now();
  const auto pingPong = [](float u) { return 1 - std::abs(std::fmod(u, 2.0f) - 1); };
  for (size_t i = 0; i < laidOut.size(); ++i) {
    EXPECT_NEAR(vertices[i].position.y, laidOut[i].y + 20 * pingPong(laidOut[i].x / 100 + t), 1e-3)
        << i;
    EXPECT_EQ(vertices[i].position.x, laidOut[i].x) << i;
  }

  const Ref<SceneObject> bare = SceneObject::Create("Wave");
  bare->AddComponent<RectTransform>()->SetSizeDelta({300, 40});
  const auto alone = bare->AddComponent<TextSimpleWaveUi>();
  std::vector<Vertex> still = {{.position = Vector3(50, -2, 1)}};
  alone->ModifyVertices(still);
  EXPECT_EQ(still[0].position, Vector3(50, -2, 1));
}

TEST_F(TextTest, ARevealShowsItsShareOfTheCharactersRoundedUpAndItsTweenTakesItOver) {
  Spawn<Core::EngineLifecycleHelper>();  // which runs the reveal's refresh every frame
  const Ref<SdfText> text = MakeLabel("ABCDEFG")->GetSdfText();
  const auto reveal = text->Owner().AddComponent<TextReveal>();
  Author<Ref<TextBlock>>(*reveal, "text", text);
  for (const auto& [percentage, shown] : {std::pair{50.0f, 4}, {0.0f, 0}, {100.0f, 7}}) {
    reveal->SetRevealPercentage(percentage);
    RunFrames();
    EXPECT_EQ(text->MaxVisibleCharacters(), shown) << percentage;
  }
  reveal->SetEnabled(false);
  reveal->SetRevealPercentage(100);
  RunFrames(2);
  EXPECT_EQ(text->MaxVisibleCharacters(), 7) << "Disabling refreshes nothing.";
  reveal->SetRevealPercentage(50);
  RunFrames(2);
  EXPECT_EQ(text->MaxVisibleCharacters(), 7) << "Disabled, it no longer refreshes each frame.";
  reveal->SetEnabled(true);
  EXPECT_EQ(text->MaxVisibleCharacters(), 4) << "Enabled, it refreshes at once.";

  const auto tween = text->Owner().AddComponent<TweenTextReveal>();
  EXPECT_FALSE(reveal->ShouldAutoUpdate);
  tween->UpdateTween(0.25f);
  EXPECT_FLOAT_EQ(reveal->RevealPercentage(), 25);
  EXPECT_EQ(text->MaxVisibleCharacters(), 2);
  reveal->SetRevealPercentage(100);
  RunFrames(3);
  EXPECT_EQ(text->MaxVisibleCharacters(), 2) << "Only the tween refreshes it now.";
}

TEST_F(TextTest, ScaleInStartsCollapsedAndEndsWhole) {
  const Ref<SdfText> text = MakeLabel("B I")->GetSdfText();
  const auto width = [&] {
    const std::vector<Vertex>& vertices = text->GetGeometry().vertices;
    return vertices.back().position.x - vertices.front().position.x;
  };
  const float whole = width();
  const auto effect = text->Owner().AddComponent<TextScaleInByCharacter>();
  Author<Ref<TextBlock>>(*effect, "text", text);

  effect->Play();
  EXPECT_NEAR(width(), 0, 1e-3);
  RunSeconds(0.5);
  EXPECT_NEAR(width(), whole, 1e-3);
}

// Each character starts a tenth of a second after the one before and grows for a fifth; put away
// in mid-play, the text shows whole rather than half grown.
TEST_F(TextTest, ScaleInGrowsOneCharacterAfterAnotherAndPutAwayShowsWhole) {
  const Ref<SdfText> text = MakeLabel("ABCD")->GetSdfText();
  const auto widths = [&] { return CharacterWidths(*text); };
  const std::vector<float> whole = widths();
  ASSERT_EQ(whole.size(), 4u);
  const auto effect = text->Owner().AddComponent<TextScaleInByCharacter>();
  Author<Ref<TextBlock>>(*effect, "text", text);

  effect->Play();
  RunSeconds(0.25);
  const std::vector<float> growing = widths();
  ASSERT_EQ(growing.size(), 4u);
  EXPECT_NEAR(growing[0], whole[0], 1e-3);  // done at 0.2 s
  EXPECT_GT(growing[1], 0.5f * whole[1]);   // three quarters on
  EXPECT_LT(growing[1], whole[1]);
  EXPECT_LT(growing[2], 0.5f * whole[2]);  // a quarter on
  EXPECT_NEAR(growing[3], 0, 1e-3);        // starts at 0.3 s

  text->Owner().SetActive(false);
  text->Owner().SetActive(true);
  RunFrames(1);
  EXPECT_EQ(widths(), whole);
}

// A text that grows while it plays, as a label given its words late does, ends with every
// character whole: the play lasts until the last of the new text has grown.
TEST_F(TextTest, ScaleInOfATextThatGrowsInMidPlayEndsWithEveryCharacterWhole) {
  const Ref<SdfText> text = MakeLabel("ABCDEF")->GetSdfText();
  const auto widths = [&] { return CharacterWidths(*text); };
  const std::vector<float> whole = widths();
  ASSERT_EQ(whole.size(), 6u);
  text->SetText("AB");
  const auto effect = text->Owner().AddComponent<TextScaleInByCharacter>();
  Author<Ref<TextBlock>>(*effect, "text", text);

  effect->Play();
  RunSeconds(0.1);
  text->SetText("ABCDEF");
  RunSeconds(1.5);
  const std::vector<float> ended = widths();
  ASSERT_EQ(ended.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(ended[i], whole[i], 1e-3) << i;
}

}  // namespace
}  // namespace Tarnix::UI
