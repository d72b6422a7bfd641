// The exact bytes of the feature, live-operations and board messages. That every field survives
// both directions is shown for all types at once elsewhere; these pin what a schema could get
// wrong.
#include <gtest/gtest.h>

#include "protocol/message_factory.h"
#include "tests/protocol/hex.h"

namespace Tarnix {
namespace {

// Builds a new message from a short name, so that the tables needn't repeat what the full names
// share: "Loot.ItemLoot" becomes "Tarnix.Loot.ItemLootMessage".
Ref<ProtobufMessage> Make(std::string_view name) {
  const std::string fullName = "Tarnix." + std::string(name) + "Message";
  // The prefix picks the factory. It also tells apart types whose short names differ in nothing
  // else: "Game.MysteryBox.MysteryBoxData" and "MysteryBox.MysteryBoxData" are separate rows below
  // with different bytes.
  return name.starts_with("Game.") ? AppProtobufMessageFactory::MakeMessage(fullName)
                                   : ProtobufMessageFactory::MakeMessage(fullName);
}

// Serializes a message on which nothing has been set and compares the whole output. A key is the
// field number times 8 plus the wire type, so 08 00 is field 1 holding the varint 0, and 80 01 00
// is field 16, since 80 01 decodes to 128. 1D is field 3 with four bytes to follow, and 31 is
// field 6 with eight. A number missing from a row means that a new message writes nothing under
// it.
TEST(FeatureWire, NewMessagesWriteTheirNumbersAndCreatedRecords) {
  // A record that the constructor creates shows as a length and its own zeros: 0A 04 08 00 10 00
  // is field 1 with a four-byte record whose fields 1 and 2 are 0. If the constructor stopped
  // making that record, its bytes would vanish and the row would fail.
  const struct {
    std::string_view type;
    // Compared as text with what ToHex gives, so the digits are in upper case with one space
    // between bytes.
    std::string_view bytes;
  } cases[] = {
      {"Game.Tournament.TournamentData", ""},
      {"Game.Tournament.UserTournamentLeaderboard",
       "08 00 10 00 28 00 38 00 40 00 48 00 50 00 58 00"},
      {"Game.Tournament.UserSuperTournamentLeaderboard",
       "08 00 18 00 50 00 58 00 60 00 68 00 70 00 80 01 00 88 01 00 90 01 00"},
      {"Game.Tournament.UserSuperTournamentData",
       "08 00 10 00 18 00 20 00 28 00 30 00 70 00 F0 01 00 F8 01 00 80 02 00 88 02 00"},
      {"Game.Tournament.CollectTournamentRewardChangeEvent", "10 00"},
      {"Game.Pathfinding.PathfindingRoom", "08 00 10 00 18 00 30 00"},
      {"Game.Pathfinding.PathfindingRoomAssetData", ""},
      {"Game.Pathfinding.DisplayNotice.PathfindingRoomNotice", "A0 06 00"},
      {"Game.Collectibles.UserRoomCollection", "08 00 10 00 18 00"},
      {"Game.Collectibles.CollectionReward", "08 00 10 00 20 00 30 00"},
      {"Game.GameCustomization.GameCustomization", "08 00 10 00 18 00 30 00"},
      {"Game.GameCustomization.GameCustomizationIntroViewSeenChangeEvent",
       "0A 04 08 00 10 00 10 00 18 00"},
      {"Game.BingoEvents.BingoEventTask", "28 00 30 00"},
      {"Game.BingoEvents.BingoEventPayoutRewards", "08 00 10 00"},
      {"Game.TaskChain.TaskTemplate", "08 00 10 00 20 00 28 00 30 00"},
      {"Game.MysteryChest.ChangeEvents.OpenChestsChangeEvent",
       "0A 04 08 00 10 00 10 00 18 00 40 00 48 00 50 00"},
      {"Game.MysteryBox.MysteryBoxData", "08 00 10 00 18 00 20 00 28 00 30 00 38 00 40 00"},
      {"Game.Social.ChangeEvent.AppCollectGiftChangeEvent", ""},
      {"Game.Rewards.AppReward", "10 00"},
      {"Currency.GameCurrencyAmount", "08 00 10 00"},
      {"Currency.GameCurrencyAmountGroup", "10 00"},
      {"Currency.Cost", "08 00 10 00"},
      {"Rewards.RewardGroup", ""},
      {"Rewards.RewardQuantity", "10 00"},
      {"Shop.StoreProduct", "10 00 18 00 20 00 28 00 30 00 38 00 50 00"},
      {"CurrencyGroupBundles.CurrencyGroupBundleData", "08 00 20 00 30 00 38 00 40 00"},
      {"RewardGroupBundles.RewardGroupBundle", "08 00 20 00 28 00 30 00"},
      {"BundlePacks.BundlePack", "10 00 20 00 28 00 38 00 48 00 50 00 58 00 68 00 70 00 78 00"},
      {"BundlePacks.BundlePackCriteria", "08 00 10 00 20 00"},
      {"BundlePacks.BundlePackDisplayInfo", "10 00 18 00 31 00 00 00 00 00 00 00 00 40 00"},
      {"BundlePacks.BundlePacksInfo", "18 00"},
      {"DisplayNotice.DisplayNotice", "20 00"},
      {"DisplayNotice.RateThisGameDeclinedChangeEvent", "0A 04 08 00 10 00"},
      {"Ads.PromotionAds", "0A 07 10 00 1D 00 00 00 00 12 00 1A 00"},
      {"RewardedVideoAds.MediationConstants", "1D 00 00 00 00 20 00"},
      {"LimitedTimeEvents.LimitedTimeEvent", "08 00 10 00 18 00 20 00 28 00 30 00"},
      {"LimitedTimeEvents.EventTaskFinishedChangeEvent", "0A 04 08 00 10 00 10 00 18 00"},
      {"LimitedTimeEvents.EventStateFinishedChangeEvent", "10 00 18 00"},
      {"LimitedTimeEvents.GlobalEvents.GlobalEventProgress",
       "08 00 10 00 18 00 20 00 28 00 30 00 38 00"},
      {"LimitedTimeEvents.GlobalEvents.GlobalEvent", "08 00"},
      {"LimitedTimeEvents.GlobalEvents.GlobalEventLeaderboardTeam", "08 00 10 00"},
      {"LimitedTimeEvents.KingOfTheHill.KingOfTheHillBracket", "08 00 10 00 28 00"},
      {"LimitedTimeEvents.LevelProgressionEvent.LevelProgressionEvent", "08 00 20 00"},
      {"LimitedTimeEvents.LevelProgressionEvent.LevelProgressionEventProgress",
       "08 00 10 00 18 00 20 00"},
      {"WorldEvent.WorldEvent", "08 00 10 00 18 00 20 00 28 00 30 00 50 00 58 00"},
      {"MysteryBox.MysteryBoxData", "08 00 10 00 18 00 20 00 28 00"},
      {"MysteryBox.MysteryBoxUserData", "08 00 10 00 18 00"},
      {"Social.AppRequestInfoGroup", "0A 0E 0A 06 08 00 10 00 18 00 12 04 08 00 10 00 12 00"},
      // The dismiss time goes under field 100, at 0 too.
      {"Social.FacebookUserInfo",
       "0A 0E 0A 06 08 00 10 00 18 00 12 04 08 00 10 00 "
       "12 0E 0A 06 08 00 10 00 18 00 12 04 08 00 10 00 "
       "1A 0E 0A 06 08 00 10 00 18 00 12 04 08 00 10 00 "
       "22 0E 0A 06 08 00 10 00 18 00 12 04 08 00 10 00 "
       "A0 06 00"},
      {"ReplayEvent.ReplayEvent", "08 00 18 00 20 00 28 00 48 00 50 00 58 00"},
      {"ReplayEvent.ReplayEventPayerBuckets",
       "08 00 10 00 19 00 00 00 00 00 00 00 00 20 00 28 00 30 00"},
      {"ReplayEvent.ReplayEventLeaderboardUser", "08 00 10 00 20 00 30 00 38 00"},
      {"ReplayEvent.ReplayEventProgress", "08 00 10 00 18 00 20 00"},
      {"ReplayEvent.UserReplayEventLeaderboardInfo", "08 00 10 00 18 00 20 00 28 00"},
      {"ReactExperience.DisplayNotice.ReactExperienceRewardsNotice", ""},
      {"CellBoard.Board", "08 00 10 00 18 00 20 00 28 00"},
      {"CellBoard.Cell",
       "08 00 10 00 18 00 20 00 28 00 30 00 38 00 40 00 48 00 50 00 6D 00 00 00 00 70 00"},
      {"Energy.OutOfEnergyPromotion", "08 00 38 00"},
      {"Gate.GatePassOptions", "08 00 10 00 18 00 20 00"},
      {"OrderBoard.Order", "28 00 30 00 38 00"},
      {"OrderBoard.SingleOrderSlot", "08 00 20 00 30 00"},
      {"Loot.ItemLoot", "08 00 10 00 18 00 30 00 38 00 40 00 48 00 58 00"},
      {"Crafting.Craft", "08 00 30 00 38 00 40 00 48 00 50 00 58 00 60 00 68 00 70 00 78 00"},
      {"GlobalCraftQueue.UnlockGlobalCraftSlotChangeEvent", "10 00 18 00 20 00"},
  };
  for (const auto& [type, bytes] : cases) {
    SCOPED_TRACE(type);
    const Ref<ProtobufMessage> message = Make(type);
    // Ends the whole test when a factory gives nothing for the name, since the next line goes
    // through the pointer. The rows after it are then not tried.
    ASSERT_TRUE(message);
    EXPECT_EQ(ToHex(message->Serialize()), bytes);
  }
}

// Reads bytes into a new message and writes it again, so the result shows what was kept and also
// what the message held from the start. In "payouts append", 3A 00 is an empty record under field
// 7. Each of the two comes back as 3A 04 08 00 10 00, with its own zeros, behind the zeros of
// fields 1 to 5.
TEST(FeatureWire, ReadingFollowsEachFieldsOwnRule) {
  // Lists that replace and lists that append look the same on the wire. With 78 00 between two
  // runs of field 1, TournamentLeaderboardList keeps just the second run, while
  // LevelResourceAmountList keeps both. Swapping one rule for the other would lose or double
  // entries without a decoding error.
  const struct {
    std::string_view rule;
    std::string_view type;
    // Repeated numbers may arrive packed or singly. 1A 02 01 02 is field 3 as one block of two
    // bytes, the values 1 and 2; it is written again as 18 01 18 02, with a key for each value.
    std::string_view read;
    // Fields come out by rising number, whatever order they came in. In "high numbers come last",
    // C2 3E decodes to 8002, which is field 1000 with wire type 2, and A2 06 to 802, which is
    // field 100. Both are read before field 10 and written after it.
    std::string_view written;
  } cases[] = {
      // 78 00 is a field that the type lacks, which splits a list into two runs.
      {"a list keeps its last run", "Game.Tournament.TournamentLeaderboardList",
       "0A 02 28 01 78 00 0A 02 28 02", "0A 02 28 02"},
      {"a list's look-alike appends", "Puzzle.LevelResourceAmountList",
       "0A 02 08 01 78 00 0A 02 08 02", "0A 06 08 01 10 00 18 00 0A 06 08 02 10 00 18 00"},
      {"payouts append", "MysteryBox.MysteryBoxData", "3A 00 78 00 3A 00",
       "08 00 10 00 18 00 20 00 28 00 3A 04 08 00 10 00 3A 04 08 00 10 00"},
      {"amounts append", "Currency.GameCurrencyAmountGroup", "0A 02 08 01 10 01 0A 02 08 02",
       "0A 04 08 01 10 00 0A 04 08 02 10 00 10 01"},
      {"products replace", "Shop.StoreProductList", "0A 02 18 01 12 00 0A 02 18 02",
       "0A 0E 10 00 18 02 20 00 28 00 30 00 38 00 50 00 12 00"},
      {"tiles replace", "CellBoard.GroundBlock", "30 01 78 00 30 02",
       "08 00 10 00 18 00 20 00 28 00 30 02"},
      {"citizens and purchases replace", "CellBoard.Board", "4A 02 08 01 60 01 4A 02 08 02 60 02",
       "08 00 10 00 18 00 20 00 28 00 4A 04 08 02 10 00 60 02"},
      {"walls replace", "CellBoard.WallFeature", "0A 02 08 01 78 00 0A 02 08 02",
       "0A 08 08 02 10 00 18 00 20 00"},
      {"packed is read, never written", "EndGameBundles.EndGameBundleInfo", "08 00 1A 02 05 09",
       "08 00 18 05 18 09"},
      {"a dictionary may be packed", "ReplayEvent.ReplayEventLifetimeLeague", "0A 01 03 12 01 07",
       "08 03 10 07"},
      {"an empty value keeps its key", "OrderBoard.UserActiveOrdersPerBoardDictionary",
       "08 07 12 00", "08 07 12 00"},
      {"keys may be strings", "ReplayEvent.ReplayEventRewardTierDictionary", "0A 01 78 12 00",
       "0A 01 78 12 00"},
      {"a gap's number is skipped", "Game.Social.ChangeEvent.AppGiftCollection",
       "0A 01 67 12 01 78 1A 01 70 20 03", "0A 01 67 1A 01 70 20 03"},
      {"high numbers come last", "Game.BingoEvents.BingoEventTask", "C2 3E 00 A2 06 01 70 52 01 61",
       "28 00 30 00 52 01 61 A2 06 01 70 C2 3E 00"},
      {"a drop's reward is field 100", "Loot.BaseLootDrop", "08 05 A2 06 04 08 03 10 02",
       "08 05 18 00 20 00 28 00 30 00 A2 06 04 08 03 10 02"},
      {"weights are unsigned", "DecorationNodes.DecorationNodeTypeEntry", "08 07 10 FF FF FF FF 0F",
       "08 07 10 FF FF FF FF 0F"},
      {"multiplier tiers may come packed", "LimitedTimeEvents.GlobalEvents.GlobalEvent",
       "08 03 1A 02 01 02", "08 03 18 01 18 02"},
      {"multiplier tiers append over runs", "LimitedTimeEvents.GlobalEvents.GlobalEvent",
       "18 01 78 00 1A 02 02 03", "08 00 18 01 18 02 18 03"},
      {"a tutorial's state is unchecked", "Tutorials.UserTutorialProgress", "18 09",
       "08 00 10 00 18 09"},
      {"reward types resume after a gap", "Items.RewardItem", "08 0C", "08 0C 10 00"},
      {"a room's tutorial, declared among its rules, is written after its art",
       "Game.Pathfinding.PathfindingRoom", "30 05 2A 00", "08 00 10 00 18 00 2A 00 30 05"},
      {"chest positions come either way and go one by one",
       "LimitedTimeEvents.LevelProgressionEvent.LevelProgressionEvent",
       "12 02 03 05 10 08 20 01 2A 01 61 2A 01 62",
       "08 00 10 03 10 05 10 08 20 01 2A 01 61 2A 01 62"},
  };
  for (const auto& [rule, type, read, written] : cases) {
    SCOPED_TRACE(rule);
    const Ref<ProtobufMessage> message = Make(type);
    ASSERT_TRUE(message);
    message->Deserialize(FromHex(read));
    // In "weights are unsigned", FF FF FF FF 0F is 4294967295. A signed 32-bit field would hold it
    // as -1 and write that in ten bytes, so writing the same five bytes shows the field's type.
    EXPECT_EQ(ToHex(message->Serialize()), written);
  }
}

// A checked enumeration field throws on a number without an enumerator. Not every such field is
// checked: the table above reads 9 into field 3 of UserTutorialProgress and writes it back.
TEST(FeatureWire, UndeclaredEnumeratorsAreRefused) {
  // 10 lies in a gap among the reward types. The table above accepts 12 in the same field, so a
  // test against the highest number alone would let 10 through.
  EXPECT_THROW(Make("Items.RewardItem")->Deserialize(FromHex("08 0A")), DecodeError);
  // 40 is the key of field 8 and 48, in the next check, that of field 9, so the two checks cover
  // separate fields of one type.
  EXPECT_THROW(Make("Tutorials.TutorialActionPositionInfo")->Deserialize(FromHex("40 04")),
               DecodeError);
  EXPECT_THROW(Make("Tutorials.TutorialActionPositionInfo")->Deserialize(FromHex("48 09")),
               DecodeError);
}

}  // namespace
}  // namespace Tarnix
