/*
 * Downloads the eligible packages one after another, in a pass that runs as a routine on the asset
 * manager. StartDownloading begins a pass once the reporter, the assistant and the server's
 * manifest are there, and StopDownloading drops it and resets the counters. _pass tells which pass
 * is current: the routine compares it with its own after calling listeners, and PassEnd cleans up
 * only while they match. The queries further down answer from the reporter's packages and the
 * asset manager's loaders.
 */
#include "assets/packages/package_manager.h"

#include <unordered_set>

#include "assets/loaders/batch_async_request.h"
#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_manager.h"
#include "base/lists.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {
namespace {

constexpr char kNoReporterWarning[] = "Warning: Package reporter is null.";

/// Tells each listener of a package's start or end: one that fails is reported, and neither the
/// others nor the pass wait on it.
void Tell(QzEvent<const std::string&>& event, const std::string& name, const char* what) {
  event.InvokeEach(
      [&](const std::exception& error) {
        Log::Error("A listener to the {0} of the package {1} failed: {2}", what, name,
                   error.what());
      },
      name);
}

}  // namespace

std::vector<Ref<IPackage>> DefaultPackageManagerAssistant::PrioritizePackages(
    std::vector<Ref<IPackage>> packages) {
  // The sort is stable, so packages of equal priority keep their order: priorities 2, 1, 2 become
  // 1, then the two 2s as they came.
  StableSortBy(packages, [](const Ref<IPackage>& package) { return package->Priority(); });
  return packages;
}

Ref<PackageManager> PackageManager::Instance() {
  if (!*_instance) {
    *_instance = New<PackageManager>();
    // Subscribed only while the instance is being made, so that repeated calls to Instance don't
    // add the handlers again.
    AssetManager::OnServerManifestLoaded() += Bind(*_instance, &PackageManager::StartDownloading);
    AssetManager::OnEnabled() += Bind(*_instance, &PackageManager::ResumeCutPass);
  }
  return *_instance;
}

QzEvent<const std::string&>& PackageManager::PackageDownloadStarted() {
  return *_packageDownloadStarted;
}

QzEvent<const std::string&>& PackageManager::PackageDownloadCompleted() {
  return *_packageDownloadCompleted;
}

bool PackageManager::IsReady() const {
  return _reporter && _assistant && AssetManager::IsInstantiated();
}

void PackageManager::StartDownloading() {
  if (!IsReady() || !AssetManager::Instance()->HasLoadedServerManifest()) return;
  // The counters can't tell: a pass counts its packages only in its second frame.
  if (_pass && _pass->Coroutine().IsRunning()) return;
  // The new pass makes up for the one that was cut, so the next enabling needn't start another.
  _passCutByPutAway = false;
  _pass =
      CoroutineHelper::StartCoroutineWithBehaviour(DownloadPackages(), AssetManager::Instance());
}

void PackageManager::ResumeCutPass() {
  // Put away and back in one frame, the pass's routine has ended but its frames are not yet freed.
  if (_passCutByPutAway || (_pass && !_pass->Coroutine().IsRunning())) StartDownloading();
}

void PackageManager::StopDownloading() {
  if (_pass) {
    // _pass is emptied before Stop, so if stopping destroys the routine's frame, PassEnd no longer
    // finds its pass there and doesn't call back into this method.
    std::exchange(_pass, nullptr)->Stop();
    CrashReporterController::Instance()->EndUserflow(kPackageDownloadUserFlow);
  }
  _activeRequests.Clear();
  _totalPackagesDownloading = 0;
  _completedDownloadedPackages = 0;
}

void PackageManager::RestartPass() {
  StopDownloading();
  StartDownloading();
}

void PackageManager::AddPackageNameAndStartDownloading(const std::string& packageName) {
  if (_reporter) _reporter->AddPackageToEligibleDownloads(packageName);
  // Restarts even when nothing is being downloaded, unlike the group methods below, since the
  // added package may be the only one to fetch.
  RestartPass();
}

void PackageManager::PauseDownloadsForGroupKey(const std::string& groupKey) {
  if (_reporter) _reporter->FilterGroupKeyFromEligibleDownloads(groupKey);
  // A running pass works through the list it took at its start, so the filter reaches it only
  // through a restart.
  if (IsDownloading()) RestartPass();
}

void PackageManager::ResumeDownloadsForGroupKey(const std::string& groupKey) {
  if (_reporter) _reporter->RemoveGroupKeyFilterFromEligibleDownloads(groupKey);
  if (IsDownloading()) RestartPass();
}

