#include <gmock/gmock.h>

#include <chrono>
#include <set>
#include <stdexcept>

#include "base/build_config.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/subscription.h"
#include "client/api/tarn_api.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "client/context/offline_cache_writer.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "engine/runtime/workers.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/protobuf_cache.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Bytes Wrap(const ProtobufMessage& model) {
  return New<SelfDescribingProtobufMessage>(model)->Serialize();
}

Ref<IntArrayMessage> Numbers(std::vector<int32_t> values) {
  const auto numbers = New<IntArrayMessage>();
  numbers->data = std::move(values);
  return numbers;
}

/// Refuses a record that repeats a number, as models refuse a list that repeats an id.
class UniqueNumbers final : public GameContextModel<IntArrayMessage> {
 public:
  static inline bool refuseRepeats = false;

 private:
  void HandleDataUpdated(const Ref<IntArrayMessage>& data) override {
    if (!refuseRepeats || !data) return;
    const std::set<int32_t> unique(data->data.begin(), data->data.end());
    if (unique.size() != data->data.size()) throw FormatError("The numbers repeat.");
  }
};

class GameContextTest : public ClientTest {
 protected:
  GameContextTest() { server.Game().Data().SetVersion("77"); }

  void LoadModels(GameContextController& context) override {
    const auto model = New<UniqueNumbers>();
    model->InitGameContextModel(context, "Numbers", CacheDataType::User, numbersOptional);
    numbers = model;
    // Two more that hold nothing, and so keep no file, until a test gives them a record.
    New<GameContextModel<IntArrayMessage>>()->InitGameContextModel(context, "Settled",
                                                                   CacheDataType::System, true);
    New<GameContextModel<IntArrayMessage>>()->InitGameContextModel(context, "Versioned",
                                                                   CacheDataType::SDV, true);
  }

  void TearDown() override {
    numbers = nullptr;
    UniqueNumbers::refuseRepeats = false;
    ClientTest::TearDown();
  }

  /// The game context's files.
  std::set<std::string> Cached() {
    Workers::WaitUntilIdle();
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
      if (entry.path().extension() == ".pb") names.insert(entry.path().filename());
    }
    names.erase("changeEvents.pb");
    names.erase("changeEvents.copy.pb");
    return names;
  }

  /// An answer that is as recent as the client's state, with these models.
  Ref<ResponseMessage> Answer(const GameContextController::Models& models) {
    const auto response = New<ResponseMessage>();
    response->gameContext = Bytes();
    response->deserializedModelMessages = models;
    return response;
  }

  Ref<ProtobufMessage> User() { return Context().GetCachedMessage("UserInfo"); }

  Ref<GameContextModel<IntArrayMessage>> numbers;
  bool numbersOptional = true;
};

TEST_F(GameContextTest, TwoLaunchesAreOneUserAndANewDataVersionReplacesTheOldFiles) {
  StartClient();
  const int id = UserInfo::Instance()->Id();
  EXPECT_GT(id, 0);
  EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "UserInfo.pb", "gameContext.pb",
                                    "sdv77_AppStrings.pb"));

  server.Game().Data().SetVersion("78");
  RestartEngine();
  EXPECT_TRUE(StartOffline());
  EXPECT_EQ(UserInfo::Instance()->Id(), id);
  EXPECT_FALSE(LoginController::Instance()->IsOfflineCacheExpired());

  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "77");
  EXPECT_EQ(UserInfo::Instance()->Id(), id);
  EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "UserInfo.pb", "gameContext.pb",
                                    "sdv78_AppStrings.pb"));

  RestartEngine(SharedConstants::Instance()->OfflineCacheExpirationTime() + 5.0);
  StartOffline();
  EXPECT_TRUE(LoginController::Instance()->IsOfflineCacheExpired());
}

TEST_F(GameContextTest, ALastLoginFarAheadOfAClockFarBehindLeavesTheCacheFresh) {
  StartClient();
  As<IUserInfoMessage>(User())->UserInfo()->lastLoginTime = INT64_MAX;
  // A spoiled server time sets the clock back to before 1970.
  TimeUtils::SetTimeSkew(-TimeUtils::UnixTime() - (int64_t{1} << 31));
  EXPECT_LT(TimeUtils::Now(), 0);
  EXPECT_FALSE(LoginController::Instance()->IsOfflineCacheExpired());
  TimeUtils::SetTimeSkew(0);
}

TEST_F(GameContextTest, ASaveRewritesSystemDataOnlyWhenItChangedAndVersionedDataNever) {
  StartClient();
  DeliverModels({{"Settled", Numbers({1})}, {"Versioned", Numbers({1})}});
  ASSERT_TRUE(Cached().contains("Settled.pb"));
  ASSERT_TRUE(Cached().contains("sdv77_Versioned.pb"));
  const auto read = [&](const std::string& name) {
    return Files::Read(DataFolder() / name).value_or("");
  };
  const std::string settled = read("Settled.pb");
  const std::string versioned = read("sdv77_Versioned.pb");
  // Left by other versions: the one whose name holds "77" is taken for this version's.
  for (const char* name : {"sdv76_Versioned.pb", "sdv177_Versioned.pb"})
    ASSERT_FALSE(Files::WriteAtomically(DataFolder() / name, versioned));

  DeliverModels({{"Versioned", Numbers({2})}});
  Workers::WaitUntilIdle();
  EXPECT_EQ(read("Settled.pb"), settled) << "unchanged system data stays as it was";
  EXPECT_EQ(read("sdv77_Versioned.pb"), versioned) << "a version's file never changes";
  EXPECT_FALSE(Cached().contains("sdv76_Versioned.pb"));
  EXPECT_TRUE(Cached().contains("sdv177_Versioned.pb"));

  DeliverModels({{"Settled", Numbers({3})}});
  Workers::WaitUntilIdle();
  EXPECT_NE(read("Settled.pb"), settled);
}

