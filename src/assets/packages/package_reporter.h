#pragma once

#include <optional>

#include "assets/packages/package.h"
#include "core/rules/criteria.h"

namespace Tarnix::Core {

/// Tells the package manager which packages there are, and which of them to download.
class IPackageReporter : public virtual Object {
 public:
  using PackageMap = OrderedMap<std::string, Ref<IPackage>>;

  /// Whether a package's bundles bring their dependencies with them.
  virtual bool IncludeDependencies() const = 0;
  // Both maps are by name, and good until the next change.
  virtual const PackageMap& Packages() = 0;
  virtual const PackageMap& PackagesEligibleForDownload() = 0;
  virtual void AddPackageToEligibleDownloads(const std::string& packageName) = 0;
  virtual void FilterGroupKeyFromEligibleDownloads(const std::string& groupKey) = 0;
  virtual void RemoveGroupKeyFilterFromEligibleDownloads(const std::string& groupKey) = 0;
};

namespace Packages {

/// A package is eligible when it meets the application's criteria and isn't only for those who ask,
/// or when it was asked for; and never while its group is paused.
class CriteriaFilteredPackageReporter final : public IPackageReporter {
 public:
  using PackageCriteria = Criteria<Ref<IPackage>>;

  explicit CriteriaFilteredPackageReporter(Ref<IPackageProvider> provider);

  /// The application's own; with none added, every package meets them.
  PackageCriteria& DownloadCriteria() { return *_downloadCriteria; }
  /// To be called when the provider's list, or what the criteria read, has changed.
  void UpdateEligiblePackages();

  bool IncludeDependencies() const override { return false; }
  const PackageMap& Packages() override;
  const PackageMap& PackagesEligibleForDownload() override;
  void AddPackageToEligibleDownloads(const std::string& packageName) override;
  void FilterGroupKeyFromEligibleDownloads(const std::string& groupKey) override;
  void RemoveGroupKeyFilterFromEligibleDownloads(const std::string& groupKey) override;

 private:
  Ref<IPackageProvider> _provider;
  bool _shouldUpdateEligiblePackages = true;
  OrderedSet<std::string> _forceDownloadPackageNames;
  Ref<PackageCriteria> _downloadCriteria;
  Ref<CriterionPackageInGroup<Ref<IPackage>>> _filteredPackageGroupKeysCriterion;
  Ref<CriterionEntityInSet<Ref<IPackage>>> _forceDownloadPackageCriterion;
  Ref<PackageCriteria> _packageDownloadCriteria;
  std::optional<PackageMap> _packages;
  PackageMap _packagesEligibleForDownload;
};

}  // namespace Packages
}  // namespace Tarnix::Core
