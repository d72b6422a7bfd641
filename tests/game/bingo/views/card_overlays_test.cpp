#include <limits>

#include "assets/templates/prefab_loader.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "game/bingo/views/cards/bingo_button_view.h"
#include "game/bingo/views/cards/bingo_card_overlays.h"
#include "game_data/app_constants.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/events/event_bus.h"
#include "game_data/user/app_user_info.h"
#include "tests/game/bingo/views/fake_cards.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;
using namespace Bingo::Testing;

/// Names one overlay template for each count of patterns won.
class PatternOverlays final : public IBingoedWinPatternDataSource {
 public:
  int BingoLockThreshold() const override { return 3; }
  std::string GetOverlayPrefabName(int count) const override {
    return "gamecard_bingoed_win_pattern_" + std::to_string(count);
  }
  std::string GetOverlayMainText(int count) const override {
    return "Pattern " + std::to_string(count);
  }
  std::string GetBingoButtonHeaderText(int count) const override {
    return std::to_string(count) + " won";
  }
  std::string GetLockedByBingoButtonText(int) const override { return "All won"; }
  std::string GetTabAnimationPrefabName(int) const override { return {}; }
};

/// Overlays whose templates the content lacks.
class MissingPatternOverlays final : public IBingoedWinPatternDataSource {
 public:
  int BingoLockThreshold() const override { return 3; }
  std::string GetOverlayPrefabName(int count) const override {
    return "gamecard_bingoed_win_pattern_missing_" + std::to_string(count);
  }
  std::string GetOverlayMainText(int) const override { return {}; }
  std::string GetBingoButtonHeaderText(int) const override { return {}; }
  std::string GetLockedByBingoButtonText(int) const override { return {}; }
  std::string GetTabAnimationPrefabName(int) const override { return {}; }
};

/// A card's progress towards a goal.
class Progress final : public IBingoButtonDataSource {
 public:
  int current = 0;
  int max = 0;
  std::string ProgressBarHeader() const override { return "Daubs"; }
  int CurrentProgress() const override { return current; }
  int MaxProgress() const override { return max; }
};

/// One card's overlays and bingo button on the stage, over a card that the test drives.
class CardOverlaysTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartViews();
    container = SceneObject::Create("Overlays", &MainViews()->Owner());
    card = New<FakeCard>(0, New<FakeBallCaller>());
  }

  void TearDown() override {
    if (patterns) patterns->Dismiss();
    Destroy(*container);
    player.Wait(0.2);
    ViewTest::TearDown();
  }

  void Bingo(int count) {
    card->patterns = count;
    card->CardBingoed(0);
  }

  /// The active overlay of that count of patterns, if one shows.
  Ref<SceneObject> Overlay(int count) const {
    const std::string name = "gamecard_bingoed_win_pattern_" + std::to_string(count);
    for (int i = 0; i < container->ChildCount(); ++i) {
      SceneObject& child = container->Child(i);
      if (child.Name().starts_with(name) && child.IsActiveInHierarchy()) return &child;
    }
    return nullptr;
  }

  Ref<SceneObject> container;
  Ref<FakeCard> card;
  Ref<BingoBingoedWinPatternsViewController> patterns;
};

TEST_F(CardOverlaysTest, EachPatternWonPlaysOnceAndTheLastStays) {
  card->maxPatterns = 3;
  card->patternSource = New<PatternOverlays>();
  patterns = New<BingoBingoedWinPatternsViewController>(container, card);
  patterns->Present();
  EXPECT_FALSE(Overlay(1));  // nothing won yet

  Bingo(1);
  player.WaitUntil("the first pattern's overlay", [&] { return static_cast<bool>(Overlay(1)); });
  player.WaitUntil("the first overlay goes by itself", [&] { return !Overlay(1); });

  // A second pattern, and the third at once after it: only the third shows.
  Bingo(2);
  Bingo(3);
  player.WaitUntil("the last pattern's overlay", [&] { return static_cast<bool>(Overlay(3)); });
  player.Wait(2);
  EXPECT_TRUE(Overlay(3));
  EXPECT_FALSE(Overlay(2));
  // The card heard of each overlay that showed, once; the third was the last.
  ASSERT_FALSE(card->overlaysShown.empty());
  EXPECT_EQ(card->overlaysShown.back(), 3);
  EXPECT_EQ(std::ranges::count(card->overlaysShown, 3), 1);
}

