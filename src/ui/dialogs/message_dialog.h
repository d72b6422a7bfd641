#pragma once

#include <string>

#include "engine/forward.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

class FontController;

/// What a message dialog says and does. An empty text leaves the template's own. The dialog's
/// twelve settings, in their order and with their defaults, are one record rather than twelve
/// arguments, so that a caller names the few that it sets (`{.header = ..., .message = ...}`)
/// and leaves the rest as they are. Two more are this game's own: what runs when the question is
/// never asked (`unaskedCallback`), and which answer gives something up (`positiveIsDestructive`).
struct MessageOptions {
  std::string header;
  std::string message;
  /// "message_dialog" has two buttons, but only the positive one when the negative has neither a
  /// text nor a callback.
  std::string prefabName = "message_dialog";
  std::string positiveButtonText;
  std::string negativeButtonText;
  Delegate<void()> confirmPositiveCallback;
  Delegate<void()> confirmNegativeCallback;
  /// Runs in place of an answer when the question is never asked: its template couldn't be made,
  /// its push was refused, or it was given up before it showed. A flow that goes on only from an
  /// answer says here how it goes on without one, so that it never waits for ever.
  Delegate<void()> unaskedCallback;
  bool showCloseButton = false;
  /// Whether the back button presses the close or negative button or, without those, the positive.
  bool autoAssignAndroidBackButton = true;
  bool shouldSnapshot = true;
  /// Runs before the view is configured.
  Delegate<void(SceneObject&)> onViewCreatedCallback;
  std::string imageName;
  /// Whether the positive answer gives something up (leaves a round, quits, throws away). The main
  /// button, green and on the right, is always the safe or the constructive answer: with this set
  /// it is the negative one, and the positive takes the other button's look and place.
  bool positiveIsDestructive = false;
};

/// The game's alerts, questions and errors.
///
///     MessageViewController::Present({.header = title, .message = text});
class MessageViewController final : public DialogController {
 public:
  explicit MessageViewController(MessageOptions options = {});

  using DialogController::Present;
  static Ref<MessageViewController> Present(MessageOptions options,
                                            ViewPresentation type = ViewPresentation::Immediate);

  const std::string& HeaderText() const { return _headerText; }
  const std::string& MessageText() const { return _messageText; }
  const std::string& PositiveButtonText() const { return _positiveButtonText; }
  const std::string& NegativeButtonText() const { return _negativeButtonText; }
  const std::string& ImageName() const { return _imageName; }
  /// Whether it offers no choice: nothing for a negative button to say or to do.
  bool IsPlainNotice() const;
  bool ShowCloseButton() const { return showCloseButton; }
  bool AutoAssignAndroidBackButton() const { return _autoAssignAndroidBackButton; }
  bool PositiveIsDestructive() const { return _positiveIsDestructive; }
  void SetAutoAssignAndroidBackButton(bool assign) { _autoAssignAndroidBackButton = assign; }
  void SetPostDismissCallback(Delegate<void()> callback) { _postDismiss = std::move(callback); }

  void ConfirmPositive() { _confirmPositive(); }
  void ConfirmNegative() { _confirmNegative(); }

 private:
  void OnViewCreated(Dialog& dialog) override;
  void OnDismissed() override;

  // What presenting it takes is the presenter's: the template's name, whether it shows over a
  // snapshot, the queued request, the dialog while it exists, and whether it is loading, which
  // `Loading` reads and only the presenter sets, as its load begins and ends: set from outside, it
  // would refuse a showing with nothing under way, or let a second load begin over the first. The
  // message view is looked up on the dialog as it comes and configured once; nothing here reads it
  // after that, so it is not kept beside the dialog that carries it.
  std::string _headerText;
  std::string _messageText;
  std::string _positiveButtonText;
  std::string _negativeButtonText;
  std::string _imageName;
  // Until set, each is empty, and a call of an empty callback does nothing.
  Delegate<void()> _confirmPositive;
  Delegate<void()> _confirmNegative;
  Delegate<void()> _postDismiss;
  Delegate<void()> _unaskedCallback;
  Delegate<void(SceneObject&)> _onViewCreatedCallback;
  bool showCloseButton;
  bool _autoAssignAndroidBackButton;
  bool _positiveIsDestructive;
};

/// The view of a message template, which may lack any of its parts. Its handlers only call back:
/// the template's buttons close the dialog themselves.
class MessageView final : public Behaviour, public IConfigurable<Ref<MessageViewController>> {
 public:
  static void Describe(Fields<MessageView>& fields);

  void Configure(const Ref<MessageViewController>& controller) override;

  void ConfirmPositiveButtonPressed() { _controller->ConfirmPositive(); }
  void ConfirmNegativeButtonPressed() { _controller->ConfirmNegative(); }

 private:
  void AssignBackButton();
  void GiveTheNegativeTheMainLook();

  Ref<MessageViewController> _controller;
  Ref<FontController> _headerText;
  Ref<FontController> _messageText;
  Ref<FontController> _positiveButtonText;
  Ref<FontController> _negativeButtonText;
  Ref<Button> _closeButton;
  Ref<Button> _positiveButton;
  Ref<Button> _negativeButton;
  Ref<Image> _image;
  Ref<SceneObject> _imageHolder;  // inactive without an image to load
  bool _noticeHidesNegativeButton = false;
  bool _mainLookSwapped = false;
};

}  // namespace Tarnix::UI
