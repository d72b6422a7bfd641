/*
 * Caches two maps of packages by name, the provider's whole list and the part of it that may be
 * downloaded, and rebuilds each only when asked for after a change. Asking for the eligible map
 * first brings the full one up to date, which also turns the names asked for into package
 * references that the combined criterion can test. Changes to the group filter or the asked-for
 * names only mark the eligible map as stale.
 */
#include "assets/packages/package_reporter.h"

namespace Tarnix::Core::Packages {

CriteriaFilteredPackageReporter::CriteriaFilteredPackageReporter(Ref<IPackageProvider> provider)
    : _provider(std::move(provider)),
      _downloadCriteria(New<PackageCriteria>()),
      _filteredPackageGroupKeysCriterion(New<CriterionPackageInGroup<Ref<IPackage>>>()),
      _forceDownloadPackageCriterion(New<CriterionEntityInSet<Ref<IPackage>>>()) {
  // The group filter is joined last, so it overrules the Or before it: a package that was asked
  // for still fails while its group is paused.
  _packageDownloadCriteria =
      ICriterionExtensions::And(_downloadCriteria,
                                New<CriterionShouldAutoDownloadPackage<Ref<IPackage>>>())
          ->Or(_forceDownloadPackageCriterion)
          ->And(ICriterionExtensions::Not(_filteredPackageGroupKeysCriterion));
}

void CriteriaFilteredPackageReporter::UpdateEligiblePackages() {
  _packages.reset();
  _shouldUpdateEligiblePackages = true;
}

const IPackageReporter::PackageMap& CriteriaFilteredPackageReporter::Packages() {
  if (_packages) return *_packages;

  PackageMap& packages = _packages.emplace();
  for (const Ref<IPackage>& package : _provider->PackageList()) packages[package->Name()] = package;
  // The set holds references into the previous list, so it is refilled from the names, which
  // outlast each rebuild.
  OrderedSet<Ref<IPackage>>& forced = _forceDownloadPackageCriterion->Entities();
  forced.Clear();
  for (const auto& [name, package] : packages) {
    if (_forceDownloadPackageNames.Contains(name)) forced.Add(package);
  }
  return packages;
}

const IPackageReporter::PackageMap& CriteriaFilteredPackageReporter::PackagesEligibleForDownload() {
  if (!std::exchange(_shouldUpdateEligiblePackages, false)) return _packagesEligibleForDownload;

  _packagesEligibleForDownload.Clear();
  for (const auto& [name, package] : Packages()) {
    if (_packageDownloadCriteria->IsCriterionMet(package))
      _packagesEligibleForDownload.Add(name, package);
  }
  return _packagesEligibleForDownload;
}

void CriteriaFilteredPackageReporter::AddPackageToEligibleDownloads(
    const std::string& packageName) {
  _forceDownloadPackageNames.Add(packageName);
  // If this call rebuilds the list, the package is already in the set, but the flag is then still
  // up from the reset.
  const Ref<IPackage> package = Packages().GetOr(packageName);
  if (package && _forceDownloadPackageCriterion->Entities().Add(package))
    _shouldUpdateEligiblePackages = true;
}

void CriteriaFilteredPackageReporter::FilterGroupKeyFromEligibleDownloads(
    const std::string& groupKey) {
  // The |= keeps a pending update pending when this key changes nothing.
  _shouldUpdateEligiblePackages |= _filteredPackageGroupKeysCriterion->GroupKeys().Add(groupKey);
}

void CriteriaFilteredPackageReporter::RemoveGroupKeyFilterFromEligibleDownloads(
    const std::string& groupKey) {
  _shouldUpdateEligiblePackages |= _filteredPackageGroupKeysCriterion->GroupKeys().Remove(groupKey);
}

}  // namespace Tarnix::Core::Packages
