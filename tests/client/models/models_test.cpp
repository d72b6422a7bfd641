/*
 * Exercises the client's shared models: how they take, refuse and lose their data, and what their
 * getters and setters answer with and without it. Data reaches a model in one of three ways:
 * ScriptedContext delivers it as a game context would, SetData hands it over directly, or
 * EditSharedConstants changes the served constants. Tests then read the model's answers, the
 * record behind it, or the events it raised. The models are singletons reached through Instance(),
 * so a test sets the data it relies on itself. The last test runs a whole client and looks at what
 * its server received.
 */
#include <gmock/gmock.h>

#include <limits>

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "client/models/quest_progress_dictionary.h"
#include "client/models/seen_flags.h"
#include "client/models/system_data.h"
#include "client/models/user_level.h"
#include "client/models/user_stats.h"
#include "core/time/time_utils.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using ::testing::ElementsAre;
using Key = UserInfo::UserInfoKeyType;

/// Delivers any value at all, which the real controller cannot be made to do.
class ScriptedContext final : public IGameContextController {
 public:
  // Kept so that a test can read which cache settings the model asked for.
  void RegisterCacheLoader(Ref<GameContextCacheComponent> component) override { cache = component; }

  // Holds one subscription at a time: a second call replaces the first, so one context serves one
  // model.
  Ref<IDisposable> Subscribe(Ref<IPropertyObserver<GameContextMessage>> observer) override {
    _subscription = New<Subscription>();
    _subscription->observer = observer;
    return _subscription;
  }

  // A model must have subscribed first, since _subscription is null until then. After a disposal
  // the observer is null and the value goes nowhere.
  void Deliver(const GameContextValue& value) {
    if (_subscription->observer) _subscription->observer->OnNext(*New<GameContextMessage>(), value);
  }

  // Lets go of the observer when the context leaves its test, so a subscription that is still held
  // elsewhere no longer refers to the model.
  ~ScriptedContext() override {
    if (_subscription) _subscription->Dispose();
  }

  Ref<GameContextCacheComponent> cache;

 private:
  // Disposing clears the observer but leaves the object in place, so Deliver can still look at it
  // afterwards.
  struct Subscription final : IDisposable {
    void Dispose() override { observer = nullptr; }
    Ref<IPropertyObserver<GameContextMessage>> observer;
  };

  Ref<Subscription> _subscription;
};

// Counts the calls of the two hooks that the base class makes, so a test can tell a refresh
// request from newly arrived data.
class Stats final : public UserStat::UserStats<Stats> {
 public:
  int refreshes = 0;
  int updates = 0;

 private:
  void RefreshUserStats() override { ++refreshes; }
  void HandleDataUpdated(const Ref<SharedUserStatDictionaryMessage>&) override { ++updates; }
};

/// A shared model whose own part of the disposal fails.
class FailingToDispose final : public SharedModel<NewsMessage, FailingToDispose> {
 private:
  // Throws out of the disposal itself, so the test can see what had already been done by then.
  void HandleOnDispose() override { throw InvalidOperationError("cannot let go"); }
};

class ModelTest : public EngineTest {
 protected:
  // Entry i is the experience at which level i + 1 ends and the next begins: with {100, 300, 600},
  // level 1 runs from 0 to 99 and level 2 from 100 to 299.
  static void SetSchedule(std::vector<int64_t> entries) {
    const auto schedule = New<LevelScheduleMessage>();
    schedule->MaxExp = std::move(entries);
    LevelScheduleManager::Instance()->SetData(schedule);
  }
};

