/*
 * Runs the client's engine and services against an in-process server, and stops, restarts or
 * crashes them on one data folder that outlives the engine. Stopping resets the engine and
 * starting builds it anew from the same options, then connects the server object, which lives
 * through both. The crash helpers copy the folder at a chosen moment and put that copy in its
 * place once the engine is gone. On top of this, the client part registers models, starts the
 * services, logs in and pumps frames until requests have ended.
 */
#include <cstdlib>
#include <future>

#include "base/lists.h"
#include "client/api/api_config.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/login_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "client/models/system_data.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/storage/settings.h"
#include "protocol/messages/core/level_schedule.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/call.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
namespace fs = std::filesystem;

/// Longer than the longest time-out.
constexpr double kPatience = 130;

EngineOptions WithLastingDataFolder(EngineOptions options) {
  // In memory where that can be had, since the client waits for the disk at every change event,
  // unless the one who runs the tests names the folder for them.
  const char* chosen = std::getenv("TMPDIR");
  const fs::path parent = chosen && *chosen              ? fs::path(chosen)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path();
  // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
  // name of the new folder.
  std::string folder = parent / "glimmerhall-test-XXXXXX";
  if (!mkdtemp(folder.data())) throw IoError("Cannot make " + folder);
  options.dataDirectory = folder;
  return options;
}

void LoadCoreModels(GameContextController& context) {
  UserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
  SystemDataVersion::Instance()->InitGameContextModel(context, "SystemDataVersion",
                                                      CacheDataType::None, true);
  SharedConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                    false);
  AppStrings::Instance()->InitGameContextModel(context, "AppStrings", CacheDataType::SDV, false);
}

}  // namespace

// The base class is built first and makes the engine with the new folder. The options are then
// read back from that engine, so later starts and the clean-up name the same folder.
ServerTest::ServerTest(EngineOptions options)
    : EngineTest(WithLastingDataFolder(std::move(options))), _options(engine->Options()) {}

ServerTest::~ServerTest() {
  // The engine ends before its folder is removed, as quitting may still write there.
  engine.reset();
  fs::remove_all(DataFolder());
}

DateTime ServerTest::StopEngine() {
  const DateTime now = Time::UtcNow();
  engine.reset();
  return now;
}

void ServerTest::StartEngine(DateTime time) {
  // Only a stepped clock can be moved to the given time. Without one, the time away has no effect.
  if (_options.steppedClock) _options.steppedClock = time;
  engine.emplace(_options);
  // The new engine needs the server's HTTP backend installed again before the client sends
  // anything.
  server.Connect();
}

void ServerTest::RestartEngine(double secondsAway, const std::function<void()>& whileStopped) {
  const DateTime stopped = StopEngine();
  if (whileStopped) whileStopped();
  StartEngine(stopped.AddSeconds(secondsAway));
}

void ServerTest::CrashEngine(double secondsAway) {
  // The engine can only quit properly, so what it does from here on is kept off the record.
  const fs::path snapshot = DataFolder().string() + "-crash";
  // Settings and pending writes reach the disk before the copy, so the snapshot holds all that was
  // done up to the crash. What quitting writes later is thrown away with the folder.
  Settings::Save();
  Workers::WaitUntilIdle();
  fs::copy(DataFolder(), snapshot, fs::copy_options::recursive);
  CrashEngineLeaving(snapshot, secondsAway);
}

fs::path ServerTest::DataFolderWhileWritesWait(const std::function<void()>& work) {
  Settings::Save();
  Workers::WaitUntilIdle();
  std::promise<void> release;
  // This job blocks the ordered queue until the promise is set, so writes queued by the work stay
  // behind it. The work must not wait for such a write itself, or neither would ever end.
  Workers::RunInOrder([held = release.get_future().share()] { held.wait(); });
  work();
  const fs::path left = DataFolder().string() + "-left";
  fs::copy(DataFolder(), left, fs::copy_options::recursive);
  release.set_value();
  // The held writes finish in the live folder, and the copy stays without them.
  Workers::WaitUntilIdle();
  return left;
}

namespace {

/// Copies the data folder when it hears its request's answer, and lets the writes go on.
class FolderAtTheAnswer final : public IAPIRequestObserver {
 public:
  FolderAtTheAnswer(fs::path folder, std::shared_ptr<std::promise<void>> release)
      : _folder(std::move(folder)), _release(std::move(release)) {}

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    Keep();
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override { Keep(); }

  std::optional<fs::path> left;

 private:
  void Keep() {
    // The copy is taken before the promise is set; the other way round, the held writes could slip
    // into it.
    left = _folder.string() + "-left";
    fs::copy(_folder, *left, fs::copy_options::recursive);
    _release->set_value();
  }

  fs::path _folder;
  std::shared_ptr<std::promise<void>> _release;
};

}  // namespace

fs::path ServerTest::DataFolderAfterSyncError(
    const std::function<void(Ref<IAPIRequestObserver>)>& send) {
  Settings::Save();
  Workers::WaitUntilIdle();
  const auto release = std::make_shared<std::promise<void>>();
  const auto observer = New<FolderAtTheAnswer>(DataFolder(), release);
  // The report begins with the request's handler; the subscribers of both kinds of answer follow.
  bool held = false;
  const Subscription holding = TarnAPILocator::GetAPI()->SyncError().Subscribe(
      Closure([&held, release](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        // Only the first sync error blocks the queue. A promise gives out its future once, so a
        // second get_future would throw.
        if (std::exchange(held, true)) return;
        Workers::RunInOrder([waiting = release->get_future().share()] { waiting.wait(); });
      }));
  send(observer);
  EXPECT_TRUE(RunUntil([&] { return observer->left.has_value(); }, kPatience));
  EXPECT_TRUE(held) << "The answer was no sync error.";
  if (!held) release->set_value();
  return observer->left.value_or(fs::path());
}

