// The constructors and operations of the feature and live-operations messages.
#include <gtest/gtest.h>

#include "protocol/messages/dormant/puzzle/events/king_of_the_hill.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "protocol/messages/features/gift_events.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "tests/protocol/hex.h"

namespace Tarnix {
namespace {

// Checks how the feature and live-operations messages are built, filled, copied and read.
// Constructed records are compared as hex in protobuf wire form, which shows the field each
// argument went to, and requests are checked for their method name and call type. Other tests
// change a source after filling, copying or cloning from it, to learn which parts are shared and
// which are separate. The last ones decode notices and tutorial records and question the results
// through their own methods.
TEST(FeatureMessages, ConstructorsPutEachArgumentInItsField) {
  const struct {
    Ref<ProtobufMessage> message;
    std::string_view bytes;
  } cases[] = {
      {New<GameCurrencyAmountGroupMessage>(3, 250, true), "0A 05 08 03 10 FA 01 10 01"},
      {New<GameCurrencyAmountMessage>(1, -1), "08 01 10 FF FF FF FF FF FF FF FF FF 01"},
      {New<CollectFlashTournamentRewardChangeEventMessage>(12), "0A 04 08 00 10 00 10 0C"},
      {New<GameCustomizationIntroViewSeenChangeEventMessage>(2, 12),
       "0A 04 08 00 10 00 10 02 18 0C"},
      {New<UpdateTaskChainChangeEventMessage>(9, 2),
       "0A 04 08 00 10 00 10 02 18 00 20 00 28 00 30 00 40 09"},
      {New<OpenChestsChangeEventMessage>(3, 7), "0A 04 08 00 10 00 10 03 18 07 40 00 48 00 50 00"},
      {New<EventStateFinishedChangeEventMessage>(5, 17), "0A 04 08 00 10 00 10 05 18 11"},
      {New<TutorialProgressUpdatedChangeEventMessage>(7, 3),
       "0A 04 08 00 10 00 12 06 08 07 10 03 18 01"},
      // The map of power-ups is written even when it is empty.
      {New<AppGiftCollectionMessage>("g", "p", 4, New<GameCurrencyAmountGroupMessage>(),
                                     OrderedMap<int32_t, int32_t>()),
       "0A 01 67 1A 01 70 20 04 2A 02 10 00 32 00"},
  };
  // The arguments do not always follow the field order: the task chain event made from (9, 2)
  // writes 2 in field 2 and 9 in field 8. An amount of -1 takes ten bytes, because negative
  // numbers are extended to 64 bits. The key in the failure text tells which case broke.
  for (const auto& [message, bytes] : cases) {
    EXPECT_EQ(ToHex(message->Serialize()), bytes) << message->GetSerializationKey();
  }
}

TEST(FeatureMessages, RequestsNameTheirMethodAndWhetherTheyBlock) {
  const struct {
    Ref<IAPIRequest> request;
    std::string_view method;
    std::string_view callType;
  } cases[] = {
      {New<CollectEventCompletedRewardsMessage>(), "collectEventCompletedRewardsProtobuf", "b"},
      {New<GlobalEventGetLeaderboardMessage>(), "globalEventGetLeaderboard", "b"},
      {New<KingOfTheHillMatchmakeUserMessage>(), "kingOfTheHillMatchmakeUser", "b"},
      {New<KingOfTheHillEnthronementMessage>(), "kingOfTheHillEnthronement", ""},
  };
  // A blocking request carries the call type "b" and the others an empty one. The two king of the
  // hill requests differ in this, so the type is set for each request and not for a whole feature.
  for (const auto& [request, method, callType] : cases) {
    EXPECT_EQ(request->GetRequestMessage()->method, method);
    EXPECT_EQ(request->GetRequestMessage()->ct, callType) << method;
  }
}

TEST(FeatureMessages, TournamentRewardsShareTheCurrenciesAndCopyThePowerUps) {
  const auto currencies = New<GameCurrencyAmountGroupMessage>(1, 5, true);
  OrderedMap<int32_t, int32_t> powerUps{{3, 2}, {5, 1}};
  const auto event = New<CollectSuperTournamentRewardChangeEventMessage>(12);

  event->SetRewards(currencies, powerUps, 1000);
  // Changed after the event was filled: the event must still hold 2 for power-up 3, not 9.
  powerUps[3] = 9;

  EXPECT_EQ(event->GetChangeEventMessage()->time, 1000);
  // The event refers to the caller's currency record, so a later change to that record would show
  // in the event too.
  EXPECT_EQ(event->currencyRewarded, currencies);
  // The keys 3 and 5 come first under field 1, then their quantities 2 and 1 under field 2, paired
  // by position.
  EXPECT_EQ(ToHex(event->powerUpsRewarded->Serialize()), "08 03 08 05 10 02 10 01");

  // A decoded event has no header to stamp, and is not filled.
  const auto decoded = ProtobufMessage::Deserialize<CollectFlashTournamentRewardChangeEventMessage>(
      FromHex("10 0C"));
  // The bytes 10 0C hold field 2 alone, so no header exists. SetRewards then leaves the whole
  // event as it was, currencies and power-ups included, and does not fill it halfway.
  decoded->SetRewards(currencies, powerUps, 1000);
  EXPECT_EQ(ToHex(decoded->Serialize()), "10 0C");
}

TEST(FeatureMessages, ACopiedGroupSharesItsAmountsAndACloneDoesNot) {
  const auto source = New<GameCurrencyAmountGroupMessage>(3, 250, true);
  const auto copy = New<GameCurrencyAmountGroupMessage>(*source);
  const auto clone = source->Clone();

  // Two kinds of change: one inside a shared amount, one to the source's list itself.
  source->currencyAmounts[0]->amount = 7;
  source->currencyAmounts.push_back(New<GameCurrencyAmountMessage>());

  // The copy has its own list but the same elements, so it shows the new amount 7 and not the
  // added entry. The clone keeps 250, which is FA 01.
  EXPECT_EQ(ToHex(copy->Serialize()), "0A 04 08 03 10 07 10 01");
  EXPECT_EQ(ToHex(clone->Serialize()), "0A 05 08 03 10 FA 01 10 01");
}

// Decodes a record with every field set, clones it, and lets `spoil` change the source's insides.
template <typename T>
void ExpectDeepClone(std::string_view bytes, void (*spoil)(T&)) {
  // `bytes` is also the expected output, so it must be written exactly as the serializer and ToHex
  // would print it, with fields in the writer's order. `spoil` is a plain function pointer, so the
  // lambdas passed to it cannot capture anything.
  const Ref<T> source = ProtobufMessage::Deserialize<T>(FromHex(bytes));
  const Ref<T> clone = source->Clone();
  // The clone is serialized after this change, so a part still shared with the source would alter
  // its bytes. A nested record that `spoil` leaves alone could be shared without being noticed, so
  // new nested fields need a line of their own there.
  spoil(*source);
  EXPECT_EQ(ToHex(clone->Serialize()), bytes);
  EXPECT_EQ(New<T>()->Clone()->Serialize(), New<T>()->Serialize()) << "absent parts stay absent";
}

TEST(FeatureMessages, ClonesAreCompleteAndShareNothing) {
  ExpectDeepClone<CollectionLevelRewardMessage>(
      "08 01 10 02 18 03 22 0E 0A 08 0A 04 08 02 10 07 10 03 12 02 10 01 2A 04 08 04 10 05",
      [](auto& source) {
        // This reaches through the group and its quantity to the reward, so a clone that stops
        // copying at an outer level fails.
        source.rewardGroupMessage->quantities[0]->rewardMessage->value = 0;
        source.rewardGroupMessage->rewardedCurrency->requireAll = false;
        source.rewardedPowerUpQuantities[0]->quantity = 0;
      });
  ExpectDeepClone<CollectionRewardMessage>("08 01 10 02 1A 02 10 01 20 03 2A 04 08 04 10 05 30 01",
                                           [](auto& source) {
                                             source.currencyRewardAmountGroup->requireAll = false;
                                             source.rewardedPowerUpQuantities[0]->quantity = 0;
                                           });
  ExpectDeepClone<MysteryChestPayoutRewardMessage>(
      "0A 04 08 04 10 05 12 02 10 01 18 01 20 02 28 03 32 07 08 06 10 07 1A 01 61",
      [](auto& source) {
        source.rewardedPowerUps[0]->quantity = 0;
        source.rewardedCurrencyGroupMessage->requireAll = false;
        // Emptying a collection tests the container itself, where the lines above change values
        // inside shared records.
        source.eventRewards->payoutsEarned.clear();
      });
}

TEST(FeatureMessages, MixedNoticesComeBackKnowingTheirControllers) {
  const auto sent = New<DisplayNoticesMessage>();
  // The list mixes types on purpose: two specific notices and the base one, which has no
  // controller and answers with an empty name.
  sent->displayNotices = {New<AnnouncementNoticeMessage>(), New<DailyBonusNoticeMessage>(),
                          New<DisplayNoticeMessage>()};

  const auto received = ProtobufMessage::Deserialize<DisplayNoticesMessage>(sent->Serialize());

  std::vector<std::string_view> controllers;
  for (const Ref<ProtobufMessage>& notice : received->displayNotices) {
    // The elements are held as general messages, so the answer depends on each having been rebuilt
    // as its own type. A type that is not a notice would make the cast throw.
    controllers.push_back(dynamic_cast<INoticeMessage&>(*notice).ControllerNamespaceAndClassName());
  }
  const std::vector<std::string_view> expected = {
      "Tarnix.DisplayNotice.AnnouncementNoticeViewController",
      "Tarnix.DailyBonus.DailyBonusNoticeViewController", ""};
  EXPECT_EQ(controllers, expected);
}

TEST(FeatureMessages, ATutorialActionAlwaysHasItsInfoRecords) {
  // The tag CA 06 is 74 + 6 * 128 = 842, or 105 * 8 + 2: field 105, five bytes long. Inside, 1D
  // marks field 3 as a float, here 1.5.
  const auto action =
      ProtobufMessage::Deserialize<TutorialActionMessage>(FromHex("CA 06 05 1D 00 00 C0 3F"));

  // None of these five records is in the bytes, yet they exist after decoding, so callers can read
  // them without a null check.
  EXPECT_TRUE(action->dialogInfo && action->gameObjectInfo && action->cellInfo &&
              action->stateInfo && action->craftInfo);
  EXPECT_EQ(action->positionInfo->Position(), Vector3(0, 1.5f, 0));
  // A scale missing from the bytes reads as zero, not as one.
  EXPECT_EQ(action->positionInfo->Scale(), Vector3(0, 0, 0));
}

TEST(FeatureMessages, TutorialProgressReadsItsState) {
  const struct {
    int32_t state;
    bool inProgress;
    bool done;
  } cases[] = {
      {0, false, false}, {1, true, false}, {2, false, true}, {3, false, true}, {9, false, false}};
  const auto progress = New<UserTutorialProgressMessage>();
  // The two questions are not opposites: states 0 and 9 answer no to both, so "not in progress"
  // must not be taken to mean finished. States 2 and 3 both count as completed or skipped.
  for (const auto& [state, inProgress, done] : cases) {
    // The raw number is set directly, which lets the test try 9, a state that neither method
    // recognises.
    progress->_state = state;
    EXPECT_EQ(progress->IsInProgress(), inProgress) << state;
    EXPECT_EQ(progress->IsCompletedOrSkipped(), done) << state;
  }
}

}  // namespace
}  // namespace Tarnix
