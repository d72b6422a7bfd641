#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "base/errors.h"
#include "base/format.h"
#include "base/log.h"
#include "client/config/app_config.h"
#include "client/context/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "engine/graphics/screen.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "platform/device/desktop_bridge.h"
#include "platform/device/device_utils.h"
#include "platform/device/permissions_requester.h"
#include "platform/diagnostics/crash_reporter.h"
#include "platform/diagnostics/tracking_helper.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using ::testing::ElementsAre;

class ScriptedBridge final : public DesktopBridge {
 public:
  std::string GetLocaleCode() override { return locale; }
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }

  bool HasPermissions(const std::vector<std::string>& permissions) override {
    return std::ranges::all_of(permissions,
                               [&](const std::string& name) { return held.contains(name); });
  }
  void RequestPermissions(const std::vector<std::string>& permissions, const std::string& reason,
                          Delegate<void(const PermissionsResult&)> onResult) override {
    requests.push_back(permissions);
    reasons.push_back(reason);
    onResult(answer);
  }

  std::string locale;
  std::vector<std::string> opened;
  std::set<std::string> held;
  std::vector<std::vector<std::string>> requests;
  std::vector<std::string> reasons;
  PermissionsResult answer{.requested = std::vector<std::string>{}, .statuses = std::vector<int>{}};
};

class RecordingReporter final : public CrashReportDelegate {
 public:
  void LeaveBreadcrumb(std::string_view text) override { calls.emplace_back(text); }
  void SetUserIdentifier(std::string_view id) override { calls.push_back(Format("id {0}", id)); }
  void SetUserLevel(int level) override { calls.push_back(Format("level {0}", level)); }
  void SendTestMessage(std::string_view text) override {
    calls.push_back(Format("test {0}", text));
  }

  std::vector<std::string> calls;
};

class DeviceTest : public EngineTest {
 protected:
  DeviceTest() { DeviceBridgeLocator::SetBridge(bridge); }

  static std::filesystem::path IdFile() { return DataDirectory::Path() / "install_id"; }
  /// The id that the file keeps on its first line.
  static std::string IdInTheFile() {
    const std::string text = Files::Read(IdFile()).value_or("");
    return text.substr(0, text.find('\n'));
  }
  /// Both copies as they stand.
  static std::pair<std::string, std::string> Copies() {
    return {Files::Read(IdFile()).value_or(""),
            Settings::GetString("installId") + "/" + Settings::GetString("installIdCheck")};
  }

  Ref<ScriptedBridge> bridge = New<ScriptedBridge>();
};

TEST_F(DeviceTest, TheInstallationsIdOutlivesTheLossOfItsFile) {
  const std::string id = New<DesktopBridge>()->GetASID();
  const std::filesystem::path file = DataDirectory::Path() / "install_id";
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
  std::filesystem::remove(file);
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
  EXPECT_EQ(IdInTheFile(), id);
}

// The id and its copy are both on the disk before the id is used: a kill in the moment after a
// first start's login leaves the copy beside the file, so that a later loss of either costs
// nothing.
TEST_F(DeviceTest, TheIdsCopyIsOnTheDiskAsSoonAsTheIdIs) {
  const std::string id = New<DesktopBridge>()->GetASID();
  const std::filesystem::path settings = DataDirectory::Path() / "settings.json";
  EXPECT_NE(Files::Read(settings).value_or("").find(id), std::string::npos)
      << "Only the file holds the id until the settings are next saved.";
  // Restored from the copy, the file is rewritten at once too.
  std::filesystem::remove(DataDirectory::Path() / "install_id");
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
  EXPECT_EQ(IdInTheFile(), id);
}

