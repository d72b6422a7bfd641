/*
 * Drives the avatar that shows a player's looks, using a scene, a view and the customization
 * manager. Each test starts the "looks" scene, attaches a controller through Avatar and then
 * checks whether the avatar is shown, whether it has a badge and which picture it has. The data
 * source decides whose looks appear: the user's own, which follow the manager, or another
 * player's, given by an item id. Dismissing must cut the avatar off from its controller and from
 * later events.
 */
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "game_data/user/app_user_stats.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Core;

class CustomizationHUDTest : public Testing::ViewTest {
 protected:
  CustomizationHUDTest() : ViewTest(Testing::DrawingEngineOptions()) {}

  void LoadModels(GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    AppUserStats::Instance()->InitGameContextModel(context, "UserStats", CacheDataType::User,
                                                   false);
    // The tests act on the manager through this handle, so it must be the same one that the
    // avatar's controller follows.
    models = Testing::InstallGameCustomizationManager(context);
  }

  /// The avatar of the showcase of looks, driven by a controller of the given data source.
  Ref<GameCustomizationHUDViewController> Avatar(
      Ref<IGameCustomizationHUDViewControllerDataSource> dataSource) {
    // The object is looked up in the running scene, so StartViews must come first. Shown, Badged
    // and Picture read _avatar, so they work only after this call.
    _avatar = SceneObject::Find("/MainCanvas/Avatar");
    const auto view = _avatar->GetComponent<GameCustomizationHUDView>();
    const auto controller = New<GameCustomizationHUDViewController>(std::move(dataSource));
    controller->Configure(view);
    controller->Present();
    player.Wait(0.3);
    return controller;
  }
  bool Shown() const { return _avatar->IsActiveSelf(); }
  bool Badged() const { return _avatar->FindChild("New")->IsActiveSelf(); }
  std::string Picture() const {
    const auto image = _avatar->FindChild("Picture")->GetComponent<Image>();
    // An image without a sprite gives an empty name, so a missing picture fails the comparison
    // instead of dereferencing null.
    return image->GetSprite() ? image->GetSprite()->Name() : std::string();
  }

  Testing::CustomizationModels models;
  Ref<SceneObject> _avatar;
};

TEST_F(CustomizationHUDTest, TheAvatarOpensWithTheFeatureAndBadgesANewItemUntilTheLooksAreSeen) {
  StartViews("looks");
  const auto avatar = Avatar(New<UserGameCustomizationHUDViewControllerDelegate>());
  EXPECT_FALSE(Shown());  // the feature opens at level 3

  // The controller stays the same while the level changes, so the avatar has to react to the level
  // by itself.
  UserInfo::Instance()->SetLevel(3);
  player.Wait(0.3);
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(Badged());
  EXPECT_EQ(Picture(), "avatar_ball_classic");

  models.manager->AddGameCustomization(102);
  models.manager->SelectGameCustomization(102, 1);
  player.Wait(0.3);
  EXPECT_TRUE(Badged());
  player.Screenshot("customization_avatar");

  // These two calls stand in for the dialog: the first marks the items as seen, and the event then
  // says that it has closed. The new picture is expected after both.
  models.manager->HandleSelectionViewShown();
  Tarnix::Events::EventManager::Broadcast(GameCustomizationSelectionViewClosedEvent());
  player.Wait(0.3);
  EXPECT_FALSE(Badged());
  EXPECT_EQ(Picture(), "avatar_ball_star");  // the looks are chosen in that dialog

  avatar->Dismiss();
  EXPECT_FALSE(Shown());
  models.manager->AddGameCustomization(202);  // no longer heard
  EXPECT_FALSE(Badged());
}

// A leaderboard or friend row goes back to its pool with its avatar in it: once dismissed, the
// avatar keeps neither the controller that drove it nor that player's looks, and a press on it
// opens nothing.
TEST_F(CustomizationHUDTest, ADismissedAvatarKeepsNothingOfItsController) {
  StartViews("looks");
  UserInfo::Instance()->SetLevel(3);
  // A weak reference does not keep the controller alive, so Lock succeeds only if something else
  // still holds it. The inner block ends the test's own strong reference before that check.
  Weak<GameCustomizationHUDViewController> driven;
  {
    const auto avatar = Avatar(New<OtherPlayerCustomizationHUDViewControllerDelegate>(102));
    ASSERT_TRUE(Shown());
    driven = avatar;
    avatar->Dismiss();
  }
  player.Wait(0.1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(driven.Lock()) << "the pooled avatar still holds its controller";
}

TEST_F(CustomizationHUDTest, AnotherPlayersUnknownItemShowsTheFirstCategorysDefault) {
  StartViews("looks");
  UserInfo::Instance()->SetLevel(3);
  // Item 999 is not in the catalogue, so the picture falls back to the classic ball.
  const auto avatar = Avatar(New<OtherPlayerCustomizationHUDViewControllerDelegate>(999));
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(Badged());
  EXPECT_EQ(Picture(), "avatar_ball_classic");
  // A controller can be pointed at another player without a new view, but Refresh is needed after
  // the change. Item 202 is a daub, so the picture now comes from another category.
  avatar->DataSource = New<OtherPlayerCustomizationHUDViewControllerDelegate>(202);
  avatar->Refresh();
  player.Wait(0.3);
  EXPECT_EQ(Picture(), "avatar_daub_heart");
  avatar->Dismiss();
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