/// The same overlays, whose tiers have no words of their own.
class WordlessPatternOverlays final : public IBingoedWinPatternDataSource {
 public:
  int BingoLockThreshold() const override { return 3; }
  std::string GetOverlayPrefabName(int count) const override {
    return "gamecard_bingoed_win_pattern_" + std::to_string(count);
  }
  std::string GetOverlayMainText(int) const override { return {}; }
  std::string GetBingoButtonHeaderText(int) const override { return {}; }
  std::string GetLockedByBingoButtonText(int) const override { return {}; }
  std::string GetTabAnimationPrefabName(int) const override { return {}; }
};

// An overlay from the pool, over a card of a room whose tier has no words, says the template's
// words, not those of the room it last showed in.
TEST_F(CardOverlaysTest, APooledPatternOverlayWithoutWordsOfItsOwnSaysTheTemplates) {
  const auto words = [&] {
    return Overlay(1)
        ->FindChild("Content/Label")
        ->GetComponent<UI::WorldSpaceFontController>()
        ->Text();
  };
  card->maxPatterns = 3;
  card->patternSource = New<WordlessPatternOverlays>();
  patterns = New<BingoBingoedWinPatternsViewController>(container, card);
  patterns->Present();
  Bingo(1);
  player.WaitUntil("the first overlay", [&] { return static_cast<bool>(Overlay(1)); });
  const std::string templates = words();
  EXPECT_EQ(templates, Core::AppStrings::Instance()->StringForKey("BINGO_CARD:BINGOED"));
  player.WaitUntil("it to go to the pool", [&] { return !Overlay(1); });

  for (const auto& [source, expected] : {std::pair<Ref<IBingoedWinPatternDataSource>, std::string>{
                                             New<PatternOverlays>(), "Pattern 1"},
                                         std::pair<Ref<IBingoedWinPatternDataSource>, std::string>{
                                             New<WordlessPatternOverlays>(), templates}}) {
    patterns->Dismiss();
    card = New<FakeCard>(0, New<FakeBallCaller>());
    card->maxPatterns = 3;
    card->patternSource = source;
    patterns = New<BingoBingoedWinPatternsViewController>(container, card);
    patterns->Present();
    Bingo(1);
    player.WaitUntil("the overlay", [&] { return static_cast<bool>(Overlay(1)); });
    EXPECT_EQ(words(), expected);
    player.WaitUntil("it to go to the pool", [&] { return !Overlay(1); });
  }
}

TEST_F(CardOverlaysTest, ACardWithoutPatternTextsShowsNoPatternOverlay) {
  card->maxPatterns = 3;
  patterns = New<BingoBingoedWinPatternsViewController>(container, card);
  patterns->Present();
  Bingo(1);
  player.Wait(0.5);
  EXPECT_FALSE(Overlay(1));
  EXPECT_TRUE(card->overlaysShown.empty());
}

// An overlay whose template can't be loaded leaves nothing over the card, where the bare object
// that came in its place stood there for the round, one more at each pattern, and its arrival
// failed on the missing view; the card still hears that the pattern was seen.
TEST_F(CardOverlaysTest, AnOverlayThatCantBeLoadedLeavesNothingOverTheCard) {
  card->maxPatterns = 3;
  card->patternSource = New<MissingPatternOverlays>();
  patterns = New<BingoBingoedWinPatternsViewController>(container, card);
  patterns->Present();
  Bingo(1);
  Bingo(2);
  player.WaitUntil("the card hears of both", [&] { return card->overlaysShown.size() == 2; });
  player.Wait(0.5);
  EXPECT_EQ(container->ChildCount(), 0);
  EXPECT_EQ(card->overlaysShown.back(), 2);
}

