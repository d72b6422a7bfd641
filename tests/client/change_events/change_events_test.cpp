#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <future>

#include "base/errors.h"
#include "client/api/request_builder.h"
#include "client/api/string_ciphers.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_debug_actions.h"
#include "client/change_events/change_event_factory.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "protocol/protobuf_cache.h"
#include "server/feature.h"
#include "server/features/social.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

/// An event that the server counts, so that a test sees whether it was applied twice.
Ref<ConnectionErrorChangeEventMessage> Tick() {
  return New<ConnectionErrorChangeEventMessage>("tick");
}

const Server::EventHandler<ConnectionErrorChangeEventMessage> kCountTicks{
    [](Server::Call& call, const ConnectionErrorChangeEventMessage&) { ++call.Counter("ticks"); }};

std::vector<uint32_t> VersionsIn(const ChangeEventQueue& queue) {
  std::vector<uint32_t> versions;
  for (const auto& event : queue) versions.push_back(event->GetChangeEventMessage()->version);
  return versions;
}

TEST(ChangeEventQueue, NumbersDiscardsAndRenumbersCopies) {
  ChangeEventQueue queue(3);
  EXPECT_EQ(queue.VersionDescription(), "(empty) v3");
  for (int i = 0; i < 4; ++i) queue.AddChangeEvent(Tick());
  queue.DiscardChangeEventsBeforeVersion(6);
  EXPECT_EQ(queue.ToString(), "[ChangeEventQueue: VersionDescription= v6-v6, ChangeEvents = " +
                                  Tick()->GetSerializationKey() + ",]");

  const auto stray = Tick();
  stray->changeEventMessage->version = 20;
  queue.AddChangeEventWithoutVersionChange(stray);
  EXPECT_THAT(VersionsIn(ChangeEventQueue(queue)), ElementsAre(6, 7));

  queue.DiscardChangeEventsBeforeVersion(30);
  EXPECT_EQ(queue.NextChangeEventVersion(), 30u);
  EXPECT_EQ(queue.LastChangeEventVersion(), 29u);
  EXPECT_EQ(ChangeEventQueue(0).LastChangeEventVersion(), 0u);
}

// A missing event, or one without its header, is reported with the way the call came, which names
// the operation that met it, and with the type of an event that has one.
TEST(ChangeEventQueue, ABrokenEventIsReportedWithTheCallsThatBroughtIt) {
  std::vector<TrackedRow> rows;
  QzLog::QzLogger::SetInstance(New<TrackingRecorder<QzLog::ChangeEventControllerQzLogTracker,
                                                    QzLog::ChangeEventControllerQzLogTrackData>>(
      QzLog::ChangeEventControllerQzLogTracker::CAT_CHANGE_EVENTS, rows));
  ChangeEventQueue queue(1);
  queue.AddChangeEvent(nullptr);
  const auto headless = Tick();
  headless->changeEventMessage = nullptr;
  queue.AddChangeEvent(headless);
  QzLog::QzLogger::SetInstance(nullptr);

  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["ChangeEventType"], "");
  EXPECT_EQ(rows[1]["ChangeEventType"], headless->GetSerializationKey());
  for (TrackedRow& row : rows) {
    EXPECT_THAT(row["StackTrace"], ::testing::HasSubstr("AddChangeEvent"));
    EXPECT_GE(std::ranges::count(row["StackTrace"], '\n'), 2) << "the calls, one a line";
  }
  EXPECT_TRUE(queue.IsEmpty());
}

class ChangeEventsTest : public ClientTest {
 protected:
  /// Logged in, with the login's own events out of the way.
  void SetUp() override {
    StartClient();
    Flush();
    server.calls.clear();
  }

  int64_t Ticks() {
    int64_t ticks = 0;
    server.WithPlayer([&](Server::Call& call) { ticks = call.Counter("ticks"); });
    return ticks;
  }

  void SendAndSettle() {
    Events().FlushChangeEvents(false);
    Settle();
  }
};

TEST_F(ChangeEventsTest, AChangedSettingLeavesOnTheTimerAndSetsTheClock) {
  server.clockOffset = 3600;
  for (const bool music : {false, true, false, true, false}) {
    QueueEvent(Tick());
    const double lastSend = Time::Real();
    SendAndSettle();
    const size_t calls = server.calls.size();
    UserInfo::Instance()->SetMusicSoundEnabled(music);

    ASSERT_TRUE(RunUntil([&] { return server.calls.size() > calls; }, 30));
    EXPECT_EQ(server.calls.back().method, "applyChanges");
    EXPECT_NEAR(server.calls.back().realTime - lastSend, 20, 4.05);
    Settle();
    EXPECT_EQ(server.StoredUser()->settings->soundSettings->isMusicSoundEnabled, music);
    EXPECT_NEAR(TimeUtils::Now() - TimeUtils::UnixTime(), 3600, 1);
  }
}

TEST_F(ChangeEventsTest, AServerTimeBefore1970LeavesTheClockAsItWas) {
  for (const int64_t before : {int64_t{100}, TimeUtils::UnixTime()}) {
    server.clockOffset = -TimeUtils::UnixTime() - before;
    QueueEvent(Tick());
    Events().FlushChangeEvents(false, true);
    Settle();
    EXPECT_NEAR(TimeUtils::TimeSkew(), 0, 1);
  }
}

TEST_F(ChangeEventsTest, AHeldTimerSendsNothingButAPauseDoes) {
  server.clockOffset = 3600;
  Events().SetCantSendOnTimer(true);
  QueueEvent(Tick());
  RunSeconds(30);
  EXPECT_TRUE(server.calls.empty());

  engine->SetPaused(true);
  EXPECT_EQ(Ticks(), 1);
  engine->SetPaused(false);
  Settle();
  EXPECT_TRUE(Events().PendingChangeEvents().IsEmpty());
  EXPECT_NEAR(TimeUtils::TimeSkew(), 0, 1);
}

TEST_F(ChangeEventsTest, EveryFailureKeepsTheBatchAndTheServerAppliesItOnce) {
  int64_t queued = 0;
  for (const Fault fault :
       {Fault::DropReply, Fault::Unreachable, Fault::Unavailable, Fault::Silent, Fault::EmptyReply,
        Fault::Refuse, Fault::Maintenance, Fault::CutAtRecord}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const uint32_t first = Events().NextChangeEventVersion();
    Events().SetCantSendOnTimer(true);
    server.FailNext(fault);
    QueueEvent(Tick());
    Events().FlushChangeEvents(false);
    QueueEvent(Tick());
    Settle();
    EXPECT_THAT(VersionsIn(Events().ChangeEvents()), ElementsAre(first, first + 1));

    Flush();
    EXPECT_EQ(Ticks(), queued += 2);
  }
}

// A success that comes with an earlier call's reply, as a late one would, names a version short of
// the batch: the server has none of it, and it goes again.
TEST_F(ChangeEventsTest, ASuccessThatDoesntReachTheBatchConfirmsNoneOfIt) {
  Events().SetCantSendOnTimer(true);
  QueueEvent(Tick());
  SendAndSettle();
  server.FailNext<ApplyChangesMessage>(Fault::Stale);
  QueueEvent(Tick());
  QueueEvent(Tick());
  SendAndSettle();
  Flush();
  EXPECT_EQ(Ticks(), 3);
  EXPECT_EQ(server.ChangeEventVersion(), Events().NextChangeEventVersion() - 1);
}

TEST_F(ChangeEventsTest, EventsOutliveTwoCrashesAndAQuitAndCountOnce) {
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  QueueEvent(Tick());
  CrashEngine();
  StartOffline();
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
  CrashEngine();
  EXPECT_EQ(Ticks(), 0);

  StartClient();
  EXPECT_EQ(Ticks(), 1);
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());

  QueueEvent(Tick());
  RestartEngine();
  EXPECT_EQ(Ticks(), 2);
  StartClient();
  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 3);
  EXPECT_GT(server.ReceivedEvents<ConnectionErrorChangeEventMessage>().size(), 3u);
}

TEST_F(ChangeEventsTest, AKeptEventWithoutItsDataIsDroppedAndTheRestGoOut) {
  QueueEvent(Tick());
  const std::string path = Events().CachePath();
  CrashEngine();
  ProtobufCache<ChangeEventMessageList> cache(path);
  const auto kept = cache.ReadFromCache();
  ASSERT_TRUE(kept);
  // The header of a building's event sits inside a record of the cell, which may be absent.
  const auto empty = New<SelfDescribingProtobufMessage>();
  empty->messageType = New<FertilizeBuildingChangeEventMessage>()->GetSerializationKey();
  empty->messageData = Bytes();
  kept->changeEvents.insert(kept->changeEvents.begin(), empty);
  ASSERT_TRUE(cache.WriteToCache(kept));

  StartClient();
  Flush();
  EXPECT_EQ(Ticks(), 1);
}