TEST_F(GameContextTest, AGarbageFileIsDroppedAndTheLoginMendsIt) {
  StartClient();
  for (const std::string& name : Cached()) {
    SCOPED_TRACE(name);
    RestartEngine();
    ASSERT_FALSE(Files::WriteAtomically(DataFolder() / name, "\xff\xff garbage"));
    EXPECT_FALSE(StartOffline());
    EXPECT_FALSE(Cached().contains(name));
    ASSERT_TRUE(LogIn());

    RestartEngine();
    EXPECT_TRUE(StartOffline());
  }
}

TEST_F(GameContextTest, ACachedModelThatThrowsAsItReadsIsDroppedAndTheStartGoesOnWithoutIt) {
  for (const bool optional : {true, false}) {
    SCOPED_TRACE(optional);
    numbersOptional = optional;
    UniqueNumbers::refuseRepeats = false;
    RestartEngine();
    StartClient();
    DeliverModels({{"Numbers", Numbers({4, 4})}});
    ASSERT_TRUE(Cached().contains("Numbers.pb"));

    RestartEngine();
    UniqueNumbers::refuseRepeats = true;
    const int warned = CountLogged("The cached Numbers cannot be read");
    EXPECT_EQ(StartOffline(), optional);  // a required model sends the start to the login
    EXPECT_EQ(CountLogged("The cached Numbers cannot be read"), warned + 1);
    EXPECT_FALSE(Cached().contains("Numbers.pb"));
    EXPECT_FALSE(numbers->HasData());
    ASSERT_TRUE(LogIn());
    EXPECT_GT(UserInfo::Instance()->Id(), 0);
  }
}

// The start from the device's files announces its update as the server's answers do: a handler that
// throws is logged, and the handlers after it still hear, so the start goes on.
TEST_F(GameContextTest, AStartFromTheFilesReachesEveryHandlerOfTheUpdateWhenOneThrows) {
  StartClient();
  RestartEngine();
  const Subscription fails = GameContextController::OnGameContextUpdated().Subscribe(
      Closure([](const GameContextData&) { throw InvalidOperationError("A listener failed."); }));
  int later = 0;
  const Subscription hears = GameContextController::OnGameContextUpdated().Subscribe(
      Closure([&](const GameContextData& changed) { later += changed.Contains("UserInfo"); }));
  ExpectLoggedError("A listener failed.");
  EXPECT_TRUE(StartOffline());
  EXPECT_EQ(later, 1);
}

// A model that refuses the server's record logs it as its own error: the models after it still take
// theirs, and the login that brought them still ends.
TEST_F(GameContextTest, AModelThatRefusesTheAnswerLeavesTheOthersAndTheLoginToGoOn) {
  StartClient();
  UniqueNumbers::refuseRepeats = true;
  server.alterReply = [](ResponseMessage& reply) {
    for (const auto& [key, record] :
         GameContextController::Models{{"Numbers", Numbers({4, 4})}, {"Settled", Numbers({7})}}) {
      reply.modelKeys.push_back(key);
      reply.modelValues.push_back(Wrap(*record));
    }
  };
  int updates = 0;
  const Subscription heard = GameContextController::OnGameContextUpdated().Subscribe(
      Closure([&](const GameContextData& changed) { updates += changed.Contains("Settled"); }));
  ExpectLoggedError("Numbers could not take its record: The numbers repeat.");
  ASSERT_TRUE(LogIn());
  const auto settled = As<IntArrayMessage>(Context().GetCachedMessage("Settled"));
  ASSERT_TRUE(settled);
  EXPECT_THAT(settled->data, ElementsAre(7));
  EXPECT_EQ(updates, 1);

  // Nor does a listener that throws keep the answer from the listeners after it, or the login from
  // its caller.
  server.alterReply = nullptr;
  const auto fail = Closure([](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
    throw InvalidOperationError("A listener failed.");
  });
  int answers = 0;
  int logins = 0;
  const Subscription failedAnswer = TarnAPILocator::GetAPI()->APIRequestSuccess().Subscribe(fail);
  const Subscription answered = TarnAPILocator::GetAPI()->APIRequestSuccess().Subscribe(
      Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { ++answers; }));
  const Subscription failedUpdate = GameContextController::OnGameContextUpdated().Subscribe(
      Closure([](const GameContextData&) { throw InvalidOperationError("A listener failed."); }));
  int laterUpdates = 0;
  const Subscription updated = GameContextController::OnGameContextUpdated().Subscribe(
      Closure([&](const GameContextData&) { ++laterUpdates; }));
  const Subscription failedLogin = LoginController::OnLoginSuccess().Subscribe(fail);
  const Subscription loggedIn = LoginController::OnLoginSuccess().Subscribe(
      Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { ++logins; }));
  ExpectLoggedError("A listener failed.");
  EXPECT_TRUE(LogIn());
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(logins, 1);
  EXPECT_GT(laterUpdates, 0) << "the update's handlers after the one that threw";
}