TEST_F(ModelTest, TakesValuesOfItsOwnTypeUntilDisposed) {
  ScriptedContext context;
  const Ref<News> news = News::Instance();
  // The last two arguments come back on the cache component as IsUserData and Optional.
  news->InitGameContextModel(context, "News", CacheDataType::User, true);
  EXPECT_TRUE(context.cache->IsUserData() && context.cache->Optional());
  EXPECT_FALSE(News::IsAvailable());

  const Ref<ProtobufMessage> message = New<NewsMessage>();
  context.Deliver(message);
  // Neither a message of another type nor a plain string replaces the data; each is logged once,
  // hence the count of 2.
  context.Deliver(Ref<ProtobufMessage>(New<LevelScheduleMessage>()));
  context.Deliver(std::string("text"));
  EXPECT_EQ(news->Data(), message);
  EXPECT_EQ(CountLogged("Failed to cast type"), 2);
  // Both types named alike, by their full names on the wire, packages and all.
  EXPECT_EQ(CountLogged("Failed to cast type Tarnix.Core.LevelScheduleMessage to type: "
                        "Tarnix.Core.GameContext.NewsMessage"),
            1);
  EXPECT_EQ(CountLogged("Failed to cast type string to type: Tarnix.Core.GameContext.NewsMessage"),
            1);

  // A null message is no failed cast: it empties the model.
  context.Deliver(Ref<ProtobufMessage>());
  EXPECT_FALSE(news->HasData());

  // After its disposal a model takes no more values, and Instance() makes a new one instead of
  // handing the old one back.
  news->Dispose();
  context.Deliver(message);
  EXPECT_FALSE(news->HasData());
  EXPECT_NE(News::Instance(), news);
}

// The shared instance is forgotten before the model's own disposal runs: one that fails there is
// not the next start-up's model, with the last account's record in it.
TEST_F(ModelTest, ASharedModelIsForgottenThoughItsOwnDisposalFails) {
  ScriptedContext context;
  const Ref<FailingToDispose> model = FailingToDispose::Instance();
  model->InitGameContextModel(context, "News", CacheDataType::User, true);
  context.Deliver(Ref<ProtobufMessage>(New<NewsMessage>()));
  ASSERT_TRUE(FailingToDispose::IsAvailable());

  // The error still reaches the caller; only the shared instance must be gone by then.
  EXPECT_THROW(model->Dispose(), InvalidOperationError);
  EXPECT_NE(FailingToDispose::Instance(), model);
  // This asks about the fresh instance made by the line above, which has received nothing.
  EXPECT_FALSE(FailingToDispose::IsAvailable());
}

TEST_F(ModelTest, RemovalsByIdOneOrManyStepOverAnEmptyEntry) {
  const auto news = New<NewsMessage>();
  const auto gift = [](const std::string& id) {
    auto each = New<GiftMessage>();
    each->giftId = id;
    return each;
  };
  // The null entry comes first, so each search by id has to pass it before it finds a match.
  news->receivedGifts = {nullptr, gift("a"), gift("b"), gift("a")};
  News::Instance()->SetData(news);

  // Removes only the first "a". The second is still there for the call below, which counts it.
  EXPECT_TRUE(News::Instance()->RemoveGiftById("a"));
  EXPECT_FALSE(News::Instance()->RemoveGiftById("c"));
  // Counts gifts removed, not ids given: one "a" and one "b" are left, so the repeated "b" adds
  // nothing and the result is 2.
  EXPECT_EQ(News::Instance()->RemoveGiftsById({"a", "b", "b"}), 2);
  ASSERT_EQ(news->receivedGifts.size(), 1u);
  // The empty entry itself is stepped over, not removed.
  EXPECT_EQ(news->receivedGifts[0], nullptr);
}

TEST_F(ModelTest, TextModelIsEmptyWithoutAValue) {
  ScriptedContext context;
  SystemDataVersion::Instance()->InitGameContextModel(context, "SystemDataVersion",
                                                      CacheDataType::None, true);
  context.Deliver(std::string("17"));
  EXPECT_EQ(SystemDataVersion::Instance()->SDV(), "17");
  // Absence arrives as a null message even for a model whose values are text, and must read as an
  // empty string, not as the old "17".
  context.Deliver(Ref<ProtobufMessage>());
  EXPECT_EQ(SystemDataVersion::Instance()->SDV(), "");
}

