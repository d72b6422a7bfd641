#pragma once

#include <string>
#include <utility>

#include "assets/pools/object_pool.h"
#include "base/geometry.h"
#include "base/multicast.h"
#include "engine/scene/component.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "protocol/messages/live_ops/placement.gen.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class Image;
namespace UI {
class FontController;
}
}  // namespace Tarnix

// The guide: a character who speaks in a bubble, placed on the screen where the tutorial says.
namespace Tarnix::Tutorials {

class ITutorialGuideDialogDataSource : public virtual Object {
 public:
  virtual std::string CharacterImageName() const = 0;
  virtual std::string HeaderText() const = 0;
  virtual std::string DialogText() const = 0;
  virtual Vector3 BubbleOffset() const = 0;
  virtual Core::Direction BubbleDirection() const = 0;
  virtual Core::Anchor BubbleAnchor() const = 0;
};

/// Shows the guide at once, over everything, outside the dialog queue; the back key does nothing
/// while it is up, and the dialogs queued in the background wait until it has finished hiding, so
/// that none opens over a guide on its way out, nor keeps it in the picture behind.
/// Its `_reusableView` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class TutorialGuideDialogViewController final : public UI::DialogPresenter<UI::ReusableView>,
                                                public UI::IViewShowBeginSubscriber,
                                                public UI::IViewShowEndSubscriber,
                                                public ITutorialGuideDialogDataSource {
 public:
  TutorialGuideDialogViewController(std::string text, std::string headerText,
                                    std::string characterName, Vector3 offset,
                                    Core::Anchor bubbleAnchor, Core::Direction bubbleDirection);

  /// Shows the view of that name now. One still hiding from its last showing lets go of it at
  /// once, and what the controller says of its view is from then on of this showing alone.
  static void Present(const Ref<TutorialGuideDialogViewController>& controller,
                      const std::string& dialogName);

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override { _viewDidShow(); }

  std::string CharacterImageName() const override { return _characterImageName; }
  std::string HeaderText() const override { return _headerText; }
  std::string DialogText() const override { return _dialogText; }
  Vector3 BubbleOffset() const override { return _bubbleOffset; }
  Core::Direction BubbleDirection() const override { return _bubbleDirection; }
  Core::Anchor BubbleAnchor() const override { return _bubbleAnchor; }

  /// Up from the moment it begins to show, not before: a view that comes while a finger is down
  /// waits unseen for it to lift.
  bool IsViewShown() const { return _isViewShown; }
  bool IsViewDismissed() const { return _isViewDismissed; }
  /// The view has finished appearing.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()>& ViewDidShow() { return _viewDidShow; }
  /// The view has finished hiding, or was let go of at once.
  Multicast<void()>& ViewDidHide() { return _viewDidHide; }
  /// Asked again while it hides, it lets the hide run on.
  void DismissView() {
    if (std::exchange(_closing, true)) return;
    Close();
  }

 private:
  void BindBackButton(UI::ViewOwner& view) override;
  void OnViewCreated(UI::ReusableView& view) override;
  void OnDismissed() override;

  std::string _characterImageName;
  std::string _dialogText;
  std::string _headerText;
  Core::Direction _bubbleDirection;
  Core::Anchor _bubbleAnchor;
  Vector3 _bubbleOffset;
  bool _isViewDismissed = false;
  bool _isViewShown = false;
  bool _holdsBackgroundViews = false;
  bool _closing = false;  // asked to go, and hiding
  Multicast<void()> _viewDidShow;
  Multicast<void()> _viewDidHide;
  Subscription _viewEvents;
};

/// One bubble: the character, the header and the words.
class TutorialGuideSpeechBubbleView final
    : public Behaviour,
      public UI::IConfigurable<Ref<ITutorialGuideDialogDataSource>> {
 public:
  static void Describe(Fields<TutorialGuideSpeechBubbleView>& fields);
  void Configure(const Ref<ITutorialGuideDialogDataSource>& data) override;

 private:
  Ref<Image> _characterImage;
  Ref<UI::FontController> _dialogText;
  Ref<UI::FontController> _headerText;
};

/// Two bubbles, one facing each way; only one shows.
class TutorialGuideDialogView final : public Behaviour,
                                      public UI::IConfigurable<Ref<ITutorialGuideDialogDataSource>>,
                                      public Core::IPooledPart {
 public:
  static void Describe(Fields<TutorialGuideDialogView>& fields);
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;
  void Configure(const Ref<ITutorialGuideDialogDataSource>& datasource) override;
  void Refresh();
  void SetBubbleDirection(Core::Direction direction);
  void SetBubbleOffset(Vector3 offset);
  void SetBubbleAnchor(Core::Anchor anchor);

 private:
  Ref<TutorialGuideSpeechBubbleView> bubbleFacingRight;
  Ref<TutorialGuideSpeechBubbleView> bubbleFacingLeft;
  Ref<ITutorialGuideDialogDataSource> _datasource;
};

namespace Actions {

/// The guide says the message's body, under its header, where its placement puts the bubble. The
/// objects that its message names are what the guide stands in place of: they are hidden from its
/// first frame to its last, fading in and out included, so that the two never show at once. The
/// guide goes as soon as its step is done, though the step's gates stay up for the next one.
class TutorialActionShowGuidedDialog final : public TutorialAction,
                                             public ITutorialActionDialogDataSource {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  void OnStepFinished() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }
  bool IsFinishedLoading() override { return IsViewShown(); }

  bool IsViewShown() const override;
  bool IsViewDismissed() const override;

 private:
  void HandleViewDidShow();
  void Dismiss();
  /// What the guide stood in place of shows again.
  void Uncover();

  Ref<TutorialGuideDialogViewController> _guideViewController;
  Ref<TutorialActionGameObjectInfo> _standsInPlaceOf;
  Ref<Tarnix::Actions::GameActionSetCanvasGroupProperties> _hidden;
  Subscription _viewDidHide;
  std::string _dialogName;
  TutorialActionDialogInfo _dialogInfo{*this};
  TutorialActionPositionInfo _positionInfo;
  Subscription _viewDidShow;
};

}  // namespace Actions
}  // namespace Tarnix::Tutorials
