/*
 * Presents the server's package messages through interfaces that the download code can use. When
 * new data arrives, ContentPackages builds a fresh Package around each message, and the package
 * reads its values straight from that message, apart from the in-memory flag, which it holds
 * itself.
 */
#pragma once

#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "protocol/messages/core/assets/content_packages.gen.h"

namespace Tarnix::Core {

/// Bundles that the server wants downloaded together.
class IPackage : public virtual Object {
 public:
  virtual const std::vector<std::string>& Bundles() const = 0;
  virtual std::string Name() const = 0;
  /// Lowest first.
  virtual int Priority() const = 0;
  /// Whether it is downloaded only on request.
  virtual bool RequiresForceDownload() const = 0;
  virtual std::string GroupKey() const = 0;
  virtual bool ShouldCachePackageInMemory() const = 0;
};

// Object is a virtual base here and in IPackage, so a Package, which derives from both, contains a
// single Object.
class ILevelRangeInfo : public virtual Object {
 public:
  virtual int MinLevel() const = 0;
  virtual int MaxLevel() const = 0;
};

class Package : public IPackage, public ILevelRangeInfo {
 public:
  // The message must not be null, as the getters read it unchecked.
  explicit Package(Ref<PackageMessage> message) : packageMessage(std::move(message)) {}

  const std::vector<std::string>& Bundles() const override { return packageMessage->bundles; }
  std::string Name() const override { return packageMessage->name; }
  int Priority() const override { return packageMessage->priority; }
  bool RequiresForceDownload() const override { return packageMessage->requiresForceDownload; }
  std::string GroupKey() const override { return packageMessage->groupKey; }
  bool ShouldCachePackageInMemory() const override { return _shouldCachePackageInMemory; }
  void SetShouldCachePackageInMemory(bool inMemory) { _shouldCachePackageInMemory = inMemory; }
  int MinLevel() const override { return packageMessage->minLevel; }
  // There is no upper limit: every 32-bit level is within it.
  int MaxLevel() const override { return INT32_MAX; }

  const Ref<PackageMessage> packageMessage;

 private:
  // Not part of the message, so a change is lost when new data rebuilds the list.
  bool _shouldCachePackageInMemory = true;
};

namespace Packages {

class IPackageProvider : public virtual Object {
 public:
  virtual const std::vector<Ref<IPackage>>& PackageList() const = 0;
};

}  // namespace Packages

/// The model of the server's packages.
class ContentPackages final : public SharedModel<ContentPackagesMessage, ContentPackages>,
                              public Packages::IPackageProvider {
 public:
  std::vector<Ref<PackageMessage>> Packages() const {
    return HasData() ? Data()->packages : std::vector<Ref<PackageMessage>>();
  }
  // The list is cleared and refilled on each update; keep a Ref to a package, not an iterator,
  // across one.
  const std::vector<Ref<IPackage>>& PackageList() const override { return _packageList; }

 private:
  void HandleDataUpdated(const Ref<ContentPackagesMessage>&) override {
    _packageList.clear();
    for (const Ref<PackageMessage>& message : Packages())
      _packageList.push_back(New<Package>(message));
  }

  std::vector<Ref<IPackage>> _packageList;
};

}  // namespace Tarnix::Core
