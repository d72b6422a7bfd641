#include <limits>
#include <stdexcept>

#include "assets/manager/asset_manager.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/strings.h"
#include "client/config/app_config.h"
#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/view_test.h"
#include "ui/pointers/tooltip.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/text/score_effect.h"
#include "ui/text/text_reveals.h"
#include "ui/views/view_manager.h"
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"
#include "ui/widgets/buttons/value_stepper.h"
#include "ui/widgets/floating/floating_popups.h"
#include "ui/widgets/floating/floating_text.h"
#include "ui/widgets/flying/flying_object_view_controller.h"
#include "ui/widgets/progress/animated_slider.h"
#include "ui/widgets/progress/chain_progress_bar.h"
#include "ui/widgets/progress/progress_bar.h"
#include "ui/widgets/scratch/scratcher_effect.h"
#include "ui/widgets/slideshow.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using Rewards::FlyingObject::FlyingObjectConfig;
using Scenes::FindComponent;

class WidgetsJourney : public ViewTest {
 protected:
  using ViewTest::ViewTest;

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("widgets");
    player.Wait(0.5);
  }

  /// Three icons from the button to the wallet, which write what they report into `reports`.
  Ref<FlyingObjectViewController> Fly(std::string prefabName = "flying_icon",
                                      Delegate<void(const Ref<SceneObject>&)> begun = nullptr,
                                      std::string imageUrl = "") {
    const auto config = New<FlyingObjectConfig>();
    config->SetImageUrl(std::move(imageUrl));
    config->SetViewLoadedCallback(std::move(begun));
    config->SetPrefabName(std::move(prefabName));
    config->SetStartWorldPosition(player.Find("Count")->Position());
    config->SetTargetWorldPosition(player.Find("Wallet")->Position());
    config->SetCount(3);
    config->SetDelay(0.2f);
    config->SetProgressCallback(Closure([this](int index) { reports += std::to_string(index); }));
    config->SetCompletionCallback(Closure([this] { reports += "!"; }));
    const auto flight = New<FlyingObjectViewController>(config);
    FlyingObjectViewController::Present(flight);
    return flight;
  }

  /// Built-in templates come a frame later through the asset manager when the server says so.
  void LoadTemplatesAFrameLater() {
    Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
    Spawn<Core::AssetManager>()->InitializeBeforeLogin();
    ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
    EditSharedConstants().useAsyncLoading = true;
  }

  std::string reports;
};

class DrawnWidgetsJourney : public WidgetsJourney {
 protected:
  DrawnWidgetsJourney() : WidgetsJourney(DrawingEngineOptions()) {}
};

TEST_F(WidgetsJourney, SecondTapIsDroppedUntilTheDebounceHasPassed) {
  const Vector2 button = player.PositionOf("Count");
  const auto tapAndWait = [&](double seconds) {
    player.PressAt(button);
    player.Release();
    player.Wait(seconds - 2 * kFrameSeconds);
    return FindComponent<ScoreEffect>()->Score();
  };
  EXPECT_EQ(tapAndWait(0.2), 100);
  EXPECT_EQ(tapAndWait(0.15), 100);
  EXPECT_EQ(tapAndWait(1), 200);
}

// The map button runs its quest action, and says in a bubble what it would do in the game; the
// pill names the way the game is held, which is landscape.
TEST_F(WidgetsJourney, TheMapButtonRunsItsQuestActionAndThePillSaysLandscape) {
  std::vector<std::string> performed;
  auto& hook = UIStringToQuestAction::PerformActionHook();
  const auto before = hook;
  hook = Closure([&](const std::string& action) { performed.push_back(action); });
  player.Tap("Go");
  player.Wait(0.3);
  hook = before;
  EXPECT_EQ(performed, std::vector<std::string>{"room:1"});
  EXPECT_TRUE(player.SeesText("In the game, this sends you to the first room."));
  EXPECT_TRUE(player.Sees("Held/Landscape"));
  EXPECT_TRUE(player.SeesNo("Held/Portrait"));
}

TEST_F(WidgetsJourney, HeldStepperSpeedsUpAndStopsWhereverItIsReleased) {
  player.Tap("Bet/Plus");
  EXPECT_EQ(player.Read("Bet"), "2");
  player.Hold("Bet/Plus", 1.28);
  EXPECT_EQ(player.Read("Bet"), "12");  // 1, 2, 2 and 4 while held, and 1 for the click

  const Ref<ValueStepper> stepper = FindComponent<ValueStepper>();
  stepper->SetContinuous(false);
  stepper->OnValueChanged += Closure([this](float value) { reports += ToText(value) + " "; });
  player.PressAt(player.PositionOf("Bet/Plus"));
  player.MoveTo(player.PositionOf("Wallet"), 0.9);
  player.Release();
  player.Wait(2);
  EXPECT_EQ(player.Read("Bet"), "15");
  EXPECT_EQ(reports, "15 ");
}

