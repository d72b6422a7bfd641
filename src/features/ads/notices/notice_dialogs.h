#pragma once

#include <string>

#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix {
class Image;
}
namespace Tarnix::UI {
class FontController;
}

// The general notices that the server sends: an announcement, an item sale and a request to rate
// the game. The mandatory notice is in mandatory_notice_view.h.
namespace Tarnix::Game::DisplayNotice {

/// Opens a notice's "goToUrl:" link, if it is one, and says whether it was. Only web and store
/// addresses open.
bool OpenNoticeLink(const std::string& action);
/// Hands the action to the quests' actions.
void PerformQuestAction(const std::string& action);

class AnnouncementNoticeViewController final : public UI::DialogController,
                                               public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.AnnouncementNoticeViewController";
  AnnouncementNoticeViewController() : DialogController("announcement_notice_dialog") {}

  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void Present(UI::ViewPresentation type) override;

  std::string Text() const;
  std::string BackgroundImageUrl() const;
  void OnMainActionPressed();

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<AnnouncementNoticeMessage> _notice;
};

class DynamicItemNoticeViewController final : public UI::DialogController,
                                              public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.DynamicItemNoticeViewController";
  DynamicItemNoticeViewController() : DialogController("dynamic_item_notice_dialog") {}

  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void Present(UI::ViewPresentation type) override;
  void PerformNoticeAction();
  const Ref<DynamicItemNoticeMessage>& Notice() const { return _notice; }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<DynamicItemNoticeMessage> _notice;
};

class RateThisGameNoticeViewController final : public UI::DialogController,
                                               public INoticeViewController {
 public:
  static constexpr char kName[] = "Tarnix.DisplayNotice.RateThisGameNoticeViewController";
  RateThisGameNoticeViewController() : DialogController("rate_this_game_dialog") {}

  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void Present(UI::ViewPresentation type) override;
  void RateThisGame();
  void Decline();
  const Ref<RateThisGameNoticeMessage>& Notice() const { return _notice; }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override { _notice = nullptr; }

  Ref<RateThisGameNoticeMessage> _notice;
};

/// The texts and pictures that a notice's template has room for; each is optional.
class NoticeView final : public Behaviour {
 public:
  static void Describe(Fields<NoticeView>& fields);

  void Show(const std::string& header, const std::string& body, const std::string& button,
            const std::string& backgroundImage);
  void Bind(Delegate<void()> main, Delegate<void()> second = nullptr);

  void ButtonPressed();
  void SecondButtonPressed();

 private:
  Ref<UI::FontController> _headerText;
  Ref<UI::FontController> _bodyText;
  Ref<UI::FontController> _buttonText;
  Ref<Image> _backgroundImage;
  Delegate<void()> _main;
  Delegate<void()> _second;
};

/// Lets the notice system make them by the names that notices give.
void RegisterNoticeViewControllers();

}  // namespace Tarnix::Game::DisplayNotice