TEST_F(ModelTest, ComponentModelHearsUpdatesAndEditsStats) {
  ScriptedContext context;
  const Ref<Stats> stats = Stats::Instance();
  stats->InitGameContextModel(context, "UserStats", CacheDataType::User, false);
  // There is no record to edit yet, so this must simply pass without an error.
  stats->AdjustValueForKey(1, "Dropped");
  context.Deliver(Ref<ProtobufMessage>(New<SharedUserStatDictionaryMessage>()));
  EXPECT_EQ(stats->updates, 1);

  // Adjustments add up: 3 and then 4 make 7 under the subkey. The subkeyed counter is kept apart
  // from plain keys, so ContainsKey finds no "PowerUps".
  stats->AdjustValueForKeyAndSubkey(3, "PowerUps", "star");
  stats->AdjustValueForKeyAndSubkey(4, "PowerUps", "star");
  EXPECT_EQ(stats->ValueForKeyAndSubkey("PowerUps", "star"), 7);
  EXPECT_FALSE(stats->ContainsKey("PowerUps"));
  stats->SetValueForKey(std::numeric_limits<int64_t>::max(), "Generated");
  // One more than the maximum would overflow a signed 64-bit integer, which is undefined behaviour
  // in C++, so the sum has to be limited before it is made.
  stats->AdjustValueForKey(1, "Generated");
  EXPECT_EQ(stats->ValueForKey("Generated"), std::numeric_limits<int64_t>::max())
      << "a counter at the top of its range stays there";
  stats->SetValueForKey(std::numeric_limits<int64_t>::min(), "Generated");
  // The same limit holds at the bottom of the range.
  stats->AdjustValueForKey(-1, "Generated");
  EXPECT_EQ(stats->ValueForKey("Generated"), std::numeric_limits<int64_t>::min());

  // An update that names only other keys is ignored; the one that names this model's own key,
  // "UserStats", asks for one refresh.
  GameContextController::OnGameContextUpdated().Invoke({{"Other", 1u}});
  GameContextController::OnGameContextUpdated().Invoke({{"UserStats", 1u}});
  EXPECT_EQ(stats->refreshes, 1);

  // This model lives on a scene object, so destroying that object ends it, and the next Instance()
  // starts without data.
  DestroyImmediate(stats->Owner());
  EXPECT_FALSE(Stats::Instance()->HasData());
}

TEST_F(ModelTest, ScheduleAnswersLevelQuestions) {
  const auto levels = LevelScheduleManager::Instance();
  // Without a schedule the level is 0 and the share is full, so no caller divides by a missing
  // range.
  EXPECT_EQ(levels->GetLevelForExperience(500), 0);
  EXPECT_EQ(levels->GetExperiencePercentage(1, 50), 1);

  SetSchedule({100, 300, 600});
  // A threshold belongs to the level it opens: 99 is still level 1 and 100 is level 2. Past the
  // last entry the level stays at 3, the number of entries.
  for (const auto [experience, level] : {std::pair{0, 1}, {99, 1}, {100, 2}, {300, 3}, {9000, 3}}) {
    EXPECT_EQ(levels->GetLevelForExperience(experience), level) << experience;
  }
  // A level below 1 is answered as level 1. The top level answers with the last entry, 600,
  // although level 3 is reached at 300.
  for (const auto [level, experience] : {std::pair{-5, 0}, {1, 0}, {2, 100}, {3, 600}}) {
    EXPECT_EQ(levels->GetExperienceForLevel(level), experience) << level;
  }
  // Level 2 spans 100 to 300, so 200 gives (200 - 100) / 200 = 0.5 and 50 gives (50 - 100) / 200 =
  // -0.25. The share is not cut off at 0.
  EXPECT_EQ(levels->GetExperiencePercentage(2, 200), 0.5f);
  EXPECT_EQ(levels->GetExperiencePercentage(2, 50), -0.25f);
  // The top level has no next one to fill towards, so it reads as full whatever the experience.
  EXPECT_EQ(levels->GetExperiencePercentage(3, 0), 1);

  // Thresholds and experience at the ends of the range: a share, not an overflow.
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  // The span of level 2 is twice kMost here, more than int64_t can hold; 0 lies exactly in its
  // middle.
  SetSchedule({-kMost, kMost, kMost});
  EXPECT_EQ(levels->GetExperiencePercentage(2, 0), 0.5f);
  EXPECT_EQ(levels->GetExperiencePercentage(2, -kMost), 0);
}

