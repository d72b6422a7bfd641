#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class Image;
namespace UI {
class FontController;
}
namespace Core {
class ICoroutineHelper;
}
}  // namespace Tarnix

namespace Tarnix::Game::Pathfinding {

/// What the introduction of a pathfinding room says, and the picture beside it (empty for none).
struct PathfindingIntroViewConfig {
  std::string title;
  std::string bodyText;
  std::string imageName;
};

/// The "pathfinding_intro_dialog"'s texts and picture.
class PathfindingIntroView final : public Behaviour,
                                   public UI::IConfigurable<PathfindingIntroViewConfig> {
 public:
  static void Describe(Fields<PathfindingIntroView>& fields);

  void Configure(const PathfindingIntroViewConfig& config) override;
  void OnDestroy() override;

 private:
  Ref<UI::FontController> _title;
  Ref<UI::FontController> _bodyText;
  Ref<Image> _image;
  Ref<Core::ICoroutineHelper> _imageLoading;
  /// Where the text begins as the template lays it out, beside the picture.
  std::optional<float> _textLeftBesidePicture;
};

/// Introduces the game in which characters walk over daubs. A tutorial shows it when a player
/// first enters such a room, and the room's info button whenever asked; it reports whether it is
/// up or was closed, which the tutorial waits for.
class PathfindingIntroViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                             public UI::IConfigurable<PathfindingIntroViewConfig>,
                                             public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kPrefabName[] = "pathfinding_intro_dialog";

  explicit PathfindingIntroViewController(PathfindingIntroViewConfig config);
  /// The texts of a room: its name, the pathfinding room's intro text and its tutorial picture.
  static PathfindingIntroViewConfig ConfigForRoom(int roomId);
  static void Present(const Ref<PathfindingIntroViewController>& controller);

  /// Replaces what it shows next.
  void Configure(const PathfindingIntroViewConfig& config) override { _config = config; }
  const PathfindingIntroViewConfig& Config() const { return _config; }

  /// Up from the moment it begins to show, not before: a view that comes while a finger is down
  /// waits unseen for it to lift, or goes back to wait for its screen.
  bool IsViewShown() const { return _isViewShown; }
  bool IsViewDismissed() const { return _isViewDismissed; }

  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  PathfindingIntroViewConfig _config;
  bool _isViewShown = false;
  bool _isViewDismissed = false;
};

}  // namespace Tarnix::Game::Pathfinding

namespace Tarnix::Tutorials::Actions {

/// Shows the introduction of the pathfinding room the player is in, and waits for its dismissal
/// when the message asks for it. The room's info button starts one without a message.
class TutorialActionShowPathfindingIntroDialog final : public TutorialAction,
                                                       public ITutorialActionDialogDataSource {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }

  bool IsViewShown() const override;
  bool IsViewDismissed() const override;

 private:
  Ref<Game::Pathfinding::PathfindingIntroViewController> _viewController;
  TutorialActionDialogInfo _dialogInfo{*this};
};

}  // namespace Tarnix::Tutorials::Actions
