#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/rooms/room.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {

class ILevelUpDelegate : public virtual Object {
 public:
  virtual void GoToRoom() = 0;
  virtual void CloseDialog() = 0;
};

struct LevelUpViewConfig {
  std::string level;
  std::string roomAsset;
  Ref<ILevelUpDelegate> levelUpDelegate;
  bool hasRoom = false;
  bool isFeaturedRoom = false;
  std::string gameTypeBadgeImageName;
  std::string roomName;
};

/// The level-up dialog: the new level and, when one opens at it, the room with a way in.
class LevelUpView final : public Behaviour,
                          public UI::IConfigurable<LevelUpViewConfig>,
                          public UI::IViewShowBeginSubscriber,
                          public UI::IViewHideEndSubscriber {
 public:
  static constexpr char kHasRoom[] = "HasRoom";
  static constexpr char kConfigured[] = "Configured";

  static void Describe(Fields<LevelUpView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  void Configure(const LevelUpViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewHideEnd(SceneObject& view) override;
  void GoToRoom();
  void CloseDialog();

  void OnWake() override;
  void OnDestroy() override;

 private:
  void ClearImageHelpers();
  void LoadInto(const Ref<Image>& image, const std::string& spriteName);

  Ref<UI::FontController> _levelNumberLabel;
  Ref<Animator> _animator;
  /// Its dialog's, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<SceneObject> _featuredUnlockRoomContainer;
  Ref<SceneObject> _gameTypeBadgeContainer;
  Ref<Image> _gameTypeBadgeImage;
  Ref<UI::FontController> _roomName;
  Ref<Image> _unlockRoomImage;
  Ref<SceneObject> _unlockRoomContainer;

  Ref<ILevelUpDelegate> _delegate;
  bool _hasRoom = false;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Subscription _viewEvents;
};

class LevelUpViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                    public ILevelUpDelegate {
 public:
  static constexpr char kViewPrefabName[] = "level_up_dialog";

  LevelUpViewController() : DialogPresenter(kViewPrefabName) {}

  /// Refused while another one waits or shows.
  static void Present(const Ref<LevelUpViewController>& controller, UI::ViewPresentation type);
  void GoToRoom() override;
  void CloseDialog() override { Dismiss(); }
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  const Ref<IRoom>& OfferedRoom() const { return _room; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;

  // The dialog while it exists is the presenter's.
  Ref<LevelUpView> _levelUpView;
  int _level = 0;
  Ref<IRoom> _room;
};

/// Queues the level-up dialog whenever the player reaches a level that deserves one.
class LevelUpDialogCreator final : public Behaviour {
 public:
  void PopLevelUpDialog(int level);
  void OnWake() override;
  void OnDestroy() override;

 private:
  Subscription _userLevelChanged;
};

}  // namespace Tarnix::Game