TEST_F(ModelTest, GainingExperienceAnnouncesOneLevelUp) {
  SetSchedule({100, 300, 600});
  const auto record = New<UserInfoMessage>();
  record->level = 2;
  record->experience = 150;
  UserInfo::Instance()->SetData(record);

  std::vector<Key> changes;
  std::vector<int> levelUps;
  UserInfo::OnUserInfoChanged() += Closure([&](Key key) { changes.push_back(key); });
  UserLevelManager::OnUserLevelChanged() += Closure([&](int level) { levelUps.push_back(level); });
  Spawn<UserLevelManager>();

  // 650 is past the last threshold, which takes level 2 to 3. The experience is announced first,
  // then the level that follows from it.
  UserInfo::Instance()->SetExperience(650);
  EXPECT_THAT(changes, ElementsAre(Key::Experience, Key::Level));
  // Losing experience neither lowers the level nor announces anything to the level listeners.
  UserInfo::Instance()->SetExperience(0);
  EXPECT_THAT(levelUps, ElementsAre(3));
  EXPECT_EQ(record->level, 3);
}

// A listener of the user, or of a level-up, that throws is logged: the others hear, the level is
// gained, and the reward that brought the experience goes on.
TEST_F(ModelTest, AListenerThatThrowsStopsNoLevelUp) {
  SetSchedule({100, 300, 600});
  const auto record = New<UserInfoMessage>();
  record->level = 2;
  UserInfo::Instance()->SetData(record);
  // Both failing listeners are added before the one that records, so a throw that ended the round
  // would leave levelUps empty.
  const Subscription fails = UserInfo::OnUserInfoChanged().Subscribe(
      Closure([](Key) { throw InvalidOperationError("A listener failed."); }));
  const Subscription failsToo = UserLevelManager::OnUserLevelChanged().Subscribe(
      Closure([](int) { throw InvalidOperationError("A listener failed."); }));
  std::vector<int> levelUps;
  const Subscription heard = UserLevelManager::OnUserLevelChanged().Subscribe(
      Closure([&](int level) { levelUps.push_back(level); }));
  Spawn<UserLevelManager>();
  ExpectLoggedError("A listener failed.");

  EXPECT_NO_THROW(UserInfo::Instance()->SetExperience(650));
  EXPECT_EQ(record->level, 3);
  EXPECT_THAT(levelUps, ElementsAre(3));
}

// A player's model that lost its record, as a reset from the server empties it while a dialog
// still refreshes, reads as a player of no level and no experience instead of failing its reader.
TEST_F(ModelTest, APlayerModelWithoutItsRecordReadsNoLevelAndNoExperience) {
  // Takes away the record but keeps the instance, so the getters below run on a live model with
  // nothing behind it.
  UserInfo::Instance()->SetData(nullptr);
  ASSERT_FALSE(UserInfo::Instance()->HasData());
  EXPECT_EQ(UserInfo::Instance()->Level(), 0);
  EXPECT_EQ(UserInfo::Instance()->Experience(), 0);
}