// The server knows the player by this id alone, so a damaged copy of it must neither make a new
// player nor overwrite the sound one.
TEST_F(DeviceTest, ADamagedInstallationIdIsRestoredFromItsSoundCopy) {
  const std::string id = New<DesktopBridge>()->GetASID();
  ASSERT_TRUE(DesktopBridge::IsInstallId(id));
  const std::filesystem::path file = DataDirectory::Path() / "install_id";
  std::string flipped = id;
  // Its top bit: whatever digit stood there, what is left is no hex digit.
  flipped[5] = static_cast<char>(flipped[5] ^ 0x80);
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"cut in half", id.substr(0, id.size() / 2)},
      {"doubled", id + id},
      {"a byte flipped", flipped},
      {"garbage", "\xff\x13 not an id at all \x01"},
      {"emptied", ""},
  };
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(Files::WriteAtomically(file, bytes));
    EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
    EXPECT_EQ(IdInTheFile(), id) << "the file is restored";
    EXPECT_EQ(Settings::GetString("installId"), id) << "the copy is kept";
  }

  // The copy damaged, the file sound: the file wins and mends the copy.
  Settings::SetString("installId", id.substr(3));
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
  EXPECT_EQ(Settings::GetString("installId"), id);
}

// Every bit of either copy flipped in turn, the id among them: the check beside it shows the copy
// damaged, whatever it now reads as, and the other restores it. Without the check, about a third of
// the flips of the id's own bytes left another well-formed id, which the start took for a new
// player and wrote over the sound copy.
TEST_F(DeviceTest, EverySingleBitFlippedInEitherCopyOfTheIdIsRestoredFromTheOther) {
  const std::string id = New<DesktopBridge>()->GetASID();
  const auto sound = Copies();
  const std::string file = sound.first;
  ASSERT_EQ(file.substr(0, id.size()), id);
  int wellFormed = 0;
  for (size_t at = 0; at < file.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(Format("the file's byte {0}, bit {1}", at, bit));
      std::string flipped = file;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      if (at < id.size() && DesktopBridge::IsInstallId(flipped.substr(0, id.size()))) ++wellFormed;
      ASSERT_FALSE(Files::WriteAtomically(IdFile(), flipped));
      ASSERT_EQ(New<DesktopBridge>()->GetASID(), id);
      // Restored, but for a flip of the blank that ends the file, which changes nothing read.
      ASSERT_EQ(Copies().first.substr(0, file.size() - 1), file.substr(0, file.size() - 1));
      ASSERT_EQ(Copies().second, sound.second);
    }
  }
  EXPECT_GE(wellFormed, 32) << "every digit has a flip that leaves another digit";

  // A top bit flipped in the settings leaves no text that they can read, and the whole file is
  // set aside as damaged; the rest leave a text.
  for (const char* key : {"installId", "installIdCheck"}) {
    const std::string value = Settings::GetString(key);
    for (size_t at = 0; at < value.size(); ++at) {
      for (int bit = 0; bit < 7; ++bit) {
        SCOPED_TRACE(Format("the settings' {0}, byte {1}, bit {2}", key, at, bit));
        std::string flipped = value;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
        Settings::SetString(key, flipped);
        ASSERT_TRUE(Settings::Save());
        ASSERT_EQ(New<DesktopBridge>()->GetASID(), id);
        ASSERT_EQ(Copies(), sound);
      }
    }
  }
}