// A hold that reports only at its end, cut short by putting the stepper away, still reports where
// it stopped: no release or click comes to do it, and the listener would go on with the old value.
TEST_F(WidgetsJourney, AQuietHoldPutAwayMidwayReportsWhereItStopped) {
  const Ref<ValueStepper> stepper = FindComponent<ValueStepper>();
  stepper->SetContinuous(false);
  stepper->OnValueChanged += Closure([this](float value) { reports += ToText(value) + " "; });
  player.PressAt(player.PositionOf("Bet/Plus"));
  player.Wait(0.9);
  EXPECT_EQ(reports, "") << "a quiet hold reports nothing while it runs";
  stepper->Owner().SetActive(false);
  EXPECT_EQ(stepper->Value(), 4);  // 1, then 1 and 2 while held
  EXPECT_EQ(reports, "4 ");
  player.Release();
  stepper->Owner().SetActive(true);
  player.Wait(1);
  EXPECT_EQ(reports, "4 ") << "reported once";
}

// The tally counts a little at a time, turns round when the other arrow is tapped mid-count, and
// shows its number grouped; a press on an arrow that becomes a drag asks for nothing.
TEST_F(WidgetsJourney, TheTallyCountsToWhatTheArrowsAskAndADragAsksNothing) {
  player.Tap("Tally/Up");
  player.Wait(0.4);
  const int64_t halfway = std::stoll(Replace(player.Read("Tally/Amount"), ",", ""));
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1234567);
  player.Tap("Tally/Down");
  player.Wait(0.1);
  EXPECT_LT(std::stoll(Replace(player.Read("Tally/Amount"), ",", "")), halfway);
  player.Wait(1);
  EXPECT_EQ(player.Read("Tally/Amount"), "0");

  // Away and back, to let go on the arrow itself.
  const Vector2 up = player.PositionOf("Tally/Up");
  player.PressAt(up);
  player.MoveTo(up + Vector2(120, 0), 0.2);
  player.MoveTo(up, 0.2);
  player.Release();
  player.Wait(1.5);
  EXPECT_EQ(player.Read("Tally/Amount"), "0");
  player.Tap("Tally/Up");
  player.Wait(2);
  EXPECT_EQ(player.Read("Tally/Amount"), "1,234,567");
}

TEST_F(WidgetsJourney, CountdownReadsAsAClockAndCallsBackOnce) {
  FindComponent<CountdownLabel>()->SetupCountdown(3725, nullptr,
                                                  Closure([this] { reports += "!"; }));
  EXPECT_EQ(player.Read("Timer"), "01:02:05");
  engine->RunFrame(3720);
  player.Wait(2);
  EXPECT_EQ(reports, "");
  player.Wait(6);
  EXPECT_EQ(player.Read("Timer"), "00:00:00");
  EXPECT_EQ(reports, "!");
}

TEST_F(WidgetsJourney, ThreeIconsCompleteOnceAfterTheThirdAndAreReused) {
  for (int flight = 0; flight < 2; ++flight) {
    Fly();
    player.Wait(2);
    EXPECT_EQ(std::exchange(reports, ""), "012!");
    EXPECT_TRUE(player.SeesNo("flying_icon"));
  }

  const Ref<FlyingObjectViewController> dismissed = Fly();
  player.Wait(0.3);
  dismissed->Dismiss();
  player.Wait(2);
  EXPECT_EQ(reports, "");

  Fly("");
  EXPECT_EQ(reports, "!012");
}

// A dismissed flight ends every copy, not only the last one set up: those in the air go at once,
// and those still loading never come.
TEST_F(WidgetsJourney, ADismissedFlightEndsEveryCopy) {
  int begun = 0;
  const auto countStarts = Closure([&](const Ref<SceneObject>&) { ++begun; });
  const Ref<FlyingObjectViewController> inTheAir = Fly("flying_icon", countStarts);
  player.Wait(0.3);
  ASSERT_EQ(begun, 2);
  inTheAir->Dismiss();
  player.Wait(0.1);
  EXPECT_TRUE(player.SeesNo("flying_icon"));
  player.Wait(2);
  EXPECT_EQ(std::exchange(reports, ""), "");
  EXPECT_EQ(begun, 2);
}

TEST_F(WidgetsJourney, CopiesStillLoadingWhenTheirFlightIsDismissedNeverCome) {
  LoadTemplatesAFrameLater();
  Fly()->Dismiss();
  for (int frame = 0; frame < 40; ++frame) {
    player.Wait(0.05);
    ASSERT_TRUE(player.SeesNo("flying_icon"));
  }
  EXPECT_EQ(reports, "");
}

// A flight that can't be shown tells its completion and every landing at once, even when the
// callback for its start throws: whoever waits for the landing still hears it.
TEST_F(WidgetsJourney, AFlightThatCannotShowStillTellsItsLandingsThoughItsStartThrows) {
  ExpectLoggedError("a start that fails");
  Fly("", Closure([](const Ref<SceneObject>&) { throw std::runtime_error("a start that fails"); }));
  EXPECT_EQ(reports, "!012");
}

// A count at an int's start flies one copy, as any count below one does, and that copy's landing
// completes the flight.
TEST_F(WidgetsJourney, AFlightOfTheLeastCountFliesOneCopyAndCompletes) {
  const auto config = New<FlyingObjectConfig>();
  config->SetPrefabName("flying_icon");
  config->SetStartWorldPosition(player.Find("Count")->Position());
  config->SetTargetWorldPosition(player.Find("Wallet")->Position());
  config->SetCount(std::numeric_limits<int>::min());
  config->SetProgressCallback(Closure([this](int index) { reports += std::to_string(index); }));
  config->SetCompletionCallback(Closure([this] { reports += "!"; }));
  FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
  player.Wait(2);
  EXPECT_EQ(reports, "!");
}

