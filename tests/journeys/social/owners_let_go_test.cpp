#include <functional>

#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

// A social dialog that has built one of its lists and is then let go without its dismissal (never
// shown, or dropped by whoever held it) goes with its last holder: the list it owns, or the rows
// of it, answer to it without keeping it.
class OwnersLetGoJourney : public JourneyTest {
 protected:
  struct Case {
    const char* name;
    // Makes the owner with its list in place; returns the owner and the list, to watch.
    std::function<std::pair<Weak<Object>, Weak<Object>>()> make;
  };

  static Ref<::Tarnix::Social::IAppFriendProfileData> AFriend() {
    auto message = New<AppFriendProfileMessage>();
    message->profileId = "p-ada";
    message->fbuid = "fb-ada";
    message->name = "Ada";
    const auto list = ::Tarnix::Social::AppFriendProfileDataList::Instance();
    list->HandleDataUpdated(New<AppFriendProfileListMessage>(
        std::vector<Ref<AppFriendProfileMessage>>{std::move(message)}));
    return list->LoadAppUserProfileDataByFbuid("fb-ada");
  }

  static Ref<::Tarnix::IFBUserProfile> AFriendToAsk() {
    Core::SocialProfile record;
    record.profileId = "fb-b";
    record.userName = "bob";
    return New<::Tarnix::Social::FBUserProfile>(std::move(record));
  }
};

TEST_F(OwnersLetGoJourney, ADialogLetGoWithItsListInPlaceGoesWithIt) {
  Boot();
  const Case cases[] = {
      {"the friend's profile and its collections",
       [] {
         auto profile = New<FriendProfileViewController>(AFriend(), nullptr);
         profile->PresentCollectionListViewController(nullptr);
         return std::pair<Weak<Object>, Weak<Object>>{Weak<Object>(profile), nullptr};
       }},
      {"the item request and its friends",
       [] {
         auto request = New<::Tarnix::Game::Social::SocialRequestViewController>(
             New<Shop::KeysStoreViewController>(),
             std::vector<Ref<::Tarnix::IFBUserProfile>>{AFriendToAsk()});
         request->PresentFriendList(nullptr);
         return std::pair<Weak<Object>, Weak<Object>>{Weak<Object>(request),
                                                      request->CollectionViewController()};
       }},
      {"the gift chooser and its gifts",
       [] {
         auto chooser = New<::Tarnix::Social::SocialGiftChooseViewController>("fb-ada", nullptr);
         chooser->PresentGiftItems(nullptr, nullptr);
         EXPECT_GT(chooser->PoolCount(), 0) << "no gift to choose";
         return std::pair<Weak<Object>, Weak<Object>>{Weak<Object>(chooser), nullptr};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [owner, list] = c.make();
    RunFrames(2);
    EXPECT_FALSE(owner.Lock());
    EXPECT_FALSE(list.Lock());
  }
}

}  // namespace
}  // namespace Tarnix::Game