// A record that the server spoiled gains no level: a level below 1, or experience below none, which
// a schedule with a spoiled first entry would put above the current level.
TEST_F(ModelTest, NoLevelUpFromALevelBelowOneOrExperienceBelowNone) {
  struct Case {
    std::vector<int64_t> schedule;
    int level;
    int64_t experience;
    int after;
  };
  // With -10 as the first threshold, -5 already counts as past it, so only the check on the
  // experience keeps the third case at level 1. The fourth has 0, which is allowed, and rises to
  // level 2.
  for (const auto& c : std::vector<Case>{{{100, 300, 600}, 0, 650, 0},
                                         {{100, 300, 600}, -3, 650, -3},
                                         {{-10, 300, 600}, 1, -5, 1},
                                         {{-10, 300, 600}, 1, 0, 2}}) {
    SetSchedule(c.schedule);
    const auto record = New<UserInfoMessage>();
    record->level = c.level;
    UserInfo::Instance()->SetData(record);
    std::vector<int> levelUps;
    // Declared after levelUps and so destroyed before it in each round, as the listener holds a
    // reference to that vector.
    const Subscription heard = UserLevelManager::OnUserLevelChanged().Subscribe(
        Closure([&](int level) { levelUps.push_back(level); }));
    const auto manager = Spawn<UserLevelManager>();
    UserInfo::Instance()->SetExperience(c.experience);
    EXPECT_EQ(record->level, c.after) << c.level << " at " << c.experience;
    EXPECT_EQ(levelUps.size(), c.after != c.level ? 1u : 0u) << c.level << " at " << c.experience;
    // Ends this round's manager, so that the next change of experience meets only the manager
    // spawned for it.
    DestroyImmediate(manager->Owner());
  }
}

TEST_F(ModelTest, SwitchingRotationOffRestoresTheOriginalOrientations) {
  UserInfo::Instance()->SetRotationEnabled(true);
  EXPECT_TRUE(UserInfo::Instance()->RotationEnabled());
  EXPECT_TRUE(DeviceUtils::PortraitOrientationEnabled());
  // Switching off has to take portrait away again while landscape stays allowed.
  UserInfo::Instance()->SetRotationEnabled(false);
  EXPECT_FALSE(DeviceUtils::PortraitOrientationEnabled());
  EXPECT_TRUE(DeviceUtils::LandscapeOrientationEnabled());
}

TEST_F(ModelTest, StringsAreFormattedOnlyWithArgumentsAndSurviveABadPlaceholder) {
  const auto strings = AppStrings::Instance();
  // Without a table a missing text is an empty string, while NoCost has an answer of its own.
  EXPECT_EQ(strings->StringForKey("win"), "");
  EXPECT_EQ(SharedStrings::NoCost(), "0");

  const auto table = New<AppStringsMessage>();
  // The "bad" pattern fails twice over: it asks for a fourth argument, and its last brace is never
  // closed.
  table->data = {{"win", "{0} won {1:n0}"}, {"bad", "{3} {"}, {"CURRENCY:FREE", "Free"}};
  strings->SetData(table);
  // Without arguments the pattern comes back untouched, placeholders included. With them, n0
  // groups the thousands, so 1200 becomes "1,200".
  EXPECT_EQ(strings->StringForKey("win"), "{0} won {1:n0}");
  EXPECT_EQ(DefaultStringProvider::Get()->StringForKey("win", "Ada", 1200), "Ada won 1,200");
  // The "CURRENCY:FREE" entry in the table does not change this text.
  EXPECT_EQ(SharedStrings::NoCost(), "0");

  // The log names the key at fault, and the caller gets the raw pattern back instead of an error.
  ExpectLoggedError("\"bad\"");
  EXPECT_EQ(strings->StringForKey("bad", 1), "{3} {");
}

TEST_F(ModelTest, SeenFlagsAnnounceOnlyChanges) {
  std::vector<bool> states;
  SeenFlagManager::OnSeenFlagChanged() +=
      Closure([&](const std::string&, SeenFlagType, bool seen) { states.push_back(seen); });
  // A flag starts as not seen, so the first false changes nothing. The first true is announced and
  // the second is not, which leaves one event from three calls.
  for (const bool seen : {false, true, true})
    SeenFlagManager::MarkSeen("7", SeenFlagType::Quest, seen);
  // Flags of different types are separate even under the same id.
  EXPECT_FALSE(SeenFlagManager::HasSeen("7", SeenFlagType::QuestComplete));
  SeenFlagManager::MarkSeen("7", SeenFlagType::Quest, false);
  EXPECT_THAT(states, ElementsAre(true, false));
  // The key is the type's text, which already ends in an underscore, followed by the id.
  EXPECT_EQ(SeenFlagManager::GetKey("7", SeenFlagType::Quest), "seenQuest_7");
  EXPECT_EQ(SeenFlagManager::GetKey("7", SeenFlagType::QuestComplete), "seenQuestComplete_7");
  EXPECT_EQ(ToString(SeenFlagType::Item), "seenItem_");
}

