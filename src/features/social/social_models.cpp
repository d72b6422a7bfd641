// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "client/models/facebook_friends.h"
#include "features/social/apple_sign_in_manager.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/gifting/gifting_change_events.h"
#include "features/social/gifting/social_gift_items.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "features/social/requests/app_request_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// DisposeLater hands back the list that Load returned, so the list that is registered is also the
// one disposed of later.
void InstallGiftItems(FeatureInstall& install) {
  install
      .DisposeLater(install.Load(New<Game::Social::SocialGiftItemList>(),
                                 Game::Social::SocialGiftItemList::kGameContextKey, SDV, kRequired))
      ->RegisterWithItemFactory();
}
// Nothing calls InstallGiftItems by name: constructing this namespace-scope object hands it over,
// with its stage and number. The other installers here work the same way.
const FeatureInstaller kGiftItems{FeatureStage::Game, 250, &InstallGiftItems};

void InstallFriends(FeatureInstall& install) {
  install.DisposeLater(install.Load(FacebookFriendsPlayingGame::Instance(),
                                    "FacebookFriendsPlayingGame", System, kOptional));
  // Inside Tarnix::Game a bare Social would mean Tarnix::Game::Social, so the outer namespace is
  // spelled out.
  install.DisposeLater(install.Load(::Tarnix::Social::AppFriendProfileDataList::Instance(),
                                    ::Tarnix::Social::AppFriendProfileDataList::kGameContextKey,
                                    User, kRequired));
}
const FeatureInstaller kFriends{FeatureStage::Game, 470, &InstallFriends};

void InstallGiftsAndRequests(FeatureInstall& install) {
  Tarnix::Social::FBGiftingModel::Instance()->SetChangeEventFactory(
      New<Game::Social::AppFBGiftingModelChangeEventFactory>());
  // This runs from the inside out: the manager is loaded, noted for disposal, and only then given
  // to the factory, so the factory never gets one that Load hasn't handled.
  Tarnix::Social::AppRequestManagerFactory::SetManager(install.DisposeLater(
      install.Load(New<Tarnix::Social::AppRequestManager>(),
                   Tarnix::Social::AppRequestManager::kGameContextKey, User, kRequired)));
}
const FeatureInstaller kGiftsAndRequests{FeatureStage::Game, 500, &InstallGiftsAndRequests};

// Runs in the Started stage, unlike the Game stage installers above, and loads no model, so the
// install argument goes unused.
void StartAppleSignIn(FeatureInstall&) {
  Tarnix::Social::AppleSignInManager::Instance()->Initialize();
}
const FeatureInstaller kAppleSignInStarted{FeatureStage::Started, 700, &StartAppleSignIn};

}  // namespace
}  // namespace Tarnix::Game
