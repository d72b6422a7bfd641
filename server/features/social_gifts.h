#pragma once

#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "protocol/messages/core/user/news.gen.h"
#include "protocol/messages/features/friend_profile.gen.h"
#include "protocol/messages/live_ops/app_request.gen.h"
#include "server/feature.h"

// What friends have sent the player, and the limits on sending and accepting. The sample limits
// are content/social/server/app_request_user_info.yaml.
namespace Tarnix::Server {

extern const GameModel<AppItemListMessage> kSocialGiftItems;
extern const UserModel<NewsMessage> kNews;
extern const UserModel<AppRequestUserInfoMessage> kRequestLimits;
extern const UserModel<AppFriendProfileListMessage> kFriendProfiles;
extern const UserModel<FacebookFriendPlayingGameDictionaryMessage> kFriendsPlaying;

}  // namespace Tarnix::Server
