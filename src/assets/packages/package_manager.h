#pragma once

#include <string>
#include <vector>

#include "assets/packages/package_reporter.h"
#include "base/static.h"
#include "core/events/qz_event.h"

namespace Tarnix::Core {

class BatchAsyncRequest;
class CoroutineHelper;
class IAsyncRequest;

/// Decides the order in which packages are downloaded.
class IPackageManagerAssistant : public virtual Object {
 public:
  virtual std::vector<Ref<IPackage>> PrioritizePackages(std::vector<Ref<IPackage>> packages) = 0;
};

/// By priority, lowest first; equals keep their order.
class DefaultPackageManagerAssistant final : public IPackageManagerAssistant {
 public:
  std::vector<Ref<IPackage>> PrioritizePackages(std::vector<Ref<IPackage>> packages) override;
};

/// Downloads the eligible packages in the background, one after the other, and tells the screens
/// how far each has come. A pass starts whenever the server's manifests have loaded. A name that
/// the reporter doesn't have answers as 0, false or empty.
class PackageManager final : public Object {
 public:
  static constexpr char kPackageDownloadUserFlow[] = "Package Download";

  static Ref<PackageManager> Instance();
  // Both pass the package's name, and are raised even for one that was there already or failed.
  static QzEvent<const std::string&>& PackageDownloadStarted();
  static QzEvent<const std::string&>& PackageDownloadCompleted();

  void RegisterPackageReporter(Ref<IPackageReporter> reporter) { _reporter = std::move(reporter); }
  void RegisterPackageManagerAssistant(Ref<IPackageManagerAssistant> assistant) {
    _assistant = std::move(assistant);
  }
  const Ref<IPackageReporter>& Reporter() const { return _reporter; }
  const Ref<IPackageManagerAssistant>& Assistant() const { return _assistant; }
  bool IsReady() const;

  /// Starts a pass on the next frame, unless one is under way or the server's manifests are
  /// missing.
  void StartDownloading();
  /// The bundles that were asked for still arrive.
  void StopDownloading();
  void AddPackageNameAndStartDownloading(const std::string& packageName);
  void PauseDownloadsForGroupKey(const std::string& groupKey);
  void ResumeDownloadsForGroupKey(const std::string& groupKey);
  Ref<BatchAsyncRequest> StartDownloadingPackage(const IPackage& package);

  // The pass
  bool IsDownloading() const { return _totalPackagesDownloading > 0; }
  /// 1 when idle.
  float Progress() const;
  int TotalPackagesDownloading() const { return _totalPackagesDownloading; }
  int CompletedDownloadedPackages() const { return _completedDownloadedPackages; }
  const OrderedMap<std::string, Ref<IAsyncRequest>>& ActiveRequests() const {
    return _activeRequests;
  }

  // One package
  bool IsDownloaded(const std::string& packageName) const;
  bool IsDownloaded(const IPackage& package) const { return PackageDownloadProgress(package) >= 1; }
  float PackageDownloadProgress(const std::string& packageKey) const;
  float PackageDownloadProgress(const IPackage& package) const;
  int PackageDownloadedFileCount(const std::string& packageKey) const;
  int PackageDownloadedFileCount(const IPackage& package) const;
  int PackageTotalFileCount(const std::string& packageKey) const;
  int PackageTotalFileCount(const IPackage& package) const;
  bool WillBeDownloaded(const std::string& packageKey) const;
  bool IsDownloading(const std::string& packageKey) const;
  Ref<IPackage> GetPackageFromPackageKey(const std::string& packageKey) const;
  bool PackageExists(const std::string& packageName) const {
    return IsReady() && Find(packageName);
  }
  bool PackageRequiresForceDownload(const std::string& packageName) const;
  void UnloadAssetBundlesInPackage(const std::string& packageKey, bool unloadAllLoadedObjects,
                                   bool includeDependencies);

  // One bundle
  bool HasDownloadedBundle(const std::string& bundleName) const;
  /// The name of the first package that lists it.
  std::string PackageForAssetBundle(const std::string& assetBundleName) const;

 private:
  /// What PackageDownloadStarted and PackageDownloadCompleted give.
  static inline Static<QzEvent<const std::string&>> _packageDownloadStarted;
  static inline Static<QzEvent<const std::string&>> _packageDownloadCompleted;
  /// The one for the run, made at the first ask.
  static inline Static<Ref<PackageManager>> _instance;

  Ref<IPackage> Find(const std::string& packageKey) const;
  Ref<IPackage> FindOrWarn(const std::string& packageKey) const;
  void RestartPass();
  void ResumeCutPass();
  Routine DownloadPackages();
  struct PassEnd;

  Ref<IPackageReporter> _reporter;
  Ref<IPackageManagerAssistant> _assistant;
  OrderedMap<std::string, Ref<IAsyncRequest>> _activeRequests;
  int _totalPackagesDownloading = 0;
  int _completedDownloadedPackages = 0;
  Ref<CoroutineHelper> _pass;
  bool _passCutByPutAway = false;  // a pass that the asset manager's deactivation ended
};

}  // namespace Tarnix::Core
