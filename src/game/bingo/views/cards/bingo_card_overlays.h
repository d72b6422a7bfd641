#pragma once

#include <optional>
#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

// The four overlays that lie over a card: won, won with several patterns, locked after a false
// claim, and the marker of a card that daubs itself.
namespace Tarnix::Game::Bingo {

class BingoAutoDaubView;
class BingoBingoedView;
class BingoLockoutView;
class IBingoCardController;

/// Takes overlays from the default pool, or copies the templates made at start-up.
class BingoCardOverlayFactory final : public Object {
 public:
  static constexpr char kBingoedPrefabName[] = "gamecard_bingoed";
  static constexpr char kLockedPrefabName[] = "gamecard_locked";
  static constexpr char kAutoDaubPrefabName[] = "gamecard_autodaub";
  static constexpr int kPoolLimit = 5;

  /// The factory that `holder` keeps, made there at first use.
  static BingoCardOverlayFactory& SharedIn(Static<Ref<BingoCardOverlayFactory>>& holder);

  static Ref<SceneObject>& OverlayBingoedPrefab();
  static Ref<SceneObject>& OverlayLockedPrefab();
  static Ref<SceneObject>& OverlayAutoDaubPrefab();

  Ref<BingoBingoedView> MakeBingoedOverlay(const Ref<SceneObject>& parent);
  Ref<BingoLockoutView> MakeLockedOverlay(const Ref<SceneObject>& parent);
  Ref<BingoAutoDaubView> MakeAutoDaubOverlay(const Ref<SceneObject>& parent);
  void RemoveBingoedOverlay(const Ref<BingoBingoedView>& view);
  void RemoveLockedOverlay(const Ref<BingoLockoutView>& view);
  void RemoveAutoDaubOverlay(const Ref<BingoAutoDaubView>& view);

 private:
  Ref<SceneObject> MakeOverlay(const Ref<SceneObject>& parent, const std::string& prefabName,
                               const Ref<SceneObject>& prefab);

  // The templates that the factory initialiser keeps, copied when the pool has none left.
  static inline Static<Ref<SceneObject>> _overlayBingoedPrefab;
  static inline Static<Ref<SceneObject>> _overlayLockedPrefab;
  static inline Static<Ref<SceneObject>> _overlayAutoDaubPrefab;
};

struct BingoBingoedViewConfig {
  bool isBingoed = false;
  bool isPlayEffects = false;
};

class BingoBingoedView final : public Behaviour {
 public:
  static constexpr char kWinCardParameterName[] = "WinCard";
  static void Describe(Fields<BingoBingoedView>& fields);

  void Configure(const BingoBingoedViewConfig& config);
  void PlayEffects();

 private:
  Ref<SceneObject> _contentContainer;
  Ref<Animator> _animator;
  Ref<ParticleSystem> _particleSystem;
};

class IBingoBingoedWinPatternsViewDelegate : public virtual Object {
 public:
  virtual void HandleShowAnimationComplete() = 0;
  virtual void HandleHideAnimationComplete() = 0;
};

class BingoBingoedWinPatternsView final : public Behaviour, public Core::IPooledPart {
 public:
  static constexpr char kShowParameterName[] = "Show";
  static constexpr char kIdleParameterName[] = "Idle";
  static constexpr char kHideParameterName[] = "Hide";
  static void Describe(Fields<BingoBingoedWinPatternsView>& fields);

  void Configure(const Ref<IBingoBingoedWinPatternsViewDelegate>& viewDelegate,
                 const std::string& mainText, bool playEffects);
  void Hide();
  /// As the view goes back to its pool, which outlives the round and its controllers.
  void Forget() override { _delegate = nullptr; }
  /// Its graph alone plays it and takes it away: without the animator beside its adapter it can
  /// do neither.
  bool CameWithItsGraph() const;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void HandleShowExited();
  void HandleHideExited();

  Ref<UI::AnimatorStateMachineAdapter> _adapter;
  Ref<UI::WorldSpaceFontController> _mainText;
  std::optional<std::string> _templateMainText;  // once it has shown words of its own
  Ref<ParticleSystem> _particleSystem;
  Ref<IBingoBingoedWinPatternsViewDelegate> _delegate;
};

struct BingoLockoutViewConfig {
  Ref<IBingoCardController> data;
  bool isPlayEffects = false;
};

/// Counts down the penalty of a false claim over the card.
class BingoLockoutView final : public Behaviour, public Core::IPooledPart {
 public:
  static constexpr char kLockCardParameterName[] = "LockCard";
  static void Describe(Fields<BingoLockoutView>& fields);