// An event is in its file as soon as it is queued, so a kill at any moment after it keeps it.
// The wait for the device is the writer's, between the frames; a send that comes while the writer
// is still busy, as with a large save of the models, flushes the file itself rather than wait.
TEST_F(ChangeEventsTest, AQueuedEventIsKeptAtOnceAndASendDoesntWaitForABusyWriter) {
  Workers::WaitUntilIdle();
  std::promise<void> release;
  Workers::RunInOrder([held = release.get_future().share()] { held.wait(); });
  QueueEvent(Tick());
  const auto kept = ProtobufCache<ChangeEventMessageList>(Events().CachePath()).ReadFromCache();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->changeEvents.size(), 1u);
  Events().FlushChangeEvents(false);
  EXPECT_FALSE(Events().PendingChangeEvents().IsEmpty()) << "The event didn't leave.";
  release.set_value();
  Settle();
  EXPECT_EQ(Ticks(), 1);
}

/// With the device copy of the queue switched off from the next start.
class DeviceCopyOffTest : public ChangeEventsTest {
 protected:
  void LoadModels(GameContextController&) override {
    ChangeEventControllerConfigurator::Instance()->settings->disableCECache = copyOff;
  }

  /// The files of the queue in the data folder: the queue, its copy, the account's.
  std::vector<std::string> QueueFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(Events().CachePath()).parent_path()))
      if (entry.path().filename().string().starts_with("changeEvents"))
        names.push_back(entry.path().filename().string());
    return names;
  }

  bool copyOff = false;
};

// Switched off, the queue is written nowhere, as it is queued or sent, so an unsent event is lost
// with a crash; but a queue kept before it was switched off is still restored
// and sent, and its files go.
TEST_F(DeviceCopyOffTest, NothingIsKeptButAQueueKeptBeforeIsRestoredAndRemoved) {
  QueueEvent(Tick());
  ASSERT_FALSE(QueueFiles().empty());
  CrashEngine();
  copyOff = true;
  StartClient();
  Flush();
  EXPECT_EQ(Ticks(), 1);
  EXPECT_THAT(QueueFiles(), ::testing::IsEmpty());

  QueueEvent(Tick());
  EXPECT_THAT(QueueFiles(), ::testing::IsEmpty());
  CrashEngine();
  StartClient();
  Flush();
  EXPECT_EQ(Ticks(), 1) << "the unsent event was kept nowhere";
  EXPECT_THAT(QueueFiles(), ::testing::IsEmpty());
}

// The models are kept after the events that made them, so a crash between the two writes leaves
// models behind their events, never ahead: the start then waits for the login, which takes the
// events and brings the models that show them.
TEST_F(ChangeEventsTest, AKillBeforeTheModelsAreKeptStartsOnTheServersModelsAfterTheEvents) {
  Flush();
  const auto left = DataFolderWhileWritesWait([] {
    UserInfo::Instance()->SetMusicSoundEnabled(false);
    QueueEvent(Tick());
  });
  CrashEngineLeaving(left);

  EXPECT_FALSE(StartOffline()) << "The start played on models that lack the kept events.";
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(Ticks(), 1);
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
  EXPECT_FALSE(server.StoredUser()->settings->soundSettings->isMusicSoundEnabled);
}

// Events that can't be kept leave the kept models as they were, so that the next start shows no
// more than the server will have, and numbers its events on from what it kept.
TEST_F(ChangeEventsTest, ModelsAreKeptOnlyWithTheEventsThatMadeThem) {
  AllowLoggedError("Could not keep");
  Flush();
  const fs::path file = Events().CachePath();
  const fs::path copy = file.parent_path() / "changeEvents.copy.pb";
  for (const fs::path& path : {file, copy}) {
    fs::remove(path);
    fs::create_directory(path);  // neither can be written in its place
  }
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  EXPECT_GT(CountLogged("Could not keep"), 0);
  CrashEngine();
  fs::remove(file);
  fs::remove(copy);

  ASSERT_TRUE(StartOffline());
  EXPECT_TRUE(UserInfo::Instance()->MusicSoundEnabled());
  QueueEvent(Tick());  // before the login's answer
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(Ticks(), 1);
  EXPECT_TRUE(server.StoredUser()->settings->soundSettings->isMusicSoundEnabled);
}

// The queue is kept twice, so a folder in the place of one of its files still leaves the events on
// the device, in the other, with the models that they made; and the log says where they are.
TEST_F(ChangeEventsTest, AFileOfTheQueueThatCantBeWrittenLeavesItInTheOther) {
  const fs::path file = Events().CachePath();
  const fs::path copy = file.parent_path() / "changeEvents.copy.pb";
  for (const fs::path& blocked : {file, copy}) {
    SCOPED_TRACE(blocked.filename());
    Flush();
    const int64_t before = Ticks();
    const int couldNotKeep = CountLogged("Could not keep");
    const int keptInOne = CountLogged("the unsent change events are kept in");
    fs::remove(blocked);
    fs::create_directories(blocked / "mine");  // a folder that holds something is there to stay
    Events().SetCantSendOnTimer(true);
    UserInfo::Instance()->SetMusicSoundEnabled(false);
    QueueEvent(Tick());
    EXPECT_EQ(CountLogged("Could not keep"), couldNotKeep) << "They were kept.";
    EXPECT_GT(CountLogged("the unsent change events are kept in"), keptInOne);
    CrashEngine();

    ASSERT_TRUE(StartOffline()) << "The models that the kept events made were not kept.";
    EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(Ticks(), before + 1);
    fs::remove_all(blocked);
    UserInfo::Instance()->SetMusicSoundEnabled(true);
  }
}

// One who hears that the events can't be kept and throws is logged; the game that queued the event
// goes on, and the event still goes.
TEST_F(ChangeEventsTest, AListenerOfAnUnkeptQueueThatThrowsStopsNoGame) {
  const fs::path file = Events().CachePath();
  for (const fs::path& blocked : {file, file.parent_path() / "changeEvents.copy.pb"}) {
    fs::remove(blocked);
    fs::create_directories(blocked / "mine");
  }
  const Subscription fails = ChangeEventController::OnCouldNotKeepChangeEvents().Subscribe(
      Closure([] { throw InvalidOperationError("A listener failed."); }));
  ExpectLoggedError("A listener failed.");
  Events().SetCantSendOnTimer(true);
  EXPECT_NO_THROW(QueueEvent(Tick()));
  Flush();
  EXPECT_EQ(Ticks(), 1);
}

// The server names its version in every answer to a call that carries events, and one that names
// none may be cut short: the batch goes again. Answers that never name it, as another server's
// may not, still end the batch's sends.
TEST_F(ChangeEventsTest, AnswersThatNameNoVersionDontSendOneBatchForEver) {
  Events().SetCantSendOnTimer(true);
  server.alterReply = [](ResponseMessage& reply) { reply.gameContext.reset(); };
  QueueEvent(Tick());
  for (int send = 0; send < 20 && !Events().ChangeEvents().IsEmpty(); ++send) SendAndSettle();
  EXPECT_TRUE(Events().ChangeEvents().IsEmpty()) << "The batch goes for ever.";
  EXPECT_LE(server.CountCalls<ApplyChangesMessage>(), 3);
  server.alterReply = nullptr;
  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 2);
}

TEST_F(ChangeEventsTest, AServerVersionThatLeavesTooFewNumbersIsRefused) {
  constexpr uint32_t kLargest = ChangeEventController::kLargestServerChangeEventVersion;
  for (const uint32_t version : {UINT32_MAX, UINT32_MAX - 1, kLargest + 1}) {
    SCOPED_TRACE(version);
    server.alterReply = [version](ResponseMessage& reply) {
      if (!reply.gameContext) return;
      // A field read again replaces what came before: field 4, the version.
      Bytes& bytes = *reply.gameContext;
      bytes.push_back(0x20);
      uint64_t rest = version;
      for (; rest >= 0x80; rest >>= 7) bytes.push_back(static_cast<uint8_t>(rest | 0x80));
      bytes.push_back(static_cast<uint8_t>(rest));
    };
    const int warned = CountLogged("leaves too few numbers");
    RestartClient();
    server.alterReply = nullptr;
    EXPECT_GT(CountLogged("leaves too few numbers"), warned);
    const uint32_t next = Events().NextChangeEventVersion();
    EXPECT_GT(next, 1u);
    EXPECT_LE(next, kLargest);
    const int64_t before = Ticks();
    for (int i = 0; i < 3; ++i) QueueEvent(Tick());
    Flush();
    EXPECT_EQ(Ticks(), before + 3);
  }
}

