#include "features/events/tray/bingo_events_hud_icon.h"

#include <utility>

#include "assets/pools/object_pool.h"
#include "assets/sprites/picture_loads.h"
#include "assets/templates/prefab_loader.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/events/bingo_event.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/text/countdown_label.h"

namespace Tarnix::Game::BingoEvents {

/// The icon's view: the event's picture and a countdown. Taps go to its delegate.
class BingoEventsHUDIconView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<BingoEventsHUDIconView>& fields) {
    fields.Required("countdownLabel", &BingoEventsHUDIconView::_countdownLabel);
    fields.Required("image", &BingoEventsHUDIconView::_image);
    fields.Required("canvasGroup", &BingoEventsHUDIconView::_canvasGroup);
    fields.Method("OnButtonPressed", &BingoEventsHUDIconView::OnButtonPressed);
  }

  void Configure(const BingoEventsHUDIconViewConfig& config) {
    _delegate = config.Delegate;
    _dataSource = config.DataSource;
    Refresh();
  }
  void Forget() override {
    _picture.Stop();
    _delegate = nullptr;
    _dataSource = nullptr;
  }

  void Refresh() {
    if (!_dataSource) return;
    // The icon is pooled: an event that names no picture, as any but a bingo event, shows the
    // template's, not the last event's.
    _picture.Load(_image, _dataSource->IconImage(), true, true);
    const int64_t remaining = _dataSource->TimeRemaining();
    if (remaining <= 0) {
      // Stopped at zero: a pooled icon would otherwise go on showing, standing still, the time of
      // the event that it showed before.
      _countdownLabel->StopCountdown();
      _countdownLabel->TimeFormatter = &Core::TimeUtils::FormatDayOrHMSString;
      _countdownLabel->UpdateTimerLabel(0);
    } else {
      _countdownLabel->SetupCountdown(remaining, &Core::TimeUtils::FormatDayOrHMSString, nullptr,
                                      nullptr);
    }
  }

  const Ref<CanvasGroup>& GetCanvasGroup() const { return _canvasGroup; }

  void OnEnable() override { _picture.BringBack(); }
  void OnDisable() override { _picture.PutAway(); }

 private:
  void OnButtonPressed() {
    if (_delegate) _delegate->HandleButtonPressed();
  }
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<Image> _image;
  Ref<CanvasGroup> _canvasGroup;
  Ref<IBingoEventsHUDIconViewDelegate> _delegate;
  Ref<IBingoEventsHUDIconViewDataSource> _dataSource;
  Core::PictureLoads _picture;
};

REGISTER_TYPE(BingoEventsHUDIconView);

std::string BingoEventsHUDIconViewController::IconImage() const {
  const auto event = As<BingoEvent>(_event);
  return event ? event->IconImage() : std::string();
}

int64_t BingoEventsHUDIconViewController::TimeRemaining() const {
  return LimitedTimeEvents::GetRemainingTime(_event);
}

void BingoEventsHUDIconViewController::HandleButtonPressed() {
  if (!_event || !_presses.First()) return;
  LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->HandleTimerIconViewHudIconTapped(
      _event->EventId());
}

Ref<CanvasGroup> BingoEventsHUDIconViewController::GetCanvasGroup() const {
  return _view ? _view->GetCanvasGroup() : nullptr;
}

void BingoEventsHUDIconViewController::ShowView() {
  if (_load || _view || !ParentContainer()) return;
  // A cell that went while the icon loaded leaves it free to load again under its next one.
  _load = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), kPrefabName, Bind(this, &BingoEventsHUDIconViewController::OnLoaded),
      BindWeak(this, [this] { _load = nullptr; }));
}

void BingoEventsHUDIconViewController::OnLoaded(const Ref<SceneObject>& icon) {
  _load = nullptr;
  _view = icon ? icon->GetComponent<BingoEventsHUDIconView>() : nullptr;
  if (!_view) {
    // What comes in the place of a template that can't be made is left out, not kept bare in the
    // cell; the next showing asks for the icon again.
    if (icon) Destroy(*icon);
    return;
  }
  _view->Configure({.Delegate = this, .DataSource = this});
  UpdateAlpha(this);
}

void BingoEventsHUDIconViewController::Refresh() {
  if (_view) _view->Refresh();
}

void BingoEventsHUDIconViewController::Dismiss() {
  if (const auto load = std::exchange(_load, nullptr)) load->Cancel();
  if (const auto view = std::exchange(_view, nullptr))
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName);
}

}  // namespace Tarnix::Game::BingoEvents
