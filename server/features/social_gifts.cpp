#include "server/features/social_gifts.h"

#include <algorithm>

#include "base/format.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/features/gift_events.gen.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"

// Gifts and item requests between friends: the news that a player has received, the limits that
// the server sets on sending and accepting, and what an accepted gift pays, once. The limits'
// counts are the player's and go back with every change; nothing here ages them.
namespace Tarnix::Server {

const GameModel<AppItemListMessage> kSocialGiftItems{"SocialGiftItemList",
                                                     "social_gift_items.yaml"};
const UserModel<NewsMessage> kNews{"News"};
const UserModel<AppRequestUserInfoMessage> kRequestLimits{"AppRequestUserInfo",
                                                          "app_request_user_info.yaml"};
const UserModel<AppFriendProfileListMessage> kFriendProfiles{"AppFacebookFriendData"};
const UserModel<FacebookFriendPlayingGameDictionaryMessage> kFriendsPlaying{
    "FacebookFriendsPlayingGame"};

namespace {

AppRequestInfoMessage& AccountOf(AppRequestInfoGroupMessage& group) {
  if (!group.accountInfo) group.accountInfo = New<AppRequestInfoMessage>();
  return *group.accountInfo;
}

int MaxOf(const AppRequestInfoMessage& info) {
  const int max = info.limits ? info.limits->maxLimit : 0;
  return max == 0 ? INT_MAX : max;
}

int UsedOf(const AppRequestInfoMessage& info) {
  return info.history ? info.history->numOfRequests : 0;
}

/// Counts `count` on the account and on the item's own limit, refusing what goes past either.
void Use(Call& call, Ref<AppRequestInfoGroupMessage>& group, int itemId, int count,
         const char* what) {
  if (count <= 0) return;
  if (!group) group = New<AppRequestInfoGroupMessage>();
  std::vector<AppRequestInfoMessage*> limits{&AccountOf(*group)};
  if (group->itemInfoMap) {
    if (auto* item = group->itemInfoMap->data.Find(itemId); item && *item)
      limits.push_back(item->Get());
  }
  for (auto* info : limits) {
    if (int64_t{UsedOf(*info)} + count > MaxOf(*info)) {
      throw Refusal(Format("{0} past the limit for item {1}", what, itemId));
    }
  }
  for (auto* info : limits) {
    if (!info->history) info->history = New<AppRequestHistoryMessage>();
    info->history->numOfRequests += count;
    info->history->latestTimestamp = call.Now();
  }
}

OrderedMap<int, int> CountByItem(const std::vector<int>& itemIds) {
  OrderedMap<int, int> counts;
  for (const int id : itemIds) ++counts[id];
  return counts;
}

Ref<AppItemMessage> FindItem(const AppItemListMessage& list, int itemId) {
  for (const auto& item : list.values) {
    if (item && item->baseItem && item->baseItem->itemId == itemId) return item;
  }
  return nullptr;
}

void SendGift(Call& call, const SendGiftChangeEventMessage& event) {
  Use(call, call.Edit(kRequestLimits).giftSendInfo, event.giftItemId,
      static_cast<int>(event.toProfileIds.size()), "Gifts sent");
  for (const auto& each : call.Edit(kFriendsPlaying).data) {
    if (std::ranges::find(event.toProfileIds, each.second->profileId) != event.toProfileIds.end())
      each.second->cantSendGift = true;
  }
}
const EventHandler<SendGiftChangeEventMessage> kSendGift{SendGift};

void SendRequest(Call& call, const SendRequestChangeEventMessage& event) {
  Use(call, call.Edit(kRequestLimits).askForHelpSendInfo, event.requestItemId,
      static_cast<int>(event.toProfileIds.size()), "Item requests sent");
  for (const auto& each : call.Edit(kFriendsPlaying).data) {
    if (std::ranges::find(event.toProfileIds, each.second->profileId) != event.toProfileIds.end())
      each.second->cantSendRequest = true;
  }
}
const EventHandler<SendRequestChangeEventMessage> kSendRequest{SendRequest};

/// Takes the player's requests of those ids out of the news; an id that isn't there is refused.
std::vector<int> TakeRequests(Call& call, const std::vector<std::string>& requestIds) {
  auto& requests = call.Edit(kNews).receivedRequests;
  std::vector<int> itemIds;
  for (const auto& id : requestIds) {
    const auto found =
        std::ranges::find_if(requests, [&](const auto& each) { return each->requestId == id; });
    if (found == requests.end()) throw Refusal("No such request: " + id);
    itemIds.push_back((*found)->itemId);
    requests.erase(found);
  }
  return itemIds;
}

void AcceptRequest(Call& call, const AcceptRequestChangeEventMessage& event) {
  auto& limits = call.Edit(kRequestLimits);
  for (const auto& [itemId, count] : CountByItem(TakeRequests(call, event.requestIds))) {
    Use(call, limits.askForHelpAcceptInfo, itemId, count, "Item requests accepted");
    Use(call, limits.giftSendInfo, itemId, count, "Gifts sent");
  }
}
const EventHandler<AcceptRequestChangeEventMessage> kAcceptRequest{AcceptRequest};

void IgnoreRequest(Call& call, const IgnoreRequestChangeEventMessage& event) {
  TakeRequests(call, event.requestIds);
}
const EventHandler<IgnoreRequestChangeEventMessage> kIgnoreRequest{IgnoreRequest};

/// Each gift pays what its items hold, and the power-ups drawn from the gift's own id, and leaves
/// the news, so that it can't pay twice: a gift that isn't there, or that was already taken, is
/// refused. What the client says it was paid is checked against the same.
void CollectGifts(Call& call, const AppCollectGiftChangeEventMessage& event) {
  auto& gifts = call.Edit(kNews).receivedGifts;
  std::vector<int> itemIds;
  for (const auto& collected : event.giftsCollected) {
    if (!collected) continue;
    const auto found = std::ranges::find_if(
        gifts, [&](const auto& each) { return each->giftId == collected->giftId; });
    if (found == gifts.end() || (*found)->hasAcceptedGift) {
      throw Refusal("No such gift to accept: " + collected->giftId);
    }
    const auto gift = *found;
    gifts.erase(found);
    itemIds.push_back(gift->itemId);

    const auto giftItem = FindItem(call.Get(kSocialGiftItems), gift->itemId);
    const auto gameItem = FindItem(call.Get(kItems), gift->itemId);
    for (const auto& item : {giftItem, gameItem}) {
      if (item && item->currencyRewardGroup) Wallet::Grant(call, item->currencyRewardGroup);
    }
    const int boosts = giftItem ? giftItem->boostRewardQuantity : 0;
    const auto drawn = PowerUpStock::Draw(call, Format("{0}:{1}", gift->giftId, gift->itemId),
                                          boosts, PowerUpStock::Odds::PurchaseWeights);
    OrderedMap<int, int> reported;
    if (collected->powerupIdsGiven) {
      for (const auto& [id, count] : collected->powerupIdsGiven->data) reported[id] = count;
    }
    const bool same =
        reported.size() == drawn.size() && std::ranges::all_of(drawn, [&](const auto& each) {
          return reported.GetOr(each.first) == each.second;
        });
    if (!same) throw Refusal("The gift's power-ups differ: " + gift->giftId);
    PowerUpStock::Grant(call, drawn);
  }
  auto& limits = call.Edit(kRequestLimits);
  for (const auto& [itemId, count] : CountByItem(itemIds)) {
    Use(call, limits.giftAcceptInfo, itemId, count, "Gifts accepted");
  }
}
const EventHandler<AppCollectGiftChangeEventMessage> kCollectGifts{CollectGifts};

/// The game pays its gifts itself and never sends one back.
void CollectAndResend(Call&, const CollectAndResendGiftChangeEventMessage&) {
  throw Refusal("Gifts are collected, not sent back");
}
const EventHandler<CollectAndResendGiftChangeEventMessage> kCollectAndResend{CollectAndResend};

void GetNews(Call& call, const GetNewsMessage&) {
  call.Send(kNews);
}
const Method<GetNewsMessage> kGetNews{GetNews};

/// The friends' list is kept as it came; who of them plays is the server's to say.
void UpdateFriends(Call& call, const FacebookUpdateGameFriendsMessage& request) {
  call.Record<FacebookUpdateGameFriendsMessage>("social:uploadedFriends").facebookGameFriends =
      request.facebookGameFriends;
  call.Send(kFriendsPlaying);
}
const Method<FacebookUpdateGameFriendsMessage> kUpdateFriends{UpdateFriends};

}  // namespace
}  // namespace Tarnix::Server
