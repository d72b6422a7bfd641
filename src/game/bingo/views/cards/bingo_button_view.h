#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game_data/events/bingo_called_event.h"
#include "ui/forward.h"
#include "ui/text/countdown_label.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

class IBingoButtonDataSource;
class IBingoCardController;
class IBingoTileData;

class IBingoButtonViewDelegate : public virtual Object {
 public:
  virtual void HandleBingoClicked() = 0;
  virtual void DirtyTransform(SceneObject& view) = 0;
};

/// Which face the button shows, and what it writes on it.
class IBingoButtonViewDataSource : public virtual Object {
 public:
  virtual bool IsAutoOn() const = 0;
  virtual bool IsNormal() const = 0;
  virtual bool IsProgressBar() const = 0;
  virtual bool IsProgressArrows() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsLockedByBingo() const = 0;
  virtual bool IsHinted() const = 0;
  virtual std::string ProgressHeaderText() const = 0;
  virtual std::string ProgressBarText() const = 0;
  virtual float ProgressBarRatio() const = 0;
  virtual bool ShowProgressArrowOnState() const = 0;
  virtual int ProgressArrowsMaxCount() const = 0;
  virtual int ProgressArrowsCurrentCount() const = 0;
  virtual bool HasBackgroundFrame() const = 0;
  virtual std::string BackgroundFrameName() const = 0;
  virtual std::string GetProgressArrowsHeaderText() const = 0;
  virtual std::string GetBingoedButtonText() const = 0;
};

struct BingoButtonViewConfig {
  Ref<IBingoButtonViewDelegate> Delegate;
  Ref<IBingoButtonViewDataSource> DataSource;
};

struct ProgressArrowImageSetting {
  static void Describe(Fields<ProgressArrowImageSetting>& fields);
  std::string imageName;
  Color offColor = kWhite;
  Color onColor = kWhite;
};

/// The button with which the player claims a bingo on one card, with one face per state.
class BingoButtonView final : public Behaviour, public UI::IConfigurable<BingoButtonViewConfig> {
 public:
  static void Describe(Fields<BingoButtonView>& fields);

  void Configure(const BingoButtonViewConfig& config) override;
  void RefreshProgressBar();
  void RefreshProgressArrows();
  void RefreshTransform();
  void HandleButtonClicked();
  void HandleDismiss() { ClearImageHelpers(); }
  void ClearImageHelpers();
  /// As the view is let go: it waits to be reused, and must not keep the card it showed.
  void Forget() {
    ClearImageHelpers();
    _delegate = nullptr;
    _dataSource = nullptr;
  }

 private:
  void LoadArrowImage(const Ref<Image>& image, const ProgressArrowImageSetting& setting, bool on);

  Ref<SceneObject> _autoState;
  Ref<SceneObject> _normalState;
  Ref<SceneObject> _progressBasedState;
  Ref<SceneObject> _progressArrowBasedState;
  Ref<SceneObject> _lockedState;
  Ref<SceneObject> _bingoedState;
  Ref<Slider> _progressSlider;
  Ref<UI::FontController> _progressHeaderText;
  Ref<UI::FontController> _progressBarText;
  Ref<Image> _progressArrowButton;
  ProgressArrowImageSetting _progressArrowButtonImageSetting;
  Ref<UI::FontController> _progressArrowHeaderText;
  std::vector<Ref<Image>> _progressArrows;
  ProgressArrowImageSetting _progressArrowEmptyImageSetting;
  ProgressArrowImageSetting _progressArrowFilledImageSetting;
  Ref<UI::FontController> _bingoedButtonText;
  Ref<SceneObject> _bingoHints;
  Ref<Image> _backgroundFrame;

  Ref<IBingoButtonViewDelegate> _delegate;
  Ref<IBingoButtonViewDataSource> _dataSource;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
};

