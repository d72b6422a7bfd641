#pragma once

#include <string>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "protocol/change_event.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "protocol/messages/core/user/news.gen.h"
#include "protocol/messages/features/gift_events.gen.h"

namespace Tarnix::Rewards {
class CurrencyReward;
}
namespace Tarnix::Game::PowerUps {
class IPowerUpGenerator;
}

namespace Tarnix::Social {

/// Builds the change event of each social action. Players are named by their profile ids.
class IFBGiftingModelChangeEventFactory : public virtual Object {
 public:
  using Friends = std::vector<Ref<FacebookFriendPlayingGameMessage>>;
  using Requests = std::vector<Ref<ReceivedRequestMessage>>;
  using Gifts = std::vector<Ref<GiftMessage>>;

  virtual Ref<IChangeEvent> MakeSendRequestChangeEventMessage(const Friends& friends,
                                                              int requestItemId) = 0;
  virtual Ref<IChangeEvent> MakeSendGiftChangeEventMessage(const Friends& friends,
                                                           int giftItemId) = 0;
  virtual Ref<IChangeEvent> MakeAcceptRequestChangeEventMessage(
      const Requests& receivedRequests) = 0;
  virtual Ref<IChangeEvent> MakeIgnoreRequestChangeEventMessage(
      const Requests& receivedRequests) = 0;
  virtual Ref<IChangeEvent> MakeCollectAndResendGiftChangeEventMessage(
      const Gifts& receivedGifts) = 0;
  virtual Ref<IChangeEvent> MakeCollectGiftChangeEventMessage(const Gifts& receivedGifts) = 0;
};

/// The shared events, where a collected gift is always sent back to its sender. A plain collect
/// is refused with `NotImplementedError`.
class FBGiftingModelChangeEventFactory final : public IFBGiftingModelChangeEventFactory {
 public:
  Ref<IChangeEvent> MakeSendRequestChangeEventMessage(const Friends& friends,
                                                      int requestItemId) override;
  Ref<IChangeEvent> MakeSendGiftChangeEventMessage(const Friends& friends, int giftItemId) override;
  Ref<IChangeEvent> MakeAcceptRequestChangeEventMessage(const Requests& receivedRequests) override;
  Ref<IChangeEvent> MakeIgnoreRequestChangeEventMessage(const Requests& receivedRequests) override;
  Ref<IChangeEvent> MakeCollectAndResendGiftChangeEventMessage(const Gifts& receivedGifts) override;
  Ref<IChangeEvent> MakeCollectGiftChangeEventMessage(const Gifts& receivedGifts) override;
};

}  // namespace Tarnix::Social

namespace Tarnix::Game::Social {

using Tarnix::Social::IFBGiftingModelChangeEventFactory;

/// What one accepted gift paid.
struct GiftRewardGiven {
  Ref<GiftMessage> giftMessage;
  std::vector<Ref<Rewards::CurrencyReward>> currencyRewardsGiven;
  OrderedMap<int, int> powerUpIdsGiven;

  std::string ToString() const;
};

/// Pays accepted gifts on this device: the gift item's and the game item's currencies, and the
/// gift item's power-ups, drawn from the gift's id so that the server draws the same.
namespace AppGiftHandler {

std::vector<GiftRewardGiven> HandleGiftsAccepted(
    const std::vector<Ref<GiftMessage>>& receivedGifts);
GiftRewardGiven HandleGiftAccepted(const Ref<GiftMessage>& message,
                                   PowerUps::IPowerUpGenerator& powerUpGenerator);

}  // namespace AppGiftHandler

/// The game's events: a collected gift pays here and is not sent back, so collect-and-resend is
/// refused with `NotImplementedError`.
class AppFBGiftingModelChangeEventFactory final : public IFBGiftingModelChangeEventFactory {
 public:
  AppFBGiftingModelChangeEventFactory();

  Ref<IChangeEvent> MakeSendRequestChangeEventMessage(const Friends& friends,
                                                      int requestItemId) override;
  Ref<IChangeEvent> MakeSendGiftChangeEventMessage(const Friends& friends, int giftItemId) override;
  Ref<IChangeEvent> MakeAcceptRequestChangeEventMessage(const Requests& receivedRequests) override;
  Ref<IChangeEvent> MakeIgnoreRequestChangeEventMessage(const Requests& receivedRequests) override;
  Ref<IChangeEvent> MakeCollectAndResendGiftChangeEventMessage(const Gifts& receivedGifts) override;
  /// Pays the gifts, then reports exactly what was paid.
  Ref<IChangeEvent> MakeCollectGiftChangeEventMessage(const Gifts& receivedGifts) override;

  static std::vector<Ref<AppGiftCollectionMessage>> MakeAppGiftCollectionMessages(
      const std::vector<GiftRewardGiven>& rewardsGiven);

 private:
  Ref<Tarnix::Social::FBGiftingModelChangeEventFactory> _baseFactory;
};

}  // namespace Tarnix::Game::Social
