#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game/bingo/balls/ball.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/room_list.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {
class BallViewController;
}  // namespace Tarnix::Game::Bingo

// What a round would look like in the player's looks: a made-up card in the chosen card picture,
// one pattern daubed in the chosen daub, and five balls in the chosen skin, made anew every few
// seconds from the room's game type and patterns.
namespace Tarnix::Game::GameCustomization {

class GameCustomizationPreviewView;

class IGameCustomizationPreviewViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowNavigationButtons() const = 0;
  virtual std::string CardImageName() const = 0;
  virtual std::string CardNumber(int index) const = 0;
  virtual std::string DaubImageName(int index) const = 0;
  virtual bool IsDaubed(int index) const = 0;
};

class IGameCustomizationPreviewViewDelegate : public virtual Object {
 public:
  virtual void GoToPreviousRoom() = 0;
  virtual void GoToNextRoom() = 0;
  virtual void PresentBallTrainViews(const Ref<SceneObject>& container) = 0;
};

struct GameCustomizationPreviewViewConfig {
  Ref<IGameCustomizationPreviewViewDataSource> viewDataSource;
  Ref<IGameCustomizationPreviewViewDelegate> viewDelegate;
};

/// The made-up card and the ball train. Its tile arrays follow the card's tile order.
class GameCustomizationPreviewView final
    : public Behaviour,
      public UI::IConfigurable<GameCustomizationPreviewViewConfig>,
      public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<GameCustomizationPreviewView>& fields);

  void Configure(const GameCustomizationPreviewViewConfig& config) override;
  void Refresh();
  bool ShouldAnimate() const { return _shouldAnimate; }
  float AnimationDelay() const { return _animationDelay; }

  void GoToPreviousRoomPressed();
  void GoToNextRoomPressed();
  /// The dialog is kept for its next showing: closed, the view lets go of the made-up round that
  /// it showed.
  void OnViewDismiss(SceneObject& view) override;

  void OnWake() override;
  void OnDestroy() override;

 private:
  void StopSpriteLoads();
  void Load(const Ref<Image>& image, const std::string& spriteName);

  Ref<SceneObject> _ballContainer;
  Ref<Image> _cardImage;
  std::vector<Ref<Image>> _daubImages;
  std::vector<Ref<UI::FontController>> _undaubedText;
  std::vector<Ref<UI::FontController>> _daubedText;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  std::vector<Ref<SceneObject>> _navigationButtons;
  bool _shouldAnimate = true;
  float _animationDelay = 2;
  std::vector<Ref<Core::ICoroutineHelper>> _helpers;
  Ref<IGameCustomizationPreviewViewDataSource> _dataSource;
  Ref<IGameCustomizationPreviewViewDelegate> _delegate;
  Subscription _viewEvents;
  // Two fingers on the arrows in one frame step one room, not two, nor there and straight back.
  Time::OncePerFrame _roomSteps;
};

/// Makes up the card, its daubs and the balls, and steps through the unlocked rooms when the
/// player is in none and the card follows the room.
class GameCustomizationPreviewViewController final
    : public UI::IViewControllerCollectionDelegate<Bingo::BallViewController>,
      public IGameCustomizationPreviewViewDataSource,
      public IGameCustomizationPreviewViewDelegate,
      public Core::IDisposable {
 public:
  static constexpr int kBallCount = 5;

  explicit GameCustomizationPreviewViewController(Ref<GameCustomizationPreviewView> view);

  void Refresh();
  void Dispose() override;

  bool ShouldShowNavigationButtons() const override;
  std::string CardImageName() const override;
  std::string CardNumber(int index) const override;
  std::string DaubImageName(int index) const override;
  bool IsDaubed(int index) const override;

  void GoToPreviousRoom() override;
  void GoToNextRoom() override;
  void PresentBallTrainViews(const Ref<SceneObject>& container) override;

  int PoolCount() override { return kBallCount; }
  Ref<Bingo::BallViewController> MakeViewController(int index) override;
  void ConfigureViewController(Bingo::BallViewController& viewController, int index) override;

  const Ref<IRoom>& Room() const { return _room; }
  const std::vector<int>& CardNumbers() const { return _cardNumbers; }
  const std::vector<int>& DaubedTiles() const { return _daubedTiles; }
  const Bingo::BallList& Balls() const { return _ballData; }
  bool IsRegenerating() const { return _refreshCoroutineHelper != nullptr; }

 private:
  void GenerateFakeData();
  bool IsFreeTile(int index) const;
  const std::vector<Bingo::WinPattern>& StandardWinPatterns();
  void GoToRoomWithOffset(int offset);

  std::vector<int> _daubedTiles;
  std::vector<int> _cardNumbers;
  Bingo::BallList _ballData;
  std::optional<std::vector<Bingo::WinPattern>> _standardWinPatterns;
  Ref<GameCustomizationPreviewView> _view;
  Ref<SceneObject> _ballTrainContainer;
  Ref<UI::ViewControllerCollection<Bingo::BallViewController>> _ballViewControllerCollection;
  Ref<Core::ICoroutineHelper> _refreshCoroutineHelper;
  Ref<IRoom> _room;
  Rooms _roomList;
};

class IGameCustomizationPreviewDialogViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
  virtual void PresentPreviewView(const Ref<GameCustomizationPreviewView>& previewView) = 0;
};

/// The dialog around the preview, which makes the preview's controller as it begins to show.
class GameCustomizationPreviewDialogView final
    : public Behaviour,
      public UI::IConfigurable<Ref<IGameCustomizationPreviewDialogViewDelegate>>,
      public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<GameCustomizationPreviewDialogView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  void Configure(const Ref<IGameCustomizationPreviewDialogViewDelegate>& delegate) override {
    _delegate = delegate;
  }
  void OnViewShowBegin(SceneObject& view) override;
  void OnCloseButtonPressed();

  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<GameCustomizationPreviewView> _previewView;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<IGameCustomizationPreviewDialogViewDelegate> _delegate;
  Subscription _viewEvents;
};

/// Opened by the looks dialog's Preview button, over it.
/// Its `_reusableDialog` is the presenter's view while it exists (`GetDialog`), and its
/// `_presentViewRequest` the presenter's own, kept once for every controller by the presenter.
class GameCustomizationPreviewDialogViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IGameCustomizationPreviewDialogViewDelegate {
 public:
  static constexpr char kPrefabName[] = "game_customization_preview_dialog";

  GameCustomizationPreviewDialogViewController() : DialogPresenter(kPrefabName) {}

  /// Refused while another preview waits or shows: two fingers on the looks' Preview button in one
  /// frame would bring up two.
  static void Present(const Ref<GameCustomizationPreviewDialogViewController>& controller,
                      UI::ViewPresentation type);

  void HandleCloseButtonPressed() override { Dismiss(); }
  void PresentPreviewView(const Ref<GameCustomizationPreviewView>& previewView) override;

  const Ref<GameCustomizationPreviewViewController>& PreviewViewController() const {
    return _previewViewController;
  }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<GameCustomizationPreviewViewController> _previewViewController;
  Ref<GameCustomizationPreviewDialogView> _view;
};

}  // namespace Tarnix::Game::GameCustomization