// An answer whose player model comes without the player's record, as a cut or spoiled one may:
// the player stays as the game has them, where every reader of the player threw, and the answer's
// other models are taken.
TEST_F(GameContextTest, APlayerModelWithoutItsRecordLeavesThePlayerAsTheGameHasThem) {
  StartClient();
  ASSERT_TRUE(LogIn());
  const int level = UserInfo::Instance()->Level();
  server.alterReply = [](ResponseMessage& reply) {
    for (size_t i = 0; i < reply.modelKeys.size(); ++i) {
      if (reply.modelKeys[i] == UserInfo::kGameContextKey)
        reply.modelValues[i] = Wrap(*New<AppUserInfoMessage>());
    }
    reply.modelKeys.push_back("Settled");
    reply.modelValues.push_back(Wrap(*Numbers({7})));
  };
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(UserInfo::IsAvailable());
  EXPECT_EQ(UserInfo::Instance()->Level(), level);
  const auto settled = As<IntArrayMessage>(Context().GetCachedMessage("Settled"));
  ASSERT_TRUE(settled);
  EXPECT_THAT(settled->data, ElementsAre(7));
}

// Only the server sends a model again, and only when the login asks for its kind: a file that was
// kept and can't be read, optional or not, or a required one that is missing, has the login ask for
// all of it.
TEST_F(GameContextTest, AnUnreadableOrMissingModelIsAskedForAgainAtTheLogin) {
  StartClient();
  DeliverModels({{"Settled", Numbers({1})}});
  ASSERT_TRUE(Cached().contains("Settled.pb"));
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "77");

  RestartEngine(1, [&] {
    ASSERT_FALSE(Files::WriteAtomically(DataFolder() / "Settled.pb", "\xff\xff garbage"));
  });
  const int warned = CountLogged("The cached Settled cannot be read");
  EXPECT_TRUE(StartOffline()) << "an optional model";
  EXPECT_EQ(CountLogged("The cached Settled cannot be read"), warned + 1);
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "0");

  // A required one that is missing, too.
  RestartEngine(1, [&] { std::filesystem::remove(DataFolder() / "AppConstants.pb"); });
  EXPECT_FALSE(StartOffline());
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "0");
  RestartEngine();
  EXPECT_TRUE(StartOffline()) << "the login brought it back";
}

// A kept file that can't be read just now, as one that fails in mid-read, is no damage: the login
// is asked for its kind, as for any that can't be read, and the file stays for the next start.
TEST_F(GameContextTest, AModelThatCantBeReadJustNowIsAskedForAgainAndKept) {
  StartClient();
  DeliverModels({{"Settled", Numbers({1})}});
  ASSERT_TRUE(LogIn());
  const std::filesystem::path path = DataFolder() / "Settled.pb";
  RestartEngine(1, [&] {
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/proc/self/mem", path);
  });
  EXPECT_TRUE(StartOffline()) << "an optional model";
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << "deleted as though damaged";
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "0");
}

// The start that waits for its login has only the login's answer: a version kept ahead of the
// server's, with a model missing, must not have it dropped as older than the game's state.
TEST_F(GameContextTest, AStartThatWaitsForItsLoginTakesTheAnswerWhateverTheKeptVersion) {
  StartClient();
  const int id = UserInfo::Instance()->Id();
  for (const bool withUser : {false, true}) {
    SCOPED_TRACE(withUser ? "the cache whole" : "UserInfo.pb missing");
    const uint32_t ahead = server.ChangeEventVersion() + 40;
    RestartEngine(1, [&] {
      if (!withUser) std::filesystem::remove(DataFolder() / "UserInfo.pb");
      ProtobufCache<GameContextMessage> header(DataFolder() / "gameContext.pb");
      const auto kept = header.ReadFromCache();
      ASSERT_TRUE(kept);
      const auto raised = New<GameContextMessage>();
      raised->SetChangeEventVersion(ahead);
      kept->TryPatch(raised);
      ASSERT_TRUE(header.WriteToCache(kept));
    });
    EXPECT_EQ(StartOffline(), withUser);
    // The start goes on at the first answer: it must be the one the game takes.
    std::vector<bool> taken;
    const Subscription heard = LoginController::OnLoginSuccess().Subscribe(
        Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
          taken.push_back(!LoginController::Instance()->forceTimedOutLogin);
        }));
    const int logins = server.CountCalls<LoginMessage>();
    ASSERT_TRUE(LogIn());
    EXPECT_THAT(taken, ElementsAre(true)) << "the answer was dropped";
    EXPECT_EQ(server.CountCalls<LoginMessage>(), logins + 1);
    EXPECT_EQ(UserInfo::Instance()->Id(), id);
    EXPECT_LT(Context().GetChangeEventVersion(), ahead) << "numbered on from the server's";
  }
}

// A server that lost its players makes the device's account anew, under the same id: the game
// takes the new account, as it must, and says that it is behind what the device kept.
TEST_F(GameContextTest, AnAccountMadeAnewUnderItsOldIdIsSaidToBeBehindTheDevice) {
  StartClient();
  for (int i = 0; i < 5; ++i)
    Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("played"));
  Flush();
  const int id = UserInfo::Instance()->Id();
  const uint32_t kept = Context().GetChangeEventVersion();
  ASSERT_GE(kept, 6u);
  EXPECT_EQ(CountLogged("behind the"), 0);

  server.KeepPlayersIn(DataDirectory::Path() / "players-anew");
  RestartClient();
  ASSERT_EQ(UserInfo::Instance()->Id(), id) << "the new account has another id";
  EXPECT_LT(Context().GetChangeEventVersion(), kept);
  EXPECT_EQ(CountLogged(Format("behind the {0} that this device kept", kept)), 1);
}