/// Drives the bingo button of one card: its face follows the card, a press claims, a false claim
/// buzzes, and another player's bingo may make it hint.
class BingoButtonViewController final : public IBingoButtonViewDelegate,
                                        public IBingoButtonViewDataSource,
                                        public UI::IViewDismissSubscriber,
                                        public Events::IEventListener<BingoCalledEvent>,
                                        public Events::IEventListener<PlayerBingoCalledEvent> {
 public:
  static constexpr char kValidBingoSFXKey[] = "callValidBingo";
  static constexpr char kBadBingoAnnouncerSFXKey[] = "badBingo";
  static constexpr char kBadBingoBuzzerSFXKey[] = "bad_bingo";
  static constexpr char kBingoHintSFXKey[] = "bingo_hint";
  static constexpr char kWorldViewPrefabName[] = "bingo_button_view";
  static constexpr char kSingleViewPrefabName[] = "bingo_button_single_view";
  static constexpr char kSingleViewManagerName[] = "BingoButtonsCanvas";

  BingoButtonViewController(bool showUsingWorldPosition, Ref<SceneObject> anchorTransform,
                            Ref<SceneObject> cardTransform);

  void Configure(const Ref<IBingoCardController>& cardController);
  static void Present(const Ref<BingoButtonViewController>& controller);
  void DismissBingoButton();
  void HandleLayoutChanged();
  void RefreshView();

  void HandleBingoClicked() override;
  void DirtyTransform(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;
  void AttachToEvents() override;
  void OnEventReceived(const BingoCalledEvent& event) override;
  void OnEventReceived(const PlayerBingoCalledEvent& event) override;

  bool IsAutoOn() const override;
  bool IsNormal() const override;
  bool IsProgressBar() const override;
  bool IsProgressArrows() const override;
  bool IsLocked() const override;
  bool IsLockedByBingo() const override;
  bool IsHinted() const override { return _showingHints && IsNormal(); }
  std::string ProgressHeaderText() const override;
  std::string ProgressBarText() const override;
  float ProgressBarRatio() const override;
  bool ShowProgressArrowOnState() const override { return ProgressArrowsCurrentCount() > 0; }
  int ProgressArrowsMaxCount() const override;
  int ProgressArrowsCurrentCount() const override;
  bool HasBackgroundFrame() const override;
  std::string BackgroundFrameName() const override;
  std::string GetProgressArrowsHeaderText() const override;
  std::string GetBingoedButtonText() const override;

 private:
  /// Under its card, on the main canvas.
  void PrepareViewAtWorldPoint();
  /// The one button of a page with one card, in "BingoButtonsCanvas".
  void ShowViewAtViewManager();
  void OnViewReady(UI::ReusableView& view);
  void AddCardListeners();
  void RemoveCardListeners();
  void HandleCardBingoed(int) { RefreshView(); }
  void HandleCardLocked();
  void HandleCardUnlocked() { RefreshView(); }
  void HandleTileCorrectlyDaubed(const Ref<IBingoCardController>&, const Ref<IBingoTileData>&) {
    RefreshView();
  }
  void HandleAutoDaubStarted() { RefreshView(); }
  void HandleBingoCalled(float percentage);

  bool _showingHints = false;
  bool _showUsingWorldPosition;
  Ref<BingoButtonView> _view;
  Ref<UI::ReusableView> _reusableView;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<SceneObject> _anchorTransform;
  Ref<SceneObject> _cardTransform;
  Ref<IBingoCardController> _cardController;
  Ref<IBingoButtonDataSource> _dataSource;
  Subscriptions _cardListeners;
  Subscription _viewEvents;
  Subscription _listening;  // while its view is out
  /// A second finger in the frame of the first would claim again after the first had won the
  /// card's last pattern or locked it: a false claim, with its lockout.
  Time::OncePerFrame _claims;
};

/// A round's countdown, which stands still while the game is paused.
class BingoCountdownLabel final : public UI::CountdownLabel {
 public:
  static void Describe(Fields<BingoCountdownLabel>& fields);

 private:
  void OnWake() override;
  void OnDestroy() override;
  void HandleApplicationPause(bool paused);

  // When the pause this label heard began; empty when it heard none, as when it was made while
  // the game was away.
  std::optional<int64_t> _pausedTime;
};

}  // namespace Tarnix::Game::Bingo