TEST_F(ChangeEventsTest, ALongQueueGoesInBatchesThatTheServerTakes) {
  // Together far more than the server takes in one request, and more events than a batch holds.
  const std::string padding(2'000, 'x');
  // Else the whole queue is written out again after each one.
  ChangeEventControllerConfigurator::Instance()->settings->offlineCacheUpdateMode =
      OfflineCacheUpdateMode::UpdateOnFlush;
  for (int i = 0; i < 2'500; ++i) QueueEvent(New<ConnectionErrorChangeEventMessage>(padding));
  Flush();
  EXPECT_EQ(Ticks(), 2'500);
  EXPECT_GT(server.CountCalls<ApplyChangesMessage>(), 2);
  for (const auto& call : server.calls)
    EXPECT_LE(call.request->GetRequestMessage()->changeEvents.size(), 2'000u);
}

TEST_F(ChangeEventsTest, OnlyTheRequestThatCarriesABatchDecidesIt) {
  for (const Fault other : {Fault::None, Fault::Unavailable}) {
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    server.FailNext<ApplyChangesMessage>(Fault::Silent);
    server.FailNext<SetDeviceTokenMessage>(other);
    QueueEvent(Tick());
    Events().FlushChangeEvents(false);
    ITarnAPIExtensions::PerformRequest<SetDeviceTokenMessage>();
    RunSeconds(1);
    EXPECT_FALSE(Events().PendingChangeEvents().IsEmpty());

    QueueEvent(Tick());
    Flush();
    EXPECT_EQ(Ticks(), before + 2);
  }
}

TEST_F(ChangeEventsTest, AnAnswerOlderThanTheClientIsDroppedForAnotherLogin) {
  RunSeconds(2);
  QueueEvent(Tick());
  Events().FlushChangeEvents(false);
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  Settle();
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());

  RunSeconds(1);
  EXPECT_EQ(server.CountCalls<LoginMessage>(), 1);
  EXPECT_TRUE(LoginController::Instance()->isLoggedIn);
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
  EXPECT_FALSE(server.StoredUser()->settings->soundSettings->isMusicSoundEnabled);
}

// The answer to a refusal brings the server's state, and numbering goes on from the server's
// version, which has used up the refused event's. A choice made while the batch was on its way is
// still the player's, and reaches the server after it.
TEST_F(ChangeEventsTest, ASyncErrorRestoresTheServersStateAndNumbering) {
  QueueEvent(Tick());
  const uint32_t refused = Events().NextChangeEventVersion();
  Events().DebugForceSyncError();
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  Settle();

  EXPECT_EQ(Events().NextChangeEventVersion(), refused + 2);
  EXPECT_EQ(Ticks(), 1);
  CrashEngine();
  StartClient();
  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 2);
  EXPECT_FALSE(server.StoredUser()->settings->soundSettings->isMusicSoundEnabled);
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());
}

// A blocking request that the server refuses, carrying no change events, was refused for itself:
// its asker hears the failure, and nothing takes it for a sync error. One with events still is.
TEST_F(ChangeEventsTest, ARefusalOfARequestWithoutEventsIsItsAskersFailureAndNoSyncError) {
  int syncErrors = 0;
  const Subscription counts = ChangeEventController::OnSyncError().Subscribe(
      Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { ++syncErrors; }));
  const auto answers = New<AnswerCounter>();
  server.FailNext<ApplyChangesMessage>(Fault::Refuse);
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(answers);
  Settle();
  EXPECT_EQ(answers->errors, 1);
  // A request that isn't blocking is refused the same way, and Settle doesn't wait for it.
  const auto alone = New<AnswerCounter>();
  server.FailNext<SetDeviceTokenMessage>(Fault::Refuse);
  ITarnAPIExtensions::PerformRequest<SetDeviceTokenMessage>(alone);
  AwaitAnswer(*alone);
  EXPECT_EQ(alone->errors, 1);
  EXPECT_EQ(syncErrors, 0);
  EXPECT_EQ(CountLogged("Sync error: the server refused"), 0);

  QueueEvent(Tick());
  Events().DebugForceSyncError();
  Settle();
  EXPECT_EQ(syncErrors, 1);
  EXPECT_EQ(CountLogged("Sync error: the server refused"), 1);
  EXPECT_EQ(Ticks(), 1) << "the batch's other events stand";
}

// One listener of a refusal that throws is logged, and the listeners after it still hear.
TEST_F(ChangeEventsTest, AListenerOfASyncErrorThatThrowsLeavesTheOthersToHear) {
  int heard = 0;
  const Subscription fails = ChangeEventController::OnSyncError().Subscribe(
      Closure([](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        throw InvalidOperationError("A listener failed.");
      }));
  const Subscription hears = ChangeEventController::OnSyncError().Subscribe(
      Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { ++heard; }));
  ExpectLoggedError("A listener failed.");
  QueueEvent(Tick());
  Events().DebugForceSyncError();
  Settle();
  EXPECT_EQ(heard, 1);
}

// A listener of a send that throws is logged, and the events still go: on the timer, with a flush
// of the game's own, and with a blocking call that waits behind another, whose turn comes inside
// the answer to the one before it.
TEST_F(ChangeEventsTest, AListenerOfASendThatThrowsStopsNoSend) {
  const auto fail = [] { throw InvalidOperationError("A listener failed."); };
  const Subscription onTimer =
      ChangeEventController::OnWillSendChangeEventsOnTimerInterval().Subscribe(Closure(fail));
  const Subscription onSend =
      ChangeEventController::OnWillSendChangeEvents().Subscribe(Closure(fail));
  ExpectLoggedError("A listener failed.");

  QueueEvent(Tick());
  ASSERT_TRUE(RunUntil([&] { return Ticks() == 1; }, 30)) << "The timer sent nothing.";
  Settle();

  Events().SetCantSendOnTimer(true);
  const auto first = New<AnswerCounter>();
  const auto last = New<AnswerCounter>();
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(first);
  QueueEvent(Tick());
  Events().FlushChangeEvents(false);
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(last);
  Settle();
  EXPECT_EQ(Ticks(), 2);
  EXPECT_EQ(first->successes, 1);
  EXPECT_EQ(last->successes, 1) << "The calls behind the first never went.";
}

// The recovery from a refused event holds at whatever moment a kill comes: the events' file and
// the header of the models are kept apart, the header by a worker that may still be writing, and
// the next start numbers on from the server's version, as it would have without the kill.
TEST_F(ChangeEventsTest, AKillAsARefusalIsHandledLosesNoNumbering) {
  for (const bool moreFollow : {false, true}) {
    SCOPED_TRACE(moreFollow ? "events queued while the refused batch was out" : "nothing queued");
    const int64_t before = Ticks();
    QueueEvent(Tick());
    QueueEvent(New<SkipQuestTaskChangeEventMessage>(-1, -1, -1));  // refused
    const auto left = DataFolderAfterSyncError([&](Ref<IAPIRequestObserver> observer) {
      ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(std::move(observer));
      if (moreFollow) QueueEvent(Tick());
    });
    ASSERT_FALSE(left.empty());
    CrashEngineLeaving(left);

    StartOffline();
    QueueEvent(Tick());  // before the login's answer
    ASSERT_TRUE(LogIn());
    QueueEvent(Tick());
    Flush();
    EXPECT_EQ(Ticks(), before + (moreFollow ? 4 : 3));
  }
}

// The server passes over an event it refuses: what came after it in the batch, and what was queued
// while the batch was on its way, still count.
TEST_F(ChangeEventsTest, ARefusedEventCostsNoneOfTheEventsAfterIt) {
  Events().SetCantSendOnTimer(true);
  QueueEvent(Tick());
  QueueEvent(New<SkipQuestTaskChangeEventMessage>(-1, -1, -1));  // no player could send it
  QueueEvent(Tick());
  Events().FlushChangeEvents(false);
  ASSERT_FALSE(Events().PendingChangeEvents().IsEmpty());
  QueueEvent(Tick());
  Settle();
  EXPECT_EQ(Ticks(), 2);
  Flush();
  EXPECT_EQ(Ticks(), 3);
}