// Each copy, as it begins to play, is the one handed to the callback: the copies start a delay
// apart, after all three were set up.
TEST_F(WidgetsJourney, EachCopyIsHandedOverAsItBeginsToPlay) {
  std::vector<Ref<SceneObject>> begun;
  Fly("flying_icon", Closure([&](const Ref<SceneObject>& view) { begun.push_back(view); }));
  player.Wait(2);
  ASSERT_EQ(begun.size(), 3u);
  EXPECT_NE(begun[0], begun[1]);
  EXPECT_NE(begun[1], begun[2]);
  EXPECT_NE(begun[0], begun[2]);
}

// A copy back in the pool that flies for a flight that names no picture, as the slots' rows that
// paid nothing do, shows the template's star, not the picture of the flight before.
TEST_F(WidgetsJourney, ACopyBackInThePoolShowsTheTemplatesPictureForAFlightWithoutOne) {
  const auto pictures = [&](const std::string& imageUrl) {
    std::vector<Ref<SceneObject>> begun;
    Fly("slot_reward_item", Closure([&](const Ref<SceneObject>& view) { begun.push_back(view); }),
        imageUrl);
    player.Wait(0.5);
    std::vector<std::string> names;
    for (const Ref<SceneObject>& view : begun) {
      const Ref<Image> icon = view->FindChild("Hop/Icon")->GetComponent<Image>();
      names.push_back(icon->IsEnabled() && icon->GetSprite() ? icon->GetSprite()->Name() : "");
    }
    player.Wait(2);
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(pictures(""), (Names{"icon_star", "icon_star", "icon_star"}));
  EXPECT_EQ(pictures("currency_gems"), (Names{"currency_gems", "currency_gems", "currency_gems"}));
  EXPECT_EQ(pictures(""), (Names{"icon_star", "icon_star", "icon_star"}));

  // So does a copy that flies among sprites.
  const auto sprites = [&](const std::string& imageUrl) {
    std::vector<Ref<SceneObject>> begun;
    Fly("flying_sprite", Closure([&](const Ref<SceneObject>& view) { begun.push_back(view); }),
        imageUrl);
    player.Wait(0.5);
    std::vector<std::string> names;
    for (const Ref<SceneObject>& view : begun) {
      const Ref<SpriteRenderer> sprite = view->GetComponent<SpriteRenderer>();
      names.push_back(sprite->IsEnabled() && sprite->GetSprite() ? sprite->GetSprite()->Name()
                                                                 : "");
    }
    player.Wait(2);
    return names;
  };
  EXPECT_EQ(sprites("currency_gems"), (Names{"currency_gems", "currency_gems", "currency_gems"}));
  EXPECT_EQ(sprites(""), (Names{"icon_star", "icon_star", "icon_star"}));
}

// A copy that a flight gave its size goes back to the pool at its template's, so the next flight
// that takes it, asking for no size of its own, shows it as the template has it: an icon without a
// size tween, and a sprite without a scale tween.
TEST_F(WidgetsJourney, ACopyBackInThePoolShowsTheTemplatesSizeForAFlightWithoutOne) {
  const auto sizeOf = [&](const std::string& prefabName, std::optional<Vector3> startSize) {
    std::vector<Ref<SceneObject>> begun;
    const auto config = New<FlyingObjectConfig>();
    config->SetPrefabName(prefabName);
    config->SetStartWorldPosition(player.Find("Count")->Position());
    config->SetTargetWorldPosition(player.Find("Wallet")->Position());
    config->SetStartSize(startSize);
    config->SetViewLoadedCallback(
        Closure([&](const Ref<SceneObject>& view) { begun.push_back(view); }));
    FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
    player.Wait(0.3);
    EXPECT_EQ(begun.size(), 1u);
    const Vector3 size =
        begun.empty() ? Vector3(0)
        : prefabName == "flying_model"
            ? Vector3(begun[0]->FindChild("Model")->GetRectTransform()->SizeDelta(), 0)
            : begun[0]->LocalScale();
    player.Wait(1.5);
    return size;
  };
  const Vector3 icon = sizeOf("flying_model", std::nullopt);
  EXPECT_EQ(sizeOf("flying_model", Vector3(100, 100, 1)), Vector3(100, 100, 0));
  EXPECT_EQ(sizeOf("flying_model", std::nullopt), icon) << "the last flight's size";

  const Vector3 sprite = sizeOf("flying_sprite", std::nullopt);
  EXPECT_EQ(sizeOf("flying_sprite", Vector3(2, 2, 1)), Vector3(2, 2, 1));
  EXPECT_EQ(sizeOf("flying_sprite", std::nullopt), sprite) << "the last flight's scale";
}

// Scene copies put away in mid-flight go, as they must, but each still reports its landing, once,
// so the flight completes for whoever waits on it.
TEST_F(WidgetsJourney, SpritesPutAwayInMidFlightStillLandAndComplete) {
  std::vector<Ref<SceneObject>> begun;
  Fly("flying_sprite", Closure([&](const Ref<SceneObject>& view) { begun.push_back(view); }));
  player.Wait(0.5);
  ASSERT_EQ(begun.size(), 3u);
  EXPECT_EQ(reports, "");
  for (const Ref<SceneObject>& view : begun) view->SetActive(false);
  player.Wait(1.5);
  EXPECT_EQ(reports, "012!");
}

// Icons put away while they wait for their turn fly when they are back, land, and complete the
// flight; none is left standing.
TEST_F(WidgetsJourney, IconsPutAwayWhileTheyWaitTheirTurnFlyWhenTheyAreBack) {
  Fly();
  player.Wait(0.15);
  std::vector<Ref<SceneObject>> copies;
  for (const auto& view : Scenes::FindComponents<FlyingUIObjectView>()) {
    if (view->Owner().IsActiveInHierarchy()) copies.push_back(&view->Owner());
  }
  ASSERT_EQ(copies.size(), 3u);
  for (const Ref<SceneObject>& copy : copies) copy->SetActive(false);
  player.Wait(1);
  for (const Ref<SceneObject>& copy : copies) copy->SetActive(true);
  player.Wait(2);
  EXPECT_EQ(std::exchange(reports, ""), "012!");
  EXPECT_TRUE(player.SeesNo("flying_icon"));

  // Copies that someone else puts back in the pool as they wait are no longer waiting: the next
  // flight that takes them hears only of its own.
  Fly();
  player.Wait(0.15);
  for (const auto& view : Scenes::FindComponents<FlyingUIObjectView>()) {
    if (view->Owner().IsActiveInHierarchy()) view->GetComponent<ReusableView>()->Hide();
  }
  player.Wait(1);
  reports.clear();
  int begun = 0;
  Fly("flying_icon", Closure([&](const Ref<SceneObject>&) { ++begun; }));
  player.Wait(2);
  EXPECT_EQ(reports, "012!");
  EXPECT_EQ(begun, 3);
}

// A slow flight's copy goes back to the pool as the template made it, so the next flight that takes
// it, asking for no duration of its own, flies at the template's pace.
TEST_F(WidgetsJourney, ACopyBackInThePoolFliesTheNextFlightAtTheTemplatesPace) {
  const auto slow = New<FlyingObjectConfig>();
  slow->SetPrefabName("flying_icon");
  slow->SetStartWorldPosition(player.Find("Count")->Position());
  slow->SetTargetWorldPosition(player.Find("Wallet")->Position());
  slow->SetCount(1);
  slow->SetDuration(3);
  slow->SetTargetSize(Vector3(96, 96, 1));
  slow->SetCompletionCallback(Closure([this] { reports += "slow "; }));
  FlyingObjectViewController::Present(New<FlyingObjectViewController>(slow));
  player.Wait(2);
  EXPECT_EQ(reports, "");
  player.Wait(1.5);
  EXPECT_EQ(std::exchange(reports, ""), "slow ");

  Fly();
  player.Wait(1.5);
  EXPECT_EQ(reports, "012!");
}

// A landing whose report throws still lands: the copy goes back to the pool, and the copies after
// it land and report as ever.
TEST_F(WidgetsJourney, ACopyWhoseLandingReportThrowsStillGoesBackToThePool) {
  AllowLoggedError("landing report");
  const auto config = New<FlyingObjectConfig>();
  config->SetPrefabName("flying_icon");
  config->SetStartWorldPosition(player.Find("Count")->Position());
  config->SetTargetWorldPosition(player.Find("Wallet")->Position());
  config->SetCount(2);
  config->SetDelay(0.2f);
  config->SetProgressCallback(Closure([this](int index) {
    reports += std::to_string(index);
    if (index == 0) throw std::runtime_error("landing report");
  }));
  config->SetCompletionCallback(Closure([this] { reports += "!"; }));
  FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
  player.Wait(2);
  EXPECT_EQ(reports, "01!");
  EXPECT_TRUE(player.SeesNo("flying_icon"));

  // The last one's too: the flight is still complete.
  reports.clear();
  config->SetCount(1);
  FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
  player.Wait(2);
  EXPECT_EQ(reports, "0!");

  // And one whose completion throws lands all the same.
  AllowLoggedError("completion");
  reports.clear();
  config->SetProgressCallback(nullptr);
  config->SetCompletionCallback(Closure([this] {
    reports += "!";
    throw std::runtime_error("completion");
  }));
  FlyingObjectViewController::Present(New<FlyingObjectViewController>(config));
  player.Wait(2);
  EXPECT_EQ(reports, "!");
  EXPECT_TRUE(player.SeesNo("flying_icon"));
}

// A copy whose template can't be had, or carries no flight, still lands for whoever counts them.
TEST_F(WidgetsJourney, IconsThatCannotFlyStillLandAndComplete) {
  AllowLoggedError("no_such_icon");
  AllowLoggedError("floating_text");
  for (const char* prefabName : {"no_such_icon", "floating_text"}) {
    Fly(prefabName);
    player.Wait(1);
    EXPECT_EQ(std::exchange(reports, ""), "012!") << prefabName;
  }
}

// A copy whose template comes without what shows and hides it can go neither on screen nor back to
// its pool: it goes, and lands at once. It stood in its manager for good, and the flight never
// heard of its landing, nor so of its completion when it was the last copy.
TEST_F(WidgetsJourney, ACopyThatComesWithoutWhatShowsItGoesAndLands) {
  ExpectLoggedError("\"flying_icon\" could not be created");
  const Weak<SceneObject> bare = [] {
    const auto copy = SceneObject::Create("flying_icon");
    copy->AddComponent<RectTransform>();
    copy->AddComponent<FlyingUIObjectView>();
    Core::PrefabLoader::DestroyObject(copy, "flying_icon", 1, "");
    return copy;
  }();
  Fly();
  player.Wait(2);
  EXPECT_EQ(reports, "012!");
  EXPECT_FALSE(bare) << "left in its manager";
  EXPECT_TRUE(player.SeesNo("flying_icon"));
}

// The title's letters grow in one after another as the screen opens, and then stand whole.
TEST_F(WidgetsJourney, TheTitleGrowsInLetterByLetterAsTheScreenOpens) {
  const Ref<SdfText> title = FindComponent<TextScaleInByCharacter>()->GetComponent<SdfText>();
  ASSERT_TRUE(title);
  const auto widths = [&] {
    const std::vector<Vertex>& vertices = title->GetGeometry().vertices;
    std::vector<float> each;
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
      each.push_back(vertices[i + 1].position.x - vertices[i].position.x);
    }
    return each;
  };
  const std::vector<float> growing = widths();
  player.Wait(1.5);
  const std::vector<float> whole = widths();
  ASSERT_EQ(growing.size(), 7u);
  ASSERT_EQ(whole.size(), 7u);
  EXPECT_GT(growing.front(), 0.9f * whole.front());
  EXPECT_LT(growing.back(), 0.1f * whole.back());
}