// An answer to a background login can be older than the game's state: events queued since it was
// sent are still to reach the server. Only then is it dropped for another login, and the engineers'
// diagnostics hear what was queued.
TEST_F(GameContextTest, AnAnswerOlderThanTheGameIsDroppedOnlyWhileEventsWaitForTheServer) {
  StartClient();
  std::vector<TrackedRow> diagnostics;
  QzLog::QzLogger::SetInstance(
      New<TrackingRecorder<QzLog::QzLogDiagnosticTracker, QzLog::QzLogDiagnosticTrackData>>(
          QzLog::QzLogDiagnosticTracker::CAT_DIAGNOSTICS, diagnostics));
  const uint32_t server = Context().GetChangeEventVersion();
  const auto older = [&](int32_t number) {
    const auto answer = Answer({{"UserInfo", User()}, {"Numbers", Numbers({number})}});
    const auto header = New<GameContextMessage>();
    header->SetChangeEventVersion(server);
    answer->gameContext = header->Serialize();
    return answer;
  };
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("queued"));
  ASSERT_GT(Context().GetChangeEventVersion(), server);
  Context().UpdateGameContext(*older(1), false);
  EXPECT_FALSE(numbers->HasData()) << "dropped";
  EXPECT_TRUE(LoginController::Instance()->forceTimedOutLogin);
  LoginController::Instance()->forceTimedOutLogin = false;
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["LogType"], "CEAddedInBetweenAPICalls");
  EXPECT_EQ(diagnostics[0]["Value1"], Events().ChangeEventQueueDescription());

  Events().DiscardChangeEvents();
  Context().UpdateGameContext(*older(2), false);
  ASSERT_TRUE(numbers->HasData());
  EXPECT_THAT(numbers->Data()->data, ElementsAre(2));
  EXPECT_FALSE(LoginController::Instance()->forceTimedOutLogin);
  EXPECT_EQ(diagnostics.size(), 1u);
}

// A batch that has left is still to reach the server: an answer made before the server applied it
// is older than the game. It neither says that the account went back nor sets the game back, and
// only what it brings for its own request is taken of the player's data.
TEST_F(GameContextTest, AnAnswerMadeBeforeTheBatchOnItsWayLeavesTheGameAsItIs) {
  StartClient();
  const uint32_t server = Context().GetChangeEventVersion();
  for (int i = 0; i < 3; ++i)
    Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("played"));
  const uint32_t kept = Context().GetChangeEventVersion();
  ASSERT_GT(kept, server);
  Events().FlushChangeEvents(false, false);
  ASSERT_FALSE(Events().PendingChangeEvents().IsEmpty()) << "the batch has left";
  ASSERT_TRUE(Events().ChangeEvents().IsEmpty());

  const auto older = [&](int32_t number) {
    const auto answer = Answer({{"UserInfo", User()}, {"Numbers", Numbers({number})}});
    const auto header = New<GameContextMessage>();
    header->SetChangeEventVersion(server);
    answer->gameContext = header->Serialize();
    return answer;
  };
  Context().UpdateGameContext(*older(1), false, {});
  EXPECT_EQ(CountLogged("behind the"), 0);
  EXPECT_EQ(Context().GetChangeEventVersion(), kept);
  EXPECT_FALSE(numbers->HasData()) << "the player's data taken from before the batch";
  EXPECT_FALSE(LoginController::Instance()->forceTimedOutLogin) << "its answer is on its way";

  Context().UpdateGameContext(*older(2), false, {.itsOwnModels = {"Numbers"}});
  ASSERT_TRUE(numbers->HasData());
  EXPECT_THAT(numbers->Data()->data, ElementsAre(2));
  EXPECT_EQ(Context().GetChangeEventVersion(), kept);

  Settle();
  EXPECT_TRUE(Events().PendingChangeEvents().IsEmpty());
  EXPECT_EQ(Context().GetChangeEventVersion(), kept);
  EXPECT_EQ(CountLogged("behind the"), 0);
}

// While the game awaits the answer that brings a charge of what it spent, any other answer left
// before that charge: the player's data in it is from before the spend, and the game keeps its
// own. A request that ends without its answer holds nothing back after it.
TEST_F(GameContextTest, AnAnswerThatLeftBeforeAnAwaitedChargeLeavesThePlayersDataAsTheGameHasIt) {
  StartClient();
  const int level = UserInfo::Instance()->Level();
  SetStoredLevel(level + 3);
  Ref<IAPIRequest> charged = New<LoginMessage>();
  Context().AwaitTheChargeOf(charged, {});
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(UserInfo::Instance()->Level(), level);

  charged = nullptr;
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(UserInfo::Instance()->Level(), level + 3);
}

// A refused login whose answer names no reason still ends the login, and the next one goes out.
TEST_F(GameContextTest, ALoginRefusedWithoutAReasonLeavesTheNextLoginFree) {
  StartOffline();
  server.alterReply = [](ResponseMessage& reply) {
    reply.callResult->success = false;
    reply.callResult->error = nullptr;
  };
  EXPECT_FALSE(LogIn());
  server.alterReply = nullptr;
  EXPECT_TRUE(LoginController::Instance()->CanLogin());
  EXPECT_TRUE(LogIn());
}

TEST_F(GameContextTest, ADataVersionCannotLeaveTheFolder) {
  server.Game().Data().SetVersion("1/../../escaped");
  StartClient();
  EXPECT_TRUE(AppStrings::IsAvailable());
  EXPECT_THAT(Cached(), IsEmpty());
}

