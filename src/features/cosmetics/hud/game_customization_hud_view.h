#pragma once

#include <string>
#include <vector>

#include "assets/sprites/picture_loads.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/cosmetics/game_customization_manager.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/views/configurable.h"

// The customization avatar: a button showing the item that stands for a player's looks, with a
// badge while a gained item hasn't been looked at.
namespace Tarnix::Game::GameCustomization {

class IGameCustomizationHUDViewDataSource : public virtual Object {
 public:
  virtual bool IsLocked() const = 0;
  /// A sprite name.
  virtual std::string ImageName() const = 0;
  virtual bool HasNewCustomization() const = 0;
};

class IGameCustomizationHUDViewDelegate : public virtual Object {
 public:
  virtual void OnGameCustomizationButtonPressed() = 0;
};

/// Whose looks the avatar shows.
class IGameCustomizationHUDViewControllerDataSource : public virtual Object {
 public:
  virtual bool IsLocked() const = 0;
  virtual std::string ImageName() const = 0;
  virtual bool HasNewCustomization() const = 0;
};

struct GameCustomizationHUDViewConfig {
  Ref<IGameCustomizationHUDViewDataSource> DataSource;
  Ref<IGameCustomizationHUDViewDelegate> Delegate;
};

/// The avatar on its template: a canvas group, an image, an optional badge, and a button bound
/// to `OnButtonPressed`.
class GameCustomizationHUDView final : public Behaviour,
                                       public UI::IConfigurable<GameCustomizationHUDViewConfig> {
 public:
  static void Describe(Fields<GameCustomizationHUDView>& fields);

  void Configure(const GameCustomizationHUDViewConfig& config) override;
  void Refresh();
  void SetViewShown(bool show);
  void Hide() { SetViewShown(false); }
  /// Lets go of what configured it, if that is `owner`: a view that stays, in a pooled row or a
  /// screen kept for later, keeps nothing of the controller that drove it.
  void Release(const IGameCustomizationHUDViewDelegate* owner);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnButtonPressed();

  Ref<CanvasGroup> _canvasGroup;
  Ref<Image> _image;
  Ref<SceneObject> _newContainer;
  Ref<IGameCustomizationHUDViewDataSource> _dataSource;
  Ref<IGameCustomizationHUDViewDelegate> _delegate;
  /// The picture's load still on its way; put away while the view is off, and begun again when
  /// it is back, so that an avatar hidden mid-load shows its picture when it returns.
  Core::PictureLoads _imageHelper;
};

/// Drives one avatar between `Present` and `Dismiss`, refreshing it when the feature opens or the
/// player's items or choices change.
class GameCustomizationHUDViewController final
    : public IGameCustomizationHUDViewDataSource,
      public IGameCustomizationHUDViewDelegate,
      public UI::IConfigurable<Ref<GameCustomizationHUDView>>,
      public Bingo::IHUDSubviewPresenter,
      public Tarnix::Events::IEventListener<GameCustomizationInventoryChangedEvent>,
      public Tarnix::Events::IEventListener<GameCustomizationSelectionViewClosedEvent> {
 public:
  explicit GameCustomizationHUDViewController(
      Ref<IGameCustomizationHUDViewControllerDataSource> dataSource)
      : DataSource(std::move(dataSource)) {}

  bool IsLocked() const override { return DataSource->IsLocked(); }
  std::string ImageName() const override { return DataSource->ImageName(); }
  bool HasNewCustomization() const override { return DataSource->HasNewCustomization(); }
  void OnGameCustomizationButtonPressed() override;
  void Configure(const Ref<GameCustomizationHUDView>& view) override { _view = view; }
  void Present() override { ShowView(); }
  void Dismiss() override;
  void OnEventReceived(const GameCustomizationInventoryChangedEvent&) override { Refresh(); }
  void AttachToEvents() override;
  void OnEventReceived(const GameCustomizationSelectionViewClosedEvent&) override { Refresh(); }

  void ShowView();
  void Refresh();

  /// Replaceable, for a reused row that now shows another player.
  Ref<IGameCustomizationHUDViewControllerDataSource> DataSource;
  /// Off where the avatar is only shown, as in the practice round: a press opens nothing.
  bool answersPresses = true;

 private:
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleOnUserInfoChanged(Core::UserInfo::UserInfoKeyType updatedKey);

  Ref<GameCustomizationHUDView> _view;
  Subscription _listening;  // from `Present` to `Dismiss`
};

/// The player's own avatar.
class UserGameCustomizationHUDViewControllerDelegate final
    : public IGameCustomizationHUDViewControllerDataSource {
 public:
  bool IsLocked() const override;
  std::string ImageName() const override;
  bool HasNewCustomization() const override;
};

/// Another player's avatar, by the item that they chose. It is hidden while the feature is closed
/// to the local player.
class OtherPlayerCustomizationHUDViewControllerDelegate final
    : public IGameCustomizationHUDViewControllerDataSource {
 public:
  explicit OtherPlayerCustomizationHUDViewControllerDelegate(int gameCustomizationId)
      : _gameCustomizationId(gameCustomizationId) {}

  bool IsLocked() const override;
  std::string ImageName() const override;
  bool HasNewCustomization() const override { return false; }

 private:
  int _gameCustomizationId;
};

}  // namespace Tarnix::Game::GameCustomization