TEST_F(WidgetsJourney, BarsShowTheirProgress) {
  FindComponent<ProgressBar>()->Configure(7, 5);
  EXPECT_EQ(player.Read("Task"), "5/5");

  const Ref<ChainProgressBarView> chain = FindComponent<ChainProgressBarView>();
  chain->Configure({.progress = 2, .progressGoal = 5});
  player.Wait(0.1);
  EXPECT_EQ(player.FindAll("Done").size(), 2u);
  EXPECT_EQ(player.FindAll("Ahead").size(), 2u);
  chain->Configure({.progress = 0, .progressGoal = 1});
  player.Wait(0.1);
  EXPECT_EQ(player.FindAll("Current").size(), 1u);
  EXPECT_TRUE(player.SeesNo("Done"));
}

TEST_F(WidgetsJourney, SlideshowPagesToItsEnd) {
  EXPECT_TRUE(player.SeesNo("Slides/Previous"));
  // At the first slide, going back neither says a thing nor loads the slide again.
  const Ref<Slideshow> show = FindComponent<Slideshow>();
  std::vector<int> pages;
  const Subscription heard =
      show->OnIndexChanged.Subscribe(Closure([&pages](int index) { pages.push_back(index); }));
  ASSERT_EQ(player.Find("Slides/Slide")->ChildCount(), 1);
  const SceneObject* first = &player.Find("Slides/Slide")->Child(0);
  show->OnLeftButtonPressed();
  player.Wait(0.3);
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(&player.Find("Slides/Slide")->Child(0), first);
  player.Tap("Slides/Next");
  player.WaitFor("gallery_slide_star");
  EXPECT_TRUE(player.SeesNo("gallery_slide_ball"));
  EXPECT_TRUE(player.SeesNo("Slides/Next"));
  EXPECT_EQ(pages, std::vector<int>{1});
}

