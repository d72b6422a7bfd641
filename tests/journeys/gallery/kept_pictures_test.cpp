/*
 * Fills one instance of each kept view again and again and checks which picture it shows after
 * each fill. KeptViews lists the cases, each pairing a template and a path inside it with a
 * function that hands the view a picture name the way its real user would. The test takes an index
 * into that list, makes the view once, reads its untouched picture through Shown, then alternates
 * a good name with an empty or unknown one. The instance must stay the same through all the fills,
 * since a leftover picture can only come from an earlier one.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/image.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "game/bingo/pathfinding/pathfinding_card_progress_view.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "tests/support/ui/view_test.h"
#include "ui/visuals/models/ui_3d_image.h"
#include "ui/widgets/flying/flying_object_view.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

// The ratio and the auto flag are fixed, so two fills of the card differ in nothing but the
// background name.
class Tray final : public Game::Pathfinding::IPathfindingCardProgressViewDataSource {
 public:
  explicit Tray(std::string background) : _background(std::move(background)) {}
  float ProgressBarRatio() const override { return 0; }
  bool IsAutoOn() const override { return false; }
  std::string BackgroundSpriteName() const override { return _background; }

 private:
  std::string _background;
};

/// A view that is kept for its next user, the picture in it that its user names, and how a user
/// fills it.
struct KeptView {
  std::string name;
  std::string templateName;
  std::string picture;  // the path of the image or sprite renderer in the template
  std::function<void(SceneObject& view, const std::string& pictureName)> fill;
};

const std::vector<KeptView>& KeptViews() {
  // Built on the first call and kept, so the list is ready when the range of indices is worked
  // out, and the references the test takes into it stay valid.
  static const std::vector<KeptView> views = {
      {"a lobby room's game-type badge", "lobby_game_type_view", "Badge",
       [](SceneObject& view, const std::string& name) {
         view.GetComponent<Game::Lobby::LobbyGameTypeView>()->Configure(name);
       }},
      {"a friend's collection row", "friend_profile_collections_row_view", "Banner",
       [](SceneObject& view, const std::string& name) {
         view.GetComponent<Game::FriendCollectionListItemView>()->Configure(
             {.roomName = "Room", .collectionLevelBannerImageName = name});
       }},
      {"a pathfinding card's tray", "pathfinding_card_progress_view", "Background",
       [](SceneObject& view, const std::string& name) {
         view.GetComponent<Game::Pathfinding::PathfindingCardProgressView>()->Configure(
             {.dataSource = New<Tray>(name)});
       }},
      {"a model's picture in its stead", "model_image", "Fallback",
       [](SceneObject& view, const std::string& name) {
         view.GetComponent<UI3DImage>()->Setup("", name);
       }},
      {"a flying copy's model", "flying_model", "Model/Fallback",
       [](SceneObject& view, const std::string& name) {
         const auto flight = New<Rewards::FlyingObject::FlyingObjectConfig>();
         flight->SetPrefabName("flying_model");
         flight->SetImageUrl(name);
         view.GetComponent<FlyingUIObjectView>()->Configure({.Config = flight});
       }},
      {"a quest's picture", "friend_profile_collections_row_view", "Trophy",
       [](SceneObject& view, const std::string& name) {
         // This shares its template with the collection row but watches Trophy instead of Banner,
         // and loads straight into the image without configuring the view.
         std::vector<Ref<Core::ICoroutineHelper>> loads;
         Quests::QuestDisplay::LoadPicture(loads, view.FindChild("Trophy")->GetComponent<Image>(),
                                           name);
       }},
  };
  return views;
}

class KeptPicturesJourney : public ViewTest, public ::testing::WithParamInterface<size_t> {
 protected:
  using ViewTest::ViewTest;
};

/// The picture that shows there, or "" for none.
std::string Shown(SceneObject& view, const std::string& path) {
  const Ref<SceneObject> place = view.FindChild(path);
  // A picture under a switched-off parent counts as none, just like a disabled component or one
  // without a sprite.
  if (!place || !place->IsActiveInHierarchy()) return "";
  if (const auto image = place->GetComponent<Image>())
    return image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : "";
  const auto renderer = place->GetComponent<SpriteRenderer>();
  return renderer && renderer->IsEnabled() && renderer->GetSprite() ? renderer->GetSprite()->Name()
                                                                    : "";
}

// A view kept for its next user shows no picture of the user before when the next one names none,
// or names one that can't be had: it shows its template's own, or nothing where the template leaves
// the picture to its user.
TEST_P(KeptPicturesJourney, ShowsNoPictureOfTheUserBefore) {
  const KeptView& kept = KeptViews()[GetParam()];
  SCOPED_TRACE(kept.name);
  StartViews("views");
  const Ref<SceneObject> view = Instantiate(*Resources::Load<SceneObject>(kept.templateName));
  // Only a view with a rect transform goes under the main views; one without stays where it was
  // made.
  if (view->GetRectTransform()) view->SetParent(&MainViews()->Owner(), Keep::Local);
  player.Wait(0.2);
  // Read before the first fill, as afterwards the template's own picture could no longer be told
  // from one a user left.
  const std::string own = Shown(*view, kept.picture);
  // If the template already showed this picture, a leftover would look the same as its own.
  ASSERT_NE(own, "currency_gems");
  const auto fill = [&](const std::string& name) {
    kept.fill(*view, name);
    // The picture is read only after half a second, which gives a load time to finish.
    player.Wait(0.5);
    return Shown(*view, kept.picture);
  };
  EXPECT_EQ(fill("currency_gems"), "currency_gems");
  EXPECT_EQ(fill(""), own) << "a next user without a picture";
  EXPECT_EQ(fill("currency_gems"), "currency_gems");
  // Unlike an empty name, an unknown one must show nothing, even where the template has a picture
  // of its own. The empty fill after it then has to bring that picture back, and the last one
  // shows that the view still takes a good name.
  EXPECT_EQ(fill("no_picture_of_that_name"), "") << "a next user whose picture can't be had";
  EXPECT_EQ(fill(""), own);
  EXPECT_EQ(fill("currency_gems"), "currency_gems");
  Destroy(view);
}

// The range follows the list's size, so a new entry is run without a change here: six entries give
// indices 0 to 5.
INSTANTIATE_TEST_SUITE_P(Views, KeptPicturesJourney,
                         ::testing::Range(size_t{0}, KeptViews().size()));

}  // namespace
}  // namespace Tarnix::UI