// An overlay whose template came without its animator could neither play nor go, and its setting
// up failed: it goes as one without its view does, and the card still hears the pattern seen.
TEST_F(CardOverlaysTest, AnOverlayWithoutItsAnimatorLeavesNothingOverTheCard) {
  StripBuiltInTemplate<Animator>("gamecard_bingoed_win_pattern_1");
  card->maxPatterns = 3;
  card->patternSource = New<PatternOverlays>();
  patterns = New<BingoBingoedWinPatternsViewController>(container, card);
  patterns->Present();
  Bingo(1);
  player.WaitUntil("the card hears of it", [&] { return card->overlaysShown.size() == 1; });
  player.Wait(0.5);
  EXPECT_EQ(container->ChildCount(), 0);
  Bingo(2);
  player.WaitUntil("the next pattern's overlay", [&] { return static_cast<bool>(Overlay(2)); });
  EXPECT_EQ(card->overlaysShown.back(), 2);
}

/// The bingo button of a card, shown alone.
class BingoButtonTest : public CardOverlaysTest {
 protected:
  void SetUp() override {
    CardOverlaysTest::SetUp();
    AppConstants::Instance();
  }

  void TearDown() override {
    if (button) button->DismissBingoButton();
    CardOverlaysTest::TearDown();
  }

  void Show() {
    button = New<BingoButtonViewController>(false, container, container);
    button->Configure(card);
    BingoButtonViewController::Present(button);
    player.WaitFor("bingo_button_single_view");
    view = SceneObject::Find("bingo_button_single_view");
  }

  /// The faces that show, in the template's order.
  std::string Faces() const {
    std::string shown;
    for (const char* face : {"Auto", "Normal", "Progress", "Arrows", "Locked", "Won", "Hint"}) {
      if (!view->FindChild(face)->IsActiveInHierarchy()) continue;
      if (!shown.empty()) shown += " ";
      shown += face;
    }
    return shown;
  }

  Ref<BingoButtonViewController> button;
  Ref<SceneObject> view;
};

TEST_F(BingoButtonTest, AFalseClaimLocksTheButtonUntilTheCardUnlocks) {
  Show();
  EXPECT_EQ(Faces(), "Normal");
  player.Tap("bingo_button_single_view/Normal");
  EXPECT_TRUE(card->locked);
  EXPECT_EQ(Faces(), "Locked");
  player.Tap("bingo_button_single_view/Locked");  // the locked face claims nothing
  card->Unlock();
  EXPECT_EQ(Faces(), "Normal");
}

// Two fingers on the button in one frame claim once: the second claim, heard after the first had
// won the card's last pattern or locked it, would be a false one, with its lockout and its buzzer.
TEST_F(BingoButtonTest, TwoFingersOnTheButtonInOneFrameClaimOnce) {
  card->maxPatterns = 3;
  card->patternSource = New<PatternOverlays>();
  for (int column = 0; column < 5; ++column) card->Tile(column * 5)->Daub(true);
  Show();
  player.Wait(0.5);  // until it has come in
  player.ClickInOneFrame(
      {"bingo_button_single_view/Arrows/Button", "bingo_button_single_view/Arrows/Button"});
  player.Wait(0.1);
  EXPECT_EQ(card->claims, 1);
  player.Wait(0.5);
  player.ClickInOneFrame({"bingo_button_single_view/Arrows/Button"});
  player.Wait(0.1);
  EXPECT_EQ(card->claims, 2) << "a press of a later frame is a claim of its own";
}

TEST_F(BingoButtonTest, AGoalShowsItsProgressUntilItIsReached) {
  const auto progress = New<Progress>();
  progress->max = 5;
  progress->current = 4;
  card->progressSource = progress;
  Show();
  EXPECT_EQ(Faces(), "Progress");
  EXPECT_FLOAT_EQ(button->ProgressBarRatio(), 0.8f);
  EXPECT_EQ(button->ProgressBarText(),
            Core::AppStrings::Instance()->StringForKey("BINGO_BUTTON:GAME_PROGRESS_TEXT", 4, 5));
  progress->current = 5;
  button->RefreshView();
  EXPECT_EQ(Faces(), "Normal");
  // Auto-daub takes over a card without a goal, and presses do nothing.
  card->autoDaub = true;
  button->RefreshView();
  EXPECT_EQ(Faces(), "Auto");
}