// Looping, the show wraps at both ends and keeps both buttons; a quick second page loads only the
// slide it lands on; the automatic playback turns a page every four seconds until a press.
TEST_F(WidgetsJourney, ALoopingSlideshowWrapsLoadsOnlyWhereItLandsAndPlaysUntilPressed) {
  const Ref<Slideshow> show = FindComponent<Slideshow>();
  std::vector<int> pages;
  const Subscription heard =
      show->OnIndexChanged.Subscribe(Closure([&pages](int index) { pages.push_back(index); }));
  show->SetShouldLoop(true);
  show->Previous();
  EXPECT_EQ(show->SelectedIndex(), 1);
  EXPECT_TRUE(player.Sees("Slides/Previous") && player.Sees("Slides/Next"));
  show->Next();
  show->Next();
  player.WaitFor("gallery_slide_star");
  player.Wait(0.3);
  EXPECT_EQ(pages, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(player.Find("Slides/Slide")->ChildCount(), 1);
  EXPECT_TRUE(player.SeesNo("gallery_slide_ball"));

  pages.clear();
  show->Play();
  player.Wait(4.1);
  EXPECT_EQ(pages, std::vector<int>{0});
  player.Wait(4);
  EXPECT_EQ(pages, (std::vector<int>{0, 1}));
  player.Tap("Slides/Next");
  player.Wait(4.1);
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 0}));

  show->SetLeftButtonEnabled(false);
  EXPECT_TRUE(player.SeesNo("Slides/Previous"));
}

// Two fingers on an arrow in one frame turn one page: a looping show of two slides went to the
// second and straight back to the first, loading a slide for nothing.
TEST_F(WidgetsJourney, TwoFingersOnASlideshowArrowTurnOnePage) {
  const Ref<Slideshow> show = FindComponent<Slideshow>();
  std::vector<int> pages;
  const Subscription heard =
      show->OnIndexChanged.Subscribe(Closure([&pages](int index) { pages.push_back(index); }));
  show->SetShouldLoop(true);
  player.ClickInOneFrame({"Slides/Next", "Slides/Next"});
  player.WaitFor("gallery_slide_star");
  EXPECT_EQ(pages, std::vector<int>{1});
  player.ClickInOneFrame({"Slides/Previous", "Slides/Next"});
  player.WaitFor("gallery_slide_ball");
  EXPECT_EQ(pages, (std::vector<int>{1, 0}));
  // A press in a later frame turns the page again.
  player.Tap("Slides/Next");
  player.WaitFor("gallery_slide_star");
  EXPECT_EQ(pages, (std::vector<int>{1, 0, 1}));
}

