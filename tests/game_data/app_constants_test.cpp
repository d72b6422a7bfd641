/*
 * Delivers constants to a started client and checks what the game then reads: defaults in place of
 * unusable values, limits on a time-out and a page size, and look-ups by count or threshold. Each
 * test starts the client, fills a message, delivers it and reads through the shared AppConstants
 * or AppUserInfo instance. Those instances live on between deliveries, so the tests also check
 * that a later message replaces what an earlier one left.
 */
#include "game_data/app_constants.h"

#include <limits>
#include <string>
#include <vector>

#include "game_data/user/app_user_info.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class AppConstantsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants",
                                                   Core::CacheDataType::System, false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", Core::CacheDataType::User,
                                                  false);
  }

  // The keys are the names under which LoadModels registers the two models. A new, empty user
  // record goes along with each delivery, so the page size test stores its sizes afterwards.
  void Deliver(const Ref<AppConstantsMessage>& message) {
    DeliverModels({{"AppConstants", message}, {"UserInfo", New<AppUserInfoMessage>()}});
  }
};

// A key given twice keeps the last name, as each assignment overwrites the one before.
Ref<IntToStringDictionaryMessage> Names(std::vector<std::pair<int, std::string>> entries) {
  const auto names = New<IntToStringDictionaryMessage>();
  for (auto& [key, name] : entries) names->data[key] = name;
  return names;
}

TEST_F(AppConstantsTest, ValuesThatWouldStopTheRoundFallBackToTheBuiltInOnes) {
  StartClient();
  // The first four fields are what the server sends, the others what the getters must give: -3,
  // -1, -2 and an empty list read as 112000, 1, 5 and the built-in list.
  struct Case {
    int chargePerDaub, favorPerKey;
    float pathTimeout;
    std::vector<int> chargePerLevel;
    int wantCharge, wantFavor;
    float wantTimeout;
    std::vector<int> wantChargePerLevel;
  };
  // The list falls back as a whole and only when it is empty: {10, 20} stays two entries long and
  // isn't filled up from these three.
  const std::vector<int> builtIn{112000, 448000, 896000};
  for (const Case& row : std::vector<Case>{
           {0, 0, 0, {}, 112000, 1, 5, builtIn},
           {-3, -1, -2, {}, 112000, 1, 5, builtIn},
           {50000, 3, 1.5f, {10, 20}, 50000, 3, 1.5f, {10, 20}},
           // A walk that never ends is ended within half a minute, whatever the time-out served.
           {0, 0, 1e9f, {}, 112000, 1, 30, builtIn},
           {0, 0, std::numeric_limits<float>::infinity(), {}, 112000, 1, 30, builtIn},
           {0, 0, std::numeric_limits<float>::quiet_NaN(), {}, 112000, 1, 5, builtIn},
       }) {
    // The rows share one client, so a value served by one row must not linger: after the row with
    // 50000, the next one, serving 0, reads 112000 again.
    const auto message = New<AppConstantsMessage>();
    message->powerUpChargeAmountPerDaub = row.chargePerDaub;
    message->favorPerMysteryChestKey = row.favorPerKey;
    message->pathfindingCharacterAnimationTimeOut = row.pathTimeout;
    message->powerUpChargeRequiredPerLevel = row.chargePerLevel;
    Deliver(message);
    const auto constants = AppConstants::Instance();
    EXPECT_EQ(constants->PowerUpChargeAmountPerDaub(), row.wantCharge) << row.chargePerDaub;
    EXPECT_EQ(constants->FavorPerMysteryChestKey(), row.wantFavor) << row.favorPerKey;
    // Infinity is cut to 30 like any other overlong time, but NaN gives the default of 5. NaN
    // compares false with every number, so a test for "too small" or "too large" alone wouldn't
    // catch it.
    EXPECT_FLOAT_EQ(constants->PathfindingCharacterAnimationTimeOut(), row.wantTimeout);
    EXPECT_EQ(constants->PowerUpChargeRequiredPerLevel(), row.wantChargePerLevel);
  }
}

