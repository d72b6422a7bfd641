/*
 * Tests how the models' loaders fill, clean up and refill a game context, and how feature
 * installers are ordered. The fixture hands the client's context to GameModels, so the tests that
 * start the client can inspect the cache components and observers that loading left there. Some
 * tests also declare installers of their own; these count from construction to the end of their
 * scope, so they have to be declared before the client starts.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "app/app_model_loader.h"
#include "base/errors.h"
#include "base/static.h"
#include "client/context/feature_installer.h"
#include "client/context/game_context_cache_component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/core/game_context.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_models.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;

class ModelLoaderTest : public ClientTest {
 protected:
  // Gives the client the real models, which the tests can then clean up and load again through the
  // same member.
  void LoadModels(GameContextController& context) override { models.Load(context); }
  void TearDown() override {
    // The models go before the base fixture takes down its own state. A test may have cleaned them
    // up already, so this can be the second clean-up in a row.
    models.CleanUp();
    ClientTest::TearDown();
  }

  GameModels models;
};

// Renders a component as its key, its cache type and, where it applies, "optional", so that a
// mismatch in the long list below can be read directly. An optional BetModesData cached as System
// becomes "BetModesData System optional".
std::string Describe(const GameContextCacheComponent& component) {
  // Indexed by the enum's numeric value, so the names have to stand in the order of the
  // enumerators.
  constexpr const char* kTypes[] = {"SDV", "System", "User", "None"};
  return component.PropertyName + " " + kTypes[static_cast<int>(component.GetCacheDataType())] +
         (component.Optional() ? " optional" : "");
}

// Every key, once, with how its last model caches it, in the order of the installers. A new
// feature's keys go where its installer's order puts them.
TEST_F(ModelLoaderTest, TheFeaturesInstallEveryKeyOnceInTheirOrder) {
  StartOffline();
  std::vector<std::string> keys;
  for (const auto& component : Context().CacheComponents()) keys.push_back(Describe(*component));
  // ElementsAre compares position by position and also the length, so a missing, repeated, moved
  // or differently cached key fails the test.
  EXPECT_THAT(
      keys,
      testing::ElementsAre(
          "UserInfo User", "SystemDataVersion None optional", "AppConstants System",
          "AppStrings System optional", "AppVersions None", "SystemDataPatchId None",
          "DisplayNotices None", "PromotionAds System optional", "MediationConstants SDV optional",
          "StoreProductList System optional", "InstalledBinaryList System optional",
          "ContentPackages SDV", "SpecialTileList System optional", "BingoGameData System",
          "WorldList SDV", "RoomList SDV", "GameTypeList SDV", "WinPatternList System",
          "WaitingTipList System", "SoundDefinitionList System", "LevelSchedule SDV",
          "BundlePacksInfo System optional", "UserBundlePackOfferCountList User optional",
          "VisitedRoomIdList User", "VisitedTournamentGroupIdList User",
          "BingoUserAchievements User", "PrefabPreloadInfoMap System", "CardCapSchedule System",
          "Tutorials System optional", "TutorialProgress User optional", "Items SDV",
          "SocialGiftItemList SDV", "AppUserItemList User", "CurrencyList System",
          "UserCurrencyList User", "CurrencyExchangeRateList System optional", "PowerUpList SDV",
          "PowerUpPackagesLists SDV", "CurrencyPackageList SDV", "ScratcherData User",
          "SlotsData User", "SlotsWinningSymbols System", "SlotsWinningSymbolsForPayout System",
          "UserRoomMastery User", "CollectionLevelList SDV", "CompletionCollectionLevelReward SDV",
          "UserRoomCollectibles User", "DailyBonusSchedule System", "QuestProgress User",
          "Quests System", "RewardedVideoAdsConfig System optional",
          "RewardedVideoAdsUserViews User optional", "FacebookFriendsPlayingGame System optional",
          "AppFacebookFriendData User", "News System optional", "AppRequestUserInfo User",
          "UserTournamentRewardData User", "UserFlashTournamentRewardData User optional",
          "UserSuperTournamentRewardData User optional", "UserTournamentData User",
          "TournamentData SDV", "UserFlashTournamentData User optional",
          "UserSuperTournamentData User optional", "TournamentLeaderboards User",
          "UserFlashTournamentLeaderboardData User optional",
          "UserSuperTournamentLeaderboardData User optional", "EventProgress User",
          "BingoEventList User", "PathfindingRoomList System", "RewardGroupBundleList SDV optional",
          "BetModesData System optional", "UserStats User", "GlobalEventProgress System optional",
          "GlobalEventLeaderboard System optional", "GlobalEventRewards System optional",
          "TaskChainDisplayInfo System optional", "TaskTemplateList User optional",
          "UserTaskChainProgress User optional", "GameCustomizationCategoryList SDV optional",
          "GameCustomizationList SDV optional", "UserGameCustomizationList User optional",
          "FeaturedRoomInfoMap SDV optional"));
}

/// How many observers each key has.
std::map<std::string, int> ObserversByKey(const GameContextController& context) {
  std::map<std::string, int> counts;
  for (const auto& observer : context.Observers()) {
    // The change-event queue's, which the boot disposes beside the models.
    if (observer->GetObservedProperty() == GameContextMessage::kChangeEventVersion) continue;
    // A key seen for the first time starts at zero, so two observers of one key give 2.
    ++counts[observer->GetObservedProperty()];
  }
  return counts;
}

// A restart cleans the models up and loads them again on the same context. What the first load
// made is then deaf: whatever still observes after the clean-up is bound again by the next load,
// which replaces its observer, so that nothing hears an update twice or from the old start.
TEST_F(ModelLoaderTest, NothingOfAnEarlierLoadStillObservesTheContextAfterTheNext) {
  const auto listeners = [] {
    // The handler counts of both update events, taken together so that one comparison covers the
    // two.
    return std::pair(GameContextController::OnGameContextUpdated().HandlerCount(),
                     GameContextController::OnGameContextUpdatedFromServer().HandlerCount());
  };
  StartOffline();
  // The state after one load is the yardstick: a second load has to end with the same counts,
  // neither doubled nor reduced.
  const std::map<std::string, int> loaded = ObserversByKey(Context());
  const auto listening = listeners();
  models.CleanUp();
  // Taken between the clean-up and the next load, these are the observers that outlived their
  // models and that the load has to replace.
  const auto left = Context().Observers();
  models.Load(Context());

  EXPECT_EQ(ObserversByKey(Context()), loaded);
  EXPECT_EQ(listeners(), listening) << "the updates' events keep listeners of the earlier load";
  // Doomed roots are left out, because an object that is already marked for destruction may still
  // be listed among the roots.
  EXPECT_EQ(std::ranges::count_if(Scenes::AllRoots(),
                                  [](const Ref<SceneObject>& root) {
                                    return root->Name() == "GameContextModelLoader" &&
                                           !root->IsDoomed();
                                  }),
            1)
      << "each load keeps a root object of its own";
  const auto now = Context().Observers();
  // Equal counts per key can't tell a replaced observer from one that was kept, so each survivor
  // of the clean-up is looked up by identity in the new list.
  for (const auto& observer : left) {
    // This observer doesn't belong to the models, so cleaning them up and loading them again may
    // leave it in place.
    if (observer->GetObservedProperty() == GameContextMessage::kChangeEventVersion) continue;
    EXPECT_THAT(now, testing::Not(testing::Contains(observer)))
        << observer->GetObservedProperty() << " is still heard from the earlier load";
  }
}

/// Says that it went, or throws as it goes.
struct Disposal final : IDisposable {
  explicit Disposal(std::string name, bool fails = false) : name(std::move(name)), fails(fails) {}
  void Dispose() override {
    // Throws before the name is recorded, so a disposal that failed never shows up in went.
    if (fails) throw InvalidOperationError(name + " failed to go");
    *went += name;
  }
  std::string name;
  bool fails;
  // Shared by all disposals, so that it holds the order in which they went across both stages.
  static inline Static<std::string> went;
};

// A restart disposes of every model of both loaders, even after one of them failed to go.
TEST_F(ModelLoaderTest, AModelThatFailsToGoKeepsNoOtherFromGoing) {
  // Each stage gets one model that throws and one that goes quietly. Both installers may use 9101,
  // since a tie counts only within a stage.
  const FeatureInstaller shared{FeatureStage::Shared, 9101, [](FeatureInstall& install) {
                                  install.DisposeLater(New<Disposal>("shared", true));
                                  install.DisposeLater(New<Disposal>("s"));
                                }};
  const FeatureInstaller game{FeatureStage::Game, 9101, [](FeatureInstall& install) {
                                install.DisposeLater(New<Disposal>("game", true));
                                install.DisposeLater(New<Disposal>("g"));
                              }};
  StartOffline();
  // Both failing models throw a message with this text. The failures are expected in the log and
  // not as an exception out of CleanUp, which would end the test.
  ExpectLoggedError("failed to go");
  models.CleanUp();
  // Only the two quiet models leave a name, and the game stage's goes before the shared one's.
  EXPECT_EQ(*Disposal::went, "gs");
}

// Lists the order numbers of one stage as InOrder yields them. A tie in that stage makes InOrder
// throw, and so this too.
std::vector<int> Orders(FeatureStage stage) {
  std::vector<int> orders;
  for (const FeatureInstaller* installer : FeatureInstaller::InOrder(stage))
    orders.push_back(installer->Order());
  return orders;
}

TEST(FeatureInstallerTest, TakesAStagesInstallersByAscendingOrderAndRefusesATie) {
  const auto nothing = [](FeatureInstall&) {};
  {
    // Declared with the higher number first, so that the order of construction can't pass for the
    // sorted one.
    const FeatureInstaller late{FeatureStage::Shared, 9002, nothing};
    const FeatureInstaller early{FeatureStage::Shared, 9001, nothing};
    // Its number is lower than both others, yet it must not turn up among the shared installers.
    const FeatureInstaller otherStage{FeatureStage::Game, 9000, nothing};
    const std::vector<int> orders = Orders(FeatureStage::Shared);
    EXPECT_TRUE(std::ranges::is_sorted(orders));
    // A superset, because the features' own installers may be registered in the same stage.
    EXPECT_THAT(orders, testing::IsSupersetOf({9001, 9002}));
    EXPECT_THAT(orders, testing::Not(testing::Contains(9000)));

    // Constructing a second 9001 is accepted; the tie is refused only when the stage is listed.
    const FeatureInstaller tie{FeatureStage::Shared, 9001, nothing};
    EXPECT_THROW(FeatureInstaller::InOrder(FeatureStage::Shared), InvalidOperationError);
  }
  // The installers above left the register with their scope. Had the tie stayed behind, this call
  // would throw instead of returning a list.
  EXPECT_THAT(Orders(FeatureStage::Shared), testing::Not(testing::Contains(9001)));
}

}  // namespace
}  // namespace Tarnix::Testing
