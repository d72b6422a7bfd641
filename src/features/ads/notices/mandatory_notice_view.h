#pragma once

#include <string>

#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

// A notice that the player must read: maintenance, or an update that the game needs. The
// connection-error flow shows it without the dialog queue.
namespace Tarnix::DisplayNotice {

class MandatoryNoticeViewController final : public Tarnix::UI::DialogController,
                                            public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.MandatoryNoticeViewController";
  static constexpr char kReconnect[] = "tryToReconnect";

  MandatoryNoticeViewController() : DialogController("mandatory_notice_dialog") {}
  explicit MandatoryNoticeViewController(const Ref<MandatoryNoticeMessage>& notice)
      : MandatoryNoticeViewController() {
    _notice = notice;
  }

  void Present(Tarnix::UI::ViewPresentation type) override;
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  /// A link opens and the notice stays; "tryToReconnect" starts the game again.
  void PerformNoticeAction();
  void DismissDialog();
  const Ref<MandatoryNoticeMessage>& Notice() const { return _notice; }

  /// The scene that a restart loads: the game's login. This game logs in in its boot scene and has
  /// no scene called "LoginScene": the other restarts keep that name as their default and are
  /// told "boot" by their content, but this controller is made in code, with nothing to tell it,
  /// so it names the boot scene itself.
  std::string loginScene = "boot";

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }
  /// Without a close button the back key does nothing either.
  void BindBackButton(Tarnix::UI::ViewOwner& view) override;

  Ref<MandatoryNoticeMessage> _notice;
  /// The button keeps its dialog up when it opens a link: a second finger would open it again.
  Time::OncePerFrame _presses;
};

struct MandatoryNoticeViewConfig {
  Ref<MandatoryNoticeViewController> controller;
  Ref<MandatoryNoticeMessage> message;
};

namespace UI {

class MandatoryNoticeView final : public Behaviour,
                                  public Tarnix::UI::IConfigurable<MandatoryNoticeViewConfig> {
 public:
  static void Describe(Fields<MandatoryNoticeView>& fields);
  void Configure(const MandatoryNoticeViewConfig& config) override;
  void ButtonPressed();
  void ExitPressed();

 private:
  Ref<Tarnix::UI::FontController> headerText;
  Ref<Tarnix::UI::FontController> bodyText;
  Ref<Tarnix::UI::FontController> buttonText;
  Ref<SceneObject> mainButton;
  Ref<SceneObject> exitButton;
  Ref<Image> buttonImage;
  Ref<Image> headerImage;
  Ref<Image> backgroundImage;
  Ref<MandatoryNoticeViewController> _controller;
};

}  // namespace UI
}  // namespace Tarnix::DisplayNotice