// The game goes on under a version that names no file, and the server confirms what it plays: the
// state kept from before is behind it, and a start that played on it would number its events as
// ones the server has already, which it passes over. The start waits for the server's state.
TEST_F(GameContextTest, AStateKeptBeforeAVersionThatNamesNoFileIsNotPlayedOnOnceBehind) {
  StartClient();
  ASSERT_TRUE(Cached().contains("gameContext.pb"));
  server.Game().Data().SetVersion("1/../../escaped");
  const bool music = UserInfo::Instance()->MusicSoundEnabled();
  for (const bool enabled : {!music, music}) {
    UserInfo::Instance()->SetMusicSoundEnabled(enabled);
    Flush();
  }
  EXPECT_EQ(Context().SystemDataVersion(), "1/../../escaped");
  EXPECT_FALSE(Cached().contains("gameContext.pb"));

  RestartEngine();
  EXPECT_FALSE(StartOffline());
}

// A record that the wire can't carry fails every save that holds it, while the game goes on.
TEST_F(GameContextTest, AStateKeptBeforeARecordThatCannotBeEncodedIsNotPlayedOnOnceBehind) {
  StartClient();
  ASSERT_TRUE(Cached().contains("gameContext.pb"));
  const auto broken = New<IntToIntArrayDictionaryMessage>();
  broken->data = {{1, nullptr}};
  for (const auto& component : Context().CacheComponents()) {
    if (component->PropertyName == "Numbers") component->ModelMessage = broken;
  }
  ExpectLoggedError("caching the game context");
  UserInfo::Instance()->SetMusicSoundEnabled(!UserInfo::Instance()->MusicSoundEnabled());
  Flush();
  EXPECT_FALSE(Cached().contains("gameContext.pb"));

  RestartEngine();
  EXPECT_FALSE(StartOffline());
}

// A folder where one model's file goes held back the header, and so every save of every model,
// for good. That model is left out, as a damaged one is, and the others are kept without it.
TEST_F(GameContextTest, AFolderInPlaceOfOneModelHoldsBackNoOther) {
  const auto obstacle = DataFolder() / "Settled.pb";
  std::filesystem::create_directories(obstacle / "in the way");
  StartClient();
  DeliverModels({{"Settled", Numbers({1})}, {"Numbers", Numbers({1})}});
  DeliverModels({{"Settled", Numbers({2})}, {"Numbers", Numbers({2})}});
  Flush();
  EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "Numbers.pb", "Settled.pb", "UserInfo.pb",
                                    "gameContext.pb", "sdv77_AppStrings.pb"));
  EXPECT_TRUE(std::filesystem::is_directory(obstacle)) << "left as it was";
  EXPECT_EQ(CountLogged("Could not cache"), 1) << "said once";

  RestartEngine();
  EXPECT_TRUE(StartOffline());
  EXPECT_THAT(As<IntArrayMessage>(Context().GetCachedMessage("Numbers"))->data, ElementsAre(2));
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(Cast<LoginMessage>(server.calls.back().request)->systemDataVersion, "0")
      << "the model left out is asked for again";

  std::filesystem::remove_all(obstacle);
  DeliverModels({{"Settled", Numbers({3})}});
  Flush();
  EXPECT_TRUE(Cached().contains("Settled.pb"));
}

// A data version too long to name a file leaves its versioned models unwritten. Once the server
// names a version that can, the saves keep the game context again, rather than wait for good on
// files that no header will ever name.
TEST_F(GameContextTest, AVersionTooLongForAFileNameHoldsBackNoSaveAfterIt) {
  server.Game().Data().SetVersion(std::string(300, '7'));
  StartClient();
  Flush();
  EXPECT_THAT(Cached(), IsEmpty());

  server.Game().Data().SetVersion("78");
  ASSERT_TRUE(LogIn());
  DeliverModels({{"Numbers", Numbers({2})}});
  Flush();
  EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "Numbers.pb", "UserInfo.pb",
                                    "gameContext.pb", "sdv78_AppStrings.pb"));

  RestartEngine();
  EXPECT_TRUE(StartOffline());
  EXPECT_THAT(As<IntArrayMessage>(Context().GetCachedMessage("Numbers"))->data, ElementsAre(2));
}

// A kill can fall between any two of a save's writes. Each start after one finds the models of a
// single save, the one before or this one, never some of each under the older header.
TEST_F(GameContextTest, AKillAnywhereInASaveLeavesTheModelsOfOneSave) {
  StartClient();
  DeliverModels({{"Numbers", Numbers({1})}, {"Settled", Numbers({1})}});
  Workers::WaitUntilIdle();
  std::vector<std::filesystem::path> kills;
  GCOfflineCacheWriter::WatchChanges([&](const std::string&) {
    kills.push_back(DataFolder().string() + "-kill" + std::to_string(kills.size()));
    std::filesystem::copy(DataFolder(), kills.back(), std::filesystem::copy_options::recursive);
  });
  DeliverModels({{"Numbers", Numbers({2})}, {"Settled", Numbers({2})}});
  Workers::WaitUntilIdle();
  GCOfflineCacheWriter::WatchChanges(nullptr);
  ASSERT_GE(kills.size(), 3u);

  const auto kept = [&](const char* key) {
    const auto model = As<IntArrayMessage>(Context().GetCachedMessage(key));
    return model && model->data.size() == 1 ? model->data[0] : 0;
  };
  for (size_t kill = 0; kill < kills.size(); ++kill) {
    SCOPED_TRACE(kill);
    CrashEngineLeaving(kills[kill]);
    EXPECT_TRUE(StartOffline());
    EXPECT_EQ(kept("Numbers"), kept("Settled"));
    EXPECT_THAT(kept("Numbers"), ::testing::AnyOf(1, 2));
    Workers::WaitUntilIdle();
    EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "Numbers.pb", "Settled.pb", "UserInfo.pb",
                                      "gameContext.pb", "sdv77_AppStrings.pb"));
  }
}