TEST_F(AppConstantsTest, TemplatesAndSoundKeysFollowTheCountsTheServerNames) {
  StartClient();
  const auto message = New<AppConstantsMessage>();
  message->wheelPrefabNames = Names({{4, "wheel_container_four_cards"}});
  message->difficultySoundKeyThresholds = Names({{1, "easy"}, {3, "hard"}});
  message->currencyIdPriorityList = {5, 2};
  message->enterTournamentRewardedVideoEnabledGroupIds = {3, 3, 4};
  Deliver(message);
  const auto constants = AppConstants::Instance();
  EXPECT_EQ(constants->WheelPrefabName(4), "wheel_container_four_cards");
  // Only 4 has a wheel name in the message, so 1 gets the built-in single-card one. No collection
  // names are sent at all, so there even 4 gives the single-card template.
  EXPECT_EQ(constants->WheelPrefabName(1), "wheel_container_single_card");
  EXPECT_EQ(constants->CardCollectionPrefabName(4), "card_collection_single_card");
  // The highest threshold not above the count decides: 0 lies below the first and gives nothing, 2
  // falls under the threshold 1, and 7 under 3.
  EXPECT_EQ(constants->DifficultySoundKeys().GetCurrentValue(0), "");
  EXPECT_EQ(constants->DifficultySoundKeys().GetCurrentValue(2), "easy");
  EXPECT_EQ(constants->DifficultySoundKeys().GetCurrentValue(7), "hard");

  // What a caller holds of a list or a set, however it holds it, outlives the next message.
  const auto& before = constants->CurrencyIdPriorityList();
  const auto& groupsBefore = constants->EnterTournamentRewardedVideoGroupIds();
  const auto next = New<AppConstantsMessage>();
  next->currencyIdPriorityList = {2};
  // Setting the keys replaces the whole table and merges nothing: had the threshold 3 stayed, 7
  // would still give "hard".
  constants->SetDifficultySoundKeys({{1, "set"}});
  EXPECT_EQ(constants->DifficultySoundKeys().GetCurrentValue(7), "set");
  Deliver(next);
  EXPECT_EQ(constants->CurrencyIdPriorityList(), std::vector<int>{2});
  EXPECT_EQ(before, (std::vector<int>{5, 2}));
  // The message named group 3 twice, but the set holds it once.
  EXPECT_EQ(groupsBefore.ToVector(), (std::vector<int>{3, 4}));
  EXPECT_FALSE(constants->EnterTournamentRewardedVideoGroupIds().Contains(3));
  EXPECT_TRUE(constants->DifficultySoundKeys().GetCurrentValue(7).empty())
      << "a message without thresholds leaves none of the old ones, nor one set between";
  // The second message fills in only the currency list, so these two show what is read for fields
  // left unset.
  EXPECT_FALSE(constants->IsFacebookSupported());
  EXPECT_EQ(constants->DefaultTournamentTimerGroupId(), 1);
}

// The record's page size lays out that many cards' places, so a spoiled one is read within the
// sizes that the game lays out: never fewer than one, and never more than the largest that the
// settings offer or that a card area is named for.
TEST_F(AppConstantsTest, APageSizeIsReadWithinTheSettingsSizes) {
  StartClient();
  const auto message = New<AppConstantsMessage>();
  message->cardsShownPerPageSettingsMessage = New<CardsShownPerPageSettingsMessage>();
  // The settings' minimum is no lower limit on what is read: with 2 here, a stored 0 still reads
  // as 1. The maximum does count, and cuts 5 to 4.
  message->cardsShownPerPageSettingsMessage->cardsShownPerPageMin = 2;
  message->cardsShownPerPageSettingsMessage->cardsShownPerPageMax = 4;
  Deliver(message);
  const auto user = AppUserInfo::Instance();
  for (const auto [stored, read] :
       std::vector<std::pair<int, int>>{{std::numeric_limits<int>::min(), 1},
                                        {0, 1},
                                        {2, 2},
                                        {4, 4},
                                        {5, 4},
                                        {std::numeric_limits<int>::max(), 4}}) {
    user->SetCardsShownPerPage(stored);
    EXPECT_EQ(user->CardsShownPerPage(), read) << stored;
  }

  // A card area named for six cards lets a record of six show six, never more.
  message->cardCollectionPrefabNames = Names({{1, "single"}, {4, "four"}, {6, "six"}});
  // This is the same message with its settings still in it, so the larger of the two limits holds:
  // 6 from the names, not 4 from the settings.
  Deliver(message);
  for (const auto [stored, read] : std::vector<std::pair<int, int>>{{6, 6}, {7, 6}}) {
    user->SetCardsShownPerPage(stored);
    EXPECT_EQ(user->CardsShownPerPage(), read) << stored;
  }
}

}  // namespace
}  // namespace Tarnix::Game
