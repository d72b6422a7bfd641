/*
 * Builds the package list from the model's message and decides by the player's level which
 * packages may download. The reporter leaves the decision to a criteria reporter, to which it adds
 * the level rule at construction. That answer can go out of date when the packages, the user info
 * or the level change, so the subscriptions have it worked out again at those moments.
 */
#include "game/shell/packages/app_content_packages.h"

#include "client/context/game_context_controller.h"
#include "client/models/user_level.h"
#include "client/rules/user_rules.h"

namespace Tarnix::Game::Packages {
namespace {

using namespace Core;

/// The user's level rule, asked of a package's level range; a package without one may download.
class PackageLevelCriterion final : public ICriterion<Ref<IPackage>> {
 public:
  bool IsCriterionMet(const Ref<IPackage>& package) const override {
    const Ref<ILevelRangeInfo> range = As<ILevelRangeInfo>(package);
    // The null test must come first: it settles packages without a range before the rule is asked
    // to read one.
    return !range || _userMeetsMinLevel.IsCriterionMet(range);
  }

 private:
  CriterionUserMeetsMinLevel<Ref<ILevelRangeInfo>> _userMeetsMinLevel;
};

}  // namespace

void AppContentPackages::HandleDataUpdated(const Ref<ContentPackagesMessage>& data) {
  // The old list goes before the null check, so null data leaves no packages rather than the
  // previous ones.
  _packageList.clear();
  if (!data) return;
  for (const Ref<PackageMessage>& message : data->packages) {
    const auto package = New<Package>(message);
    package->SetShouldCachePackageInMemory(true);
    _packageList.push_back(package);
  }
}

AppCriteriaFilteredPackageReporter::AppCriteriaFilteredPackageReporter(
    Ref<Core::Packages::IPackageProvider> provider)
    : _criteriaPackageReporter(
          New<Core::Packages::CriteriaFilteredPackageReporter>(std::move(provider))) {
  _criteriaPackageReporter->DownloadCriteria().Or(New<PackageLevelCriterion>());
  _subscriptions += GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &AppCriteriaFilteredPackageReporter::HandleGameContextUpdated));
  _subscriptions += UserLevelManager::OnUserLevelChanged().Subscribe(
      BindWeak(this, &AppCriteriaFilteredPackageReporter::HandleUserLevelChanged));
}

void AppCriteriaFilteredPackageReporter::Dispose() {
  _subscriptions.Clear();
}

void AppCriteriaFilteredPackageReporter::HandleGameContextUpdated(const GameContextData& updated) {
  // A login can bring a higher level than the cache had, without any level-up.
  if (updated.Contains(AppContentPackages::kKey) || updated.Contains("UserInfo"))
    _criteriaPackageReporter->UpdateEligiblePackages();
}

}  // namespace Tarnix::Game::Packages
