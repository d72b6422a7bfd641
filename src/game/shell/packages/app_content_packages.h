/*
 * Declares the package list kept up to date from game context data, and a reporter that filters a
 * provider's packages by level. Queries and changes of the eligible set go straight to the wrapped
 * criteria reporter, so there is no second copy to keep in step. What the outer class adds is the
 * level rule and the moments of re-evaluation.
 */
#pragma once

#include "assets/packages/package_reporter.h"
#include "base/subscription.h"

namespace Tarnix::Game::Packages {

/// Model "ContentPackages". The game's packages stay in memory once downloaded.
class AppContentPackages final : public Core::GameContextModel<ContentPackagesMessage>,
                                 public Core::Packages::IPackageProvider {
 public:
  static constexpr char kKey[] = "ContentPackages";

  // The reference is to the live list, which each data update clears and refills, so iterators and
  // element references don't outlast an update.
  const std::vector<Ref<Core::IPackage>>& PackageList() const override { return _packageList; }

 private:
  void HandleDataUpdated(const Ref<ContentPackagesMessage>& data) override;

  std::vector<Ref<Core::IPackage>> _packageList;
};

/// Lets a package download by itself only once the player has reached its level.
class AppCriteriaFilteredPackageReporter final : public Core::IPackageReporter,
                                                 public Core::IDisposable {
 public:
  explicit AppCriteriaFilteredPackageReporter(Ref<Core::Packages::IPackageProvider> provider);

  bool IncludeDependencies() const override { return false; }
  const PackageMap& Packages() override { return _criteriaPackageReporter->Packages(); }
  const PackageMap& PackagesEligibleForDownload() override {
    return _criteriaPackageReporter->PackagesEligibleForDownload();
  }
  void AddPackageToEligibleDownloads(const std::string& packageName) override {
    _criteriaPackageReporter->AddPackageToEligibleDownloads(packageName);
  }
  void FilterGroupKeyFromEligibleDownloads(const std::string& groupKey) override {
    _criteriaPackageReporter->FilterGroupKeyFromEligibleDownloads(groupKey);
  }
  void RemoveGroupKeyFilterFromEligibleDownloads(const std::string& groupKey) override {
    _criteriaPackageReporter->RemoveGroupKeyFilterFromEligibleDownloads(groupKey);
  }
  void Dispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updated);
  // The event's argument goes unused, since the level criterion takes no level from here.
  void HandleUserLevelChanged(int) { _criteriaPackageReporter->UpdateEligiblePackages(); }

  Ref<Core::Packages::CriteriaFilteredPackageReporter> _criteriaPackageReporter;
  // Holds both event subscriptions, which Dispose ends together.
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Packages
