#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

// The general notices that the server sends: an announcement, an item sale and a request to rate
// the game. The mandatory notice is in mandatory_notice_view.h. The controllers are the notice
// system's; their views sit beside them in its own `UI`, which is why the view framework's is
// named in full here, as `Tarnix::UI`.
//
// Each controller is a `DialogController`, the one presenter of the game's dialogs: the dialog it
// shows, its hearing of that dialog's dismissal and the removal of its place in the queue that
// follows are the presenter's, kept there once for every dialog rather than in each controller.
namespace Tarnix::DisplayNotice {

/// Opens a notice's "goToUrl:" link, if it is one, and says whether it was. Only web and store
/// addresses open.
bool OpenNoticeLink(const std::string& action);
/// Hands the action to the quests' actions.
void PerformQuestAction(const std::string& action);

/// What the announcement's view shows.
class IAnnouncementNoticeDataSource : public virtual Object {
 public:
  virtual std::string Text() const = 0;
  virtual std::string BackgroundImageUrl() const = 0;
};

/// What the announcement's button does.
class IAnnouncementNoticeDelegate : public virtual Object {
 public:
  virtual void OnMainActionPressed() = 0;
};

struct AnnouncementNoticeViewConfig {
  Ref<IAnnouncementNoticeDataSource> viewDataSource;
  Ref<IAnnouncementNoticeDelegate> viewDelegate;
};

class AnnouncementNoticeViewController final : public Tarnix::UI::DialogController,
                                               public INoticeViewController,
                                               public IAnnouncementNoticeDataSource,
                                               public IAnnouncementNoticeDelegate {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.AnnouncementNoticeViewController";
  AnnouncementNoticeViewController() : DialogController("announcement_notice_dialog") {}

  void Present(Tarnix::UI::ViewPresentation type) override;
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;

  std::string Text() const override;
  std::string BackgroundImageUrl() const override;
  /// Hands a non-empty action to the quests' actions, whatever it says, and closes.
  void OnMainActionPressed() override;
  /// A notice with a header whose action isn't empty.
  bool CanPerformAction() const;

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<AnnouncementNoticeMessage> _notice;
};

class DynamicItemNoticeViewController final : public Tarnix::UI::DialogController,
                                              public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.DynamicItemNoticeViewController";
  DynamicItemNoticeViewController() : DialogController("dynamic_item_notice_dialog") {}

  void Present(Tarnix::UI::ViewPresentation type) override;
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void PerformNoticeAction();
  /// Hides the dialog, if it shows; without one it does nothing.
  void DismissDialog();
  const Ref<DynamicItemNoticeMessage>& Notice() const { return _notice; }

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<DynamicItemNoticeMessage> _notice;
  /// The button keeps its dialog up when it opens a link: a second finger would open it again.
  Time::OncePerFrame _presses;
};

class RateThisGameNoticeViewController final : public Tarnix::UI::DialogController,
                                               public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.RateThisGameNoticeViewController";
  RateThisGameNoticeViewController() : DialogController("rate_this_game_dialog") {}

  void Present(Tarnix::UI::ViewPresentation type) override;
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void RateThisGame();
  void Decline();
  /// Hides the dialog, if it shows; without one it does nothing.
  void DismissDialog();
  const Ref<RateThisGameNoticeMessage>& Notice() const { return _notice; }

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<RateThisGameNoticeMessage> _notice;
};

namespace UI {

/// The announcement: its words over a picture that it downloads.
class AnnouncementNoticeView final
    : public Behaviour,
      public Tarnix::UI::IConfigurable<AnnouncementNoticeViewConfig> {
 public:
  static void Describe(Fields<AnnouncementNoticeView>& fields);
  void Configure(const AnnouncementNoticeViewConfig& config) override;
  void OnMainActionPressed();

 private:
  Ref<Tarnix::UI::FontController> _bodyLabel;
  Ref<Image> _backgroundImage;
  Ref<IAnnouncementNoticeDelegate> _delegate;
};

}  // namespace UI

struct DynamicItemNoticeViewConfig {
  Ref<DynamicItemNoticeViewController> controller;
  Ref<DynamicItemNoticeMessage> message;
};

namespace UI {

/// An item's sale: each text and picture that the template has room for and the notice gives.
class DynamicItemNoticeView final : public Behaviour,
                                    public Tarnix::UI::IConfigurable<DynamicItemNoticeViewConfig> {
 public:
  static void Describe(Fields<DynamicItemNoticeView>& fields);
  void Configure(const DynamicItemNoticeViewConfig& config) override;
  void ButtonPressed();

 private:
  Ref<Tarnix::UI::FontController> headerText;
  Ref<Tarnix::UI::FontController> bodyText;
  Ref<Tarnix::UI::FontController> buttonText;
  Ref<Image> headerImage;
  Ref<Image> backgroundImage;
  Ref<DynamicItemNoticeViewController> _controller;
};

}  // namespace UI

struct RateThisGameNoticeViewConfig {
  Ref<RateThisGameNoticeViewController> controller;
  Ref<RateThisGameNoticeMessage> message;
};

namespace UI {

/// The request for a rating, with a way to decline it.
class RateThisGameNoticeView final
    : public Behaviour,
      public Tarnix::UI::IConfigurable<RateThisGameNoticeViewConfig> {
 public:
  static void Describe(Fields<RateThisGameNoticeView>& fields);
  void Configure(const RateThisGameNoticeViewConfig& config) override;
  void Rate();
  void Decline();

 private:
  Ref<Tarnix::UI::FontController> headerText;
  Ref<Tarnix::UI::FontController> bodyText;
  Ref<Tarnix::UI::FontController> buttonText;
  Ref<Image> characterImage;
  Ref<Image> backgroundImage;
  Ref<RateThisGameNoticeViewController> _controller;
};

}  // namespace UI

/// Lets the notice system make them by the names that notices give.
void RegisterNoticeViewControllers();

}  // namespace Tarnix::DisplayNotice
