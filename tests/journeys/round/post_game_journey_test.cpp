#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/lists.h"
#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"
#include "features/ads/mediation.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_manager.h"
#include "platform/ads/house_ad_network.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/catalog.h"
#include "server/features/player.h"
#include "server/game_server.h"
#include "tests/support/client/answering_ad_network.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class PostGameJourney : public JourneyTest {
 protected:
  PostGameJourney() { DropTheGoalsThatPayKeys(); }
  explicit PostGameJourney(EngineOptions options) : JourneyTest(std::move(options)) {
    DropTheGoalsThatPayKeys();
  }

  int Completions() { return Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()); }

  /// One card, played to its end without a daub, then through the reward dialog.
  void PlayARound() {
    player.StartRound({.cards = 1});
    player.WaitForTheRoundToEnd();
    EXPECT_EQ(Completions(), completionsBefore) << "nothing is sent on the timer during a round";
    player.WaitFor("post_bingo_reward_dialog");
    player.Wait(1.5);
    player.Screenshot("post_game_after_a_round");
    EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Panel/Body/Word/Character"))
        << "the room's host, whom no guide speaks for, with the round's last word";
    player.CollectRewards();
    player.WaitFor("card_picker_dialog");
  }

  /// Boots and plays one card in Moonlit Garden to its end, up to the reward dialog once it has
  /// settled.
  void ToTheResults() {
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRoundToEnd();
    player.WaitFor("post_bingo_reward_dialog");
    player.Wait(1.5);
  }

  /// Every chest holding a collectible (or none holding one).
  void BootWithChestsThatHold(bool collectibles) {
    for (const Server::GameModelInfo* model : Server::Catalog::Instance().gameModels) {
      if (model->file != "chest_pool.yaml") continue;
      auto& pool = *Cast<MysteryChestPayoutListMessage>(&server.Game().Data().Model(*model));
      std::erase_if(pool.values, [&](const Ref<MysteryChestPayoutMessage>& entry) {
        return !entry || !entry->rewardMessage ||
               (entry->rewardMessage->rewardedCollectibleQuantity > 0) != collectibles;
      });
      ASSERT_FALSE(pool.values.empty());
    }
    // Told already of the collections' second level, which would come first in the lobby.
    server.WithPlayer([](Server::Call& call) {
      Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
    });
    Boot();
  }

  /// Aurora Peaks played to its results with two chests bought ahead, every chest holding a
  /// collectible (or none holding one), up to the chests waiting under the rewards.
  void ToTheChestsWon(bool collectibles = true, bool watchForTheChests = false) {
    BootWithChestsThatHold(collectibles);
    player.EnterRoom("Aurora Peaks");
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    player.ChooseCards(1);
    player.WaitUntil(
        "the offer of chests",
        [&] { return GamePlayer::RoomState() == "Base Layer.PreGameExtraChestsPurchase"; }, 10);
    const char* take = watchForTheChests ? "pre_game_game_option_view/Panel/Watch"
                                         : "pre_game_game_option_view/Panel/Buy";
    player.WaitFor(take, 5);
    player.Wait(0.4);
    player.Tap(take);
    if (watchForTheChests) player.WatchTheVideo();
    player.WaitForTheRace();
    player.PlayItOut();
    player.WaitFor("post_bingo_reward_dialog", 60);
    player.WaitFor("Chests/Won", 10);
    player.Wait(0.5);
  }

  /// The same, on to the offer to open them with keys.
  void ToTheKeyOffer() {
    ToTheChestsWon();
    player.Tap("Buttons/Continue");
    player.WaitFor("Chests/KeyOffer/Open", 10);
    player.Wait(0.8);
    player.Screenshot("post_game_key_offer");
  }

  /// The same, with one key: the chest it opens flies what it held to the room's card, which the
  /// player then reaches by letting the rest go.
  void ToTheCollectionCard(const char* waitFor) {
    ToTheKeysCollectible();
    player.Tap("Buttons/Skip");
    player.WaitFor(waitFor, 10);
  }

  /// The chest that one key opens, until what it held stands beside the offer.
  void ToTheKeysCollectible() {
    SetStoredLevel(9);
    SetStoredBalance(Currencies::Keys, 1);
    ToTheKeyOffer();
    player.Tap("Chests/KeyOffer/Open");
    player.WaitUntil("the key's collectible", [&] { return !Collectibles().empty(); }, 10);
    player.Wait(1);
  }

  /// Leaves the room as its graph does when the room is left mid-results, and waits for it to rest.
  Ref<Animator> LeaveTheRoom() {
    const Ref<Animator> graph =
        SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
    graph->SetTrigger("RoomIsInactive");
    player.WaitUntil(
        "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
    player.WaitUntilGone("post_bingo_reward_dialog", 5);
    return graph;
  }

  std::vector<Ref<SceneObject>> Collectibles() {
    const Ref<SceneObject> row = player.Find("Chests/Collectibles");
    return row ? row->CopyOfChildren() : std::vector<Ref<SceneObject>>{};
  }

  int completionsBefore = 0;
};