TEST_F(ModelTest, ConstantsFallBackOnTheirDefaults) {
  const auto constants = SharedConstants::Instance();
  EXPECT_FALSE(SharedConstants::IsAvailable());
  // These are the answers while no record has arrived; the getters must work before the server has
  // been heard.
  EXPECT_EQ(constants->InterstitialAdsTimePeriod(), 86400);
  EXPECT_EQ(constants->OfflineCacheExpirationTime(), INT64_MAX);
  EXPECT_TRUE(constants->AudioFileForAction().empty());

  // Once there is a record, the time period reads 0 from it and no longer 86400. A negative
  // cooldown is not usable and gives 300, while the time-out of 1 is kept.
  EditSharedConstants().interstitialAdsRequestCooldown = -1;
  EditSharedConstants().socialPlatformAuthenticateTimeOut = 1;
  EXPECT_EQ(constants->InterstitialAdsTimePeriod(), 0);
  EXPECT_EQ(constants->InterstitialAdsRequestCooldown(), 300);
  EXPECT_EQ(constants->SocialPlatformAuthenticateTimeOut(), 1);
}

// The server names a priority for some tracking categories; any other reads as not set (800).
TEST_F(ModelTest, TrackingPrioritiesAreTheServersOrNotSet) {
  namespace Priorities = TrackingPreferencesMessageExtensions;
  TrackingPreferenceMessage preferences;
  EXPECT_FALSE(Priorities::HasRootPriority(preferences));
  EXPECT_EQ(Priorities::GetRootPriority(preferences), 800);

  // A priority of 0 is a real one: the entry's presence decides, not its value, so the second
  // category reads 0 and not 800.
  for (const auto& [category, priority] : {std::pair{"root", 300}, {"com.tarnix.prod.ads", 0}}) {
    preferences.data[category] = New<TrackingPreferenceDetailsMessage>();
    preferences.data[category]->priority = priority;
  }
  EXPECT_TRUE(Priorities::HasRootPriority(preferences));
  EXPECT_EQ(Priorities::GetRootPriority(preferences), 300);
  EXPECT_TRUE(Priorities::HasPriorityForCategory(preferences, "com.tarnix.prod.ads"));
  EXPECT_EQ(Priorities::GetPriorityForCategory(preferences, "com.tarnix.prod.ads"), 0);
  EXPECT_FALSE(Priorities::HasPriorityForCategory(preferences, "com.tarnix.prod.shop"));
  EXPECT_EQ(Priorities::GetPriorityForCategory(preferences, "com.tarnix.prod.shop"), 800);
}