// Unsent events kept in a file that is then damaged, as a disk may, are what the player did: the
// copy kept beside it brings them back, and each counts once.
TEST_F(ChangeEventsTest, UnsentEventsOutliveADamagedFile) {
  const std::function<void(const fs::path&)> kDamages[] = {
      [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
      [](const fs::path& file) { fs::resize_file(file, 0); },
      [](const fs::path& file) { ASSERT_FALSE(Files::WriteAtomically(file, "\xff\xff\xff\x0f")); },
      [](const fs::path& file) { fs::remove(file); },
  };
  for (size_t kind = 0; kind < std::size(kDamages); ++kind) {
    SCOPED_TRACE(kind);
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    QueueEvent(Tick());
    QueueEvent(Tick());
    Settings::Save();
    Workers::WaitUntilIdle();
    const fs::path left = DataFolder().string() + "-left";
    fs::copy(DataFolder(), left, fs::copy_options::recursive);
    kDamages[kind](left / fs::path(Events().CachePath()).filename());
    CrashEngineLeaving(left);

    StartClient();
    Flush();
    EXPECT_EQ(Ticks(), before + 2);
  }

  // A file that a loss of power took back to a write from before the server had its events: the
  // copy holds the later ones.
  Events().SetCantSendOnTimer(true);
  QueueEvent(Tick());
  Workers::WaitUntilIdle();
  const fs::path file = DataFolder() / fs::path(Events().CachePath()).filename();
  const std::string earlier = Files::Read(file).value();
  Flush();
  const int64_t before = Ticks();
  QueueEvent(Tick());
  QueueEvent(Tick());
  Settings::Save();
  Workers::WaitUntilIdle();
  const fs::path left = DataFolder().string() + "-left";
  fs::copy(DataFolder(), left, fs::copy_options::recursive);
  ASSERT_FALSE(Files::WriteAtomically(left / file.filename(), earlier));
  CrashEngineLeaving(left);
  StartClient();
  Flush();
  EXPECT_EQ(Ticks(), before + 2);
}

// A flipped bit can leave a kept file whole in form and change a version, so that the events no
// longer run on one from another as every queue numbers them; the server would pass them over or
// refuse them. The other of the two copies, numbered in turn, restores them.
TEST_F(ChangeEventsTest, UnsentEventsOutliveANumberDamagedInOneOfTheirTwoFiles) {
  struct Damage {
    const char* file;
    bool first;  // else the last event's version
    uint32_t version;
  };
  const Damage kDamages[] = {
      {"changeEvents.pb", true, 0},          {"changeEvents.pb", true, 1},
      {"changeEvents.pb", true, UINT32_MAX}, {"changeEvents.pb", false, 0x7FFFFFFF},
      {"changeEvents.copy.pb", false, 1000}, {"changeEvents.copy.pb", false, UINT32_MAX},
      {"changeEvents.copy.pb", true, 0},
  };
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(Format("{0} {1} {2}", damage.file, damage.first, damage.version));
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    QueueEvent(Tick());
    QueueEvent(Tick());
    Settings::Save();
    Workers::WaitUntilIdle();
    const fs::path left = DataFolder().string() + "-left";
    fs::copy(DataFolder(), left, fs::copy_options::recursive);
    ProtobufCache<ChangeEventMessageList> cache((left / damage.file).string());
    const auto kept = cache.ReadFromCache();
    ASSERT_TRUE(kept);
    auto events = ChangeEventMessageListExtensions::GetChangeEventList(*kept);
    ASSERT_EQ(events.size(), 2u);
    (damage.first ? events.front() : events.back())->GetChangeEventMessage()->version =
        damage.version;
    ASSERT_TRUE(cache.WriteToCache(New<ChangeEventMessageList>(events)));
    CrashEngineLeaving(left);

    StartClient();
    Flush();
    EXPECT_EQ(Ticks(), before + 2);
  }

  // Without a copy, the file is all there is: its events are kept as they stand.
  Events().SetCantSendOnTimer(true);
  QueueEvent(Tick());
  QueueEvent(Tick());
  Settings::Save();
  Workers::WaitUntilIdle();
  const fs::path left = DataFolder().string() + "-left";
  fs::copy(DataFolder(), left, fs::copy_options::recursive);
  fs::remove(left / "changeEvents.copy.pb");
  ProtobufCache<ChangeEventMessageList> cache((left / "changeEvents.pb").string());
  auto events = ChangeEventMessageListExtensions::GetChangeEventList(*cache.ReadFromCache());
  events.front()->GetChangeEventMessage()->version = 0;
  ASSERT_TRUE(cache.WriteToCache(New<ChangeEventMessageList>(events)));
  CrashEngineLeaving(left);
  StartOffline();
  EXPECT_THAT(Events().ChangeEventQueueDescription(), ::testing::HasSubstr("v0-v"));

  // A login that fails puts them back as they were, and says nothing more of what the server has.
  const uint32_t known = Context().GetChangeEventVersion();
  server.FailNext<LoginMessage>(Fault::ServerError);
  LoginController::Instance()->Login(false);
  Settle();
  ASSERT_FALSE(LoginController::Instance()->isLoggedIn);
  EXPECT_THAT(Events().ChangeEventQueueDescription(), ::testing::HasSubstr("v0-v"));
  EXPECT_EQ(Context().GetChangeEventVersion(), known);
}

// Versions that a flipped bit took past the largest the server gives still run on one from
// another, but the event after them would wrap to 0, and the server would pass it over as applied
// long ago. The copy restores them; without one, the models kept after them say where they end.
TEST_F(ChangeEventsTest, UnsentEventsNumberedPastTheLastVersionAreNumberedAgain) {
  for (const bool withTheCopy : {true, false}) {
    SCOPED_TRACE(withTheCopy);
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    QueueEvent(Tick());
    QueueEvent(Tick());
    Settings::Save();
    Workers::WaitUntilIdle();
    const fs::path left = DataFolder().string() + "-left";
    fs::copy(DataFolder(), left, fs::copy_options::recursive);
    if (!withTheCopy) fs::remove(left / "changeEvents.copy.pb");
    ProtobufCache<ChangeEventMessageList> cache((left / "changeEvents.pb").string());
    auto events = ChangeEventMessageListExtensions::GetChangeEventList(*cache.ReadFromCache());
    ASSERT_EQ(events.size(), 2u);
    events.front()->GetChangeEventMessage()->version = UINT32_MAX - 1;
    events.back()->GetChangeEventMessage()->version = UINT32_MAX;
    ASSERT_TRUE(cache.WriteToCache(New<ChangeEventMessageList>(events)));
    CrashEngineLeaving(left);

    StartClient();
    EXPECT_LT(Context().GetChangeEventVersion(),
              ChangeEventController::kLargestServerChangeEventVersion);
    QueueEvent(Tick());
    Flush();
    EXPECT_EQ(Ticks(), before + 3);
  }
}

// A flipped bit in an entry's type name leaves a kept event that no type reads. Dropped at either
// end as in the middle, it is a damaged file: the copy restores every event, and the log names the
// type.
TEST_F(ChangeEventsTest, AKeptEventOfAnUnknownTypeIsDamageThatTheCopyMends) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first);
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    QueueEvent(Tick());
    QueueEvent(Tick());
    QueueEvent(Tick());
    Settings::Save();
    Workers::WaitUntilIdle();
    const fs::path left = DataFolder().string() + "-left";
    fs::copy(DataFolder(), left, fs::copy_options::recursive);
    ProtobufCache<ChangeEventMessageList> cache((left / "changeEvents.pb").string());
    const auto kept = cache.ReadFromCache();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->changeEvents.size(), 3u);
    (first ? kept->changeEvents.front() : kept->changeEvents.back())->messageType =
        "Tarnix.Core.NoSuchChangeEventMessage";
    ASSERT_TRUE(cache.WriteToCache(kept));
    CrashEngineLeaving(left);

    StartClient();
    Flush();
    EXPECT_EQ(Ticks(), before + 3);
    EXPECT_GE(CountLogged("Tarnix.Core.NoSuchChangeEventMessage"), 1);
  }
}

// A login that the server failed (its disk, say) leaves the game playing on its kept models with
// no session, and a call before the next login is turned away for want of one before the server
// reads its events. That is no sync error: the batch waits, and the login goes again at once.
TEST_F(ChangeEventsTest, ACallWithoutASessionKeepsItsEventsForTheNextLogin) {
  RestartEngine();
  StartOffline();
  server.FailNext<LoginMessage>(Fault::ServerError);
  LoginController::Instance()->Login(false);
  Settle();
  ASSERT_FALSE(LoginController::Instance()->isLoggedIn);
  server.calls.clear();

  QueueEvent(Tick());
  // As a blocking call of the game's would, it carries the queued events.
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>();
  // Well inside the minute that a failed login waits by itself.
  ASSERT_TRUE(RunUntil([] { return LoginController::Instance()->isLoggedIn; }, 10));
  ASSERT_GE(server.calls.size(), 2u);
  EXPECT_EQ(server.calls[0].method, "applyChanges");
  EXPECT_EQ(server.calls[1].method, "login");
  EXPECT_EQ(CountLogged("Sync error: the server refused"), 0);
  Flush();
  EXPECT_EQ(Ticks(), 1);
}

// An event that reports a consequence waits for the end of the frame, so that the event of what
// caused it, queued after it in the same frame, reaches the server first.
TEST_F(ChangeEventsTest, AConsequenceIsQueuedAfterItsCause) {
  Events().SetCantSendOnTimer(true);
  for (const bool flushAtOnce : {false, true}) {
    SCOPED_TRACE(flushAtOnce ? "sent in the same frame" : "at the end of the frame");
    const uint32_t first = Events().NextChangeEventVersion();
    Events().AddConsequentChangeEvent(New<ConnectionErrorChangeEventMessage>("consequence"));
    QueueEvent(New<ConnectionErrorChangeEventMessage>("cause"));
    if (flushAtOnce) {
      Events().FlushChangeEvents(false);
    } else {
      RunFrames(1);
    }
    std::vector<std::string> order;
    for (const ChangeEventQueue* queue :
         {&Events().PendingChangeEvents(), &Events().ChangeEvents()})
      for (const auto& event : *queue) {
        if (event->GetChangeEventMessage()->version < first) continue;
        order.push_back(Cast<ConnectionErrorChangeEventMessage>(event)->payload);
      }
    EXPECT_THAT(order, ElementsAre("cause", "consequence"));
    Flush();
  }
}

TEST_F(ChangeEventsTest, AClientAheadOfItsServerGetsBackInStepAtLogin) {
  // As after the server's database was deleted.
  for (int i = 0; i < 5; ++i) QueueEvent(Tick());
  Events().DiscardChangeEvents();
  QueueEvent(Tick());
  CrashEngine();
  StartClient();

  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 1);
}