// The files of a build before the check: an id alone in either place still names the account, and
// gets its check. Two that differ are one damaged id and one sound, and no check says which: the
// start changes neither until the server has answered for the account of the one it logs in with,
// and keeps the other beside, where it can be recovered by hand.
TEST_F(DeviceTest, CopiesWithoutACheckStillNameTheAccountAndOneThatDiffersWaitsForTheServer) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  const auto keepAsBefore = [&](const std::string& inTheFile, const std::string& inTheSettings) {
    ASSERT_FALSE(Files::WriteAtomically(IdFile(), inTheFile));
    Settings::DeleteKey("installIdCheck");
    Settings::SetString("installId", inTheSettings);
    ASSERT_TRUE(Settings::Save());
  };
  keepAsBefore(id, id);
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
  EXPECT_EQ(Copies(), std::pair(Format("{0}\n{1}\n", id, DesktopBridge::InstallIdCheck(id)),
                                Format("{0}/{1}", id, DesktopBridge::InstallIdCheck(id))));
  for (const auto& [inTheFile, inTheSettings] :
       {std::pair{id, std::string()}, {std::string(), id}}) {
    keepAsBefore(inTheFile, inTheSettings);
    EXPECT_EQ(New<DesktopBridge>()->GetASID(), id);
    EXPECT_EQ(IdInTheFile(), id);
    EXPECT_EQ(Settings::GetString("installIdCheck"), DesktopBridge::InstallIdCheck(id));
  }

  // Byte 20, "2" to "3", in the file: both copies are well-formed.
  std::string flipped = id;
  flipped[20] = '3';
  keepAsBefore(flipped, id);
  const auto before = Copies();
  const int warned = CountLogged("differ");
  const auto bridge = New<DesktopBridge>();
  const std::string used = bridge->GetASID();
  EXPECT_EQ(CountLogged("differ"), warned + 1);
  EXPECT_TRUE(used == id || used == flipped);
  EXPECT_TRUE(bridge->KeepASID()) << "the id is on the disk, in the copy it came from";
  EXPECT_EQ(Copies(), before) << "neither copy is written over";
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), used) << "every start takes the same one";
  EXPECT_EQ(Copies(), before);

  bridge->ConfirmASID();
  const std::string other = used == id ? flipped : id;
  EXPECT_EQ(Files::Read(DataDirectory::Path() / "install_id.damaged").value_or(""), other + "\n");
  EXPECT_EQ(IdInTheFile(), used);
  EXPECT_EQ(Settings::GetString("installId"), used);
  EXPECT_EQ(New<DesktopBridge>()->GetASID(), used);
}

TEST_F(DeviceTest, BothCopiesOfTheIdDamagedStartANewPlayerAndSaySo) {
  const std::string id = New<DesktopBridge>()->GetASID();
  const std::filesystem::path file = DataDirectory::Path() / "install_id";
  ASSERT_FALSE(Files::WriteAtomically(file, id.substr(0, 20)));
  Settings::SetString("installId", id + "x");
  Settings::DeleteKey("installIdCheck");
  int warnings = 0;
  const Log::Listener listener([&](Log::Level level, std::string_view line) {
    if (level == Log::Level::Warning && line.find("new player") != std::string_view::npos)
      ++warnings;
  });
  const std::string fresh = New<DesktopBridge>()->GetASID();
  EXPECT_TRUE(DesktopBridge::IsInstallId(fresh));
  EXPECT_NE(fresh, id);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Files::Read(DataDirectory::Path() / "install_id.damaged").value_or(""),
            id.substr(0, 20));
  // A first start, with nothing to lose, says nothing.
  std::filesystem::remove(file);
  Settings::DeleteKey("installId");
  Settings::DeleteKey("installIdCheck");
  New<DesktopBridge>()->GetASID();
  EXPECT_EQ(warnings, 1);
}

TEST_F(DeviceTest, ChineseIsNamedByItsScript) {
  for (const auto [locale, language] : {std::pair{"zh_HK", "zh-Hant"},
                                        {"ZH_tw", "zh-Hant"},
                                        {"zh_CN", "zh-Hans"},
                                        {"en_GB", "en"}}) {
    bridge->locale = locale;
    EXPECT_EQ(DeviceUtils().LanguageCode(), language) << locale;
  }
}

TEST_F(DeviceTest, TheDesktopGivesRealAnswers) {
  const std::string id = DeviceUtils().Asid();
  EXPECT_EQ(id.size(), 32u);
  Settings::DeleteAll();
  EXPECT_EQ(DeviceUtils().Asid(), id);

  EXPECT_NE(DeviceUtils().GetDiskInfo().At("totalSpace"), "0");
  EXPECT_GT(bridge->GetMemoryInfo().totalPrivateDirty, 0);
  EXPECT_GT(bridge->GetMemoryTest()->AvailMem(), 0);
  EXPECT_EQ(bridge->GetMemoryTest(), bridge->GetMemoryTest());
  EXPECT_GT(bridge->GetHardwareInfo().memoryMegabytes, 0);
}

