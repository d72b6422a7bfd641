#pragma once

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/core/user/friends.gen.h"

namespace Tarnix::Core {

/// What this layer needs of the Facebook wrapper above it, which fills it when it starts. Unset,
/// nobody is signed in.
struct FacebookHooks {
  static FacebookHooks& Current();

  Delegate<bool()> hasFriendPermission;
  Delegate<std::string()> myAccessToken;
  /// The address of the square profile picture for an id.
  Delegate<std::string(const std::string&)> squarePictureUrlForFbuid;
};

/// The player's Facebook friends who play the game. Without the friends permission every list is
/// empty.
class FacebookFriendsPlayingGame final
    : public SharedModel<FacebookFriendPlayingGameDictionaryMessage, FacebookFriendsPlayingGame> {
 public:
  static constexpr char kGameContextKey[] = "FacebookFriendsPlayingGame";
  /// The most friends that a Facebook account holds, and so the most of them who can play: every
  /// list below stops there, however many the server's answer names, so that no answer sets how
  /// many rows a list of friends makes at once.
  static constexpr int kMostFriends = 5000;

  using Profiles = std::vector<Ref<IFBUserProfile>>;
  using FriendFilter = FunctionRef<bool(const FacebookFriendPlayingGameMessage&)>;

  FacebookFriendsPlayingGame();

  const Ref<FacebookFriendPlayingGameDictionaryMessage>& FriendsPlayingGame() const {
    return Data();
  }

  // A limit below 1 means all, up to the most an account has. These ask the server for fresh
  // friends when that is due.
  Profiles RequestableFriends(int limit);
  Profiles RequestableFriends(int limit, FriendFilter canSendRequestChecker);
  Profiles GiftableFriends(int limit);

  /// The one list that every caller shares, good until the friends are next updated; a reader
  /// may put it in the order it shows. Without the friends permission, an empty list of its own,
  /// and the shared one stays.
  Profiles& FacebookFriendsProfilePlayingGame();

  // Empty when there is no such friend.
  Ref<IFBUserProfile> LoadByFbuid(const std::string& fbuid) const;
  Ref<FacebookFriendPlayingGameMessage> FriendForFbuid(const std::string& fbuid) const;
  Ref<FacebookFriendPlayingGameMessage> FriendForProfileId(const std::string& profileId) const;
  /// The game's Unix time of the last update; 0 before the first.
  int64_t LastUpdatedTime() const { return lastUpdatedTime; }

 private:
  void RefreshIfNeeded() const;
  void HandleGameContextUpdated(const GameContextData& gameContextData);
  void HandleOnDispose() override;

  /// Whole seconds, not a float: a float of today's Unix time moves in steps of 128 s, which
  /// would ask for the friends again early or late by up to two minutes.
  int64_t lastUpdatedTime = 0;
  /// Who may be asked for something: one whose requests the server doesn't hold back.
  static constexpr auto _defaultCanSendRequestChecker =
      [](const FacebookFriendPlayingGameMessage& friendMessage) {
        return !friendMessage.cantSendRequest;
      };
  Profiles _allFriends;
  /// What a caller without the friends permission is handed: emptied at each call, so that what
  /// an earlier caller did to it reaches no one.
  Profiles _noFriends;
  Subscription _gameContextUpdated;
};

namespace IFBUserProfileExtensions {

/// Friends who play have a numeric id; the others have an invitation token.
bool IsInGameFriend(const IFBUserProfile& profile);
std::string GetPictureLink(const IFBUserProfile& profile);

}  // namespace IFBUserProfileExtensions
}  // namespace Tarnix::Core
