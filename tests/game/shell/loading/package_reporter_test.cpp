#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/context/user_info.h"
#include "client/models/user_level.h"
#include "game/shell/packages/app_content_packages.h"
#include "protocol/messages/core/assets/content_packages.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::Game::Packages {
namespace {

using namespace Testing;

Ref<PackageMessage> Package(std::string name, int minLevel) {
  auto package = New<PackageMessage>();
  package->name = std::move(name);
  package->bundles = {package->name};
  package->minLevel = minLevel;
  return package;
}

class PackageReporterTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    packages = New<AppContentPackages>();
    packages->InitGameContextModel(context, AppContentPackages::kKey, Core::CacheDataType::SDV,
                                   false);
  }

  void TearDown() override {
    if (reporter) reporter->Dispose();
    if (packages) packages->Dispose();
    ClientTest::TearDown();
  }

  std::vector<std::string> Eligible() const {
    std::vector<std::string> names;
    for (const auto& [name, package] : reporter->PackagesEligibleForDownload())
      names.push_back(name);
    return names;
  }

  static void ReachLevel(int level) {
    Core::UserInfo::Instance()->SetLevel(level);
    Core::UserLevelManager::TriggerOnUserLevelChanged(level);
  }

  Ref<AppContentPackages> packages;
  Ref<AppCriteriaFilteredPackageReporter> reporter;
};

// A package downloads by itself once the player has reached its level: at a level-up, or when a
// new list of packages arrives, and no longer once the reporter has gone with its models.
TEST_F(PackageReporterTest, APackageBecomesEligibleAtItsLevelOrWhenANewListNamesIt) {
  server.GameModel<ContentPackagesMessage>("ContentPackages").packages = {Package("meadow", 1),
                                                                          Package("harbour", 8)};
  StartClient();
  Core::UserInfo::Instance()->SetLevel(5);
  reporter = New<AppCriteriaFilteredPackageReporter>(packages);
  EXPECT_EQ(Eligible(), std::vector<std::string>{"meadow"});

  ReachLevel(8);
  EXPECT_EQ(Eligible(), (std::vector<std::string>{"meadow", "harbour"}));

  auto list = New<ContentPackagesMessage>();
  list->packages = {Package("meadow", 1), Package("harbour", 8), Package("volcano", 6)};
  DeliverModels({{AppContentPackages::kKey, list}});
  EXPECT_EQ(Eligible(), (std::vector<std::string>{"meadow", "harbour", "volcano"}));

  reporter->Dispose();
  ReachLevel(2);
  EXPECT_EQ(Eligible(), (std::vector<std::string>{"meadow", "harbour", "volcano"}));
}

// Let go without its Dispose, a reporter goes with its last holder: the context and the level,
// which last as long as the game, don't keep it.
TEST_F(PackageReporterTest, AReporterLetGoWithoutItsDisposeGoesWithItsLastHolder) {
  StartClient();
  auto dropped = New<AppCriteriaFilteredPackageReporter>(packages);
  EXPECT_TRUE(GoesWhenLetGo(dropped));
  ReachLevel(8);
}

}  // namespace
}  // namespace Tarnix::Game::Packages
