#include "assets/templates/prefab_loader.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::Game::GameCustomization {
namespace {

constexpr char kAvatar[] = R"(
CanvasGroup: {}
GameCustomizationHUDView: {canvasGroup: ., image: Picture}
children:
  Picture: {Image: {}}
)";

class LatePicture final : public IGameCustomizationHUDViewDataSource {
 public:
  bool IsLocked() const override { return false; }
  std::string ImageName() const override { return "late_looks"; }
  bool HasNewCustomization() const override { return false; }
};

/// The looks' avatar, whose picture lies in a bundle that the game doesn't ship, so that it lands
/// a second or more after it is asked for.
class LateAvatarPictureTest : public Testing::LateArtClientTest {
 protected:
  LateAvatarPictureTest()
      : LateArtClientTest(
            {{"art", "late_looks: {size: 8, draw: '<circle cx=\"4\" cy=\"4\" r=\"4\"/>'}"}},
            {{"cosmetics/avatar.yaml", kAvatar}, {"cosmetics/LoadingSpinner.yaml", ""}}) {}
};

// The avatar put away while its picture was on its way shows it once it is back: the load that its
// putting away stopped left the picture hidden under its spinner for good.
TEST_F(LateAvatarPictureTest, AnAvatarPutAwayWhileItsPictureComesShowsItOnceBack) {
  const auto parent = SceneObject::Create("Hud");
  Ref<SceneObject> avatar;
  Core::PrefabLoader::InstantiateOnObject(
      parent, "avatar", Closure([&](const Ref<SceneObject>& made) { avatar = made; }));
  ASSERT_TRUE(Testing::RunUntil([&] { return static_cast<bool>(avatar); }));
  const auto view = avatar->GetComponent<GameCustomizationHUDView>();
  ASSERT_TRUE(view);
  view->Configure({.DataSource = New<LatePicture>()});
  Testing::RunFrames(2);
  const auto picture = avatar->FindChild("Picture")->GetComponent<Image>();
  ASSERT_FALSE(picture->ShownSprite()) << "the picture is on its way";

  parent->SetActive(false);
  Testing::RunFrames(2);
  parent->SetActive(true);
  ASSERT_TRUE(Testing::RunUntil(
      [&] { return picture->ShownSprite() && picture->ShownSprite()->Name() == "late_looks"; },
      10));
  EXPECT_TRUE(picture->IsEnabled());
  EXPECT_EQ(picture->Owner().ChildCount(), 0) << "the stopped load's spinner stays";
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