// A button placed over its card in the world stays where it was once the card has gone, and still
// shows what the card says, as the round's last daubs come in before the button is let go.
TEST_F(BingoButtonTest, AButtonOverACardThatHasGoneStaysWhereItWas) {
  const Ref<SceneObject> anchor = SceneObject::Create("Anchor", container.Get());
  button = New<BingoButtonViewController>(true, anchor, anchor);
  button->Configure(card);
  BingoButtonViewController::Present(button);
  player.WaitFor("bingo_button_view");
  view = SceneObject::Find("bingo_button_view");
  const Vector3 where = view->Position();
  Destroy(anchor);
  player.Wait(0.1);
  ASSERT_FALSE(anchor);
  EXPECT_NO_THROW(button->RefreshView());
  EXPECT_EQ(view->Position(), where);
  EXPECT_EQ(Faces(), "Normal");
}

// An opponent's bingo that leaves fewer than the hint share of the round's bingos (40 %) lights the
// hint, once, on a card that could claim now, and only for a player at or below the hint level.
TEST_F(BingoButtonTest, AHintLightsOnceForACardThatCouldClaimWhenFewBingosAreLeft) {
  const auto constants = New<AppConstantsMessage>();
  constants->bingoHintsMaxLevel = 15;
  constants->bingoHintsStartsAtRemainingPercentage = 40;
  AppConstants::Instance()->SetData(constants);
  AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
  Show();
  const auto opponentBingo = [](int index, int left) {
    Events::EventManager::Broadcast(BingoCalledEvent(index, left));
  };
  opponentBingo(4, 1);
  EXPECT_EQ(Faces(), "Normal") << "a card without a line to claim gets no hint";

  for (int column = 0; column < 5; ++column) card->Tile(column * 5)->Daub(true);
  opponentBingo(3, 2);
  EXPECT_EQ(Faces(), "Normal") << "two of five left is not fewer than 40 %";
  Core::UserInfo::Instance()->SetLevel(16);
  opponentBingo(4, 1);
  EXPECT_EQ(Faces(), "Normal") << "above the hint level";
  Core::UserInfo::Instance()->SetLevel(15);
  opponentBingo(4, 1);
  EXPECT_EQ(Faces(), "Normal Hint");

  // The card's own false claim leaves the hint for the locked face, and it stays on until the
  // button is set up again.
  card->locked = true;
  button->RefreshView();
  EXPECT_EQ(Faces(), "Locked");
  card->locked = false;
  button->RefreshView();
  EXPECT_EQ(Faces(), "Normal Hint");
  button->Configure(card);
  EXPECT_EQ(Faces(), "Normal");
}

TEST_F(BingoButtonTest, ACardOfSeveralPatternsLightsOneArrowForEachWon) {
  card->maxPatterns = 3;
  card->patternSource = New<PatternOverlays>();
  card->autoDaub = true;  // the arrows show all the same
  Show();
  EXPECT_EQ(Faces(), "Arrows");
  const auto pip = [&](int i) { return view->FindChild("Arrows/Pips/Pip" + std::to_string(i)); };
  EXPECT_TRUE(pip(2)->IsActiveInHierarchy());
  EXPECT_FALSE(pip(3)->IsActiveInHierarchy());  // the template has four; the card allows three
  EXPECT_EQ(pip(0)->GetComponent<Image>()->GetColor(), *Color::Parse("#8D84A3"));

  card->patterns = 1;
  button->RefreshView();
  EXPECT_EQ(button->GetProgressArrowsHeaderText(), "1 won");
  EXPECT_EQ(pip(0)->GetComponent<Image>()->GetColor(), kWhite);
  EXPECT_EQ(pip(1)->GetComponent<Image>()->GetColor(), kWhite);

  card->patterns = 3;
  button->RefreshView();
  EXPECT_EQ(Faces(), "Won");
  EXPECT_EQ(button->GetBingoedButtonText(), "All won");
}

// A button whose template comes without its faces goes, where it stood bare under the card for the
// round, claiming nothing, and went back to its pool to be handed to the next card as it came.
TEST_F(BingoButtonTest, AButtonThatComesWithoutItsFacesGoesAndTheNextIsWhole) {
  const std::string name = BingoButtonViewController::kSingleViewPrefabName;
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  button = New<BingoButtonViewController>(false, container, container);
  button->Configure(card);
  BingoButtonViewController::Present(button);
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "the bare button stays under its card";
  button->DismissBingoButton();
  player.Wait(0.5);

  Show();
  ASSERT_TRUE(view->FindChild("Normal")) << "the next card was handed the bare button";
  EXPECT_EQ(Faces(), "Normal");
}

