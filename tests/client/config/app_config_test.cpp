#include "client/config/app_config.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "base/build_config.h"
#include "client/config/app_config_fields.h"
#include "client/config/build_info.h"
#include "client/config/plain_http.h"
#include "client/config/repository_information.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/settings.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core::Initialization {
namespace {

using ::testing::ElementsAre;
using AppConfigTest = Testing::EngineTest;

TEST_F(AppConfigTest, DefaultsNameNoRealHost) {
  Settings::SetString("appconfig", "not base64!");
  AppConfig config;
  EXPECT_EQ(config.ApiConnectUrl(), "https://glimmerhall.prod.invalid/unity_api.php");
  EXPECT_EQ(config.Version(), "3.4.4g");
  EXPECT_EQ(BuildInfoUtils::CurrentBuildInfo()->BuildTime(), "01/01,00:00");

  // A value set stands until it is set empty, which gives the default back.
  config.SetContentVersion("2.1");
  EXPECT_EQ(config.ContentVersion(), "2.1");
  config.SetContentVersion("");
  EXPECT_EQ(config.ContentVersion(), "2.0");
  config.SetContentDirectory("");
  EXPECT_EQ(config.ContentDirectory(), "Assets/Content");
}

// The record kept under "appconfig" picks the server of a debug build: a custom address only with
// the local environment, and over plain HTTP there. A release build reads no record at all.
TEST_F(AppConfigTest, TheKeptRecordPicksTheServerOfADebugBuildOnly) {
  struct Case {
    BuildEnvironment environment;
    const char* debugUrl;
    bool debugUsesCustomIP;
  };
  for (const Case& each : {
           Case{BuildEnvironment::LOCAL, "http://10.1.2.3:8080/unity_api.php", true},
           Case{BuildEnvironment::STAGING_QA,
                "https://glimmerhall.staging-qa.invalid/unity_api.php", false},
           Case{BuildEnvironment::DEV_QA, "https://glimmerhall.dev-qa.invalid/unity_api.php",
                false},
       }) {
    AppConfigFieldsMessage kept;
    kept.environment = each.environment;
    kept.customConnectUrl = "10.1.2.3:8080";
    AppConfigFieldsMessageExtensions::SaveToPlayerPrefs(kept);
    ASSERT_FALSE(Settings::GetString(AppConfigFieldsMessage::kAppConfigPlayerPrefsKey).empty());

    AppConfig config;
    SCOPED_TRACE(BuildEnvironmentUtils::NameOf(each.environment));
    EXPECT_EQ(config.HasCustomSerializedFields(), kDebugBuild);
    EXPECT_EQ(config.ApiConnectUrl(),
              kDebugBuild ? each.debugUrl : "https://glimmerhall.prod.invalid/unity_api.php");
    EXPECT_EQ(config.IsUsingCustomIP(), kDebugBuild && each.debugUsesCustomIP);
  }
}

// A build counts one more and notes its time; a count read at the top of an int's range stays.
TEST_F(AppConfigTest, ARecordedBuildCountsOneMoreAndStopsAtTheTopOfItsRange) {
  const auto info = New<BuildInfo>();
  info->SetBuildNumber(41);
  info->RecordBuild();
  EXPECT_EQ(info->BuildNumber(), 42);
  EXPECT_EQ(info->BuildTime().size(), std::string("01/01,00:00").size());
  info->SetBuildNumber(std::numeric_limits<int>::max());
  info->RecordBuild();
  EXPECT_EQ(info->BuildNumber(), std::numeric_limits<int>::max());
}

TEST_F(AppConfigTest, ServerAddressAppliesToThisRunOnly) {
  AppConfig config;
  config.ApiConnectUrl();
  config.UseServer("http://127.0.0.1:8080/");
  EXPECT_TRUE(config.IsUsingCustomIP());
  EXPECT_EQ(config.ApiConnectUrl(), "http://127.0.0.1:8080/unity_api.php");
  EXPECT_EQ(config.CustomContentUrl(), "http://127.0.0.1:8080/images");
  EXPECT_FALSE(config.HasCustomSerializedFields());

  config.UseServer("https://games.example");
  EXPECT_EQ(config.ApiConnectUrl(), "https://games.example/unity_api.php");
  for (const char* bad : {"file:///etc", "games.example", "http:/games.example"}) {
    EXPECT_THROW(config.UseServer(bad), ArgumentError) << bad;
  }
}

TEST(AppConfigPlainHttpTest, APlayersBuildSpeaksPlainHttpOnlyToThisMachine) {
  for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
    EXPECT_TRUE(AcceptsPlainHttpTo(host, false)) << host;
  }
  for (const char* host : {"games.example", "10.0.0.2", "127.0.0.1.example"}) {
    EXPECT_FALSE(AcceptsPlainHttpTo(host, false)) << host;
    EXPECT_TRUE(AcceptsPlainHttpTo(host, true)) << host;
  }
}