TEST_F(ChangeEventsTest, ANewInstallationContinuesTheServersNumbering) {
  for (int i = 0; i < 5; ++i) QueueEvent(Tick());
  Flush();
  Events().ResetChangeEventController();
  Context().ClearFullCache(false);
  CrashEngine();
  StartOffline();
  ASSERT_TRUE(LogIn());

  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 6);
}

// A start that can't use its kept models waits for its login; what the player does meanwhile
// still counts.
TEST_F(ChangeEventsTest, EventsQueuedWhileAStartWaitsForItsLoginCount) {
  QueueEvent(Tick());
  Flush();
  engine->SetPaused(true);  // the events' file is written again, with none
  engine->SetPaused(false);
  CrashEngine();
  fs::remove(DataFolder() / "AppConstants.pb");  // a required model

  ASSERT_FALSE(StartOffline());
  QueueEvent(Tick());
  ASSERT_TRUE(LogIn());
  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 3);
}

// After a reset of the store, as when another account signs in, the numbering is the next login's
// to give: what the player does before its answer waits for it.
TEST_F(ChangeEventsTest, EventsQueuedAfterAResetAreNumberedByTheNextLogin) {
  for (int i = 0; i < 3; ++i) QueueEvent(Tick());
  Flush();
  Context().ClearFullCache(false);
  Events().ResetChangeEventController();
  QueueEvent(Tick());
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(Ticks(), 4);
}

// A request made for the account that was there before a switch can answer after the store was
// emptied for the next one. Its answer fills neither the store's numbering nor the emptied game
// context, and its observer still hears that it ended.
TEST_F(ChangeEventsTest, AnAnswerForTheAccountBeforeAResetFillsNothing) {
  for (int i = 0; i < 3; ++i) QueueEvent(Tick());
  Flush();
  server.SetLatency(1);
  // One on its way and one waiting behind it, which goes out after the reset.
  const int sent = server.CountCalls<ApplyChangesMessage>();
  const auto answers = New<AnswerCounter>();
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(answers);
  ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>(answers);
  RunFrames(2);
  Context().ClearFullCache(false);
  Events().ResetChangeEventController();
  UserInfo::Instance()->SetMusicSoundEnabled(false);
  QueueEvent(Tick());
  ASSERT_TRUE(RunUntil([&] { return answers->successes + answers->errors == 2; }));
  EXPECT_EQ(answers->errors, 2);
  EXPECT_EQ(server.CountCalls<ApplyChangesMessage>(), sent + 2);
  EXPECT_FALSE(UserInfo::Instance()->MusicSoundEnabled());

  // Until an answer for the current account gives the numbering, the event waits.
  server.SetLatency(0);
  SendAndSettle();
  EXPECT_EQ(Ticks(), 3);
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(Ticks(), 4);
}

/// A device that signs in with Facebook plays on the account that owns the Facebook id, which lends
/// itself to the device; signing out sends the device back to its own. The server moves the
/// device, and the game may end, or lose the answer, before it hears.
class AccountMovesTest : public ChangeEventsTest {
 protected:
  /// `from` holds that Facebook id and lends itself to this device, whose own account is `to`.
  void LendTo(int from, int to, const std::string& socialId) {
    const std::string device = Server::Call::DeviceDigest(DeviceUtils::Instance()->Asid());
    server.Game().WithPlayer(from, [&](Server::Call& call) {
      Server::LinkSocialId(call, "facebook", socialId);
      call.Record<StringToStringDictionaryMessage>("SocialSignOnGuests").data[device] =
          std::to_string(to);
    });
  }
  static void SignOut(const std::string& socialId) {
    const auto message = New<SocialSignOutMessage>();
    message->socialIds = New<StringToStringDictionaryMessage>();
    message->socialIds->data["facebook"] = socialId;
    RequestBuilder(message).Perform();
  }
  /// As the game signs in with Facebook: the profile encrypted for the server, as its helper makes
  /// it.
  static void SignIn(const std::string& socialId) {
    const auto login = New<LoginMessage>();
    LoginMessageExtensions::Initialize(*login);
    login->socialIds = New<StringToStringDictionaryMessage>();
    login->socialIds->data["facebook"] = socialId;
    login->signinParameters = New<SocialNetworkSignInParametersMessage>();
    login->signinParameters->facebook = New<FacebookSignInParametersMessage>();
    login->signinParameters->facebook->fbuid = "1001";
    login->signinParameters->facebook->fbProfile =
        EncryptRSA::Encrypt(R"({"id":"1001","token_for_business":")" + socialId + R"("})")
            .value_or("");
    login->requestMessage = New<RequestMessage>();
    const auto message = New<SocialSignInMessage>();
    message->loginMessage = login;
    RequestBuilder(message).Perform();
  }
  int64_t TicksOf(int player) {
    int64_t ticks = 0;
    server.Game().WithPlayer(player, [&](Server::Call& call) { ticks = call.Counter("ticks"); });
    return ticks;
  }
  /// `other` stands at `from`'s version, so that an event numbered on from `from`'s would run on
  /// from `other`'s too.
  void InStepWith(int from, int other) {
    const uint32_t version = server.Game().ChangeEventVersion(from);
    server.Game().WithPlayer(other,
                             [&](Server::Call& call) { call.SetChangeEventVersion(version); });
  }
  /// The game starts afresh on whatever account the device has now, as it does after any move.
  void StartAfreshOnTheDevicesAccount() {
    Context().ClearFullCache(false);
    Events().ResetChangeEventController();
    ASSERT_TRUE(LogIn());
    Flush();
  }
  /// Sends the move (a call of `Message`), whose answer the server makes and drops, with a tick of
  /// the account that the device leaves, carried by it or queued while it was on its way.
  template <typename Message>
  void LoseTheAnswerOf(const std::function<void()>& move, bool carried) {
    Events().SetCantSendOnTimer(true);
    if (carried) QueueEvent(Tick());
    const int moves = server.CountCalls<Message>();
    server.FailNext(Fault::DropReply, Message::kMethod);
    move();
    if (!carried) QueueEvent(Tick());
    ASSERT_TRUE(RunUntil([&] { return server.CountCalls<Message>() > moves; }));
  }
  /// The account that the device is lent from, its own, and the lent one's ticks before.
  struct Lending {
    int lent = 0;
    int own = 0;
    int64_t before = 0;
  };
  /// The device, on an account lent to it, signs out to an account of its own in step with the
  /// lent one; the server applies it and the answer is lost, a tick of the lent account carried by
  /// the sign-out or queued after it.
  /// `tag` tells this device's own account from those of the test's other cases.
  Lending SignOutWhoseAnswerIsLost(bool carriedBySignOut, std::string_view tag) {
    Lending lending{.lent = server.PlayerId()};
    lending.own = server.Game().PlayerOf(Format("own account {0} {1}", lending.lent, tag));
    lending.before = TicksOf(lending.lent);
    LendTo(lending.lent, lending.own, Format("lent {0}", lending.lent));
    InStepWith(lending.lent, lending.own);
    LoseTheAnswerOf<SocialSignOutMessage>([&] { SignOut(Format("lent {0}", lending.lent)); },
                                          carriedBySignOut);
    return lending;
  }
  /// After such a sign-out and a kill, the start's login names the device's own account, and the
  /// lent account's held event can't be set aside: a folder stands where its file would go, as a
  /// full disk would refuse it. The own account plays on, with the timer held.
  Lending HeldEventsWhoseFileIsRefused(std::string_view tag) {
    Lending lending{.lent = server.PlayerId()};
    lending.own = server.Game().PlayerOf(Format("own account {0}", tag));
    lending.before = TicksOf(lending.lent);
    LendTo(lending.lent, lending.own, Format("lent {0} {1}", lending.lent, tag));
    InStepWith(lending.lent, lending.own);
    LoseTheAnswerOf<SocialSignOutMessage>(
        [&] { SignOut(Format("lent {0} {1}", lending.lent, tag)); }, false);
    const fs::path aside = Events().SetAsidePath(lending.lent);
    CrashEngine();
    fs::create_directories(aside);
    StartOffline();
    EXPECT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(UserInfo::Instance()->Id(), lending.own);
    Events().SetCantSendOnTimer(true);
    return lending;
  }
  /// The device goes back to the lent account, as a sign-in would take it, and starts afresh there.
  void BackOnTheLentAccount(const Lending& lending) {
    LendTo(lending.own, lending.lent, Format("own {0}", lending.own));
    SignOut(Format("own {0}", lending.own));
    Settle();
    ASSERT_EQ(server.PlayerId(), lending.lent);
    StartAfreshOnTheDevicesAccount();
  }
};