TEST_F(WidgetsJourney, FollowingTextLetsGoOfItsTargetBeforeItIsReused) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->Owner().SetPosition({0, 0, -10});
  const Ref<SceneObject> target = SceneObject::Create();
  FloatingTextViewController::Present(
      New<FollowFloatingTextViewController>("floating_text", target, "+5"));
  player.WaitFor("+5");
  target->SetPosition({2, 0, 0});
  player.Wait(0.1);
  EXPECT_NEAR(player.PositionOf("+5").x, camera->WorldToScreenPoint({2, 0, 0}).x, 1);
  player.Wait(1.5);

  Destroy(target);
  FloatingTextViewController::Present(
      New<WorldSpaceFloatingTextViewController>("floating_text", Vector3(0), "+6"));
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("+6"));
}

// The text goes with its target; neither it nor its controller stays behind.
TEST_F(WidgetsJourney, AFollowingTextWhoseTargetGoesLeavesNothingBehind) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->Owner().SetPosition({0, 0, -10});
  const auto once = [&] {
    const Ref<SceneObject> target = SceneObject::Create();
    FloatingTextViewController::Present(
        New<FollowFloatingTextViewController>("floating_text", target, "+7"));
    player.WaitFor("+7");
    Destroy(target);
    player.Wait(0.1);
    EXPECT_TRUE(player.SeesNo("+7")) << "long before its tween ends";
    player.Wait(2);
    return LiveObjectCount();
  };
  once();
  const int64_t afterOne = once();
  EXPECT_EQ(once(), afterOne);
}

// The pooled text's icon is its template's for a text whose icon is named empty, not the icon of
// the text that had the view before it.
TEST_F(WidgetsJourney, AReusedTextGivenAnEmptyIconShowsTheTemplatesIcon) {
  const auto show = [&](const std::string& text, const std::string& icon) {
    FloatingTextViewController::Present(
        New<UISpaceFloatingTextViewController>("FloatingText", Vector3(0), text, icon));
    player.WaitFor(text);
    return player.Find("FloatingText/Body/Icon")->GetComponent<Image>();
  };
  const Ref<Image> first = show("+1", "ball_b");
  ASSERT_TRUE(RunUntil([&] { return first->IsEnabled() && first->GetSprite(); }));
  EXPECT_EQ(first->GetSprite()->Name(), "ball_b");
  player.WaitUntilGone("+1");
  player.Wait(0.2);

  const Ref<Image> second = show("+2", "");
  EXPECT_EQ(second, first) << "the view is the pooled one";
  ASSERT_TRUE(second->GetSprite());
  EXPECT_EQ(second->GetSprite()->Name(), "icon_star");
  EXPECT_TRUE(second->IsEnabled());
}

// A card asked for its rig twice while the first is on its way, and then closed, still cancels
// that load: no rig arrives for the closed card to keep from every later one.
TEST_F(DrawnWidgetsJourney, ACardClosedAfterAskingTwiceForItsRigLeavesNoRigBehind) {
  LoadTemplatesAFrameLater();

  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  const Ref<RawImage> surface = FieldOf<Ref<RawImage>>(*foil, "surface");
  foil->Initialize();
  ASSERT_FALSE(surface->IsEnabled()) << "the rig is still on its way";
  foil->Initialize();
  foil->Dispose();
  player.Wait(0.5);
  EXPECT_FALSE(surface->IsEnabled()) << "the closed card took a rig";
  EXPECT_FALSE(SceneObject::Find("ScratcherEffectContainer"));

  foil->Initialize();
  EXPECT_TRUE(RunUntil([&] { return surface->IsEnabled(); }, 5)) << "the next ask gets a rig";
  foil->Dispose();
}

// A play waiting for a rig whose container goes as it comes is ended, and the card can ask again.
TEST_F(DrawnWidgetsJourney, ACardWhoseRigsContainerGoesAsItComesCanAskAgain) {
  LoadTemplatesAFrameLater();
  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  const Ref<RawImage> surface = FieldOf<Ref<RawImage>>(*foil, "surface");
  foil->Initialize();
  foil->StartScratcher(0.2f, nullptr, 0.45f, nullptr);
  Destroy(SceneObject::Find("ScratcherEffectContainer"));
  player.Wait(0.5);
  EXPECT_FALSE(foil->IsPlaying) << "still waiting for a rig that can't come";
  foil->Initialize();
  EXPECT_TRUE(RunUntil([&] { return surface->IsEnabled(); }, 5)) << "asked again, it gets one";
  foil->Dispose();
}