/// Ends the pass, however its routine ends: the routine runs on the asset manager, and stops
/// without a word when that goes, as in the teardown that a connection error brings. Put away
/// rather than gone, the manager starts a new pass once it is back.
struct PackageManager::PassEnd {
  ~PassEnd() {
    const Ref<PackageManager> manager = owner.Lock();
    // A pass that finished, was stopped or was replaced is no longer the current one. Without this
    // check, its late end would stop the new pass and clear its counters.
    if (!manager || manager->_pass.Get() != pass) return;
    manager->StopDownloading();
    const Ref<AssetManager> assets = AssetManager::Instance();
    // Set after StopDownloading, and true only if the asset manager still exists but is inactive.
    // ResumeCutPass reads it when the manager is enabled again.
    manager->_passCutByPutAway = assets && !assets->IsActiveAndEnabled();
  }

  Weak<PackageManager> owner;
  // Only compared, never read through. The routine's own Ref, declared before this object and so
  // destroyed after it, keeps the address from being reused meanwhile.
  const CoroutineHelper* pass;
};

Routine PackageManager::DownloadPackages() {
  // By the next frame StartDownloading has stored _pass, which the routine then takes as its own
  // identity.
  co_await NextFrame();
  // A listener may stop or restart the pass in the middle of a step.
  const Ref<CoroutineHelper> pass = _pass;
  const PassEnd end{this, pass.Get()};
  const std::vector<Ref<IPackage>> packages =
      _assistant->PrioritizePackages(_reporter->PackagesEligibleForDownload().Values());
  _totalPackagesDownloading = Count(packages);
  _completedDownloadedPackages = 0;
  CrashReporterController::Instance()->BeginUserflow(kPackageDownloadUserFlow, 0);

  for (const Ref<IPackage>& package : packages) {
    const std::string name = package->Name();
    Tell(PackageDownloadStarted(), name, "start");
    // The counters and requests may now belong to another pass, so this one leaves without
    // touching them.
    if (_pass != pass) co_return;
    // A package that is already there skips the download but still counts, and its listeners still
    // hear of a start and an end.
    if (!IsDownloaded(*package)) {
      const Ref<BatchAsyncRequest> request = StartDownloadingPackage(*package);
      _activeRequests[name] = request;
      while (!request->IsFinished()) co_await NextFrame();
      // A failure is only noted: the package counts as completed below, and the pass goes on to
      // the next one.
      if (const std::string error = request->Error(); !error.empty()) {
        Breadcrumb(
            "PackageManager#DownloadPackages: Failed downloading package {0} with error: {1}", name,
            error);
      }
    }
    Breadcrumb("PackageManager#DownloadPackages: completed download {0}", name);
    // Counted and taken off the active list before the listeners are told, so one that asks finds
    // the package done.
    ++_completedDownloadedPackages;
    _activeRequests.Remove(name);
    Tell(PackageDownloadCompleted(), name, "end");
    if (_pass != pass) co_return;
  }
  StopDownloading();
}

Ref<BatchAsyncRequest> PackageManager::StartDownloadingPackage(const IPackage& package) {
  Breadcrumb("PackageManager#StartDownloadingPackage: {0} ({1})", package.Name(),
             package.Priority());
  // Each bundle is a load begun in this frame, so the served list begins no more than the manifest
  // has: a name that it doesn't place could never download, and one named again is on its way.
  const Ref<AssetManager> assets = AssetManager::Instance();
  std::unordered_set<std::string> asked;
  std::vector<Ref<IAsyncRequest>> requests;
  for (const std::string& bundle : package.Bundles()) {
    if (HasDownloadedBundle(bundle) || !asked.insert(bundle).second) continue;
    // A bundle without a location still counts as known if its loader has already finished
    // downloading.
    const bool isKnown = !assets->GetAssetBundleLocation(bundle).empty() ||
                         assets->IsLoaderFinishedDownloading(bundle);
    if (!isKnown) continue;
    const Ref<IAsyncRequest> request = assets->CacheLoader(
        bundle, package.ShouldCachePackageInMemory(), _reporter->IncludeDependencies());
    if (request) requests.push_back(request);
  }
  return New<BatchAsyncRequest>(std::move(requests));
}

float PackageManager::Progress() const {
  return IsDownloading()
             ? static_cast<float>(_completedDownloadedPackages) / _totalPackagesDownloading
             : 1;
}

Ref<IPackage> PackageManager::Find(const std::string& packageKey) const {
  return _reporter ? _reporter->Packages().GetOr(packageKey) : nullptr;
}

