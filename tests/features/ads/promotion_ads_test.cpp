/*
 * Checks the promotion ads from the server's messages to the dialog that shows them. Messages are
 * turned into models that work out both orientations' picture addresses and keep the stores' app
 * ids apart. PromotionAds holds the latest dialog, icon and menu, each replaced only by an update
 * that carries it. The last test drives the presenter, whose load must end in one failure when no
 * picture can be had.
 */
#include "features/ads/cross_promotion/promotion_ads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>

#include "client/config/app_ids.h"
#include "features/ads/cross_promotion/promotion_ad_dialogs.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Ads {
namespace {

// Makes a creative whose close button's address has no size in it, so that the address is the same
// for both orientations.
Ref<PromotionAdDialogItemMessage> Creative(float width, float height, std::string background) {
  auto item = New<PromotionAdDialogItemMessage>();
  item->width = width;
  item->height = height;
  item->backgroundImageUrl = std::move(background);
  item->closeButtonImageUrl = "https://cdn.example/close.png";
  return item;
}

TEST(PromotionAdsTest, TheOtherOrientationsPicturesSwapTheCreativesSizeInTheirAddresses) {
  // The address given belongs to the creative's own orientation. The other one is made by turning
  // 1024x768 in the text into 768x1024.
  const PromotionAdDialog landscape(*Creative(1024, 768, "https://cdn.example/bg_1024x768.png"));
  EXPECT_EQ(landscape.BackgroundImageUrlLandscape, "https://cdn.example/bg_1024x768.png");
  EXPECT_EQ(landscape.BackgroundImageUrlPortrait, "https://cdn.example/bg_768x1024.png");
  EXPECT_EQ(landscape.CloseButtonImageUrlPortrait, "https://cdn.example/close.png");
  EXPECT_FALSE(landscape.IsPortrait);

  const PromotionAdDialog portrait(*Creative(600, 900, "a_600x900_b_600x900"));
  // The size is swapped wherever it occurs in the address, not just the first time.
  EXPECT_EQ(portrait.BackgroundImageUrlPortrait, "a_600x900_b_600x900");
  EXPECT_EQ(portrait.BackgroundImageUrlLandscape, "a_900x600_b_900x600");
  EXPECT_TRUE(portrait.IsPortrait);
  // A square counts as portrait.
  EXPECT_TRUE(PromotionAdDialog(*Creative(500, 500, "square")).IsPortrait);

  // A size that is no number makes a landscape creative, whichever way it is asked.
  for (const auto& creative :
       {Creative(std::nanf(""), 768, "a_nanx768"), Creative(1024, std::nanf(""), "a_1024xnan")}) {
    // A comparison with NaN is false whichever side it is on, so landscape has to be worked out as
    // "not portrait"; comparing the sides once more would make such a creative neither.
    EXPECT_FALSE(PromotionAdDialog(*creative).IsPortrait);
    EXPECT_FALSE(PromotionAdDialogExtensions::IsPortrait(*creative));
    EXPECT_TRUE(PromotionAdDialogExtensions::IsLandscape(*creative));
  }
}

// An offer's ids are those of the stores, so that an app's id on one store is never taken for its
// id on the other, and the menu launches what it shows.
TEST(PromotionAdsTest, AnOffersIdsAreTheStoresOwnAndTheyDontMix) {
  using Dialog = PromotionAdDialog;
  using Item = PromotionAdMenuItem;
  // The types are compared as values, so a mismatch is reported as a failed test and doesn't stop
  // the build.
  EXPECT_TRUE((std::same_as<decltype(Dialog::AndroidAppId), Core::AndroidAppId>));
  EXPECT_TRUE((std::same_as<decltype(Dialog::AppleAppId), Core::AppleAppId>));
  EXPECT_TRUE((std::same_as<decltype(Item::AndroidAppId), Core::AndroidAppId>));
  EXPECT_TRUE((std::same_as<decltype(Item::AppleAppId), Core::AppleAppId>));
  // Comparing ids of the two stores must not even compile.
  EXPECT_FALSE((
      std::equality_comparable_with<decltype(Dialog::AppleAppId), decltype(Dialog::AndroidAppId)>));

  auto message = New<PromotionAdMenuItemMessage>();
  message->androidAppId = "com.tarnix.prod.bingo";
  message->appleAppId = "id1234";
  const PromotionAdMenuItem item(*message);
  EXPECT_EQ(item.AndroidAppId.value, "com.tarnix.prod.bingo");
  EXPECT_EQ(item.AppleAppId.value, "id1234");
  // With both ids set, the one to launch is the Android id here.
  EXPECT_EQ(item.AppId(), "com.tarnix.prod.bingo");
}

TEST(PromotionAdsTest, AnUpdateChangesOnlyThePartsThatItCarries) {
  const auto model = New<PromotionAds>();
  auto first = New<PromotionAdsMessage>();
  first->dialog = New<PromotionAdDialogMessage>();
  // 1200 by 675 is landscape, so "first" is the landscape address that is looked for again after
  // the second update.
  first->dialog->ads.push_back(Creative(1200, 675, "first"));
  first->newsIcon = New<PromotionAdIconMessage>();
  first->newsIcon->ads.push_back(New<PromotionAdIconItemMessage>());
  first->newsIcon->ads.back()->imageUrl = "icon";
  model->HandleDataUpdated(first);
  ASSERT_TRUE(model->HasDialog() && model->HasIcon());
  EXPECT_FALSE(model->Icon()->Dialog) << "an icon without a promotion opens nothing";
  EXPECT_FALSE(model->HasMenu());

  // This message has neither dialog nor icon, which means "unchanged" and not "removed".
  auto menuOnly = New<PromotionAdsMessage>();
  menuOnly->menu = New<PromotionAdMenuMessage>();
  menuOnly->menu->ads.push_back(New<PromotionAdMenuItemMessage>());
  menuOnly->menu->ads.back()->title = "Starbloom";
  model->HandleDataUpdated(menuOnly);
  ASSERT_TRUE(model->HasMenu());
  EXPECT_EQ(model->Menu()->MenuItems.at(0)->Title, "Starbloom");
  // A field that the message leaves out is an empty text in the model.
  EXPECT_EQ(model->Menu()->MenuItems.at(0)->InstallUrl, "");
  EXPECT_EQ(model->Dialog()->BackgroundImageUrlLandscape, "first");
  EXPECT_EQ(model->Icon()->ImageUrl, "icon");
}

// A creative that names no picture fails at once, as each of its pictures is asked for: the load
// ends at the first, once, and asks for no more.
class PromotionPresenterTest : public Testing::EngineTest {};

TEST_F(PromotionPresenterTest, APromotionWhosePicturesCantBeHadFailsOnceAndFetchesNoMore) {
  auto creative = Creative(1024, 768, "");
  // With the background empty as well, none of the creative's pictures has an address.
  creative->closeButtonImageUrl.clear();
  const auto presenter = New<UI::PromotionAdDialogPresenter>(New<PromotionAdDialog>(*creative));
  int failed = 0;
  int finished = 0;
  presenter->DialogFailedLoading += Closure([&] { ++failed; });
  presenter->DialogFinishedLoading += Closure([&] { ++finished; });
  presenter->ShowAdDialog();
  // The extra frames give a second failure, or a late finish, time to show up in the counts.
  Testing::RunFrames(3);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(finished, 0);
  // A failed load is over without having finished, so both answers are false.
  EXPECT_FALSE(presenter->IsLoading());
  EXPECT_FALSE(presenter->HasFinishedLoading());
}

}  // namespace
}  // namespace Tarnix::Ads