TEST_F(CardOverlaysTest, ARoundsCountdownStandsStillWhileTheGameIsAway) {
  const Ref<SceneObject> label = ShowView("label");
  const auto countdown = label->AddComponent<BingoCountdownLabel>();
  countdown->DestroyAfterUse = false;
  bool done = false;
  countdown->SetupCountdown(60, nullptr, Closure([&] { done = true; }));
  player.Wait(10);
  engine->SetPaused(true);
  engine->RunFrame(30);  // half a minute in the background
  engine->SetPaused(false);
  player.Wait(45);
  EXPECT_FALSE(done);  // 85 s have gone by, 55 of them in play
  player.Wait(10);
  EXPECT_TRUE(done);
  Destroy(*label);
}

// A countdown whose time had come before the game went away has ended, once: the returns from the
// pauses after it end it no more.
TEST_F(CardOverlaysTest, ACountdownThatEndedBeforeAPauseEndsNoMoreOnTheReturns) {
  const Ref<SceneObject> label = ShowView("label");
  const auto countdown = label->AddComponent<BingoCountdownLabel>();
  countdown->DestroyAfterUse = false;
  int ends = 0;
  countdown->SetupCountdown(0, nullptr, Closure([&] { ++ends; }));
  EXPECT_EQ(ends, 1);
  for (int pause = 0; pause < 2; ++pause) {
    engine->SetPaused(true);
    engine->RunFrame(30);
    engine->SetPaused(false);
    player.Wait(2);
  }
  EXPECT_EQ(ends, 1) << "each return from a pause ended the countdown again";

  // Ended by its own count just before a pause, the same.
  countdown->SetupCountdown(2, nullptr, Closure([&] { ++ends; }));
  player.Wait(3);
  EXPECT_EQ(ends, 2);
  engine->SetPaused(true);
  engine->RunFrame(30);
  engine->SetPaused(false);
  player.Wait(2);
  EXPECT_EQ(ends, 2);
  Destroy(*label);
}

// A countdown to the end of time stays there when a pause is made up for.
TEST_F(CardOverlaysTest, ACountdownToTheEndOfTimeStaysThereAfterAPause) {
  const Ref<SceneObject> label = ShowView("label");
  const auto countdown = label->AddComponent<BingoCountdownLabel>();
  countdown->DestroyAfterUse = false;
  bool done = false;
  countdown->SetupCountdown(std::numeric_limits<int64_t>::max(), nullptr,
                            Closure([&] { done = true; }));
  engine->SetPaused(true);
  engine->RunFrame(30);
  engine->SetPaused(false);
  player.Wait(2);
  EXPECT_FALSE(done);
  EXPECT_EQ(label->GetComponent<UI::FontController>()->Text(), "596523:14:07");
  Destroy(*label);
}

// Made while the game was away, it heard no pause begin, so the return has nothing to add.
TEST_F(CardOverlaysTest, ACountdownMadeWhileTheGameIsAwayKeepsItsTimeOnItsReturn) {
  const Ref<SceneObject> label = ShowView("label");
  engine->SetPaused(true);
  const auto countdown = label->AddComponent<BingoCountdownLabel>();
  countdown->DestroyAfterUse = false;
  bool done = false;
  countdown->SetupCountdown(60, nullptr, Closure([&] { done = true; }));
  player.Wait(10);
  engine->SetPaused(false);
  player.Wait(45);
  EXPECT_FALSE(done);
  player.Wait(10);
  EXPECT_TRUE(done);

  // The next pause is made up for as before.
  countdown->SetupCountdown(60);
  done = false;
  engine->SetPaused(true);
  engine->RunFrame(30);
  engine->SetPaused(false);
  player.Wait(55);
  EXPECT_FALSE(done);
  player.Wait(10);
  EXPECT_TRUE(done);
  Destroy(*label);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