  void Configure(const BingoLockoutViewConfig& config);
  /// Back in its pool, it lets go of the card it counted for, locked or not.
  void Forget() override {
    StopAllRoutines();
    _lockedCard = nullptr;
  }

 private:
  void OnEnable() override;
  Routine CountDown(Ref<IBingoCardController> card);

  Ref<IBingoCardController> _lockedCard;  // whose time is counted down, while it is locked
  Ref<SceneObject> contentContainer;
  Ref<UI::WorldSpaceFontController> timeLabel;
  Ref<Animator> animator;
  Ref<ParticleSystem> particleSystem;
};

class BingoAutoDaubView final : public Behaviour {
 public:
  static void Describe(Fields<BingoAutoDaubView>& fields);

  void Configure();
  void AnimateView(bool isAutoDaub);
  void Hide();
  void ShowComplete();
  void HideComplete();

 private:
  void OnWake() override;
  void OnDisable() override;
  Routine HideAfterDelay();

  Ref<SceneObject> _contentContainer;
  Ref<UI::AnimatorShowHideDelegate> _animatorDelegate;
  float _delay = 0.5f;
};

class BingoBingoedViewController final : public Object {
 public:
  BingoBingoedViewController(Ref<SceneObject> overlayContainer,
                             Ref<IBingoCardController> cardController);
  void Present();
  void Dismiss();

 private:
  void HandleCardBingoed(int cardIndex);

  Ref<SceneObject> _overlayContainer;
  Ref<IBingoCardController> _cardController;
  Ref<BingoBingoedView> _view;
  Subscription _cardBingoed;
  /// One for every controller of the class, made at first use.
  static inline Static<Ref<BingoCardOverlayFactory>> _overlayFactory;
};

class BingoBingoedWinPatternsViewController final : public IBingoBingoedWinPatternsViewDelegate {
 public:
  static constexpr int kWinPatternOverlayObjectPoolLimit = 4;

  BingoBingoedWinPatternsViewController(Ref<SceneObject> overlayContainer,
                                        Ref<IBingoCardController> cardController);
  void Present();
  void Dismiss();
  void HandleShowAnimationComplete() override;
  void HandleHideAnimationComplete() override;

 private:
  void HandleCardBingoed(int cardIndex);
  void ShowView(bool playEffects);
  void HideView();

  Ref<SceneObject> _overlayContainer;
  Ref<IBingoCardController> _cardController;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<BingoBingoedWinPatternsView> _view;
  std::string _lastShownPrefabName;
  bool _hideAfterShown = false;
  Subscription _cardBingoed;
  /// One for every controller of the class, made as the first one is presented, as each overlay
  /// class has. The patterns' overlays themselves are loaded by the names the card gives.
  static inline Static<Ref<BingoCardOverlayFactory>> _overlayFactory;
};

class BingoLockoutViewController final : public Object {
 public:
  BingoLockoutViewController(Ref<SceneObject> overlayContainer,
                             Ref<IBingoCardController> cardController);
  static void Present(const Ref<BingoLockoutViewController>& controller);
  void Dismiss();

 private:
  void HandleCardLocked();
  void HandleCardUnlocked();

  Ref<SceneObject> _overlayContainer;
  Ref<IBingoCardController> _cardController;
  Ref<BingoLockoutView> _view;
  Subscriptions _cardEvents;
  /// One for every controller of the class, made at first use.
  static inline Static<Ref<BingoCardOverlayFactory>> _overlayFactory;
};

class BingoAutoDaubViewController final : public Object {
 public:
  BingoAutoDaubViewController(Ref<SceneObject> overlayContainer,
                              Ref<IBingoCardController> cardController);
  static void Present(const Ref<BingoAutoDaubViewController>& controller);
  void Dismiss();

 private:
  void HandleGameStarted();

  Ref<SceneObject> _overlayContainer;
  Ref<IBingoCardController> _cardController;
  Ref<BingoAutoDaubView> _view;
  Subscription _gameStarted;
  /// One for every controller of the class, made at first use.
  static inline Static<Ref<BingoCardOverlayFactory>> _overlayFactory;
};

}  // namespace Tarnix::Game::Bingo
