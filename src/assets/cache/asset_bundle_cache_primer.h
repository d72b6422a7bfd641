#pragma once

#include <deque>
#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/init/initializable.h"
#include "core/rules/criteria_notifier.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

class AssetManager;

/// Copies the shipped bundles into the device's bundle cache, once for each version of the client.
/// Start-up waits for it, unless a connection error has occurred. While the asset manager has
/// given up without a manifest it has failed; it primes all the same once one comes.
class AssetBundleCachePrimer final : public Behaviour, public IInitializable {
 public:
  static constexpr char kClientVersionPrimedKey[] = "ClientVersionPrimed";
  static constexpr int kMaxConcurrentLoads = 10;

  /// Priming waits until this is met; other start-up work adds itself to go first.
  static CriteriaNotifier& CachePrimingStartInterceptor();
  static bool IsPrimingFinished();
  static void SetPrimingFinished();

  void InitializeBeforeLogin() override { Initialize(); }
  void Initialize() override;
  bool IsInitialized() const override;
  bool InitializedFailed() const override { return _assetsGaveUp && !_primingBegun; }
  std::string InitializeErrorMessage() const override;

  void OnWake() override;
  /// Priming that a deactivation of its object ended goes on when the object is back.
  void OnEnable() override;

 private:
  void HandleConnectionError();
  /// Notes whether the asset manager ended its start without a manifest, so that none will come
  /// unless it starts again.
  void HandleAssetsAbandoned();
  void HandleInterceptorUpdated(ICriteriaNotifier&) { TryStartCachePriming(); }
  void TryStartCachePriming();
  void StartPriming(AssetManager& assets);
  void StopWaitingToStart();
  Routine PrimeAssetBundles();
  Routine PrimeNextBundle();
  Routine PrimeAssetBundle(std::string assetBundleName);

  static inline Static<CriteriaNotifier> _cachePrimingStartInterceptor;
  /// For the rest of the run, once a connection error has come: start-up waits no longer.
  static inline Static<bool> _skipDueToConnectionError;

  bool _alreadyStartedInitializing = false;
  int _assetsPrimed = 0;        // transfers that have ended, well or not
  int _totalAssetsToPrime = 0;  // transfers started
  bool _assetsGaveUp = false;
  bool _primingBegun = false;
  RoutineHandle _priming;  // from its start until the version is stored
  std::deque<std::string> _assetBundlesToPrime;
  Subscription _connectionError;
  Subscriptions _waitingToStart;  // until priming can start
};

}  // namespace Tarnix::Core