/// The server applies the sign-out, and the game is killed before it hears, with an event of the
/// lent account kept. The device's own account stands at the lent one's version, where the kept
/// event would run on from its own, and never takes it; the lent account takes it once, when the
/// device is back on it.
TEST_F(AccountMovesTest, ASignOutCutShortGivesNoneOfTheSignedOutAccountsEventsToAnother) {
  for (const bool carriedBySignOut : {false, true}) {
    SCOPED_TRACE(carriedBySignOut ? "carried by the sign-out" : "queued after it");
    const Lending lending =
        SignOutWhoseAnswerIsLost(carriedBySignOut, carriedBySignOut ? "carried" : "queued");
    const auto [lent, own, before] = lending;
    CrashEngine();
    ASSERT_EQ(server.PlayerId(), own) << "The server didn't apply the sign-out.";

    // Until the login names the account, the lent one's models aren't played on.
    const int setAside = CountLogged("Set aside 1 change events");
    EXPECT_FALSE(StartOffline());
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(UserInfo::Instance()->Id(), own);
    EXPECT_EQ(CountLogged("Set aside 1 change events"), setAside + 1);
    EXPECT_EQ(TicksOf(own), 0) << "The device's own account took the signed-out one's event.";
    EXPECT_EQ(TicksOf(lent) - before, carriedBySignOut ? 1 : 0);
    EXPECT_TRUE(fs::exists(Events().SetAsidePath(lent)));
    RestartClient();
    EXPECT_EQ(TicksOf(own), 0);

    BackOnTheLentAccount(lending);
    EXPECT_EQ(TicksOf(lent) - before, 1);
    EXPECT_FALSE(fs::exists(Events().SetAsidePath(lent)));
    RestartClient();
    Flush();
    EXPECT_EQ(TicksOf(lent) - before, 1);
    EXPECT_EQ(TicksOf(own), 0);
  }
}

/// The same with the file that would name the events' account refused, as a full disk refuses even
/// that small file (here a folder stands where it would go): the sign-out must not leave the kept
/// events where the next login would hand them to whichever account the device is on.
TEST_F(AccountMovesTest, ASignOutThatCantNameItsEventsAccountGivesThemToNoOther) {
  for (const bool carriedBySignOut : {false, true}) {
    SCOPED_TRACE(carriedBySignOut ? "carried by the sign-out" : "queued after it");
    const fs::path file = fs::path(Events().CachePath()).replace_filename("changeEvents.account");
    fs::create_directories(file);
    const Lending lending = SignOutWhoseAnswerIsLost(
        carriedBySignOut, carriedBySignOut ? "unnamed, carried" : "unnamed, queued");
    const auto [lent, own, before] = lending;
    CrashEngine();
    ASSERT_EQ(server.PlayerId(), own) << "The server didn't apply the sign-out.";

    StartOffline();
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(UserInfo::Instance()->Id(), own);
    EXPECT_EQ(TicksOf(own), 0) << "The device's own account took the signed-out one's event.";
    EXPECT_EQ(TicksOf(lent) - before, carriedBySignOut ? 1 : 0);

    fs::remove(file);
    BackOnTheLentAccount(lending);
    EXPECT_EQ(TicksOf(lent) - before, 1) << "The signed-out account's event was lost.";
    EXPECT_FALSE(fs::exists(Events().SetAsidePath(lent)));
    RestartClient();
    Flush();
    EXPECT_EQ(TicksOf(lent) - before, 1);
    EXPECT_EQ(TicksOf(own), 0);
  }
}

/// The same with nothing unsent when the game is killed on the sign-out's way: the kept models are
/// still the lent account's, and the device is on its own account now. The start must not show the
/// lent account and number what the player does there on from its version, which the own account,
/// in step with it, would take.
TEST_F(AccountMovesTest, ASignOutCutShortWithNothingUnsentShowsNoneOfTheSignedOutAccount) {
  const int lent = server.PlayerId();
  const int own = server.Game().PlayerOf("own account, nothing unsent");
  LendTo(lent, own, "lent, nothing unsent");
  InStepWith(lent, own);
  Events().SetCantSendOnTimer(true);
  server.FailNext(Fault::DropReply, SocialSignOutMessage::kMethod);
  SignOut("lent, nothing unsent");
  ASSERT_TRUE(RunUntil([&] { return server.PlayerId() == own; }));
  const fs::path queue = Events().CachePath();
  CrashEngine();
  // As a kill while the sign-out was on its way leaves the folder: the file that names the
  // account, and nothing unsent.
  fs::remove(queue);
  fs::remove(fs::path(queue).replace_filename("changeEvents.copy.pb"));
  ASSERT_TRUE(fs::exists(fs::path(queue).replace_filename("changeEvents.account")));

  EXPECT_FALSE(StartOffline()) << "The start played on the signed-out account's models.";
  if (UserInfo::IsAvailable()) EXPECT_EQ(UserInfo::Instance()->Id(), own);
  const int64_t lentBefore = TicksOf(lent);
  QueueEvent(Tick());
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(UserInfo::Instance()->Id(), own);
  EXPECT_EQ(TicksOf(own), 1);
  EXPECT_EQ(TicksOf(lent), lentBefore);
  EXPECT_FALSE(fs::exists(fs::path(Events().CachePath()).replace_filename("changeEvents.account")));
  RestartClient();
  EXPECT_EQ(UserInfo::Instance()->Id(), own);
}

/// A sign-out heard, with a tick of the lent account queued while it was on its way: the game
/// starts afresh on the device's own account, and the lent account must still take the tick, once,
/// when the device comes back to it; the own account never.
TEST_F(AccountMovesTest, WhatIsQueuedWhileAMoveIsOnItsWayOutlivesTheSwitch) {
  // Also where the disk refuses the file that would set it aside (a folder stands there): it then
  // stays held in the queue's file until it can be.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "its set-aside file refused" : "set aside");
    const int lent = server.PlayerId();
    const int own = server.Game().PlayerOf(Format("own account, heard {0}", refused));
    const int64_t before = TicksOf(lent);
    const std::string socialId = Format("lent, heard {0}", refused);
    LendTo(lent, own, socialId);
    InStepWith(lent, own);
    const fs::path aside = Events().SetAsidePath(lent);
    if (refused) fs::create_directories(aside);
    Events().SetCantSendOnTimer(true);
    SignOut(socialId);
    QueueEvent(Tick());
    Settle();
    ASSERT_EQ(server.PlayerId(), own);
    StartAfreshOnTheDevicesAccount();
    EXPECT_EQ(TicksOf(own), 0) << "The device's own account took the signed-out one's event.";
    RestartClient();
    Flush();
    EXPECT_EQ(TicksOf(own), 0);

    if (refused) fs::remove(aside);
    BackOnTheLentAccount({.lent = lent, .own = own, .before = before});
    EXPECT_EQ(TicksOf(lent) - before, 1)
        << "The tick queued while the sign-out was on its way was lost.";
    EXPECT_EQ(TicksOf(own), 0);
  }
}

/// A call that the account makes while its sign-out is on its way waits behind it, and must not go
/// with the session that the sign-out opens for another account: a tournament name chosen on the
/// lent account renamed the device's own. It ends unsent, and its observer hears so.
TEST_F(AccountMovesTest, ACallMadeWhileAMoveIsOnItsWayGoesToNoOtherAccount) {
  const int lent = server.PlayerId();
  const int own = server.Game().PlayerOf("own account, called behind");
  LendTo(lent, own, "lent, called behind");
  SignOut("lent, called behind");
  const auto answers = New<AnswerCounter>();
  RequestBuilder(New<SetTournamentUserNameMessage>(std::string("Lent Player")))
      .WithObserver(answers)
      .Perform();
  Settle();
  ASSERT_EQ(server.PlayerId(), own);
  const auto nameOf = [&](int player) {
    std::string name;
    server.Game().WithPlayer(player, [&](Server::Call& call) {
      name = Cast<UserTournamentDataMessage>(
                 &call.EditModel(Server::Catalog::Instance().UserModelOf("UserTournamentData")))
                 ->customUserName;
    });
    return name;
  };
  EXPECT_EQ(nameOf(own), "") << "The device's own account took the lent one's call.";
  EXPECT_EQ(server.CountCalls<SetTournamentUserNameMessage>(), 0);
  EXPECT_EQ(answers->errors, 1);
  EXPECT_EQ(answers->successes, 0);
  EXPECT_EQ(nameOf(lent), "");
}

/// A sign-out heard, and the game killed before the signed-out account's kept models are gone: the
/// start must not show them, since the device is on another account now.
TEST_F(AccountMovesTest, AKillAfterAMoveIsHeardShowsNoneOfTheAccountLeft) {
  const int lent = server.PlayerId();
  const int own = server.Game().PlayerOf("own account, heard and killed");
  LendTo(lent, own, "lent, heard and killed");
  SignOut("lent, heard and killed");
  Settle();
  ASSERT_EQ(server.PlayerId(), own);
  CrashEngine();

  EXPECT_FALSE(StartOffline()) << "The start played on the signed-out account's models.";
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(UserInfo::Instance()->Id(), own);
  RestartClient();
  EXPECT_EQ(UserInfo::Instance()->Id(), own);
}