TEST_F(DeviceTest, TheDeviceSizeIsThatOfTheResolutionItStartedWith) {
  const float started = glm::length(Screen::Size()) / Screen::Dpi();
  EXPECT_FLOAT_EQ(DeviceUtils::DeviceSizeInInches(), started);
  DeviceUtils::SetStartResolution(Screen::Size());
  Screen::SetDisplay({.width = 1600, .height = 720});
  ASSERT_NE(glm::length(Screen::Size()) / Screen::Dpi(), started);
  EXPECT_FLOAT_EQ(DeviceUtils::DeviceSizeInInches(), started);
  // Drawing fewer pixels leaves the display as large.
  Screen::SetResolution(800, 360);
  EXPECT_FLOAT_EQ(DeviceUtils::DeviceSizeInInches(), started);
}

TEST_F(DeviceTest, TheOldCacheIsDeletedAndNothingElse) {
  const auto library = DataDirectory::Path() / "Library";
  ASSERT_FALSE(Files::WriteAtomically(library / "Caches/old", "x"));
  DeviceUtils::Instance()->DeletePreEngineCache();
  EXPECT_TRUE(std::filesystem::is_empty(library));
}

TEST_F(DeviceTest, OnlyWebAndStoreAddressesAreOpened) {
  for (const char* url : {"https://example.org/a;b", "file:///etc/passwd", "--help",
                          "market://details?id=x", "http://a\nb", ""}) {
    OpenExternalUrl(url);
  }
  EXPECT_THAT(bridge->opened, ElementsAre("https://example.org/a;b", "market://details?id=x"));
}

TEST_F(DeviceTest, TheCrashReporterFollowsThePlayerAndTheLifeCycle) {
  const auto reporter = New<RecordingReporter>();
  CrashReporterController::Instance()->SetDelegate(reporter);
  ApplicationLifecycleUtils::Initialize();
  DeviceUtils::Instance();
  const auto record = New<UserInfoMessage>();
  record->id = 1234;
  UserInfo::Instance()->SetData(record);

  GameContextController::OnGameContextUpdated().Invoke(
      {{"UserInfo", Ref<ProtobufMessage>(record)}});
  UserInfo::Instance()->SetExperience(5);
  UserInfo::Instance()->SetLevel(2);
  engine->NotifyMemoryWarning();
  engine->SetPaused(true);
  engine->SetPaused(false);
  EXPECT_THAT(reporter->calls, ElementsAre("id 1234", "level 0", "level 2",
                                           "OnApplicationDidReceiveMemoryWarning:[] ",
                                           "OnApplicationPause", "OnApplicationResume"));
}

// The reporter's test message names the system as the device does, and the client's version,
// which the two serve it from above.
TEST_F(DeviceTest, TheCrashReportersTestMessageNamesTheSystemAndTheVersion) {
  const auto reporter = New<RecordingReporter>();
  CrashReporterController::Instance()->SetDelegate(reporter);
  CrashReporterController::Instance()->SendTestMessage();
  EXPECT_THAT(
      reporter->calls,
      ElementsAre(Format("test Android - {0}", Initialization::AppConfig::Instance()->Version())));
}

/// The tracker's events that reach the change-event queue, as "key=value".
class TrackerJournal final : public ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto event = As<TrackerChangeEventMessage>(changeEvent))
      lines.push_back(event->key + "=" + event->value);
  }
};

