#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/economy/slots/slots_manager.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Slots {

class SlotsReelScroll;

/// One row of the pay table: it glows while its symbol pays, and says what it pays.
struct SlotPayoutSettings {
  static constexpr char kAnimatorRewardAnimate[] = "rewardOn";

  static void Describe(Fields<SlotPayoutSettings>& fields);
  void PlayReward(bool shouldPlay) const;

  Ref<Animator> animator;
  Ref<UI::FontController> payoutLabel;
  int dooberAmount = 1;  // icons flown for the row
};

using SlotPayoutSettingsList = std::vector<SlotPayoutSettings>;
using SlotsReels = std::vector<Ref<SlotsReelScroll>>;

class ISlotsViewDataSource : public virtual Object {
 public:
  virtual bool IsBigWin() const = 0;
  virtual bool IsNormalWin() const = 0;
  virtual bool ShowPaySpinButton() const = 0;
  virtual bool ShowFreeSpinButton() const = 0;
  virtual bool ShowCollectButton() const = 0;
  virtual std::string PaySpinCostLabel() const = 0;
  virtual SymbolList PayoutSymbols() const = 0;
  /// One entry per visible row, from row 0.
  virtual std::vector<bool> WinningRowList(int numReel, int maxColumnSymbolsVisible) const = 0;
  virtual std::string UserCurrency(int currencyId) const = 0;
  virtual std::string GetCurrencyAmount(int symbolIndex) const = 0;
  virtual std::string GetPayoutCurrencyAmount(int symbolIndex) const = 0;
};

class ISlotsViewDelegate : public virtual Object {
 public:
  virtual void ConfigureSlotReel(const SlotsReels& reels, int maxColumnSymbolsVisible,
                                 const std::vector<int>& stubAmountPerReel) = 0;
  /// False when the spin can't happen; then nothing moves.
  virtual bool ConfigureSpin(const SlotsReels& reels, int maxColumnSymbolsVisible,
                             const std::vector<float>& delaySFXPerReelArrival) = 0;
  virtual void PresentRewardPayoutDoobers(const SlotPayoutSettingsList& rows,
                                          const Ref<RectTransform>& rewardAnimationTarget) = 0;
  virtual void HandleCloseTapped() = 0;
};

struct SlotsViewConfig {
  Ref<ISlotsViewDataSource> dataSource;
  Ref<ISlotsViewDelegate> dataDelegate;
};

/// The slot machine's dialog: the reels, the pay table beside them and the spin buttons. It plays
/// what its controller decided; nothing here draws a result.
class SlotsView final : public Behaviour, public UI::IConfigurable<SlotsViewConfig> {
 public:
  static constexpr char kAnimationStateWin[] = "standardWin";
  static constexpr char kAnimationStateBigWin[] = "bigWin";
  static constexpr char kAnimationStateLose[] = "lose";
  static constexpr char kAnimationStateSpinning[] = "spinWheels";
  static constexpr char kAnimationStatePayLine[] = "payLineOn";
  static constexpr char kStateBeforePlay[] = "SlotsDialogueBeforePlay";

  static void Describe(Fields<SlotsView>& fields);

  void Configure(const SlotsViewConfig& config) override;
  /// Its graph turns the machine and gives the spin buttons back: without the animator beside its
  /// adapter, a spin would stop half done.
  bool CameWithItsGraph() const;
  void RefreshButtons();
  /// Makes the dialog usable again once neither a spin nor its sparkles run.
  void EnableInteraction();

  void OnSpinTapped();
  void OnCloseTapped();

  bool IsSpinning() const { return _isSpinning; }
  bool SparklesStillActive() const { return _sparklesStillActive; }
  const SlotsReels& Reels() const { return _reels; }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleSpinComplete();
  void PlaceSparkles(const std::vector<bool>& rows);
  void SetPayLines(const std::vector<bool>& rows);
  void SwallowBackButton(bool swallow);
  void IgnoreBackButton() {}

  SlotPayoutSettingsList _payoutData;
  Ref<CanvasGroup> _viewCanvasGroup;
  SlotsReels _reels;
  std::vector<int> _stubAmount;
  std::vector<float> _delayReelStopSounds;
  float _sparkleExpireDuration = 1.5f;
  int _maxVisibleSymbolsPerReel = 3;
  Ref<UI::TweenControllerBase> _tweenController;
  Ref<Animator> _animator;
  std::vector<Ref<Animator>> _lineAnimators;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;
  Ref<RectTransform> _rewardAnimationTarget;
  Ref<SceneObject> _paySpinButton;
  Ref<SceneObject> _freeSpinButton;
  Ref<SceneObject> _collectButton;
  Ref<UI::FontController> _paySpinCostLabel;
  std::string _particlePrefabName;

  Ref<ISlotsViewDataSource> _dataSource;
  Ref<ISlotsViewDelegate> _delegate;
  bool _sparklesStillActive = false;
  bool _isSpinning = false;
  bool _backButtonSwallowed = false;
  Subscription _backButton;
};

}  // namespace Tarnix::Game::Slots
