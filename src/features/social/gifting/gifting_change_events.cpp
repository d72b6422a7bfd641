/*
 * Builds the change events that report gifting actions, and pays out gifts as they are collected.
 * The base factory turns friends, requests and gifts into lists of ids; the app factory wraps it,
 * passes sends, accepts and ignores straight through, and swaps the two ways of collecting: it
 * refuses collect-and-resend, which the base supports, and supports plain collect, which the base
 * refuses. Building the collect event is no mere conversion: the gift handler first applies the
 * currency rewards and generates the power-ups, and the messages are then made from its record of
 * what was given.
 */
#include "features/social/gifting/gifting_change_events.h"

#include <exception>

#include "base/errors.h"
#include "base/format.h"
#include "features/economy/rewards/core_rewards.h"
#include "game_data/currency/reward.h"
#include "game_data/items/app_items.h"
#include "game_data/items/item_factory.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "protocol/messages/change_events/social_events.gen.h"

namespace Tarnix::Social {
namespace {

// Keeps the order of the friends and any duplicates. Each entry must be non-null.
std::vector<std::string> ProfileIds(const IFBGiftingModelChangeEventFactory::Friends& friends) {
  std::vector<std::string> ids;
  for (const auto& each : friends) ids.push_back(each->profileId);
  return ids;
}

// Fills two parallel lists: the sender at a position belongs to the id at the same position.
// Entries (r1, p1) and (r2, p2) give ids [r1, r2] and senders [p1, p2]. The member pointer is
// there because requests and gifts keep their id in differently named fields.
template <class Event, class Entry>
Ref<IChangeEvent> MakeIdsAndSenders(const std::vector<Ref<Entry>>& entries,
                                    std::string Entry::* idField) {
  std::vector<std::string> ids, senders;
  for (const auto& each : entries) {
    ids.push_back((*each).*idField);
    senders.push_back(each->senderProfileId);
  }
  return New<Event>(std::move(ids), std::move(senders));
}

}  // namespace

/// The refusal carries the reason as its nested cause.
[[noreturn]] void Refuse(const std::string& message) {
  // The inner throw exists to be caught at once: throw_with_nested takes the exception being
  // handled as the cause, so there must be one. Callers catch an InvalidOperationError and can
  // unwrap the NotImplementedError from it. As this never returns, the factory methods that end in
  // it need no return value.
  try {
    throw NotImplementedError(message);
  } catch (...) {
    std::throw_with_nested(InvalidOperationError(message));
  }
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeSendRequestChangeEventMessage(
    const Friends& friends, int requestItemId) {
  return New<SendRequestChangeEventMessage>(ProfileIds(friends), requestItemId);
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeSendGiftChangeEventMessage(
    const Friends& friends, int giftItemId) {
  return New<SendGiftChangeEventMessage>(ProfileIds(friends), giftItemId);
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeAcceptRequestChangeEventMessage(
    const Requests& receivedRequests) {
  return MakeIdsAndSenders<AcceptRequestChangeEventMessage>(receivedRequests,
                                                            &ReceivedRequestMessage::requestId);
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeIgnoreRequestChangeEventMessage(
    const Requests& receivedRequests) {
  return MakeIdsAndSenders<IgnoreRequestChangeEventMessage>(receivedRequests,
                                                            &ReceivedRequestMessage::requestId);
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeCollectAndResendGiftChangeEventMessage(
    const Gifts& receivedGifts) {
  // Same pairing as for requests, with the gift's own id in place of the request id.
  return MakeIdsAndSenders<CollectAndResendGiftChangeEventMessage>(receivedGifts,
                                                                   &GiftMessage::giftId);
}

Ref<IChangeEvent> FBGiftingModelChangeEventFactory::MakeCollectGiftChangeEventMessage(
    const Gifts&) {
  Refuse(
      "Collect gift change event messageis intentionally not implemented, as the default desired "
      "functionality is collect and send.If the desire is to add this to shared please implement "
      "it.");
}

}  // namespace Tarnix::Social

namespace Tarnix::Game::Social {

// Two currencies and one power-up read as "currency: 1 x50, 2 x5 powerups: 7: 2". With nothing
// given, both labels remain with nothing after them.
std::string GiftRewardGiven::ToString() const {
  std::string currencies;
  for (const auto& each : currencyRewardsGiven) {
    // The separator goes in front of every entry but the first, so none trails at the end.
    if (!currencies.empty()) currencies += ", ";
    currencies += Format("{0} x{1}", each->CurrencyId(), each->Amount());
  }
  std::string powerUps;
  for (const auto& [id, count] : powerUpIdsGiven) {
    if (!powerUps.empty()) powerUps += ", ";
    powerUps += Format("{0}: {1}", id, count);
  }
  return Format("currency: {0} powerups: {1}", currencies, powerUps);
}

namespace AppGiftHandler {

std::vector<GiftRewardGiven> HandleGiftsAccepted(
    const std::vector<Ref<GiftMessage>>& receivedGifts) {
  // One generator serves the whole batch, so whatever state it keeps carries over from gift to
  // gift. The results follow the order of the gifts, one for each.
  PowerUps::RandomPowerUpGenerator generator(0);
  std::vector<GiftRewardGiven> given;
  for (const auto& gift : receivedGifts) given.push_back(HandleGiftAccepted(gift, generator));
  return given;
}

// Pays one gift and returns the record of it that the report is built from. The message must not
// be null. Calling it again for the same gift applies the currency again, as nothing here
// remembers what was paid.
GiftRewardGiven HandleGiftAccepted(const Ref<GiftMessage>& message,
                                   PowerUps::IPowerUpGenerator& powerUpGenerator) {
  using namespace Game::Items;
  // The same id is looked up under two interfaces, and either lookup may come back null. A gift
  // whose item isn't found at all still yields a record, with no currency in it.
  const auto giftItem = ItemFactory::LoadById<ISocialGiftAppItem>(message->itemId);
  const auto gameItem = ItemFactory::LoadById<IAppItem>(message->itemId);

  GiftRewardGiven given{.giftMessage = message};
  // Rewards from both lookups count, the social gift's first. If one converts to 100 of a currency
  // and the other to 50, the record holds two entries, not one of 150.
  for (const auto& reward : {giftItem ? giftItem->CurrencyReward() : nullptr,
                             gameItem ? gameItem->CurrencyReward() : nullptr}) {
    if (!reward) continue;
    for (const auto& each : Currency::ConvertToCurrencyRewards(*reward))
      given.currencyRewardsGiven.push_back(each);
  }
  // One that fails as it is paid is logged and passed over, so that the gifts after it still pay
  // and the accept goes on to take them all out of the news and report them. It is still listed:
  // the server pays a gift what its items hold.
  Rewards::Apply(
      Rewards::RewardList(given.currencyRewardsGiven.begin(), given.currencyRewardsGiven.end()));
  // Without a social gift item the count is 0, but the generator is still called and its answer
  // recorded.
  const int boosts = giftItem ? giftItem->BoostRewardQuantity() : 0;
  // The text joins gift and item: gift g12 with item 40 gives "g12:40". It is the same each time
  // for the same gift and differs between two gifts of the same item. The record takes what the
  // generator returns, not the number asked for.
  given.powerUpIdsGiven = powerUpGenerator.GenerateAndStorePowerUps(
      Format("{0}:{1}", message->giftId, message->itemId), boosts);
  return given;
}

}  // namespace AppGiftHandler

AppFBGiftingModelChangeEventFactory::AppFBGiftingModelChangeEventFactory()
    : _baseFactory(New<Tarnix::Social::FBGiftingModelChangeEventFactory>()) {}

Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeSendRequestChangeEventMessage(
    const Friends& friends, int requestItemId) {
  return _baseFactory->MakeSendRequestChangeEventMessage(friends, requestItemId);
}

Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeSendGiftChangeEventMessage(
    const Friends& friends, int giftItemId) {
  return _baseFactory->MakeSendGiftChangeEventMessage(friends, giftItemId);
}

Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeAcceptRequestChangeEventMessage(
    const Requests& receivedRequests) {
  return _baseFactory->MakeAcceptRequestChangeEventMessage(receivedRequests);
}

Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeIgnoreRequestChangeEventMessage(
    const Requests& receivedRequests) {
  return _baseFactory->MakeIgnoreRequestChangeEventMessage(receivedRequests);
}

Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeCollectAndResendGiftChangeEventMessage(
    const Gifts&) {
  // Refuses before touching the gifts, so nothing has been paid when the error reaches the caller.
  Tarnix::Social::Refuse(
      "Collect and Resend is intentionally not implemented, as this is not the way bingo works.If "
      "you are intending to use this function please implement it");
}

// The gifts are paid while the event is being built, before it is returned, so call this once per
// collection and send the event it gives. An empty list pays nothing and gives an event without
// messages.
Ref<IChangeEvent> AppFBGiftingModelChangeEventFactory::MakeCollectGiftChangeEventMessage(
    const Gifts& receivedGifts) {
  return New<AppCollectGiftChangeEventMessage>(
      MakeAppGiftCollectionMessages(AppGiftHandler::HandleGiftsAccepted(receivedGifts)));
}

std::vector<Ref<AppGiftCollectionMessage>>
AppFBGiftingModelChangeEventFactory::MakeAppGiftCollectionMessages(
    const std::vector<GiftRewardGiven>& rewardsGiven) {
  // One message for each record, in the same order. Currency and power-ups are copied from the
  // record rather than worked out again, so the report matches what the handler listed.
  std::vector<Ref<AppGiftCollectionMessage>> messages;
  for (const auto& given : rewardsGiven) {
    messages.push_back(New<AppGiftCollectionMessage>(
        given.giftMessage->giftId, given.giftMessage->senderProfileId, given.giftMessage->itemId,
        Rewards::CurrencyRewardFactory::MakeCurrencyAmountGroupMessage(given.currencyRewardsGiven),
        given.powerUpIdsGiven));
  }
  return messages;
}

}  // namespace Tarnix::Game::Social
