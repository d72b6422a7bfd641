/*
 * Shows the notice of a free power-up period with a header, a picture, a countdown and a play
 * button. The controller is made by its registered name, takes the message, and on creation of the
 * dialog passes itself to the view as both data source and delegate. The view reads the data once
 * in Configure and keeps only the delegate, through which a tap returns to the controller.
 */
#include "game/bingo/free_power_ups/free_power_up_notice.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "protocol/messages/bingo/power_ups/free_power_up_notice.gen.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::DisplayNotice {

void FreePowerUpNoticeView::Describe(Fields<FreePowerUpNoticeView>& fields) {
  fields.Required("headerText", &FreePowerUpNoticeView::_headerText);
  fields.Required("backgroundImage", &FreePowerUpNoticeView::_backgroundImage);
  fields.Required("countdownLabel", &FreePowerUpNoticeView::_countdownLabel);
  fields.Method("OnPlayTapped", &FreePowerUpNoticeView::OnPlayTapped);
}
REGISTER_TYPE(FreePowerUpNoticeView);

void FreePowerUpNoticeView::Configure(const FreePowerUpNoticeViewConfig& config) {
  _delegate = config.viewDelegate;
  const auto& data = config.viewDataSource;
  if (!data) return;
  _headerText->SetText(data->HeaderLabel());
  // The kept dialog may still be loading the previous notice's picture; stopping that load first
  // keeps it from arriving late over the new one.
  if (const auto loading = std::exchange(_imageHelper, nullptr)) loading->Stop();
  // The dialog is kept: a notice that names no picture shows the template's, not the last one's.
  _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _backgroundImage, data->BackgroundURL(), nullptr, true, true);
  // A period already over gives a negative time, so 30 seconds past the end counts down from 0.
  _countdownLabel->SetupCountdown(std::max<int64_t>(data->TimeLeft(), 0));
}

// Once the dialog is hidden the delegate is null and a tap does nothing.
void FreePowerUpNoticeView::OnPlayTapped() {
  if (_delegate) _delegate->OnPlayTapped();
}

void FreePowerUpNoticeView::OnDestroy() {
  if (const auto loading = std::exchange(_imageHelper, nullptr)) loading->Stop();
}

void FreePowerUpNoticeViewController::Register() {
  Tarnix::DisplayNotice::NoticeViewControllers::Register(kName, [] {
    return Ref<Tarnix::DisplayNotice::INoticeViewController>(
        New<FreePowerUpNoticeViewController>());
  });
}

void FreePowerUpNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<FreePowerUpNoticeMessage>(inputMessage);
}

void FreePowerUpNoticeViewController::Present(UI::ViewPresentation type) {
  ViewPresenter::Present(this, type);
}

void FreePowerUpNoticeViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto view = dialog.GetComponent<FreePowerUpNoticeView>();
  if (!CameWith(view)) return;
  view->Configure({.viewDataSource = this, .viewDelegate = this});
}

// The view took its texts in Configure, so the message can go; from here the header and picture
// getters return empty strings.
void FreePowerUpNoticeViewController::OnDismissed() {
  _notice = nullptr;
}

std::string FreePowerUpNoticeViewController::HeaderLabel() const {
  return _notice ? _notice->header : "";
}

std::string FreePowerUpNoticeViewController::BackgroundURL() const {
  return _notice ? _notice->background : "";
}

// Measured against the same end time that the free period is judged by, not taken from the
// message. The saturating sum keeps an extreme end time from wrapping round.
int64_t FreePowerUpNoticeViewController::TimeLeft() const {
  return SaturatingAdd(AppConstants::Instance()->FreePowerUpEndTime(), -Core::TimeUtils::Now());
}

// In a room the player stays there and the notice just closes; elsewhere the lobby action runs
// before the dialog is hidden.
void FreePowerUpNoticeViewController::OnPlayTapped() {
  if (!ApplicationControllerLocator::Get()->IsInRoom()) {
    GameActionGoToHighestRoomLobbyInWorld().Execute();
  }
  Hide();
}

}  // namespace Tarnix::Game::DisplayNotice
