#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {

class IHelpViewDataSource : public virtual Object {
 public:
  virtual std::string HelpURL() const = 0;
  virtual std::string PrivacyURL() const = 0;
  virtual std::string TOSURL() const = 0;
  virtual std::string AppVersionLabel() const = 0;
};

/// The version and the links to help, privacy and terms. Each link asks before it leaves the game.
class HelpView final : public Behaviour {
 public:
  static void Describe(Fields<HelpView>& fields);

  void Configure(const IHelpViewDataSource& dataSource);
  void OpenHelpURL() { Confirm(_helpURL); }
  void OpenPrivacyURL() { Confirm(_privacyURL); }
  void OpenTOSURL() { Confirm(_tosURL); }

 private:
  /// Asks whether to leave for the page: once, however many fingers pressed its links in one
  /// frame.
  void Confirm(const std::string& url);

  Ref<UI::FontController> _appVersionLabel;
  /// The question while it is queued or up.
  Weak<UI::MessageViewController> _question;
  std::string _helpURL;
  std::string _privacyURL;
  std::string _tosURL;
};

/// Its `_viewLoadRequest`, the pending load of the dialog, and the dialog itself are the
/// presenter's, which every dialog of the game goes through.
class HelpViewController final : public UI::DialogController, public IHelpViewDataSource {
 public:
  static constexpr char kViewPrefabName[] = "help_dialog";

  HelpViewController() : DialogController(kViewPrefabName, false) {}

  /// Refused while another one waits or shows.
  static void Present(const Ref<HelpViewController>& controller, UI::ViewPresentation type);
  void CloseDialog() { Close(); }

  std::string HelpURL() const override;
  std::string PrivacyURL() const override;
  std::string TOSURL() const override;
  std::string AppVersionLabel() const override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override { _helpView = nullptr; }

  /// The dialog's view, while it exists.
  Ref<HelpView> _helpView;
};

}  // namespace Tarnix::Game