TEST_F(DrawnWidgetsJourney, ScratchingEnoughUncoversTheCard) {
  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  foil->Initialize();
  foil->StartScratcher(0.2f, Closure([this](float) { reports += "."; }), 0.45f,
                       Closure([this] { reports += "!"; }));
  const Vector2 middle = player.PositionOf("Foil");
  player.DragAt(middle + Vector2(-235, 50), middle + Vector2(235, 50), 0.4);
  EXPECT_NEAR(foil->GetProgress(), 0.27, 0.04);
  EXPECT_EQ(reports, ".");
  const auto* mask = dynamic_cast<RenderTexture*>(
      player.Find("Foil")->GetComponent<RawImage>()->GetTexture().Get());
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->DepthBits(), 0);
  EXPECT_EQ(mask->ColorFormat(), RenderTextureFormat::ARGB32);

  FindComponent<ChainProgressBarView>()->Configure({.progress = 2, .progressGoal = 5});
  FindComponent<AnimatedSlider>()->SetSliderValue(0.9f, true);
  FindComponent<CountdownLabel>()->SetupCountdown(3725);
  FloatingTextViewController::Present(New<UISpaceFloatingTextViewController>(
      "FloatingText", Vector3(3, -2.8f, 0), "+250", "icon_star"));
  FloatingImage::PopupImageAtScreenPoint("floating_image", {1150, 540, 0}, "ball_b", false);
  Fly();
  player.Wait(0.65);
  player.Screenshot("widgets");
  player.Wait(1);

  reports.clear();
  player.DragAt(middle + Vector2(-235, -50), middle + Vector2(235, -50), 0.4);
  player.Wait(0.3);
  EXPECT_TRUE(reports.ends_with("!"));
  EXPECT_EQ(foil->GetProgress(), 1);
  EXPECT_TRUE(player.SeesNo("floating_image"));
}

TEST_F(DrawnWidgetsJourney, ASamplingDelayUnderOneFrameStillLetsTheCardBeScratched) {
  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  foil->Initialize();
  const Vector2 middle = player.PositionOf("Foil");
  for (const int delay : {0, -3}) {
    SCOPED_TRACE(delay);
    FieldOf<int>(*foil, "samplingRateDelay") = delay;
    foil->ResetScratcher();
    reports.clear();
    foil->StartScratcher(0.2f, Closure([this](float) { reports += "."; }), 0.45f,
                         Closure([this] { reports += "!"; }));
    player.DragAt(middle + Vector2(-235, 50), middle + Vector2(235, 50), 0.4);
    player.Wait(2 * kFrameSeconds);
    EXPECT_EQ(reports, ".") << "measured every frame";
    player.DragAt(middle + Vector2(-235, -50), middle + Vector2(235, -50), 0.4);
    player.Wait(2 * kFrameSeconds);
    EXPECT_EQ(reports, "..!");
    EXPECT_FALSE(foil->IsPlaying);
  }
}

// A progress report that throws doesn't end the scratching: the card is still finished, and says
// so, once enough of it is scratched.
TEST_F(DrawnWidgetsJourney, AProgressReportThatThrowsStillLetsTheCardBeFinished) {
  AllowLoggedError("progress report");
  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  foil->Initialize();
  foil->StartScratcher(0.2f, Closure([this](float) {
                         reports += ".";
                         throw std::runtime_error("progress report");
                       }),
                       0.45f, Closure([this] { reports += "!"; }));
  const Vector2 middle = player.PositionOf("Foil");
  player.DragAt(middle + Vector2(-235, 50), middle + Vector2(235, 50), 0.4);
  player.DragAt(middle + Vector2(-235, -50), middle + Vector2(235, -50), 0.4);
  player.Wait(0.3);
  EXPECT_TRUE(reports.ends_with("!")) << reports;
  EXPECT_FALSE(foil->IsPlaying);
}

TEST_F(DrawnWidgetsJourney, ASurfaceWithNoAreaOnScreenIsNeverFinishedUnscratched) {
  const Ref<ScratcherEffect> foil = FindComponent<ScratcherEffect>();
  // Laid out at no size at all. Its mask still has a pixel, which nothing can scratch.
  RectTransform* const area = foil->Owner().GetRectTransform();
  area->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  area->SetSizeDelta({0, 0});
  foil->Initialize();
  foil->StartScratcher(0.2f, Closure([this](float) { reports += "."; }), 0.45f,
                       Closure([this] { reports += "!"; }));
  player.Wait(0.5);
  EXPECT_EQ(foil->GetProgress(), 0);
  EXPECT_EQ(reports, "");
  EXPECT_TRUE(foil->IsPlaying);
}

// The help button's words come in a bubble under it, on the screen whatever its shape; a touch on
// the bubble keeps it, and one elsewhere, the button's own included, lets it go without another.
class TooltipScreensJourney : public WidgetsJourney,
                              public ::testing::WithParamInterface<Vector2Int> {
 protected:
  static EngineOptions Options() {
    EngineOptions options = DrawingEngineOptions();
    options.size = GetParam();
    return options;
  }
  TooltipScreensJourney() : WidgetsJourney(Options()) {}
};

TEST_P(TooltipScreensJourney, TheHelpButtonShowsItsWordsUnderItUntilATouchElsewhere) {
  const Ref<SceneObject> help = player.Find("Help");
  player.Tap("Help");
  const Ref<SceneObject> bubble = player.WaitFor("tooltip");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("Each widget here is one that the game's screens use."));
  EXPECT_LT(bubble->Position().y, help->Position().y) << "under the button at the screen's top";
  const std::optional<Rect> shown = Sight::OwnArea(*bubble);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->x >= 0 && shown->y >= 0 && shown->XMax() <= Screen::Width() &&
              shown->YMax() <= Screen::Height())
      << "on the screen";
  player.Screenshot(Format("widgets_tooltip_{0}x{1}", Screen::Width(), Screen::Height()));

  player.TapAt(player.PositionOf("tooltip"));
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("tooltip")) << "a touch on its words keeps it";

  player.Tap("Help");
  player.WaitUntilGone("tooltip");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("tooltip")) << "the button's tap only let it go";
  player.Tap("Help");
  player.WaitFor("tooltip");
  player.TapAt(player.PositionOf("Count"));
  player.WaitUntilGone("tooltip");
}