TEST_F(PostGameJourney, ARoundIsReportedOnceAndTheServerKeepsWhatTheClientShows) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  PlayARound();

  Flush();
  EXPECT_EQ(Completions(), 1);
  ExpectServerAgrees();  // the cards played too
  const int cards = BingoUserAchievements::Instance()->CardsPlayed();
  EXPECT_EQ(cards, 1);

  Restart();
  EXPECT_EQ(BingoUserAchievements::Instance()->CardsPlayed(), cards);
  ExpectServerAgrees();
}

// Two fingers on the results' Continue in one frame move the room on once: the next round is
// picked, played and reported as any other.
TEST_F(PostGameJourney, ContinueTappedTwiceInOneFrameMovesTheRoomOnOnce) {
  ToTheResults();
  player.ClickInOneFrame({"Buttons/Continue", "Buttons/Continue"});
  player.Wait(1);
  if (player.Sees("post_bingo_reward_dialog")) player.CollectRewards();
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("card_picker_dialog").size(), 1u);
  Flush();
  completionsBefore = Completions();
  EXPECT_EQ(completionsBefore, 1);
  PlayARound();
  Flush();
  EXPECT_EQ(Completions(), 2);
  ExpectServerAgrees();
}

// What the opened chests add to the round's rewards rises as "+amount" above each reward's
// picture, never over it, and goes.
TEST_F(PostGameJourney, WhatTheChestsAddRisesClearOfTheRewardsPictures) {
  SetStoredLevel(9);
  ToTheChestsWon(false);
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/KeyOffer/Open", 10);
  player.Wait(0.5);
  player.Tap("Chests/KeyOffer/Open");
  int looks = 0;
  bool shot = false;
  for (double waited = 0; waited < 6; waited += 0.05, player.Wait(0.05)) {
    const Sight sight;
    for (const auto& text : Sight::Named("floating_text/Body/Text")) {
      const auto risen = sight.SeenArea(*text);
      if (!risen) continue;
      ++looks;
      if (!shot) {
        player.Screenshot("post_game_chest_adds");
        shot = true;
      }
      for (const auto& picture : Sight::Named("post_bingo_reward_view/Icon")) {
        const auto area = Sight::OwnArea(*picture);
        ASSERT_TRUE(area);
        EXPECT_FALSE(risen->Overlaps(*area)) << "a chest's +amount over a reward's picture";
      }
    }
  }
  EXPECT_GT(looks, 0) << "the chests added to the rewards";
}

// One key for three chests: the chest it opens holds a collectible, which shows beside the offer
// for the two still locked, and neither covers the other.
TEST_F(PostGameJourney, ACollectibleFromAChestKeepsClearOfTheChestsStillLocked) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 1);
  ToTheKeyOffer();
  player.Tap("Chests/KeyOffer/Open");
  const auto collectibles = [&] { return Collectibles(); };
  player.WaitUntil(
      "the collectible beside the offer for the rest",
      [&] { return !collectibles().empty() && player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(1);
  player.Screenshot("post_game_collectible_and_locked_chests");
  for (const Ref<SceneObject>& each : collectibles()) {
    const auto collectible = Sight::OwnArea(*each);
    ASSERT_TRUE(collectible);
    for (const char* part : {"Chests/GemOffer/Caption", "Chests/GemOffer/Locked",
                             "Chests/GemOffer/Lock", "Chests/GemOffer/Open"}) {
      const auto area = Sight::OwnArea(*player.Find(part));
      ASSERT_TRUE(area) << part;
      EXPECT_FALSE(collectible->Overlaps(*area)) << "the collectible covers " << part;
    }
  }
  player.Tap("Buttons/Skip");
  player.WaitFor("post_game_collection_dialog/Panel/Body/Side/Continue", 10);
  player.Wait(1);
  player.Screenshot("post_game_collection");
  player.Wait(2);
  player.Screenshot("post_game_collection_landed");
  // What flew to the card stays in its slot, so that the list shows what was found, with a tick
  // that says it is on the card now.
  const auto inTheDialog = [](const Ref<SceneObject>& object) {
    for (const SceneObject* up = object.Get(); up; up = up->Parent())
      if (up->Name() == "post_game_collection_dialog") return true;
    return false;
  };
  const Sight sight;
  int ticks = 0;
  for (const auto& tick : player.FindAll("post_game_collection_reward_view/Placed")) {
    if (!inTheDialog(tick)) continue;
    ++ticks;
    EXPECT_TRUE(sight.SeenArea(*tick)) << "a tick in its slot";
  }
  EXPECT_GT(ticks, 0);
  int pictures = 0;
  for (const auto& icon : player.FindAll("post_game_collection_reward_view/Icon")) {
    if (!inTheDialog(icon)) continue;
    ++pictures;
    EXPECT_TRUE(sight.SeenArea(*icon)) << "the collectible found, still in its slot";
  }
  EXPECT_EQ(pictures, ticks);
  player.Tap("post_game_collection_dialog/Panel/Body/Side/Continue");
  player.WaitUntilGone("post_bingo_reward_dialog", 20);
}

// The offer says what opening the chests takes, beside the keys the player has, so that neither
// reads as the other.
TEST_F(PostGameJourney, TheKeyOfferShowsTheKeysThePlayerHasBesideWhatOpeningTakes) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 5);
  ToTheKeyOffer();
  EXPECT_EQ(player.Read("Chests/KeyOffer/Cost"), "3 keys");
  EXPECT_EQ(player.Read("Chests/KeyOffer/Owned/Keys/Amount"), "5");
}

