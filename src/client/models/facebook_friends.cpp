/*
 * Serves lists and lookups of friends from the shared model's data, with the lists behind a
 * permission that the hooks report. A game context update that carries the friends' key stamps the
 * time and empties the cached shared list, which is rebuilt at a later read. The request lists
 * first ask the server for fresh friends if the refresh delay has passed, then answer from
 * whatever data is held. The lookups by id neither refresh nor test the permission.
 */
#include "client/models/facebook_friends.h"

#include "base/lists.h"
#include "base/strings.h"
#include "client/api/request_builder.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "core/time/time_utils.h"
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix::Core {
namespace {

Static<FacebookHooks> hooks;

bool HasFriendPermission() {
  return hooks->hasFriendPermission && hooks->hasFriendPermission();
}

}  // namespace

FacebookHooks& FacebookHooks::Current() {
  return *hooks;
}

FacebookFriendsPlayingGame::FacebookFriendsPlayingGame() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &FacebookFriendsPlayingGame::HandleGameContextUpdated));
}

void FacebookFriendsPlayingGame::HandleOnDispose() {
  // The shared instance was forgotten as the disposal began (SharedModel::Dispose).
  _gameContextUpdated.Reset();
  SharedModel::HandleOnDispose();
}

void FacebookFriendsPlayingGame::HandleGameContextUpdated(const GameContextData& gameContextData) {
  if (!gameContextData.Contains(kGameContextKey)) return;
  lastUpdatedTime = TimeUtils::Now();
  // Empty is what marks the shared list stale: FacebookFriendsProfilePlayingGame refills it only
  // then, so without this it would go on showing the friends of the previous answer.
  _allFriends.clear();
}

FacebookFriendsPlayingGame::Profiles FacebookFriendsPlayingGame::RequestableFriends(int limit) {
  return RequestableFriends(limit, _defaultCanSendRequestChecker);
}

FacebookFriendsPlayingGame::Profiles FacebookFriendsPlayingGame::GiftableFriends(int limit) {
  return RequestableFriends(limit, [](const auto& each) { return !each.cantSendGift; });
}

FacebookFriendsPlayingGame::Profiles FacebookFriendsPlayingGame::RequestableFriends(
    int limit, FriendFilter canSendRequestChecker) {
  RefreshIfNeeded();
  if (!HasData() || !HasFriendPermission()) return {};

  Profiles friends;
  // A friend named without a profile is none.
  for (const auto& [fbuid, each] : Data()->data) {
    if (!each || !canSendRequestChecker(*each)) continue;
    friends.push_back(each);
    // Tested after the push, so a limit of 0 or below never equals the count and only kMostFriends
    // ends the loop early. With a limit of 2, the second friend accepted ends it; those filtered
    // out don't count.
    if (Count(friends) == limit || Count(friends) == kMostFriends) break;
  }
  return friends;
}

FacebookFriendsPlayingGame::Profiles&
FacebookFriendsPlayingGame::FacebookFriendsProfilePlayingGame() {
  if (!HasFriendPermission()) {
    _noFriends.clear();
    return _noFriends;
  }
  if (_allFriends.empty() && HasData()) {
    for (const auto& [fbuid, each] : Data()->data) {
      if (Count(_allFriends) == kMostFriends) break;
      if (each) _allFriends.push_back(each);
    }
  }
  return _allFriends;
}

Ref<IFBUserProfile> FacebookFriendsPlayingGame::LoadByFbuid(const std::string& fbuid) const {
  return FriendForFbuid(fbuid);
}

Ref<FacebookFriendPlayingGameMessage> FacebookFriendsPlayingGame::FriendForFbuid(
    const std::string& fbuid) const {
  // An answer may hold a record under an empty id: it is nobody's, and no one without an id of
  // their own may be given a gift or asked for one through it.
  return HasData() && !fbuid.empty() ? Data()->data.GetOr(fbuid) : nullptr;
}

Ref<FacebookFriendPlayingGameMessage> FacebookFriendsPlayingGame::FriendForProfileId(
    const std::string& profileId) const {
  // As with the ids above: an empty profile id is nobody's, and names no friend.
  if (!HasData() || profileId.empty()) return nullptr;
  // The data is keyed by Facebook id, so a profile id takes a walk through the records, and the
  // first match wins.
  for (const auto& [fbuid, each] : Data()->data) {
    if (each && each->profileId == profileId) return each;
  }
  return nullptr;
}

void FacebookFriendsPlayingGame::RefreshIfNeeded() const {
  const int delay = SharedConstants::Instance()->FbFriendsPlayingGameRefreshDelay();
  // A delay of 0 or less turns the refresh off. With the last update at 1000 and a delay of 300,
  // nothing is asked before 1300.
  if (delay <= 0 || TimeUtils::Now() < lastUpdatedTime + delay) return;

  const std::string token = hooks->myAccessToken ? hooks->myAccessToken() : "";
  RequestBuilder(New<GetGroupDataMessage>(token)).Perform();
}

bool IFBUserProfileExtensions::IsInGameFriend(const IFBUserProfile& profile) {
  // Sixteen digits stay below 10^16, well inside an int64, so a longer numeric id can't fail the
  // test by overflowing.
  constexpr size_t kDigitsTested = 16;
  return ParseInt64(profile.Fbuid().substr(0, kDigitsTested)).has_value();
}

std::string IFBUserProfileExtensions::GetPictureLink(const IFBUserProfile& profile) {
  // The profile's own link also serves while the hook is unset.
  if (!IsInGameFriend(profile) || !hooks->squarePictureUrlForFbuid)
    return profile.ProfileImageLink();
  return hooks->squarePictureUrlForFbuid(profile.Fbuid());
}

}  // namespace Tarnix::Core