/// Events set aside for an account may wait months for it to come back to the device, with nothing
/// else holding them. Their file damaged meanwhile, in any of the ways a disk damages one, the
/// account still takes them once when it comes back.
TEST_F(AccountMovesTest, EventsSetAsideOutliveADamagedFile) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
      {"cut in half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
      {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
      {"a byte flipped",
       [](const fs::path& file) {
         std::string bytes = Files::Read(file).value();
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
         ASSERT_FALSE(Files::WriteAtomically(file, bytes));
       }},
      {"garbage",
       [](const fs::path& file) {
         ASSERT_FALSE(Files::WriteAtomically(file, std::string(fs::file_size(file), '\xe7')));
       }},
      {"written twice",
       [](const fs::path& file) {
         const std::string bytes = Files::Read(file).value();
         ASSERT_FALSE(Files::WriteAtomically(file, bytes + bytes));
       }},
      {"taken away", [](const fs::path& file) { fs::remove(file); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    const Lending lending = SignOutWhoseAnswerIsLost(false, what);
    const auto [lent, own, before] = lending;
    CrashEngine();
    StartOffline();
    ASSERT_TRUE(LogIn());
    Flush();
    const fs::path aside = Events().SetAsidePath(lent);
    ASSERT_TRUE(fs::exists(aside));
    CrashEngine();
    damage(aside);
    StartOffline();
    ASSERT_TRUE(LogIn());
    Flush();

    BackOnTheLentAccount(lending);
    EXPECT_EQ(TicksOf(lent) - before, 1);
    EXPECT_EQ(TicksOf(own), 0);
    EXPECT_FALSE(fs::exists(aside));
  }
}

/// The login after a move cut short names another account, and the held events can't be set aside
/// for theirs (here a folder stands where their file would go, as a full disk would refuse it):
/// they stay in the queue's file, and the account signed in as plays on while that file still takes
/// writes. A kill then must not hand its events to the held events' account, whether the disk takes
/// the set-aside file again before it or not; nor may a move back to that account, the file still
/// refused, lose the held ones.
TEST_F(AccountMovesTest, EventsThatCantBeSetAsideKeepEachAccountsEventsApart) {
  for (const bool takenAgain : {true, false}) {
    SCOPED_TRACE(takenAgain ? "the file taken again before the kill" : "the file refused for good");
    const auto [lent, own, before] =
        HeldEventsWhoseFileIsRefused(takenAgain ? "taken again" : "refused");
    EXPECT_GE(CountLogged("Could not set aside 1 change events"), 1);
    const fs::path aside = Events().SetAsidePath(lent);
    if (takenAgain) fs::remove(aside);
    QueueEvent(Tick());
    CrashEngine();

    StartOffline();
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(TicksOf(own), 1) << "The account signed in as lost its event to the held ones'.";
    EXPECT_EQ(TicksOf(lent) - before, 0);

    LendTo(own, lent, Format("own {0}", own));
    SignOut(Format("own {0}", own));
    Settle();
    ASSERT_EQ(server.PlayerId(), lent);
    StartAfreshOnTheDevicesAccount();
    EXPECT_EQ(TicksOf(lent) - before, 1) << "The lent account's held event was lost.";
    fs::remove(aside);
    RestartClient();
    Flush();
    EXPECT_EQ(TicksOf(lent) - before, 1);
    EXPECT_EQ(TicksOf(own), 1);
  }
}

/// With the held events' file still refused, the account signed in as signs out in turn and the
/// answer is lost, with a tick carried by the sign-out and one played after it. The account that
/// the device went to, in step with it, must take neither; they wait for their own account.
TEST_F(AccountMovesTest, AMoveLostWhileEventsCantBeSetAsideGivesTheMovedAccountsEventsToNoOther) {
  const auto [lent, own, before] = HeldEventsWhoseFileIsRefused("moved on");
  const int third = server.Game().PlayerOf("third account");
  LendTo(own, third, "own");
  InStepWith(own, third);
  LoseTheAnswerOf<SocialSignOutMessage>([&] { SignOut("own"); }, true);
  Settle();
  ASSERT_EQ(server.PlayerId(), third) << "The server didn't apply the sign-out.";
  QueueEvent(Tick());
  ASSERT_TRUE(LogIn());
  Flush();
  ASSERT_EQ(UserInfo::Instance()->Id(), third);
  EXPECT_EQ(TicksOf(third), 0) << "The account moved to took the events of the one it left.";
  EXPECT_EQ(TicksOf(own), 1);
  RestartClient();
  Flush();
  EXPECT_EQ(TicksOf(third), 0);

  LendTo(third, own, "third");
  SignOut("third");
  Settle();
  ASSERT_EQ(server.PlayerId(), own);
  StartAfreshOnTheDevicesAccount();
  EXPECT_EQ(TicksOf(own), 2) << "The event played after the lost answer was lost.";
  EXPECT_EQ(TicksOf(third), 0);
  EXPECT_EQ(TicksOf(lent) - before, 0);
}

/// The other way round: the device signs in with a Facebook id that an account on no device owns,
/// the server moves the device there, and the game is killed before it hears, with an event of the
/// device's own account kept. The account signed into never takes it; the device's own takes it
/// once, when a sign-out brings the device home. Each case needs an account left on no device, so
/// each has a server of its own.
class SignInCutShortTest : public AccountMovesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignInCutShortTest, GivesNoneOfTheDevicesAccountsEventsToTheOneSignedInto) {
  const bool carriedBySignIn = GetParam();
  // The account that the device started on keeps a Facebook id and is left on no device: a
  // sign-out takes the device to an account of its own.
  const int owner = server.PlayerId();
  const int own = server.Game().PlayerOf("own account");
  const std::string socialId = Format("token {0}", owner);
  LendTo(owner, own, socialId);
  SignOut(socialId);
  Settle();
  ASSERT_EQ(server.PlayerId(), own);
  StartAfreshOnTheDevicesAccount();
  const int64_t before = TicksOf(own);
  InStepWith(own, owner);

  LoseTheAnswerOf<SocialSignInMessage>([&] { SignIn(socialId); }, carriedBySignIn);
  CrashEngine();
  ASSERT_EQ(server.PlayerId(), owner) << "The server didn't apply the sign-in.";

  EXPECT_FALSE(StartOffline());
  ASSERT_TRUE(LogIn());
  Flush();
  EXPECT_EQ(UserInfo::Instance()->Id(), owner);
  EXPECT_EQ(CountLogged("Set aside 1 change events"), 1);
  EXPECT_EQ(TicksOf(owner), 0) << "The account signed into took the device's own account's event.";
  EXPECT_EQ(TicksOf(own) - before, carriedBySignIn ? 1 : 0);
  EXPECT_TRUE(fs::exists(Events().SetAsidePath(own)));
  RestartClient();
  EXPECT_EQ(TicksOf(owner), 0);

  // The sign-in remembered where the device came from: signing out takes it home.
  SignOut(socialId);
  Settle();
  ASSERT_EQ(server.PlayerId(), own);
  StartAfreshOnTheDevicesAccount();
  EXPECT_EQ(TicksOf(own) - before, 1);
  EXPECT_FALSE(fs::exists(Events().SetAsidePath(own)));
  EXPECT_EQ(TicksOf(owner), 0);
}

INSTANTIATE_TEST_SUITE_P(, SignInCutShortTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Carried" : "QueuedAfter"; });

/// A sign-out whose answer is lost, with no kill: the game plays on and logs in again in the same
/// run, with the signed-out account's events still in memory. The login names the account that
/// the device went to, which must not take them; they wait for the lent account.
TEST_F(AccountMovesTest, ASignOutWhoseAnswerIsLostGivesNoneOfItsEventsToTheNextLoginsAccount) {
  for (const bool carriedBySignOut : {false, true}) {
    SCOPED_TRACE(carriedBySignOut ? "carried by the sign-out" : "queued after it");
    const Lending lending =
        SignOutWhoseAnswerIsLost(carriedBySignOut, carriedBySignOut ? "carried" : "queued");
    const auto [lent, own, before] = lending;
    Settle();
    ASSERT_EQ(server.PlayerId(), own) << "The server didn't apply the sign-out.";
    // Played on, before the next login.
    QueueEvent(Tick());

    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(UserInfo::Instance()->Id(), own);
    EXPECT_EQ(TicksOf(own), 0) << "The device's own account took the signed-out one's events.";
    EXPECT_EQ(TicksOf(lent) - before, carriedBySignOut ? 1 : 0);
    RestartClient();
    Flush();
    EXPECT_EQ(TicksOf(own), 0);

    BackOnTheLentAccount(lending);
    EXPECT_EQ(TicksOf(lent) - before, 2);
    EXPECT_EQ(TicksOf(own), 0);
  }
}

// The file that names the events' account is only ever a number: one that isn't, damaged or
// written by something else, names none, and the queue goes with the login as it always did.
TEST_F(ChangeEventsTest, AnAccountFileThatNamesNoAccountLeavesTheQueueToTheLogin) {
  const fs::path file = fs::path(Events().CachePath()).replace_filename("changeEvents.account");
  for (const std::string text : {"", "12x", "-4", "99999999999999999999", "\n"}) {
    SCOPED_TRACE(text);
    const int64_t before = Ticks();
    QueueEvent(Tick());
    CrashEngine();
    ASSERT_FALSE(Files::WriteAtomically(file, text));
    EXPECT_TRUE(StartOffline());
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(Ticks(), before + 1);
    EXPECT_FALSE(fs::exists(file));
  }
}

// A sign-out that never reached the server, cut short by a kill, leaves the file that names the
// events' account. Damaged, as a file on a bad disk may be, it must name no account rather than
// another, which would keep the events aside for good: the queue then goes with the login, which
// names the account they are the events of. A file of one id, as older builds wrote it, names it
// as it did.
TEST_F(AccountMovesTest, ADamagedAccountFileNamesNoOtherAccount) {
  const fs::path file = fs::path(Events().CachePath()).replace_filename("changeEvents.account");
  const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
      damages = {
          {"cut in half", [](const std::string& kept) { return kept.substr(0, kept.size() / 2); }},
          {"written twice", [](const std::string& kept) { return kept + kept; }},
          // Not damaged: the first builds to keep the file wrote the id once, and that still
          // names it.
          {"one id alone, as older builds wrote it",
           [](const std::string& kept) { return kept.substr(0, kept.find('\n')); }},
          {"a byte spoiled",
           [](const std::string& kept) {
             std::string spoiled = kept;
             spoiled.front() =
                 spoiled.front() == '9' ? '1' : static_cast<char>(spoiled.front() + 1);
             return spoiled;
           }},
      };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    const int64_t before = Ticks();
    Events().SetCantSendOnTimer(true);
    QueueEvent(Tick());
    server.SetFault(Fault::Unreachable);
    SignOut("never sent");
    Settle();
    CrashEngine();
    server.SetFault(Fault::None);
    const std::optional<std::string> kept = Files::Read(file);
    ASSERT_TRUE(kept) << "Nothing named the events' account while the sign-out was on its way.";
    ASSERT_FALSE(Files::WriteAtomically(file, damage(*kept)));

    const int named = CountLogged("wait for the login to name its account");
    StartOffline();
    ASSERT_TRUE(LogIn());
    Flush();
    EXPECT_EQ(Ticks(), before + 1) << "The account's own event went aside for another.";
    EXPECT_EQ(CountLogged("wait for the login to name its account") - named,
              std::string_view(what).starts_with("one id") ? 1 : 0);
    EXPECT_FALSE(fs::exists(file));
  }
}

/// Is its record on the wire, as every wrapper is.
template <class Record>
class ForwardingWrapper : public IChangeEventWrapper<Record> {
 public:
  void SetChangeEvent(Ref<Record> changeEvent) override { event = std::move(changeEvent); }
  Ref<ChangeEventMessage> GetChangeEventMessage() const override {
    return event->GetChangeEventMessage();
  }
  Bytes Serialize() const override { return event->Serialize(); }
  void Deserialize(std::span<const uint8_t> bytes) override { event->Deserialize(bytes); }
  std::string GetSerializationKey() const override { return event->GetSerializationKey(); }

  Ref<Record> event;
};

using StatsWrapper = ForwardingWrapper<DevicePerformanceStatsChangeEventMessage>;

const bool kWrapped =
    ChangeEventFactory::RegisterChangeEventWrapper<DevicePerformanceStatsChangeEventMessage,
                                                   StatsWrapper>();

/// A record of this test's own, that nothing else wraps.
class LocalRecord final : public IChangeEvent {
 public:
  Ref<ChangeEventMessage> GetChangeEventMessage() const override { return _header; }
  Bytes Serialize() const override { return {}; }
  void Deserialize(std::span<const uint8_t>) override {}
  std::string GetSerializationKey() const override { return "LocalRecord"; }

 private:
  Ref<ChangeEventMessage> _header = New<ChangeEventMessage>();
};

using LocalWrapper = ForwardingWrapper<LocalRecord>;

class DerivedWrapper final : public LocalWrapper {};

// Named by two events, the wrapper is registered for the record's own class; one held as a base
// of its class is refused, as the wrappers made would not be of its class.
TEST(ChangeEventFactoryTest, AWrapperNamedByTwoEventsWrapsTheRecordsClassOnce) {
  const Ref<IChangeEvent> record = New<LocalRecord>();
  EXPECT_FALSE(
      ChangeEventFactory::RegisterChangeEventWrapper<LocalWrapper>(record, New<DerivedWrapper>()));
  EXPECT_EQ(ChangeEventFactory::MakeChangeEventWrapper(record), record);
  EXPECT_TRUE(ChangeEventFactory::RegisterChangeEventWrapper(record, New<LocalWrapper>()));
  EXPECT_FALSE(ChangeEventFactory::RegisterChangeEventWrapper(record, New<LocalWrapper>()));
  const auto next = New<LocalRecord>();
  const auto wrapper = As<LocalWrapper>(ChangeEventFactory::MakeChangeEventWrapper(next));
  ASSERT_TRUE(wrapper);
  EXPECT_FALSE(Is<DerivedWrapper>(wrapper));
  EXPECT_EQ(wrapper->event, next);
  static_assert(
      std::is_same_v<ChangeEventWrapperAttribute<LocalWrapper>::WrapperType, LocalWrapper>);
}

struct Hooks final : IChangeEventPreCommitHook, IChangeEventPostCommitHook {
  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> event, uint32_t) override {
    return Is<StatsWrapper>(event) ? event : Ref<IChangeEvent>(Tick());
  }
  void HandleActionsAfterSubmit(uint32_t version) override { versions.push_back(version); }

  std::vector<uint32_t> versions;
};