// A save that throws on its way to the folder, as a busy disk may make one, is tried again at once.
TEST_F(GameContextTest, ASaveThatThrowsOnItsWayIsTriedAgainAndLands) {
  StartClient();
  Workers::WaitUntilIdle();
  int throws = GCOfflineCacheWriter::kMaxNumberOfflineCacheAttempts;
  GCOfflineCacheWriter::WatchChanges([&](const std::string&) {
    if (throws > 0 && throws-- > 0) throw std::runtime_error("The disk is busy.");
  });
  DeliverModels({{"Numbers", Numbers({5})}});
  Workers::WaitUntilIdle();
  GCOfflineCacheWriter::WatchChanges(nullptr);
  EXPECT_EQ(throws, 0);

  RestartEngine();
  ASSERT_TRUE(StartOffline());
  EXPECT_THAT(As<IntArrayMessage>(Context().GetCachedMessage("Numbers"))->data, ElementsAre(5));
}

TEST_F(GameContextTest, ClearingUserDataTakesTheHeaderToo) {
  StartClient();
  Context().ClearFullCache(true);
  EXPECT_THAT(Cached(), ElementsAre("AppConstants.pb", "sdv77_AppStrings.pb"));
  EXPECT_FALSE(Context().GetGameContextMessage());
  EXPECT_TRUE(UserInfo::IsAvailable());
}

// A developer's switch of server leaves nothing of the old one's data on the device.
TEST_F(GameContextTest, ASwitchOfEnvironmentWipesTheCacheAndTheQueuedEvents) {
  if (!kDebugBuild) GTEST_SKIP() << "only a debug build switches";
  StartClient();
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("queued"));
  Flush();
  const auto events = DataFolder() / "changeEvents.pb";
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("kept"));
  Workers::WaitUntilIdle();
  ASSERT_TRUE(std::filesystem::exists(events));
  ASSERT_THAT(Cached(), ::testing::Not(IsEmpty()));

  Initialization::AppConfig::Instance()->SetEnvironment(
      Initialization::BuildEnvironment::STAGING_QA);
  EXPECT_FALSE(Context().GetGameContextMessage());
  EXPECT_THAT(Cached(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(events));
}

// The quit that follows a switch keeps nothing of the old server's events again, though the server
// can't be reached to take them, where the quit wrote them back for the next server to hear.
TEST_F(GameContextTest, TheQuitAfterASwitchOfEnvironmentKeepsNoEventsAgain) {
  if (!kDebugBuild) GTEST_SKIP() << "only a debug build switches";
  StartClient();
  server.SetFault(Fault::Unreachable);
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("the old server's"));
  Workers::WaitUntilIdle();
  Initialization::AppConfig::Instance()->SetEnvironment(
      Initialization::BuildEnvironment::STAGING_QA);
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("after the switch"));
  RestartEngine();
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "changeEvents.pb"));
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "changeEvents.copy.pb"));
  EXPECT_THAT(Cached(), IsEmpty());
}

TEST_F(GameContextTest, UserModelsNeedAGameContextAndTheUserRecord) {
  StartClient();
  const auto contextless = Answer({{"UserInfo", User()}, {"Numbers", Numbers({1})}});
  contextless->gameContext.reset();
  Context().UpdateGameContext(*contextless, false);
  Context().UpdateGameContext(*Answer({{"Numbers", Numbers({2})}}), false);
  EXPECT_FALSE(numbers->HasData());

  Context().UpdateGameContext(
      *Answer({{"UserInfo", User()}, {"Numbers", Numbers({3})}, {"Stranger", Numbers({})}}), false);
  EXPECT_THAT(numbers->Data()->data, ElementsAre(3));
  EXPECT_THAT(Context().GetGameContextMessage()->DeserializedProperties().Keys(),
              ElementsAre("UserInfo", "Numbers"));
}

TEST_F(GameContextTest, ClearingReplacesTheHeaderButForTheDataVersion) {
  StartClient();
  const auto answer = Answer({});
  answer->callResult->clearLocalData = true;
  Context().UpdateGameContext(*answer, false);
  EXPECT_EQ(Context().SystemDataVersion(), "77");
  EXPECT_EQ(Context().GetChangeEventVersion(), 0u);
}

// An answer handed to the context without the reader's check beforehand, as the built-in data is.
TEST_F(GameContextTest, AnAnswerThatCannotBeReadLeavesTheContextAsItWasAndLocked) {
  StartClient();
  Context().UpdateGameContext(*Answer({{"UserInfo", User()}, {"Numbers", Numbers({1})}}), false);
  const Ref<GameContextMessage> header = Context().GetGameContextMessage();
  const std::string version = Context().SystemDataVersion();
  const auto loaded = header->DeserializedProperties().Keys();

  const auto newer = New<GameContextMessage>();
  newer->SetSystemDataVersion("78");
  newer->contentCdnVersion = "cdn";
  const Bytes whole = newer->Serialize();
  const Bytes cut(whole.begin(), whole.end() - 1);  // ends inside its last text
  for (const bool cutHeader : {true, false}) {
    SCOPED_TRACE(cutHeader ? "header cut short" : "header patch cut short");
    const auto answer = Answer({{"UserInfo", User()}, {"Numbers", Numbers({2})}});
    answer->gameContext = cutHeader ? cut : whole;
    if (!cutHeader) answer->patchGameContext = cut;
    EXPECT_THROW(Context().UpdateGameContext(*answer, false), DecodeError);
    EXPECT_EQ(Context().GetGameContextMessage(), header);
    EXPECT_EQ(Context().SystemDataVersion(), version);
    EXPECT_THAT(numbers->Data()->data, ElementsAre(1));
    EXPECT_EQ(header->DeserializedProperties().Keys(), loaded);
    EXPECT_THROW(header->SetSystemDataVersion("79"), InvalidOperationError) << "still locked";
  }
}