// Two fingers on the help button in one frame bring up its words once, and leave them up.
TEST_F(WidgetsJourney, TwoFingersOnTheHelpButtonInOneFrameShowOneBubble) {
  player.ClickInOneFrame({"Help", "Help"});
  player.WaitFor("tooltip");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("tooltip"));
  EXPECT_EQ(
      ViewManagerRegistry::MainViewManager()->Owner().GetComponentsInChildren<Tooltip>().size(),
      1u);
}

// A bubble whose template came without its words goes, and says so, where it stood empty under the
// button.
TEST_F(WidgetsJourney, AHelpBubbleWithoutItsWordsGoesRatherThanStandEmpty) {
  const Ref<SceneObject> shared = Resources::Load<SceneObject>("tooltip");
  ASSERT_TRUE(shared);
  const Ref<FontController> words = shared->GetComponentInChildren<FontController>();
  ASSERT_TRUE(words);
  DestroyImmediate(*words);
  ExpectLoggedError("The help bubble \"tooltip\" came without what it shows");
  player.Tap("Help");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("tooltip"));
  EXPECT_TRUE(
      ViewManagerRegistry::MainViewManager()->Owner().GetComponentsInChildren<Tooltip>().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooltipScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

// A text whose template comes without what shows and hides it goes, where it stood unseen in the
// main canvas for good, one more at every ask; the next text made whole still shows.
TEST_F(WidgetsJourney, ATextThatComesWithoutWhatShowsItGoes) {
  ExpectLoggedError("\"floating_text\" could not be created");
  const Weak<SceneObject> bare = [] {
    const auto text = Instantiate(*Resources::Load<SceneObject>("floating_text"));
    DestroyImmediate(*text->GetComponent<ReusableView>());
    Core::PrefabLoader::DestroyObject(text, "floating_text", 1, "");
    return text;
  }();
  FloatingTextViewController::Present(
      New<UISpaceFloatingTextViewController>("floating_text", Vector3(0), "+6"));
  player.Wait(2);
  EXPECT_FALSE(bare) << "left in the main canvas";

  FloatingTextViewController::Present(
      New<UISpaceFloatingTextViewController>("floating_text", Vector3(0), "+7"));
  player.WaitFor("+7");
}
// The pop-ups that no screen uses yet: each shows where it is asked for, plays its tween and goes
// by itself; one asked to the bottom goes under the other views, and a follower keeps to its
// target. So does a floating text placed at a screen point.
TEST_F(WidgetsJourney, PopUpsShowWhereAskedPlayAndGoByThemselves) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->Owner().SetPosition({0, 0, -10});
  const Ref<ViewManager> views = ViewManagerRegistry::MainViewManager();

  FloatingPrefab::PopupPrefabAtScreenPoint("floating_image", {300, 200, 0}, true);
  const Ref<SceneObject> atPoint = player.WaitFor("floating_image");
  EXPECT_NEAR(glm::distance(player.PositionOf("floating_image"), Vector2(300, 200)), 0, 2);
  EXPECT_EQ(atPoint->SiblingIndex(), 0) << "under the other views";
  player.WaitUntilGone("floating_image");

  const Ref<SceneObject> target = SceneObject::Create();
  Ref<Image> followed;
  FloatingImage::PopupImageFollower("floating_image", target, "ball_b", false,
                                    Closure([&](Image& image) { followed = &image; }));
  player.WaitFor("floating_image");
  ASSERT_TRUE(followed);
  target->SetPosition({2, 0, 0});
  player.Wait(0.1);
  EXPECT_NEAR(player.PositionOf("floating_image").x, camera->WorldToScreenPoint({2, 0, 0}).x, 1);
  ASSERT_TRUE(RunUntil([&] { return followed && followed->GetSprite(); }, 0.5));
  EXPECT_EQ(followed->GetSprite()->Name(), "ball_b");
  player.WaitUntilGone("floating_image");

  FloatingPrefab::PopupPrefabFollower("floating_image", target, false);
  player.WaitFor("floating_image");
  target->SetPosition({-2, 0, 0});
  player.Wait(0.1);
  EXPECT_NEAR(player.PositionOf("floating_image").x, camera->WorldToScreenPoint({-2, 0, 0}).x, 1);
  player.WaitUntilGone("floating_image");

  FloatingTextViewController::Present(
      New<ScreenSpaceFloatingTextViewController>("floating_text", Vector3(400, 300, 0), "+8"));
  player.WaitFor("+8");
  // The template's text rises from a little above its point.
  EXPECT_NEAR(player.PositionOf("+8").x, 400, 2);
  EXPECT_NEAR(player.PositionOf("+8").y, 300, 110);
  player.WaitUntilGone("+8");
}
}  // namespace
}  // namespace Tarnix::UI
