#pragma once

#include <string>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class FreePowerUpNoticeMessage;
}  // namespace Tarnix

// The server's announcement of a period of free power-ups, with the time it has left.
namespace Tarnix::Game::DisplayNotice {

class IFreePowerUpNoticeViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderLabel() const = 0;
  virtual std::string BackgroundURL() const = 0;
  /// Seconds.
  virtual int64_t TimeLeft() const = 0;
};

class IFreePowerUpNoticeViewDelegate : public virtual Object {
 public:
  virtual void OnPlayTapped() = 0;
};

struct FreePowerUpNoticeViewConfig {
  Ref<IFreePowerUpNoticeViewDataSource> viewDataSource;
  Ref<IFreePowerUpNoticeViewDelegate> viewDelegate;
};

/// The "infinite_power_up_intro_dialog".
class FreePowerUpNoticeView final : public Behaviour,
                                    public UI::IConfigurable<FreePowerUpNoticeViewConfig> {
 public:
  static void Describe(Fields<FreePowerUpNoticeView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  void Configure(const FreePowerUpNoticeViewConfig& config) override;
  void OnPlayTapped();
  void OnDestroy() override;

 private:
  Ref<UI::FontController> _headerText;
  Ref<Image> _backgroundImage;
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<IFreePowerUpNoticeViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _imageHelper;
};

/// Its dialog is kept by its view manager for the next notice rather than made anew at each
/// showing and destroyed at its dismissal: the player sees the same, and neither the template nor
/// its picture loads again.
class FreePowerUpNoticeViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                              public Tarnix::DisplayNotice::INoticeViewController,
                                              public IFreePowerUpNoticeViewDataSource,
                                              public IFreePowerUpNoticeViewDelegate {
 public:
  static constexpr char kName[] = "Tarnix.Game.DisplayNotice.FreePowerUpNoticeViewController";
  static constexpr char kPrefabName[] = "infinite_power_up_intro_dialog";

  FreePowerUpNoticeViewController() : DialogPresenter(kPrefabName) {}

  /// Lets the notice system make one by its name.
  static void Register();

  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void Present(UI::ViewPresentation type) override;

  std::string HeaderLabel() const override;
  std::string BackgroundURL() const override;
  int64_t TimeLeft() const override;
  void OnPlayTapped() override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  // The dialog while it exists is the presenter's.
  Ref<FreePowerUpNoticeMessage> _notice;
};

}  // namespace Tarnix::Game::DisplayNotice