// Time-outs and delays that the server leaves at 0 or below take the client's own, and a placement
// check polls two minutes at most; the unloads it doesn't list read as one list, the same at every
// read.
TEST_F(ModelTest, ServedTimingsOfNoneTakeTheClientsOwn) {
  const auto constants = SharedConstants::Instance();
  // Each getter has its own replacement: -2 becomes 1.0, a polling time-out of 0 becomes 30, and
  // an expiration of 0 becomes INT64_MAX, so the offline cache does not expire at once.
  EditSharedConstants().xpromoGameLaunchCheckDelay = -2;
  EditSharedConstants().globalEventMatchmakerPollingTimeout = 0;
  EditSharedConstants().offlineCacheExpirationTime = 0;
  EXPECT_EQ(constants->XpromoGameLaunchCheckDelay(), 1.0f);
  EXPECT_EQ(constants->GlobalEventMatchmakerPollingTimeout(), 30);
  EXPECT_EQ(constants->OfflineCacheExpirationTime(), INT64_MAX);
  EXPECT_EQ(constants->LoadAssetTrackingTimeout(), 150000);
  EXPECT_EQ(constants->trackUserApplicationQuitMovesLeft(), 0) << "as sent, once there is data";
  // Compares addresses, not contents: a caller may keep the reference between reads, which a list
  // built anew each time would not allow.
  EXPECT_EQ(&constants->AssetBundlesToUnload(), &constants->AssetBundlesToUnload());
  EXPECT_TRUE(constants->AssetBundlesToUnload().empty());

  // Positive values within the limit are passed on as sent, even a delay shorter than the client's
  // own 1.0.
  EditSharedConstants().xpromoGameLaunchCheckDelay = 0.25f;
  EditSharedConstants().globalEventMatchmakerPollingTimeout = 90;
  EXPECT_EQ(constants->XpromoGameLaunchCheckDelay(), 0.25f);
  EXPECT_EQ(constants->GlobalEventMatchmakerPollingTimeout(), 90);

  // A time-out of days would keep the player under the check's spinner for days.
  EditSharedConstants().globalEventMatchmakerPollingTimeout = INT64_MAX;
  // The second setting is only 32 bits wide, so it is tested at its own maximum; both come down to
  // 120.
  EditSharedConstants().kingOfTheHillMatchmakerPollingTimeout = INT32_MAX;
  EXPECT_EQ(constants->GlobalEventMatchmakerPollingTimeout(), 120);
  EXPECT_EQ(constants->KingOfTheHillMatchmakerPollingTimeout(), 120);
  // So would a sign-in with the phone's game service that is never answered.
  EditSharedConstants().socialPlatformAuthenticateTimeOut = INT32_MAX;
  EXPECT_EQ(constants->SocialPlatformAuthenticateTimeOut(), 120);
}

TEST_F(ModelTest, ListedLanguagesNeedOtherFontsUnlessSomeAreAdded) {
  // Lists the language of the device that runs the test, so the result does not depend on the
  // machine.
  EditSharedConstants().fontsDowngradeLanguages = {DeviceUtils::Instance()->LanguageCode()};
  AnnounceSharedConstants();
  EXPECT_TRUE(SharedConstants::Instance()->IsFontsDowngradeRequired());

  // The language is still listed, but one added font asset is enough to make the other fonts
  // unnecessary.
  EditSharedConstants().additionalFontAssets = {"extra"};
  AnnounceSharedConstants();
  EXPECT_FALSE(SharedConstants::Instance()->IsFontsDowngradeRequired());
}

TEST_F(ModelTest, FriendListsRespectPermissionLimitAndFlags) {
  const auto all = New<FacebookFriendPlayingGameDictionaryMessage>();
  for (const std::string id : {"1234567890123456789", "b", "c", "d"}) {
    all->data[id] = New<FacebookFriendPlayingGameMessage>();
    all->data[id]->fbuid = id;
  }
  all->data["b"]->cantSendRequest = true;
  const auto friends = FacebookFriendsPlayingGame::Instance();
  friends->SetData(all);
  // Without the friend permission the list is empty, although four friends are known.
  EXPECT_TRUE(friends->GiftableFriends(0).empty());

  // From here a limit of 0 means no limit. The friend who can't be sent requests still counts as
  // giftable, so all four are listed.
  FacebookHooks::Current().hasFriendPermission = [] { return true; };
  EXPECT_EQ(friends->GiftableFriends(0).size(), 4u);
  // "b" is passed over without using up the limit, so the second place goes to "c".
  const auto two = friends->RequestableFriends(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1]->Fbuid(), "c");
  // These two records differ only in their ids, so it is the id that marks the first as an in-game
  // friend.
  EXPECT_TRUE(IFBUserProfileExtensions::IsInGameFriend(*two[0]));
  EXPECT_FALSE(IFBUserProfileExtensions::IsInGameFriend(*two[1]));

  // A friend that the answer names without a profile (an entry with a key and no value, which the
  // wire gives as none) is no friend, where every list of them threw or held an empty one.
  all->data["e"] = nullptr;
  friends->SetData(all);
  EXPECT_EQ(friends->GiftableFriends(0).size(), 4u);
  EXPECT_EQ(friends->FacebookFriendsProfilePlayingGame().size(), 4u);
  EXPECT_EQ(friends->FriendForProfileId("nobody"), nullptr);
}