// Two fingers on the chests' offers in one frame open them once: the keys open every chest for
// their price once, too few gems open one store and record one failed purchase, and the keys'
// store opens once.
TEST_F(PostGameJourney, TwoFingersOnTheChestsOffersOpenAndRecordOnce) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 5);
  ToTheKeyOffer();
  player.ClickInOneFrame({"Chests/KeyOffer/Open", "Chests/KeyOffer/Open"});
  player.Wait(2);
  EXPECT_EQ(Balance(Currencies::Keys), 2) << "three chests, opened once";
  Flush();
  EXPECT_EQ(server.ReceivedEvents<OpenChestsChangeEventMessage>().size(), 1u);
}

TEST_F(PostGameJourney, TwoFingersOnTheGemsOfferShortOfGemsOpenOneStoreAndRecordOneFailure) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 0);
  SetStoredBalance(Currencies::Gems, 0);
  offerVideos = true;
  ToTheChestsWon(false, true);
  player.Tap("Buttons/Continue");
  player.WaitUntil("the gems' offer", [&] { return player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(0.8);
  const std::vector<TrackedRow> rows = PurchaseRowsSentBy([&] {
    player.ClickInOneFrame({"Chests/GemOffer/Open", "Chests/GemOffer/Open"});
    player.Wait(1.5);
  });
  EXPECT_EQ(player.FindAll("currency_store_dialog").size(), 1u);
  EXPECT_EQ(std::ranges::count_if(rows,
                                  [](const TrackedRow& row) {
                                    return row.at("Action") == "BuyClicked" &&
                                           row.at("Status") != "Success" &&
                                           row.at("ViewName") == "PostGameDialogView";
                                  }),
            1);
  player.PressBack();
  player.WaitUntilGone("currency_store_dialog", 5);
  player.Wait(0.8);
  player.ClickInOneFrame({"Chests/GemOffer/MoreKeys", "Chests/GemOffer/MoreKeys"});
  player.Wait(1.5);
  EXPECT_EQ(player.FindAll("keys_store_dialog").size(), 1u);
}

TEST_F(PostGameJourney, TwoFingersOnTheGemsOfferOpenTheChestsForTheirPriceOnce) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 0);
  SetStoredBalance(Currencies::Gems, 500);
  ToTheChestsWon(false);
  player.Tap("Buttons/Continue");
  player.WaitUntil("the gems' offer", [&] { return player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(0.8);
  const std::string price = player.Read("Chests/GemOffer/Open/Label");
  const int64_t gems = Balance(Currencies::Gems);
  const std::vector<TrackedRow> rows = PurchaseRowsSentBy([&] {
    player.ClickInOneFrame({"Chests/GemOffer/Open", "Chests/GemOffer/Open"});
    player.Wait(1.5);
  });
  EXPECT_EQ(Format("{0} Gems", gems - Balance(Currencies::Gems)), price);
  EXPECT_EQ(
      std::ranges::count_if(
          rows, [](const TrackedRow& row) { return row.at("ViewName") == "PostGameDialogView"; }),
      1);
  Flush();
  EXPECT_EQ(server.ReceivedEvents<OpenChestsChangeEventMessage>().size(), 1u);
}

// A key that a video earned while the gems were offered opens a chest at once, and the gems that
// the rest then cost are what their button says.
TEST_F(PostGameJourney, AKeyFromAVideoOpensAChestAndTheGemsChargedAreThoseShown) {
  offerVideos = true;
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 0);
  SetStoredBalance(Currencies::Gems, 500);
  ToTheChestsWon(true, true);
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/GemOffer/Video", 10);
  player.Wait(0.8);
  const std::string lockedBefore = player.Read("Chests/GemOffer/Locked");
  player.Tap("Chests/GemOffer/Video");
  player.WatchTheVideo();
  EXPECT_EQ(Balance(Currencies::Keys), 1);
  player.WaitFor("Chests/KeyOffer/Open", 5);
  player.Wait(0.8);
  player.Screenshot("post_game_key_offer_after_a_video");
  EXPECT_EQ(player.Read("Chests/KeyOffer/Owned/Keys/Amount"), "1");
  player.Tap("Chests/KeyOffer/Open");
  player.WaitUntil(
      "the rest offered for gems", [&] { return player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(0.8);
  EXPECT_EQ(std::stoi(player.Read("Chests/GemOffer/Locked")), std::stoi(lockedBefore) - 1);
  const std::string price = player.Read("Chests/GemOffer/Open/Label");
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("Chests/GemOffer/Open");
  player.Wait(1.5);
  player.Screenshot("post_game_chests_opened_with_a_key_and_gems");
  EXPECT_EQ(Format("{0} Gems", gems - Balance(Currencies::Gems)), price);
  EXPECT_EQ(Balance(Currencies::Keys), 0);
}

// A video for keys that the ad service turns down says so over the results and tells the
// engineers which play failed; it counts for nothing, so the chests stay as they were and the video
// is still offered.
TEST_F(PostGameJourney, AVideoForKeysTurnedDownSaysSoAndLeavesTheOfferAsItWas) {
  offerVideos = true;
  // One video for keys a round: a failed one, counted, would leave none.
  server.GameModel<AppConstantsMessage>("AppConstants")
      .maxPostGameMoreKeysRewardedVideoWatchedPerGame = 1;
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 0);
  SetStoredBalance(Currencies::Gems, 500);
  ToTheChestsWon(true, true);
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/GemOffer/Video", 10);
  player.Wait(0.8);
  const std::string lockedBefore = player.Read("Chests/GemOffer/Locked");

  const Ref<Core::IAdNetwork> house = Core::HouseAdNetwork::Current();
  Core::AdNetworkLocator::Set(New<AnsweringAdNetwork>(house));
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(
          New<Tarnix::RewardedVideoAds::MediationRewardedVideoAdsPlaybackManager>(
              Tarnix::RewardedVideoAds::RewardedVideoAdsConfigFactory::
                  GetRewardedVideoAdsConfig()));
  std::vector<TrackedRow> rows;
  QzLog::QzLogger::SetInstance(
      New<TrackingRecorder<QzLog::QzLogDiagnosticTracker, QzLog::QzLogDiagnosticTrackData>>(
          QzLog::QzLogDiagnosticTracker::CAT_DIAGNOSTICS, rows));
  player.Tap("Chests/GemOffer/Video");
  player.WaitFor("message_dialog", 5);
  QzLog::QzLogger::SetInstance(nullptr);
  player.Wait(0.8);
  player.Screenshot("post_game_video_for_keys_turned_down");
  EXPECT_EQ(player.Read("message_dialog/Title/Label"),
            Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:ERROR_MESSAGE_HEADER"));
  EXPECT_EQ(std::ranges::count_if(rows,
                                  [](const TrackedRow& row) {
                                    return std::ranges::any_of(row, [](const auto& column) {
                                      return column.second == "PostGameMoreKeysRewardedVideo";
                                    });
                                  }),
            1);
  for (TrackedRow& row : rows) {
    if (row["LogType"] != "PostGameMoreKeysRewardedVideo") continue;
    EXPECT_NE(row["StackTrace"].find('\n'), std::string::npos) << "the calls that met the failure";
    EXPECT_EQ(row["Value1"], "Error");
    EXPECT_EQ(row["Value2"], "RewardedVideo failed");
    EXPECT_EQ(row["Value4"], "");
  }
  EXPECT_EQ(Balance(Currencies::Keys), 0);

  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog", 5);
  Core::AdNetworkLocator::Set(house);
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Chests/GemOffer/Locked"), lockedBefore);
  EXPECT_TRUE(player.CanTap("Chests/GemOffer/Video")) << "a failed play is no video watched";
  EXPECT_TRUE(player.CanTap("Chests/GemOffer/Open"));
}

// Keys too few for every chest open some; a key from a video then offers the rest, and what the
// open ones held stays in view, uncovered by the chests' count, and goes on to the room's card.
TEST_F(PostGameJourney, AKeyFromAVideoAfterSomeChestsOpenedLeavesWhatTheyHeldUncovered) {
  offerVideos = true;
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 1);
  ToTheChestsWon(true, true);
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/KeyOffer/Open", 10);
  player.Wait(0.8);
  player.Tap("Chests/KeyOffer/Open");
  player.WaitUntil(
      "the rest offered for gems", [&] { return player.CanTap("Chests/GemOffer/Video"); }, 10);
  player.Wait(0.8);
  ASSERT_FALSE(Collectibles().empty());
  player.Tap("Chests/GemOffer/Video");
  player.WatchTheVideo();
  player.WaitFor("Chests/KeyOffer/Open", 5);
  player.Wait(0.8);
  player.Screenshot("post_game_key_offer_beside_what_chests_held");
  EXPECT_FALSE(Collectibles().empty());
  EXPECT_TRUE(player.SeesNo("Chests/Earned")) << "the chests' count lies over what they held";
  // Let go, the rest stay shut, and what the open ones held goes to the room's card.
  player.Tap("Buttons/Skip");
  player.WaitFor("post_game_collection_dialog/Panel/Body/Side/Continue", 10);
}

// Keys too few for the chests of four cards open some; keys that come in then (from a video, a
// gift or the store) bring the chest back for the rest, counting only the chests still shut.
TEST_F(PostGameJourney, KeysThatComeInAfterSomeChestsOpenedCountTheChestsStillShut) {
  SetStoredLevel(6);
  SetStoredBalance(Currencies::Keys, 1);
  BootWithChestsThatHold(false);
  player.EnterRoom("Lantern Festival");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.WaitFor("Chests/Won", 10);
  player.Wait(0.5);
  const std::string won = player.Read("Chests/Earned");
  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/KeyOffer/Open", 10);
  player.Wait(0.8);
  player.Tap("Chests/KeyOffer/Open");
  player.WaitUntil(
      "the rest offered for gems", [&] { return player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(0.8);
  const std::string locked = player.Read("Chests/GemOffer/Locked");
  ASSERT_NE(won, "x" + locked) << "no chest opened to be counted again";
  Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(
      Currency::GameCurrencyAmount(Currencies::Keys.id, 10));
  player.WaitFor("Chests/KeyOffer/Open", 5);
  player.Wait(0.8);
  player.Screenshot("post_game_key_offer_for_the_chests_still_shut");
  EXPECT_EQ(player.Read("Chests/Earned"), "x" + locked) << "the chests that opened are counted";
}

// The player closed the game while the card a chest's collectible flew to was open: the card, its
// flights and the results behind it held one another and outlived the game.
TEST_F(PostGameJourney, AGameStoppedOverTheCollectionCardLeavesNothingBehind) {
  ToTheCollectionCard("post_game_collection_dialog/Panel/Body/Side/Continue");
  Restart();
  player.WaitForLobby();
  ExpectServerAgrees();
}

/// The same results on other screens.
class PostGameScreensJourney : public PostGameJourney,
                               public ::testing::WithParamInterface<Vector2Int> {
 protected:
  PostGameScreensJourney() : PostGameJourney(Sized(GetParam())) {}

  /// At level 6, in Velvet Skyline's card picker with its stakes raised one step.
  void RaiseTheStakesInVelvetSkyline() {
    SetStoredLevel(6);
    Boot();
    player.CloseCollectionLevelsIntro();
    player.EnterRoom("Velvet Skyline");
    player.WaitFor("card_picker_bet_modes_dialog");
    player.Wait(0.5);
    player.Tap("card_picker_bet_modes_dialog/Panel/Stakes/Stepper/Plus");
    player.Wait(0.2);
  }

  /// Drawn, since what fits on a line is decided where the text meets the screen.
  static EngineOptions Sized(Vector2Int size) { return DrawnJourneyOptions(size); }
};

// The chests won wait in the middle of the results, under the rewards, with their count and a word
// on them; going on, they step aside for the offer to open them.
TEST_P(PostGameScreensJourney, TheChestsWonWaitInTheMiddleAndStepAsideForTheOffer) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 5);
  ToTheChestsWon();
  player.Screenshot(Format("post_game_chests_won_{0}x{1}", GetParam().x, GetParam().y));
  const Sight sight;
  const auto seen = [&](const char* name) {
    const Ref<SceneObject> found = player.Find(std::string("post_bingo_reward_dialog/") + name);
    return found ? sight.SeenArea(*found) : std::nullopt;
  };
  const auto panel = seen("Panel");
  const auto chest = seen("Panel/Body/Chests/Chest/Closed");
  const auto count = seen("Panel/Body/Chests/Earned");
  const auto word = seen("Panel/Body/Chests/Won");
  const auto rewards = seen("Panel/Body/Rewards");
  const auto next = seen("Panel/Body/Buttons/Continue");
  ASSERT_TRUE(panel && chest && count && word && rewards && next);
  EXPECT_TRUE(player.Read("Chests/Earned").starts_with("x")) << "the count beside the chest";
  for (const Rect* each : {&*chest, &*count, &*word}) {
    EXPECT_FALSE(each->Overlaps(*rewards));
    EXPECT_FALSE(each->Overlaps(*next));
  }
  EXPECT_FALSE(chest->Overlaps(*count));
  EXPECT_FALSE(count->Overlaps(*word));
  const Ref<SdfText> said =
      player.Find("post_bingo_reward_dialog/Panel/Body/Chests/Won")->GetComponent<SdfText>();
  ASSERT_TRUE(said);
  const TextLayout& laid = said->GetLayout();
  EXPECT_TRUE(laid.fits && laid.lineCount == 1) << "the word on the chests on one line, whole";
  const float middle = (chest->x + word->XMax()) / 2;
  EXPECT_NEAR(middle, panel->x + panel->width / 2, panel->width / 12) << "about the middle";

  player.Tap("Buttons/Continue");
  player.WaitFor("Chests/KeyOffer/Open", 10);
  player.Wait(0.8);
  const Sight offered;
  EXPECT_TRUE(player.SeesNo("Chests/Won"));
  const auto moved = offered.SeenArea(*player.Find("Chests/Chest/Closed"));
  const auto offer = offered.SeenArea(*player.Find("Chests/KeyOffer"));
  ASSERT_TRUE(moved && offer);
  EXPECT_LT(moved->XMax(), offer->x) << "the chest at the left of the offer";
}

// The keys open every chest and none held a collectible: the open chest, with nothing to stand
// beside, ends in the middle under the rewards it filled.
TEST_P(PostGameScreensJourney, ChestsThatHeldNoCollectibleEndInTheMiddle) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 5);
  ToTheChestsWon(false);
  OpenTheChestsWithKeys();
  player.Screenshot(Format("post_game_chests_opened_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_TRUE(Collectibles().empty());
  const Sight sight;
  const auto panel = sight.SeenArea(*player.Find("post_bingo_reward_dialog/Panel"));
  const auto chest = sight.SeenArea(*player.Find("Chests/Chest/Open"));
  const auto next = sight.SeenArea(*player.Find("Buttons/Continue"));
  ASSERT_TRUE(panel && chest && next);
  EXPECT_NEAR(chest->x + chest->width / 2, panel->x + panel->width / 2, 4);
  EXPECT_FALSE(chest->Overlaps(*next));
}

// What the chests opened with gems held lands beside them, where what the key's chest held
// already stands: the row doesn't move off to the middle of the dialog once the offer has gone.
TEST_P(PostGameScreensJourney, CollectiblesFromChestsOpenedWithGemsLandBesideTheirChest) {
  SetStoredLevel(9);
  SetStoredBalance(Currencies::Keys, 1);
  SetStoredBalance(Currencies::Gems, 500);
  ToTheKeyOffer();
  player.Tap("Chests/KeyOffer/Open");
  player.WaitUntil(
      "the key's collectible beside the gems' offer",
      [&] { return !Collectibles().empty() && player.CanTap("Chests/GemOffer/Open"); }, 10);
  player.Wait(1);
  const auto first = Sight::OwnArea(*Collectibles().front());
  ASSERT_TRUE(first);
  player.Tap("Chests/GemOffer/Open");
  player.WaitUntil("the gems' collectibles", [&] { return Collectibles().size() == 3; }, 10);
  player.Wait(2);
  player.Screenshot(Format("post_game_gem_collectibles_{0}x{1}", GetParam().x, GetParam().y));

  const auto chest = Sight::OwnArea(*player.Find("Chests/Chest"));
  ASSERT_TRUE(chest);
  const auto now = Sight::OwnArea(*Collectibles().front());
  ASSERT_TRUE(now);
  EXPECT_NEAR(now->x, first->x, 2) << "the first collectible stays where it landed";
  EXPECT_LT(now->x - chest->XMax(), now->width) << "next to the chest";
  for (const Ref<SceneObject>& each : Collectibles()) {
    const auto area = Sight::OwnArea(*each);
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->Overlaps(*chest));
  }
  player.Tap("Buttons/Continue");
  player.WaitFor("post_game_collection_dialog/Panel/Body/Side/Continue", 10);
  player.Wait(3);
  player.Tap("post_game_collection_dialog/Panel/Body/Side/Continue");
  player.WaitUntilGone("post_bingo_reward_dialog", 20);
}