void ServerTest::SetStoredLevel(int level) {
  const auto& schedule = server.GameModel<LevelScheduleMessage>("LevelSchedule").MaxExp;
  server.WithPlayer([&](Server::Call& call) {
    call.User().level = level;
    // Entry 0 of the schedule is where level 2 begins, so level 3 reads entry 1. Level 1 has no
    // entry and begins at 0.
    call.User().experience = level > 1 ? At(schedule, level - 2) : 0;
  });
}

void ServerTest::SetStoredJustShortOfLevel(int level) {
  ASSERT_GT(level, 1);
  const auto& schedule = server.GameModel<LevelScheduleMessage>("LevelSchedule").MaxExp;
  server.WithPlayer([&](Server::Call& call) {
    call.User().level = level - 1;
    // For level 3 the player is stored at level 2 with entry 1 less one point. Level 1 has no
    // level below it, hence the check above.
    call.User().experience = At(schedule, level - 2) - 1;
  });
}

void ServerTest::CrashEngineLeaving(const fs::path& left, double secondsAway) {
  const Fault fault = server.CurrentFault();
  // While the engine quits, its requests find no server, so the server learns nothing after the
  // crash. The fault that the test had set comes back before the new engine starts.
  server.SetFault(Fault::Unreachable);
  const DateTime stopped = StopEngine();
  fs::remove_all(DataFolder());
  // A rename works only within one file system, which holds for the copies made here, as they lie
  // beside the data folder.
  fs::rename(left, DataFolder());
  server.SetFault(fault);
  StartEngine(stopped.AddSeconds(secondsAway));
}

bool ClientTest::StartOffline() {
  Spawn<EngineLifecycleHelper>();
  ApplicationLifecycleUtils::Initialize();
  // Order matters from here on: the locators are filled before models register, so that a model
  // can find the services, and models register before the cache is read into them. LoadModels also
  // runs before the Init calls, so settings that a test changes there are in place when they are
  // passed on.
  LoginController::Instance()->supportsAsyncLogin = true;

  const auto events = New<ChangeEventController>();
  const auto api = New<TarnAPI>();
  const auto context = Spawn<GameContextController>();
  ChangeEventControllerLocator::Set(events);
  TarnAPILocator::SetAPI(api);
  // Held weakly, so that the test doesn't keep the services alive past their engine.
  _events = events;
  _context = context;

  LoadCoreModels(*context);
  LoadModels(*context);
  api->Init(events, TarnAPIConfigurator::Instance()->settings);
  events->Init(*api, *context, ChangeEventControllerConfigurator::Instance()->settings);
  context->Init(true);
  return context->TryLoadFromCache(false);
}

bool ClientTest::LogIn() {
  const Ref<LoginController> login = LoginController::Instance();
  EXPECT_TRUE(RunUntil([&] { return login->CanLogin(); }, kPatience));
  // Cleared first, so that a flag left from an earlier login can't pass for this one's success.
  login->isLoggedIn = false;
  login->Login(true);
  Settle();
  return login->isLoggedIn;
}

void ClientTest::StartClient() {
  // The result is ignored: on a fresh data folder the cache may well be incomplete, and the login
  // follows anyway.
  StartOffline();
  ASSERT_TRUE(LogIn()) << "The login failed.";
}

void ClientTest::RestartClient(double secondsAway) {
  RestartEngine(secondsAway);
  StartClient();
}

void ClientTest::DeliverModels(Core::GameContextController::Models models) {
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  // The cached user record goes in first, so a "UserInfo" among the given models replaces it.
  answer->deserializedModelMessages["UserInfo"] = Context().GetCachedMessage("UserInfo");
  for (auto& [name, model] : models) answer->deserializedModelMessages[name] = std::move(model);
  Context().UpdateGameContext(*answer, false);
}

void ClientTest::Settle() {
  EXPECT_TRUE(
      RunUntil([] { return !TarnAPILocator::GetAPI()->IsBlockingCallInProgress(); }, kPatience));
}

void ClientTest::AwaitAnswer(const AnswerCounter& answers, double seconds) {
  // The counts are totals, so a counter that has already heard an answer ends the wait at once.
  // Use a new one for each request.
  EXPECT_TRUE(RunUntil([&] { return answers.successes + answers.errors > 0; }, seconds))
      << "the request had no answer in " << seconds << " s";
}

void ClientTest::Flush() {
  const APIRequestCallback fail = [](const Ref<IAPIRequest>&,
                                     const Ref<ResponseMessage>& response) {
    ADD_FAILURE() << "The server refused: " << response->GetErrorMessage()->message;
  };
  // A wait that fails throws: the handler goes with it.
  const Subscription refusals = ChangeEventController::OnSyncError().Subscribe(fail);
  Settle();
  // Read after the first wait, so that events queued by answers still under way are included. If
  // the next version is 8, the server must have confirmed at least 7.
  const uint32_t lastVersion = Events().NextChangeEventVersion() - 1;
  Events().FlushChangeEvents(true);
  Settle();
  EXPECT_GE(server.ChangeEventVersion(), lastVersion) << "Change events are unconfirmed.";
}

}  // namespace Tarnix::Testing
