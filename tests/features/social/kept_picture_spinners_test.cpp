#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::Testing {
namespace {

constexpr char kText[] = "{SdfText: {}, FontController: }";

/// The sample content, in which "wave" must be downloaded, with the kept views made of it.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files = SampleFiles();
  files["lobby/gift_choice.yaml"] = Format(R"(
SocialGiftChooseItemView: {{giftDescription: Description, giftIcon: Icon, choiceToggle: Choice}}
children: {{Icon: {{Image: {{}}}}, Description: {0}, Choice: {{Toggle: {{}}}}}}
)",
                                           kText);
  files["lobby/goal.yaml"] = R"(
FriendAchievementItemView: {achievementImage: Picture}
children: {Picture: {Image: {sprite: coin}}}
)";
  return files;
}

/// A view kept for its next user, the picture in it, how a user fills it (with "wave", which
/// comes with a spinner, or with no picture of their own), and what a user without one sees.
struct KeptView {
  std::string name;
  std::string templateName;
  std::string picture;
  std::function<void(SceneObject& view, bool withPicture)> fill;
  std::string shownWithout;
};

const std::vector<KeptView>& KeptViews() {
  static const std::vector<KeptView> views = {
      {"a gift to choose", "gift_choice", "Icon",
       [](SceneObject& view, bool withPicture) {
         view.GetComponent<Social::SocialGiftChooseItemView>()->Configure(
             {.viewDataSource = {.GiftDescription = "A gift",
                                 .GiftIcon = withPicture ? "wave" : ""}});
       },
       ""},
      {"a friend's goal", "goal", "Picture",
       [](SceneObject& view, bool withPicture) {
         view.GetComponent<Game::FriendAchievementItemView>()->Configure(
             {.achievementImageName = withPicture ? "wave" : ""});
       },
       ""},
  };
  return views;
}

class KeptPictureSpinnersTest : public AssetsTest, public ::testing::WithParamInterface<size_t> {
 protected:
  KeptPictureSpinnersTest() : AssetsTest(Files()) {}
  void SetUp() override { StartAssets(); }
};

// A kept view taken again, while its picture still comes, for an entry that has none of its own,
// stops that load: the stopped load's spinner goes with it, where it went on turning over the
// empty place until a later picture there came to take it away.
TEST_P(KeptPictureSpinnersTest, ANextUserWithoutAPictureSeesNoSpinner) {
  const KeptView& kept = KeptViews()[GetParam()];
  SCOPED_TRACE(kept.name);
  const Ref<SceneObject> view =
      Instantiate(*Core::AssetManager::Load<SceneObject>(kept.templateName)->Asset<SceneObject>());
  const Ref<SceneObject> place = view->FindChild(kept.picture);
  const Ref<Image> image = place->GetComponent<Image>();

  kept.fill(*view, true);
  ASSERT_EQ(place->ChildCount(), 1) << "the spinner of the picture on its way";
  kept.fill(*view, false);
  RunFrames(3);
  EXPECT_EQ(place->ChildCount(), 0) << "the stopped load's spinner turned over it";
  EXPECT_EQ(image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : "",
            kept.shownWithout);

  kept.fill(*view, true);
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }));
  EXPECT_EQ(image->GetSprite()->Name(), "wave");
  EXPECT_EQ(place->ChildCount(), 0);
  Destroy(view);
}

INSTANTIATE_TEST_SUITE_P(Views, KeptPictureSpinnersTest,
                         ::testing::Range(size_t{0}, KeptViews().size()));

}  // namespace
}  // namespace Tarnix::Testing