// A friend's record under an empty id, as a spoiled answer may name one, is nobody's: a row for a
// player without a game profile asks for that id, and must find no friend to send a gift to.
TEST_F(ModelTest, AnEmptyIdNamesNoFriend) {
  const auto all = New<FacebookFriendPlayingGameDictionaryMessage>();
  // The record itself exists, so a plain look-up by key would find it; the empty id has to be
  // turned down before that.
  all->data[""] = New<FacebookFriendPlayingGameMessage>();
  const auto friends = FacebookFriendsPlayingGame::Instance();
  friends->SetData(all);
  EXPECT_EQ(friends->FriendForFbuid(""), nullptr);
  EXPECT_EQ(friends->LoadByFbuid(""), nullptr);
}

TEST_F(ModelTest, ChangingAQuestStartsItAndStartingAgainReplacesIt) {
  // Any type with these three methods will do as a task, so the test needs no real quest.
  struct {
    int QuestId() const { return 4; }
    int TaskIndex() const { return 1; }
    double GetProgress() const { return 2.5; }
  } task;
  const auto quests = QuestProgressDictionary::Instance();
  // Completing a quest before any record has arrived must pass without an error.
  quests->CompleteQuest(4);
  quests->SetData(New<SharedQuestProgressMapMessage>());

  // StartQuest was not called: setting progress starts the quest by itself and stamps its start
  // time. The skip that follows must leave the 2.5 in place.
  quests->SetProgressForQuestTask(task);
  quests->SkipQuestTask(task);
  EXPECT_EQ(quests->GetProgressForQuest(4)->GetProgressForTaskIndex(1), 2.5);
  EXPECT_EQ(quests->GetProgressForQuest(4)->startTime, TimeUtils::Now());
  // Starting again puts a fresh entry in place of the old one, so the skipped task is forgotten.
  quests->StartQuest(4);
  EXPECT_TRUE(quests->GetProgressForQuest(4)->skippedTaskIds.empty());
}

using UserSettingsTest = ClientTest;

TEST_F(UserSettingsTest, OnlyAChangeReachesTheServer) {
  StartClient();
  const auto user = UserInfo::Instance();
  const bool music = user->MusicSoundEnabled();
  // Sets the switch to the value it already has, which must send nothing; only the music change
  // below makes an event.
  user->SetEffectsSoundEnabled(user->EffectsSoundEnabled());
  user->SetMusicSoundEnabled(!music);
  Flush();

  const auto events = server.ReceivedEvents<SoundSettingsChangeEventMessage>();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->settingsMessage->isMusicSoundEnabled, !music);

  // Two changes before a send are two events, each with the switches as they are when it leaves.
  const bool effects = user->EffectsSoundEnabled();
  user->SetMusicSoundEnabled(music);
  user->SetEffectsSoundEnabled(!effects);
  Flush();
  // The server's list keeps growing over the test: one event from the first send and two from this
  // one. The loop therefore begins at 1.
  const auto both = server.ReceivedEvents<SoundSettingsChangeEventMessage>();
  ASSERT_EQ(both.size(), 3u);
  for (size_t i = 1; i < both.size(); ++i) {
    // The first of the two events came from the music change, yet it also carries the effects
    // switch that was changed after it.
    EXPECT_EQ(both[i]->settingsMessage->isMusicSoundEnabled, music) << i;
    EXPECT_EQ(both[i]->settingsMessage->isEffectsSoundEnabled, !effects) << i;
  }
}

}  // namespace
}  // namespace Tarnix::Core
