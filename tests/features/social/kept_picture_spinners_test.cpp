#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "features/ads/cross_promotion/promotion_ad_menu.h"
#include "features/ads/cross_promotion/promotion_ads.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/lists/social_rows.h"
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
  files["lobby/promotion_row.yaml"] = Format(R"(
PromotionAdMenuRowView:
  {{image: Icon, title: Title, description: About, installButton: Install, installButtonText: Go}}
children: {{Icon: {{Image: {{}}}}, Title: {0}, About: {0}, Install: {{}}, Go: {0}}}
)",
                                             kText);
  files["lobby/friend_row.yaml"] = R"(
SocialRowFriendView: {profileImages: [Picture], defaultSpriteName: wave}
children: {Picture: {Image: {}}}
)";
  return files;
}

class Friend final : public Social::ISocialRowViewFriendNotPlayingGameDataSource {
 public:
  explicit Friend(std::vector<std::string> links) : _links(std::move(links)) {}
  std::string Name() const override { return "Ada"; }
  std::vector<std::string> ProfileImageURLS() const override { return _links; }

 private:
  std::vector<std::string> _links;
};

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
             {.viewDataSource = Social::SocialGiftChooseItemViewData(
                  "A gift", withPicture ? "wave" : "", -1, false, false, nullptr)});
       },
       ""},
      {"a friend's goal", "goal", "Picture",
       [](SceneObject& view, bool withPicture) {
         view.GetComponent<Game::FriendAchievementItemView>()->Configure(
             {.achievementImageName = withPicture ? "wave" : ""});
       },
       ""},
      {"an app of the promotions' menu whose icon is kept", "promotion_row", "Icon",
       [](SceneObject& view, bool withPicture) {
         const auto config =
             New<Ads::UI::PromotionAdMenuViewController::PromotionAdMenuRowViewConfig>();
         config->adItem = New<Ads::PromotionAdMenuItem>(PromotionAdMenuItemMessage());
         config->adItem->IconImageUrl = "wave";
         if (!withPicture)
           config->sprite = Core::AssetManager::Load<Sprite>("coin")->Asset<Sprite>();
         view.GetComponent<Ads::UI::PromotionAdMenuRowView>()->Configure(config);
       },
       "coin"},
      {"a friend's row without a picture's link", "friend_row", "Picture",
       [](SceneObject& view, bool withPicture) {
         view.GetComponent<Social::SocialRowFriendView>()->Configure(
             {.viewFriendNotPlayingGameDataSource = New<Friend>(
                  withPicture ? std::vector<std::string>{""} : std::vector<std::string>{})});
       },
       ""},
  };
  return views;
}

/// The picture that shows there, or "" for none.
std::string Shown(const Image& image) {
  return image.IsEnabled() && image.GetSprite() ? image.GetSprite()->Name() : "";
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
  EXPECT_EQ(Shown(*image), kept.shownWithout);

  kept.fill(*view, true);
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }));
  EXPECT_EQ(Shown(*image), "wave");
  EXPECT_EQ(place->ChildCount(), 0);
  kept.fill(*view, false);
  RunFrames(1);
  EXPECT_EQ(Shown(*image), kept.shownWithout) << "the last user's picture";
  Destroy(view);
}

INSTANTIATE_TEST_SUITE_P(Views, KeptPictureSpinnersTest,
                         ::testing::Range(size_t{0}, KeptViews().size()));

}  // namespace
}  // namespace Tarnix::Testing