// A round of raised stakes in Velvet Skyline ends in the results' special layout.
TEST_P(PostGameScreensJourney, ARaisedStakesRoundShowsItsResults) {
  RaiseTheStakesInVelvetSkyline();
  player.Screenshot(Format("post_game_stakes_picker_{0}x{1}", GetParam().x, GetParam().y));
  player.StartRound({.cards = 2});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.Wait(3);
  player.Screenshot(Format("post_game_stakes_results_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Panel/Body/Special/Header"));
  // The stakes' name sits in the head beside the title, and the results stay under it.
  EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Panel/Body/Results"));
  const auto header = Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Special"));
  const auto results = Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Results"));
  ASSERT_TRUE(header && results);
  EXPECT_FALSE(header->Overlaps(*results));
  EXPECT_NE(player.Read("post_bingo_reward_dialog/Panel/Body/Results/Daubs/Figure"), "");
  player.CollectRewards();
}

// Raised stakes that no bingo paid back: the results say that the stake is spent, the room's host
// beside the words, and say once that no bingo came, where the first box and the line under the
// rewards both said "No bingo this time" and the host stood alone in the corner.
TEST_P(PostGameScreensJourney, ARaisedStakeThatNoBingoPaidSaysSo) {
  RaiseTheStakesInVelvetSkyline();
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut(false);
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.WaitFor("post_bingo_reward_dialog/Panel/Body/Word/StakeLost", 5);
  player.Wait(0.5);
  player.Screenshot(Format("post_game_stakes_lost_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_EQ(player.Read("post_bingo_reward_dialog/Panel/Body/Word/StakeLost"),
            "Your stake for this round is spent.");
  const std::string said = player.Read("post_bingo_reward_dialog");
  const size_t first = said.find("No bingo");
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find("No bingo", first + 1), std::string::npos) << "said twice: " << said;
  // The host stands just before the words, in the gap between the rewards and Continue.
  const auto host =
      Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Word/Character"));
  const auto words =
      Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Word/StakeLost"));
  const auto rewards = Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Rewards"));
  const auto go =
      Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel/Body/Buttons/Continue"));
  ASSERT_TRUE(host && words && rewards && go);
  EXPECT_LE(host->XMax(), words->x);
  EXPECT_LT(words->x - host->XMax(), 40.f) << "the host stands by its words";
  EXPECT_FALSE(host->Overlaps(*rewards) || host->Overlaps(*go) || words->Overlaps(*go));
  EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Panel/Body/Results"));
  player.CollectRewards();
}