TEST_F(GameContextTest, PatchesEditTheHeldRecordAndRemoveOnce) {
  StartClient();
  Context().UpdateGameContext(
      *Answer({{"UserInfo", User()}, {"Numbers", Numbers({10, 20, 30, 40})}}), false);

  const auto answer = Answer({{"UserInfo", User()}});
  PatchingMessage& patches = *(answer->patchingMessage = New<PatchingMessage>());
  patches.patchedModelKeys = {"Stranger", "AppStrings", "Numbers"};
  patches.patchedModelValues = {Wrap(*Numbers({})), {0xff}, Wrap(*Numbers({21}))};
  patches.patchedIndicesKeys = patches.removedIndicesKeys = {"Numbers"};
  patches.patchedIndicesValues = {Numbers({0, 1})};
  patches.removedIndicesValues = {Numbers({0})};
  Context().UpdateGameContext(*answer, false);
  EXPECT_THAT(numbers->Data()->data, ElementsAre(21, 30, 40));

  patches.patchedModelKeys.clear();
  patches.patchedIndicesValues = {Numbers({0})};
  Context().UpdateGameContext(*answer, false);
  EXPECT_THAT(numbers->Data()->data, ElementsAre(30, 40));

  // A patch record that can't be read still lets the model lose what was removed from it.
  patches.patchedModelKeys = {"Numbers"};
  patches.patchedModelValues = {{0xff}};
  Context().UpdateGameContext(*answer, false);
  EXPECT_THAT(numbers->Data()->data, ElementsAre(40));
}

/// Many models, each holding a record, as the game registers them.
class ManyModelsTest : public GameContextTest {
 protected:
  static constexpr int kModels = 60;

  void LoadModels(GameContextController& context) override {
    GameContextTest::LoadModels(context);
    for (int model = 0; model < kModels; ++model) {
      New<GameContextModel<IntArrayMessage>>()->InitGameContextModel(
          context, Format("Model{0}", model), CacheDataType::User, true);
    }
  }
};

// The answer's lists of positions are read into maps once, whatever number of models it patches:
// read again for each model, a reply that patches every model the game holds and lists many
// positions took the work of each list times the number of models, in one frame.
TEST_F(ManyModelsTest, TheListsOfPositionsAreReadOnceWhateverTheModelsPatched) {
  StartClient();
  GameContextController::Models held{{"UserInfo", User()}};
  for (int model = 0; model < kModels; ++model) held[Format("Model{0}", model)] = Numbers({1, 2});
  Context().UpdateGameContext(*Answer(held), false);

  const auto answer = Answer({{"UserInfo", User()}});
  PatchingMessage& patches = *(answer->patchingMessage = New<PatchingMessage>());
  // Every model but the first is patched, and changes nothing; the first loses its first number
  // alone. The rest of the positions name models that the game doesn't hold.
  for (int model = 1; model < kModels; ++model) {
    patches.patchedModelKeys.push_back(Format("Model{0}", model));
    patches.patchedModelValues.push_back(Wrap(*Numbers({})));
  }
  patches.patchedIndicesKeys = patches.removedIndicesKeys = {"Model0"};
  patches.patchedIndicesValues = patches.removedIndicesValues = {Numbers({0})};
  constexpr int kStrangers = 50000;
  for (int stranger = 0; stranger < kStrangers; ++stranger) {
    const std::string key = Format("Stranger{0}", stranger);
    for (auto* keys :
         {&patches.patchedIndicesKeys, &patches.insertedIndicesKeys, &patches.removedIndicesKeys})
      keys->push_back(key);
    for (auto* values : {&patches.patchedIndicesValues, &patches.insertedIndicesValues,
                         &patches.removedIndicesValues})
      values->push_back(Numbers({0}));
  }
  const auto began = Tarnix::Testing::WorkClock::now();
  Context().UpdateGameContext(*answer, false);
  const auto took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_THAT(Cast<IntArrayMessage>(Context().GetCachedMessage("Model0"))->data, ElementsAre(2));
  EXPECT_THAT(Cast<IntArrayMessage>(Context().GetCachedMessage("Model1"))->data, ElementsAre(1, 2));
}

TEST_F(GameContextTest, BootstrapDataPlaysUntilTheLoginBringsAnId) {
  StartOffline();
  const Bytes bootstrap = Server::GameServer::MakeBootstrapData(engine->Options().contentDirectory);
  Context().UpdateGameContext(*ProtobufMessage::Deserialize<ResponseMessage>(bootstrap), true);
  EXPECT_TRUE(UserInfo::Instance()->WasBootstrapped());
  EXPECT_FALSE(LoginController::Instance()->IsOfflineCacheExpired());
  UserInfo::Instance()->SetMusicSoundEnabled(false);

  ASSERT_TRUE(LogIn());
  EXPECT_EQ(UserInfo::Instance()->Id(), server.PlayerId());
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
  // The bootstrap's version is its content's hash, and a version whose name holds this one's is
  // kept beside it (above): that the hash holds "77" says nothing of the login.
  std::set<std::string> cached = Cached();
  std::erase_if(cached, [](const std::string& name) {
    return name.starts_with("sdvbootstrap") && name.find("77") != std::string::npos;
  });
  EXPECT_THAT(cached, ElementsAre("AppConstants.pb", "UserInfo.pb", "gameContext.pb",
                                  "sdv77_AppStrings.pb"));
}