// The system's answer to the tracking question is queued for the server by its number and told
// to listeners; no answer is told as not determined and queues nothing, and a name that is no
// answer is refused before anything is queued or told.
TEST_F(DeviceTest, TheTrackingAnswerIsQueuedByItsNumberAndAnUnknownOneIsRefused) {
  const auto journal = New<TrackerJournal>();
  ChangeEventControllerLocator::Set(journal);
  const auto listener = DeviceUtils::DeviceUtilsListener::Instance();
  std::vector<AttAuthorization> heard;
  const Subscription listening = listener->attTrackingResult.Subscribe(
      Closure([&heard](AttAuthorization status) { heard.push_back(status); }));
  struct Case {
    const char* answer;
    std::vector<std::string> queued;
    std::vector<AttAuthorization> told;
  };
  for (const Case& c :
       {Case{"Authorized", {"appleTrackingDialogResult=3"}, {AttAuthorization::Authorized}},
        Case{"Denied", {"appleTrackingDialogResult=2"}, {AttAuthorization::Denied}},
        Case{"", {}, {AttAuthorization::NotDetermined}}, Case{"authorized", {}, {}}}) {
    SCOPED_TRACE(c.answer);
    journal->lines.clear();
    heard.clear();
    if (c.told.empty()) {
      EXPECT_THROW(listener->OnAttTrackingResult(c.answer), ArgumentError);
    } else {
      listener->OnAttTrackingResult(c.answer);
    }
    EXPECT_EQ(journal->lines, c.queued);
    EXPECT_EQ(heard, c.told);
  }
}

// A memory warning always leaves its breadcrumb and tells those that free memory; the server hears
// of it only while its constants ask.
TEST_F(DeviceTest, AMemoryWarningIsQueuedOnlyWhenTheServerAsks) {
  const auto journal = New<TrackerJournal>();
  ChangeEventControllerLocator::Set(journal);
  const auto reporter = New<RecordingReporter>();
  CrashReporterController::Instance()->SetDelegate(reporter);
  int freed = 0;
  const Subscription freeing =
      DeviceUtils::DidReceiveMemoryWarning().Subscribe(Closure([&freed] { ++freed; }));
  for (const bool tracked : {false, true}) {
    SCOPED_TRACE(tracked);
    EditSharedConstants().shouldTrackMemoryWarnings = tracked;
    journal->lines.clear();
    reporter->calls.clear();
    freed = 0;
    DeviceUtils::DeviceUtilsListener::Instance()->OnApplicationDidReceiveMemoryWarning("low");
    EXPECT_THAT(reporter->calls, ElementsAre("OnApplicationDidReceiveMemoryWarning:[low] "));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(journal->lines, tracked ? std::vector<std::string>{"receivedMemoryWarning=low"}
                                      : std::vector<std::string>{});
  }
}

TEST_F(DeviceTest, PingsGoOnlyToWebAddressesButTheFollowUpAlwaysRuns) {
  std::vector<std::string> requested;
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest& request) {
    requested.push_back(request.url);
    return std::nullopt;
  }));
  int followUps = 0;
  const auto followUp = Closure([&] { ++followUps; });
  const auto helper = Tracking::TrackingHelper::Instance();

  helper->SendTracking("https://example.org/ping", followUp);
  helper->SendTracking("file:///etc/passwd", followUp);
  RunFrames();
  EXPECT_EQ(followUps, 0);
  RunFrames();
  EXPECT_EQ(followUps, 2);
  EXPECT_THAT(requested, ElementsAre("https://example.org/ping"));
  // The ended routines go at the next call: a helper that lasts the whole run holds only those
  // still under way, here the first ping, which has no answer yet, and the new ping and action.
  helper->SendTracking("https://example.org/ping", followUp);
  EXPECT_EQ(helper->RoutinesHeld(), 3u);
  RunFrames(2);
  EXPECT_EQ(followUps, 3);

  helper->SendTracking("", followUp);
  helper->Dispose();
  RunFrames(3);
  EXPECT_EQ(followUps, 3);
}

TEST_F(DeviceTest, ADisposedHelperLetsGoOfAPingThatWasNeverAnswered) {
  // A server that never answers: the exchange stays open until someone ends it.
  struct Silent final : HttpBackend {
    struct Exchange final : HttpExchange {
      explicit Exchange(int& count) : open(count) { ++open; }
      ~Exchange() override { --open; }
      std::optional<HttpResponse> Poll() override { return std::nullopt; }
      int& open;
    };
    explicit Silent(int& count) : open(count) {}
    std::unique_ptr<HttpExchange> Begin(const HttpRequest&) override {
      return std::make_unique<Exchange>(open);
    }
    HttpResponse Perform(const HttpRequest&) override { return HttpResponse::Reply(200, ""); }
    int& open;
  };
  static int open;  // the backend outlives the test
  open = 0;
  Http::SetBackend(std::make_unique<Silent>(open));
  int followUps = 0;
  const auto helper = Tracking::TrackingHelper::Instance();

  helper->SendTracking("https://example.org/ping", Closure([&] { ++followUps; }));
  RunFrames(3);
  EXPECT_EQ(followUps, 1);  // it never waits for the answer
  EXPECT_EQ(open, 1);
  helper->Dispose();
  RunFrames();
  EXPECT_EQ(open, 0);
}