// A round of raised stakes wins as many chests again as the stakes are raised, as the results
// show, and each of them pays what a chest at the plain stake pays: the keys open them all, and
// the server keeps what they paid.
TEST_F(PostGameJourney, TheChestsOfRaisedStakesOpenAsTheServerPaysThem) {
  SetStoredLevel(6);
  SetStoredBalance(Currencies::Keys, 20);
  BootWithChestsThatHold(false);
  player.EnterRoom("Velvet Skyline");
  player.WaitFor("card_picker_bet_modes_dialog");
  player.Wait(0.5);
  player.Tap("card_picker_bet_modes_dialog/Panel/Stakes/Stepper/Plus");
  player.Wait(0.2);
  player.StartRound({.cards = 2});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.WaitFor("Chests/Won", 10);
  player.Wait(0.5);
  const int multiplier = LastStart()->betModeMultiplier;
  ASSERT_GE(multiplier, 2);
  ExpectTheChestsWonToOpenWithKeys(multiplier, "post_game_raised_stakes_chests_opened");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PostGameScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

/// A lost round's results at each of the three screens the game is made for.
class LostRoundResultsJourney : public PostGameScreensJourney {};

// A round lost in Sugar Lane at the stake its picker starts on: one tap on Continue, once the
// results stand still, goes on to the next round's choice. The first tap only swapped the words on
// the stake for the hint on winning chests, and a second one was needed.
TEST_P(LostRoundResultsJourney, OneTapOnContinueGoesOn) {
  Boot();
  player.EnterRoom("Sugar Lane");
  player.StartRound({.cards = 1});
  // Nothing daubed, so no gift square wins a chest.
  player.WaitForTheRoundToEnd();
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.WaitFor("post_bingo_reward_dialog/Panel/Body/Word/StakeLost", 5);
  player.WaitFor("post_bingo_reward_dialog/Panel/Body/Buttons/Continue", 5);
  player.Wait(1.5);
  player.Screenshot(Format("post_game_lost_round_{0}x{1}", GetParam().x, GetParam().y));
  ASSERT_TRUE(player.SeesNo("post_bingo_reward_dialog/Panel/Body/Chests"))
      << "no chests won, so nothing else waits behind Continue";
  player.Tap("post_bingo_reward_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntil(
      "the results to close on the first tap",
      [&] { return !player.Sees("post_bingo_reward_dialog"); }, 5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LostRoundResultsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

// The results of a round whose room was left go with it: their end lets no later visit's graph
// past results of its own.
TEST_F(PostGameJourney, ResultsClosedByLeavingTheRoomLetNoLaterRoundOn) {
  ToTheResults();
  const Ref<Animator> graph = LeaveTheRoom();
  EXPECT_FALSE(graph->GetBool("PostGameContinue"));
}

// The room was left while the room's card took what a chest held: the card goes with the results
// it came from, and what it still took from them is not read after they went.
TEST_F(PostGameJourney, TheCollectionCardOfResultsClosedByLeavingTheRoomGoesWithThem) {
  ToTheCollectionCard("post_game_collection_dialog");
  const Ref<Animator> graph = LeaveTheRoom();
  player.Wait(3);
  player.Screenshot("post_game_collection_after_leaving");
  EXPECT_TRUE(player.SeesNo("post_game_collection_dialog"));
  EXPECT_FALSE(graph->GetBool("PostGameContinue"));
}

// Results whose template comes without what they show have nothing to tap: they go at once, and
// the room goes on to its next round as after Continue, with the round's rewards kept.
TEST_F(PostGameJourney, ResultsWithoutTheirViewLetTheRoomGoOn) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  Tarnix::Testing::StripTemplateOnce<UI::ReusableView>("post_bingo_reward_dialog");
  player.StartRound({.cards = 1});
  player.WaitForTheRoundToEnd();
  player.WaitFor("card_picker_dialog", 20);
  EXPECT_EQ(Completions(), completionsBefore + 1);
  ExpectServerAgrees();
}

// Results whose template comes without what drives their screens, the adapter of their graph, could
// never be ended: they go at once as well, and the room goes on.
TEST_F(PostGameJourney, ResultsWithoutTheirGraphsAdapterLetTheRoomGoOn) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  StripBuiltInTemplate<UI::AnimatorStateMachineAdapter>("post_bingo_reward_dialog");
  ExpectLoggedError("\"post_bingo_reward_dialog\" came without what it shows");
  player.StartRound({.cards = 1});
  player.WaitForTheRoundToEnd();
  player.WaitFor("card_picker_dialog", 20);
  EXPECT_EQ(Completions(), completionsBefore + 1);
  ExpectServerAgrees();
}

// A room's card whose template comes without the card goes at once: the results go on as after
// its Continue, on to the next round.
TEST_F(PostGameJourney, ACollectionCardWithoutItsViewLetsTheResultsGoOn) {
  ToTheKeysCollectible();
  ExpectLoggedError("came without what it shows");
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  bare->AddComponent<UI::ReusableDialog>();
  Core::PrefabLoader::DestroyObject(bare, "post_game_collection_dialog", 1, "");
  player.Tap("Buttons/Skip");
  player.CollectRewards();
  player.WaitFor("card_picker_dialog", 20);
  ExpectServerAgrees();
}

// The same for a room's card whose template comes without its graph's adapter.
TEST_F(PostGameJourney, ACollectionCardWithoutItsGraphsAdapterLetsTheResultsGoOn) {
  ToTheKeysCollectible();
  StripBuiltInTemplate<UI::AnimatorStateMachineAdapter>("post_game_collection_dialog");
  ExpectLoggedError("\"post_game_collection_dialog\" came without what it shows");
  player.Tap("Buttons/Skip");
  player.CollectRewards();
  player.WaitFor("card_picker_dialog", 20);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