Ref<IPackage> PackageManager::FindOrWarn(const std::string& packageKey) const {
  // Warns only about the reporter; an unknown key gives null without a word.
  if (!_reporter) Log::Warning(kNoReporterWarning);
  return Find(packageKey);
}

bool PackageManager::IsDownloaded(const std::string& packageName) const {
  const Ref<IPackage> package = Find(packageName);
  return package && IsDownloaded(*package);
}

float PackageManager::PackageDownloadProgress(const std::string& packageKey) const {
  const Ref<IPackage> package = FindOrWarn(packageKey);
  return package ? PackageDownloadProgress(*package) : 0;
}

float PackageManager::PackageDownloadProgress(const IPackage& package) const {
  if (!IsReady()) return 0;
  // A package without bundles counts as complete, which also keeps the division below from
  // dividing by zero.
  if (package.Bundles().empty()) return 1;
  return static_cast<float>(PackageDownloadedFileCount(package)) / PackageTotalFileCount(package);
}

int PackageManager::PackageDownloadedFileCount(const std::string& packageKey) const {
  const Ref<IPackage> package = Find(packageKey);
  return package ? PackageDownloadedFileCount(*package) : 0;
}

int PackageManager::PackageDownloadedFileCount(const IPackage& package) const {
  // A bundle counts only once it has finished, so 3 of 12 gives a progress of 0.25 however far the
  // fourth has come. A name listed twice counts twice here and in the total.
  return std::ranges::count_if(
      package.Bundles(), [&](const std::string& bundle) { return HasDownloadedBundle(bundle); });
}

int PackageManager::PackageTotalFileCount(const std::string& packageKey) const {
  const Ref<IPackage> package = Find(packageKey);
  return package ? PackageTotalFileCount(*package) : 0;
}

int PackageManager::PackageTotalFileCount(const IPackage& package) const {
  return Count(package.Bundles());
}

bool PackageManager::WillBeDownloaded(const std::string& packageKey) const {
  // Looks only at the eligible list, not at whether the package is already downloaded.
  return _reporter && _reporter->PackagesEligibleForDownload().Contains(packageKey);
}

bool PackageManager::IsDownloading(const std::string& packageKey) const {
  // True only while the package's own request is active; one still waiting its turn in the pass
  // answers false.
  return FindOrWarn(packageKey) && _activeRequests.Contains(packageKey);
}

Ref<IPackage> PackageManager::GetPackageFromPackageKey(const std::string& packageKey) const {
  // Stricter than Find: it also needs the assistant and the asset manager, and gives null without
  // them even for a listed package.
  if (IsReady()) return Find(packageKey);
  Log::Warning(kNoReporterWarning);
  return nullptr;
}

bool PackageManager::PackageRequiresForceDownload(const std::string& packageName) const {
  // The existence test comes first because Find answers null for an unknown name.
  return PackageExists(packageName) && Find(packageName)->RequiresForceDownload();
}

void PackageManager::UnloadAssetBundlesInPackage(const std::string& packageKey,
                                                 bool unloadAllLoadedObjects,
                                                 bool includeDependencies) {
  if (!PackageExists(packageKey)) return;
  const Ref<IPackage> package = Find(packageKey);
  for (const std::string& bundle : package->Bundles()) {
    // Unloads at once, however recently the bundle was used and even if another package lists it
    // too.
    AssetManager::Instance()->UnloadAssetBundle(bundle, unloadAllLoadedObjects,
                                                includeDependencies);
  }
}

bool PackageManager::HasDownloadedBundle(const std::string& bundleName) const {
  const Ref<AssetManager> assets = AssetManager::Instance();
  if (!assets) return false;
  // Follows the same setting that StartDownloadingPackage passes to CacheLoader, so a bundle
  // counts as downloaded only when everything that would be requested with it is there.
  return _reporter && _reporter->IncludeDependencies()
             ? assets->IsLoaderFinishedDownloadingIncludingDependencies(bundleName)
             : assets->IsLoaderFinishedDownloading(bundleName);
}

std::string PackageManager::PackageForAssetBundle(const std::string& assetBundleName) const {
  if (!_reporter) return {};
  for (const auto& [name, package] : _reporter->Packages()) {
    // If several packages contain the bundle, the first in the reporter's order is named; if none
    // does, the answer is an empty string.
    if (Contains(package->Bundles(), assetBundleName)) return name;
  }
  return {};
}

}  // namespace Tarnix::Core