TEST_F(DeviceTest, PermissionsAreAskedForOnlyWhenMissingAndEachAnswerIsReportedOnce) {
  using P = PermissionsRequester;
  using Statuses = P::Statuses;
  const Ref<P> requester = P::Instance();
  EXPECT_EQ(P::Instance(), requester) << "there is one";
  std::vector<Statuses> reported;
  const auto subscription = P::OnPermissionRequestResult().Subscribe(
      Closure([&](const Statuses& statuses) { reported.push_back(statuses); }));

  // All held: still one request, with nothing in it.
  bridge->held = {P::READ_PHONE_STATE_PERMISSION, P::GET_ACCCOUNTS_PERMISSION};
  requester->AskForGeneralPermissions(
      {P::READ_PHONE_STATE_PERMISSION, P::GET_ACCCOUNTS_PERMISSION});
  requester->AskForGeneralPermissions({});
  ASSERT_EQ(bridge->requests.size(), 1u);
  EXPECT_TRUE(bridge->requests[0].empty());
  EXPECT_EQ(bridge->reasons[0],
            "Those permissions are needed to save your user state, and write to external storage");

  // Denied is -1, granted 0; a name answered twice keeps its last answer.
  bridge->answer = {.requested = std::vector<std::string>{P::READ_EXTERNAL_STORAGE_PERMISSION,
                                                          P::WRITE_EXTERNAL_STORAGE_PERMISSION,
                                                          P::READ_EXTERNAL_STORAGE_PERMISSION},
                    .statuses = std::vector<int>{0, -1, -1}};
  requester->AskForGeneralPermissions({P::READ_PHONE_STATE_PERMISSION,
                                       P::WRITE_EXTERNAL_STORAGE_PERMISSION,
                                       P::READ_EXTERNAL_STORAGE_PERMISSION});
  EXPECT_THAT(bridge->requests[1], ElementsAre(P::WRITE_EXTERNAL_STORAGE_PERMISSION,
                                               P::READ_EXTERNAL_STORAGE_PERMISSION));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_TRUE(reported[0].empty());
  EXPECT_EQ(reported[1].size(), 2u);
  EXPECT_FALSE(reported[1].At(P::READ_EXTERNAL_STORAGE_PERMISSION));
  EXPECT_FALSE(reported[1].At(P::WRITE_EXTERNAL_STORAGE_PERMISSION));

  // An answer without its statuses, or without its names, raises nothing: not for a request of
  // nothing either, whose answer is two empty lists. Nor does one whose lists differ in length.
  const std::vector<std::string> one{P::READ_EXTERNAL_STORAGE_PERMISSION};
  const PermissionsResult incomplete[] = {
      {.requested = one},
      {.requested = std::vector<std::string>{}},
      {.statuses = std::vector<int>{}},
      {.requested = one, .statuses = std::vector<int>{}},
  };
  for (const PermissionsResult& answer : incomplete) {
    bridge->answer = answer;
    requester->AskForGeneralPermissions({P::READ_EXTERNAL_STORAGE_PERMISSION});
    PermissionsCallback::onRequestPermissionsResult(answer);
  }
  EXPECT_EQ(reported.size(), 2u);
  PermissionsCallback::onRequestPermissionsResult(
      {.requested = std::vector<std::string>{}, .statuses = std::vector<int>{}});
  EXPECT_EQ(reported.size(), 3u);
}

}  // namespace
}  // namespace Tarnix::Core