TEST_F(ChangeEventsTest, HooksSeeWrappersAndTheWireDoesNot) {
  const auto hooks = New<Hooks>();
  Events().AddPreCommitHook(hooks);
  Events().AddPostCommitHook(hooks);
  const uint32_t first = Events().NextChangeEventVersion();
  QueueEvent(nullptr);
  // As the dormant game serves it, which a client test doesn't start.
  ChangeEventDebugActions::SampleBoardEventHook() = [] {
    return Ref<IChangeEvent>(New<TapOnCellChangeEventMessage>(1));
  };
  Events().DebugAddChangeEvents();
  ChangeEventDebugActions::SampleBoardEventHook() = nullptr;
  Flush();

  EXPECT_THAT(hooks->versions, ElementsAre(first, first + 1));
  EXPECT_EQ(Ticks(), 1);
  const auto stats = server.ReceivedEvents<DevicePerformanceStatsChangeEventMessage>();
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0]->zoomLevel, 50);
  EXPECT_EQ(stats[0]->changeEventMessage->time, TimeUtils::Now());
}

/// A hook that fails as it hears of a queued event.
struct FailingHook final : IChangeEventPostCommitHook {
  void HandleActionsAfterSubmit(uint32_t) override {
    throw InvalidOperationError("the hook lost its board");
  }
};

// A hook that fails as it hears of a queued event is logged: the hooks after it still hear, and
// the queue goes on to send the event, where the throw kept the others from hearing and reached
// whoever queued the event.
TEST_F(ChangeEventsTest, AHookThatFailsKeepsNeitherTheOtherHooksNorTheEventBack) {
  ExpectLoggedError("the hook lost its board");
  const auto hooks = New<Hooks>();
  Events().AddPreCommitHook(hooks);
  Events().AddPostCommitHook(New<FailingHook>());
  Events().AddPostCommitHook(hooks);
  const uint32_t version = Events().NextChangeEventVersion();
  QueueEvent(Tick());
  Flush();
  EXPECT_THAT(hooks->versions, ElementsAre(version));
  EXPECT_EQ(Ticks(), 1);
}

/// A hook that fails as it rewrites an event before the queue.
struct FailingRewrite final : IChangeEventPreCommitHook {
  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent>, uint32_t) override {
    throw InvalidOperationError("the wrapper lost its drops");
  }
};

// A hook that rewrites the event and fails leaves no event fit to send: the caller hears the
// error, and nothing is queued, told or sent, so no half-rewritten event reaches the server.
TEST_F(ChangeEventsTest, AHookThatFailsToRewriteAnEventLeavesItUnqueuedForItsCaller) {
  const auto hooks = New<Hooks>();
  Events().AddPreCommitHook(New<FailingRewrite>());
  Events().AddPreCommitHook(hooks);
  Events().AddPostCommitHook(hooks);
  const uint32_t version = Events().NextChangeEventVersion();
  EXPECT_THROW(QueueEvent(Tick()), InvalidOperationError);
  Flush();
  EXPECT_EQ(Events().NextChangeEventVersion(), version);
  EXPECT_TRUE(hooks->versions.empty());
  EXPECT_EQ(Ticks(), 0);
}

TEST_F(ChangeEventsTest, AControllerLetGoWithoutItsDisposeGoesWithItsLastRefAndHearsNothing) {
  // A second queue, started as the first was and dropped with no Dispose: nothing that it
  // subscribed to (the frame, pause and quit, the context, the API and the login) keeps it.
  const size_t observers = Context().Observers().size();
  auto controller = New<ChangeEventController>();
  controller->Init(*TarnAPILocator::GetAPI(), Context(),
                   ChangeEventControllerConfigurator::Instance()->settings);
  EXPECT_TRUE(GoesWhenLetGo(controller));
  // Nor is its watch on the change-event version left behind in the game context.
  EXPECT_EQ(Context().Observers().size(), observers);
  QueueEvent(Tick());
  Flush();
  EXPECT_EQ(Ticks(), 1);
}

}  // namespace
}  // namespace Tarnix::Testing
