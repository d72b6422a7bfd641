#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/ui/image.h"
#include "game_data/game_types/intro/game_type_intro_dialog.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

class GameTypeIntroViewTest : public ViewTest {};

struct Intro final : IGameTypeIntroViewDataSource {
  explicit Intro(std::string character) : character(std::move(character)) {}
  std::string Title() const override { return "Classic Bingo"; }
  std::string Subtitle() const override { return "Any line wins"; }
  std::vector<std::string> Content() const override { return {"Fill a line."}; }
  std::string CharacterImageName() const override { return character; }
  std::string character;
};

// The dialog is kept from one showing to the next: a guide's picture still on its way when the
// next showing names none (a tournament's information) never lands there, where it came up over
// the disabled image at its arrival.
TEST_F(GameTypeIntroViewTest, AGuideStillOnItsWayNeverLandsOnAShowingWithoutOne) {
  StartViews();
  LoadPicturesLate();
  const Ref<SceneObject> dialog =
      Instantiate(*Resources::Load<SceneObject>(GameTypeIntroViewController::kViewPrefabName));
  const Ref<GameTypeIntroView> view = dialog->GetComponent<GameTypeIntroView>();
  const Ref<Image> picture = dialog->FindChild("Panel/Body/Character/Host")->GetComponent<Image>();
  ASSERT_TRUE(view && picture);

  view->Configure(New<Intro>("host_garden"));
  player.Wait(0.5);
  ASSERT_TRUE(picture->IsEnabled() && picture->GetSprite()) << "the guide never came";

  view->Configure(New<Intro>("host_harbour"));
  view->Configure(New<Intro>(""));
  player.Wait(0.5);
  EXPECT_FALSE(picture->IsEnabled()) << "the earlier guide landed on a showing without one";
}

// The dialog is kept for reuse under its name, as a tutorial's introductions come one after
// another: the next showing takes the same dialog, where each made a new one.
TEST_F(GameTypeIntroViewTest, TheNextShowingTakesTheDialogKeptFromTheOneBefore) {
  StartViews();
  const auto show = [&](const std::string& character) {
    const auto controller = New<GameTypeIntroViewController>(
        GameTypeIntroViewControllerConfig{.characterImageName = character});
    GameTypeIntroViewController::Present(controller);
    player.WaitFor(GameTypeIntroViewController::kViewPrefabName);
    player.Wait(0.6);
    const Ref<SceneObject> shown = player.Find(GameTypeIntroViewController::kViewPrefabName);
    EXPECT_TRUE(controller->IsViewShown());
    controller->DismissView();
    player.WaitUntilGone(GameTypeIntroViewController::kViewPrefabName);
    EXPECT_TRUE(controller->IsViewDismissed());
    return shown;
  };
  const Ref<SceneObject> first = show("host_garden");
  const Ref<SceneObject> second = show("");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.Identity(), second.Identity()) << "a new dialog for the second showing";
}

// The introduction says it is up only once it begins to show: one whose view comes while a finger
// is down waits, unseen, for the finger to lift, and says meanwhile that it isn't up.
TEST_F(GameTypeIntroViewTest, AnIntroWaitingForAFingerToLiftIsNotYetShown) {
  StartViews();
  const auto controller = New<GameTypeIntroViewController>(GameTypeIntroViewControllerConfig{});
  GameTypeIntroViewController::Present(controller);
  player.PressAt({20, 20});
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(GameTypeIntroViewController::kViewPrefabName)) << "came under it";
  EXPECT_FALSE(controller->IsViewShown()) << "it says it is up while nothing shows";
  player.Release();
  player.WaitFor(GameTypeIntroViewController::kViewPrefabName);
  EXPECT_TRUE(controller->IsViewShown());
  controller->DismissView();
  player.WaitUntilGone(GameTypeIntroViewController::kViewPrefabName);
  EXPECT_FALSE(controller->IsViewShown());
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