class GameContextObserversTest : public EngineTest {};

TEST_F(GameContextObserversTest, AModelAndTheContextEachGoWithoutTheOther) {
  auto context = New<GameContextController>();
  auto model = New<GameContextModel<IntArrayMessage>>();
  model->InitGameContextModel(*context, "Numbers", CacheDataType::User, true);
  ASSERT_EQ(context->Observers().size(), 1u);

  // A model let go without being disposed stops listening with it.
  const Weak<GameContextModel<IntArrayMessage>> goneModel = model;
  model = nullptr;
  CollectReleasedObjects();
  EXPECT_FALSE(goneModel);
  EXPECT_THAT(context->Observers(), IsEmpty());

  // And a model that stays doesn't keep a context that was let go without being destroyed.
  const auto kept = New<GameContextModel<IntArrayMessage>>();
  kept->InitGameContextModel(*context, "Numbers", CacheDataType::User, true);
  Weak<GameContextController> goneContext = context.Get();
  context = nullptr;
  CollectReleasedObjects();
  EXPECT_FALSE(goneContext);
  kept->Dispose();
}

/// A model that is a component, and refuses its records as its test says.
class RefusingComponentModel final
    : public GameContextModel<IntArrayMessage, RefusingComponentModel> {
 public:
  std::exception_ptr refusal;
  int heard = 0;

 private:
  void HandleDataUpdated(const Ref<IntArrayMessage>&) override {
    ++heard;
    if (refusal) std::rethrow_exception(refusal);
  }
};
REGISTER_TYPE(RefusingComponentModel);

// A model that is a component takes its records as a plain one does: a record whose own records are
// of the wrong type is the cast's line in the log, and any other refusal goes back to the context,
// which drops the record rather than keep one that no model holds.
TEST_F(GameContextObserversTest, AComponentModelsRefusalReachesTheContextAsAPlainModels) {
  const auto context = Spawn<GameContextController>();
  const auto model = RefusingComponentModel::Instance();
  model->InitGameContextModel(*context, "Numbers", CacheDataType::User, true);
  ASSERT_EQ(context->Observers().size(), 1u);
  const Ref<IPropertyObserver<GameContextMessage>> observer = context->Observers().front();
  GameContextMessage header;

  const std::string castLine =
      "Failed to cast type Tarnix.Core.Protobuf.IntArrayMessage to type: "
      "Tarnix.Core.Protobuf.IntArrayMessage";
  model->refusal = std::make_exception_ptr(InvalidCastError("a record of another type"));
  const int casts = CountLogged(castLine);
  observer->OnNext(header, Ref<ProtobufMessage>(Numbers({1})));
  EXPECT_EQ(CountLogged(castLine), casts + 1);
  EXPECT_EQ(model->Data()->data, std::vector<int32_t>{1});

  model->refusal = std::make_exception_ptr(FormatError("The numbers repeat."));
  EXPECT_THROW(observer->OnNext(header, Ref<ProtobufMessage>(Numbers({4, 4}))), FormatError);
  EXPECT_EQ(model->heard, 2);

  model->refusal = nullptr;
  observer->OnNext(header, Ref<ProtobufMessage>(Numbers({5})));
  EXPECT_EQ(model->heard, 3);
  Destroy(model->Owner());
  Destroy(*context);
  RunFrames();
}

// The controller tells its observers of an update from a copy of its list: a model disposed while
// the update goes round, by a model told before it, is still in that copy and must not take it.
TEST_F(GameContextObserversTest, AModelDisposedDuringAnUpdateTakesNoneOfIt) {
  const auto context = New<GameContextController>();
  const auto model = New<GameContextModel<IntArrayMessage>>();
  model->InitGameContextModel(*context, "Numbers", CacheDataType::User, true);
  ASSERT_EQ(context->Observers().size(), 1u);
  const Ref<IPropertyObserver<GameContextMessage>> walked = context->Observers().front();

  model->Dispose();
  GameContextMessage header;
  walked->OnNext(header, Ref<ProtobufMessage>(Numbers({1})));
  EXPECT_FALSE(model->HasData());
  EXPECT_THAT(context->Observers(), IsEmpty());
}

/// Writes its name down as it hears the end; one that `fails` throws after it.
class EndWitness final : public IPropertyObserver<GameContextMessage> {
 public:
  EndWitness(char name, std::string& log) : _name(name), _log(log) {}
  void OnCompleted() override {
    _log += _name;
    if (fails) throw InvalidOperationError("the observer lost its model");
  }
  void OnError(const std::exception&) override {}
  void OnNext(GameContextMessage&, const GameContextValue&) override {}
  std::string GetObservedProperty() const override { return "Numbers"; }

  bool fails = false;

 private:
  char _name;
  std::string& _log;
};

// An observer that throws as it hears the end is logged, and those after it still hear it: the
// throw kept them from hearing and left the context's other ends undone.
TEST_F(GameContextObserversTest, AnObserverThatThrowsAtTheEndKeepsNoneAfterItFromHearing) {
  ExpectLoggedError("the observer lost its model");
  std::string log;
  const auto context = Spawn<GameContextController>();
  const auto failing = New<EndWitness>('f', log);
  failing->fails = true;
  const auto hearing = New<EndWitness>('h', log);
  context->Subscribe(failing);
  context->Subscribe(hearing);
  ASSERT_EQ(context->Observers().size(), 2u);
  Destroy(*context);
  RunFrames();
  EXPECT_EQ(log, "fh");
}

}  // namespace
}  // namespace Tarnix::Testing