TEST_F(AppConfigTest, OnlyADebugBuildSwitchesEnvironment) {
  if (!kDebugBuild) Testing::ExpectLoggedError("hot swap");
  AppConfig().SetEnvironment(BuildEnvironment::STAGING_QA);

  EXPECT_EQ(engine->IsQuitRequested(), kDebugBuild);
  EXPECT_EQ(BuildEnvironmentUtils::GetCurrentEnvironmentString(),
            kDebugBuild ? "STAGING_QA" : "PROD");
}

// Each query is one run of the tool with its own arguments, passed as they stand; once the tool
// is let go, no query runs it.
TEST_F(AppConfigTest, RepositoryQueriesPassArgumentsWithoutAShellUntilDisposed) {
  const auto echo = New<RepositoryInformation>(DataDirectory::Path(), "/bin/echo");
  EXPECT_EQ(echo->RunCommand("$HOME;  `id`"), "$HOME; `id`");
  EXPECT_EQ(echo->CommitHash(), "rev-parse HEAD");
  EXPECT_EQ(echo->BranchName(), "rev-parse --abbrev-ref HEAD");
  EXPECT_EQ(echo->TrackedBranchName(), "rev-parse --abbrev-ref --symbolic-full-name @{u}");
  EXPECT_EQ(echo->Log(2), "log --skip=2 -n1");
  EXPECT_TRUE(echo->IsGitRepository());
  EXPECT_TRUE(echo->HasUnpushedCommits());
  EXPECT_TRUE(echo->HasUncommittedChanges());
  const Ref<IDisposable> disposable = echo;
  disposable->Dispose();
  disposable->Dispose();
  EXPECT_EQ(echo->CommitHash(), "");
  EXPECT_FALSE(echo->IsGitRepository());
  EXPECT_FALSE(
      RepositoryInformation::GetRepositoryInformationForPath(DataDirectory::Path(), "/bin/true"));
}

/// Reads authored fields as a template would, with nothing to refer to.
struct PlainContext final : ReadContext {
  void Error(const Data&, std::string_view message) override { errors.emplace_back(message); }
  SceneObject* Owner() override { return nullptr; }
  Ref<Object> FindObject(const Data&) override { return nullptr; }
  Ref<Asset> FindAsset(const Data&, const WantedType&) override { return nullptr; }
  void CheckStringKey(const Data&) override {}

  std::vector<std::string> errors;
};

// The resource's component holds one configuration record, whose fields it authors under their
// own names, and which a copy of the component has as its own.
TEST_F(AppConfigTest, TheConfigurationComponentAuthorsItsOneRecord) {
  const auto component = Testing::Spawn<AppConfigFields>();
  EXPECT_EQ(component->fields->environment, BuildEnvironment::LOCAL);
  EXPECT_FALSE(component->fields->customConnectUrl);

  PlainContext context;
  TypeOf<AppConfigFields>().Read(*component,
                                 Data::Map({{"environment", Data::Scalar("STAGING_QA")},
                                            {"customConnectUrl", Data::Scalar("10.0.0.9")}}),
                                 context);
  EXPECT_THAT(context.errors, ::testing::IsEmpty());
  EXPECT_EQ(component->fields->environment, BuildEnvironment::STAGING_QA);
  EXPECT_EQ(component->fields->customConnectUrl, "10.0.0.9");

  const Ref<AppConfigFields> copied = Instantiate(*component);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied->fields, component->fields);
  EXPECT_EQ(copied->fields->environment, BuildEnvironment::STAGING_QA);
  EXPECT_EQ(copied->fields->customConnectUrl, "10.0.0.9");

  // Defaults in a release build, which reads no custom record; the stored record in a debug one.
  AppConfigFieldsMessage kept;
  kept.environment = BuildEnvironment::DEV_QA;
  AppConfigFieldsMessageExtensions::SaveToPlayerPrefs(kept);
  component->InitializeWithDefaultsOrCustom();
  EXPECT_EQ(component->fields->environment,
            kDebugBuild ? BuildEnvironment::DEV_QA : BuildEnvironment::PROD);
}

// The log ends at the first entry that the tool has nothing for, and is asked again on each walk.
TEST_F(AppConfigTest, TheRepositoryLogWalksItsEntriesUpToTheFirstEmptyOne) {
  const std::filesystem::path tool = DataDirectory::Path() / "fake-git";
  std::ofstream(tool) << "#!/bin/sh\ncase \"$2\" in --skip=0) echo newest;; --skip=1) echo older;; "
                         "--skip=3) echo unreached;; esac\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  const auto repository = New<RepositoryInformation>(DataDirectory::Path(), tool);

  std::vector<std::string> entries;
  for (const std::string& entry : repository->Log()) entries.push_back(entry);
  EXPECT_THAT(entries, ElementsAre("newest", "older"));
  EXPECT_EQ(std::ranges::distance(repository->Log()), 2);
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
