/*
 * Runs the button with which a player claims a bingo, and a countdown label that doesn't count
 * time spent in the background. The view holds no rules: on each `Configure` it asks its data
 * source which faces to show, and it hands clicks and placement to its delegate. The controller is
 * both, and works out its answers from the card and the card's button data source. The card and
 * the loaded view may arrive in either order, and drawing starts once both are there. Card events,
 * bingo calls and layout changes then lead back to `RefreshView` or `RefreshTransform` until the
 * view is dismissed.
 */
#include "game/bingo/views/cards/bingo_button_view.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/numbers.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// Null while the room list isn't up, so callers check the result. The room is looked up again at
// each call, from the room id of the current round.
Ref<IRoom> CurrentRoom() {
  if (!RoomList::IsInstantiated()) return nullptr;
  return RoomList::Instance()->LoadById(BingoGameStats::CurrentInstance().RoomId);
}

}  // namespace

void ProgressArrowImageSetting::Describe(Fields<ProgressArrowImageSetting>& fields) {
  fields.Optional("imageName", &ProgressArrowImageSetting::imageName);
  fields.Optional("offColor", &ProgressArrowImageSetting::offColor);
  fields.Optional("onColor", &ProgressArrowImageSetting::onColor);
}

// The strings are the names that authored data uses, so renaming a member is harmless but renaming
// its string is not. `HandleButtonClicked` is exposed by name in the same way.
void BingoButtonView::Describe(Fields<BingoButtonView>& fields) {
  fields.Required("autoState", &BingoButtonView::_autoState);
  fields.Required("normalState", &BingoButtonView::_normalState);
  fields.Required("progressBasedState", &BingoButtonView::_progressBasedState);
  fields.Required("progressArrowBasedState", &BingoButtonView::_progressArrowBasedState);
  fields.Required("lockedState", &BingoButtonView::_lockedState);
  fields.Required("bingoedState", &BingoButtonView::_bingoedState);
  fields.Required("progressSlider", &BingoButtonView::_progressSlider);
  fields.Required("progressHeaderText", &BingoButtonView::_progressHeaderText);
  fields.Required("progressBarText", &BingoButtonView::_progressBarText);
  fields.Required("progressArrowButton", &BingoButtonView::_progressArrowButton);
  fields.Optional("progressArrowButtonImageSetting",
                  &BingoButtonView::_progressArrowButtonImageSetting);
  fields.Required("progressArrowHeaderText", &BingoButtonView::_progressArrowHeaderText);
  fields.Optional("progressArrows", &BingoButtonView::_progressArrows);
  fields.Optional("progressArrowEmptyImageSetting",
                  &BingoButtonView::_progressArrowEmptyImageSetting);
  fields.Optional("progressArrowFilledImageSetting",
                  &BingoButtonView::_progressArrowFilledImageSetting);
  fields.Required("bingoedButtonText", &BingoButtonView::_bingoedButtonText);
  fields.Required("bingoHints", &BingoButtonView::_bingoHints);
  fields.Optional("backgroundFrame", &BingoButtonView::_backgroundFrame);
  fields.Method("HandleButtonClicked", &BingoButtonView::HandleButtonClicked);
}
REGISTER_TYPE(BingoButtonView);

// Reads everything afresh from the data source, so it can be called again after any change. The
// faces are switched first; the refreshes that follow fill in only those that are showing.
void BingoButtonView::Configure(const BingoButtonViewConfig& config) {
  _delegate = config.Delegate;
  _dataSource = config.DataSource;
  const IBingoButtonViewDataSource& data = *_dataSource;
  // Each face follows its own answer: a locked card may also show its progress.
  _autoState->SetActive(data.IsAutoOn());
  _normalState->SetActive(data.IsNormal());
  _progressBasedState->SetActive(data.IsProgressBar());
  _progressArrowBasedState->SetActive(data.IsProgressArrows());
  _lockedState->SetActive(data.IsLocked());
  _bingoedState->SetActive(data.IsLockedByBingo());
  _bingoHints->SetActive(data.IsHinted());
  // The text is asked for only in this state, since the controller answers with an empty string in
  // any other.
  if (data.IsLockedByBingo()) _bingoedButtonText->SetText(data.GetBingoedButtonText());
  if (_backgroundFrame) {
    _backgroundFrame->Owner().SetActive(data.HasBackgroundFrame());
    if (data.HasBackgroundFrame()) {
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(_backgroundFrame, data.BackgroundFrameName(),
                                                       nullptr, true, true);
    }
  }
  RefreshProgressBar();
  RefreshProgressArrows();
  RefreshTransform();
}

void BingoButtonView::RefreshProgressBar() {
  if (!_dataSource->IsProgressBar()) {
    _progressBasedState->SetActive(false);
    return;
  }
  _progressSlider->SetValue(_dataSource->ProgressBarRatio());
  _progressHeaderText->SetText(_dataSource->ProgressHeaderText());
  _progressBarText->SetText(_dataSource->ProgressBarText());
}

// The colour is set at once and doesn't wait for the sprite. The load's helper is kept so that
// `ClearImageHelpers` can stop it before the same image is given another sprite.
void BingoButtonView::LoadArrowImage(const Ref<Image>& image,
                                     const ProgressArrowImageSetting& setting, bool on) {
  _imageHelpers.push_back(
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, setting.imageName));
  image->SetColor(on ? setting.onColor : setting.offColor);
}

// Stops the earlier loads before anything else, even when the arrows are to be hidden, so that a
// late sprite from the last pass can't replace one chosen in this pass.
void BingoButtonView::RefreshProgressArrows() {
  ClearImageHelpers();
  if (!_dataSource->IsProgressArrows()) {
    _progressArrowBasedState->SetActive(false);
    return;
  }
  const bool on = _dataSource->ShowProgressArrowOnState();
  LoadArrowImage(_progressArrowButton, _progressArrowButtonImageSetting, on);
  _progressArrowHeaderText->SetText(_dataSource->GetProgressArrowsHeaderText());
  const int maxCount = _dataSource->ProgressArrowsMaxCount();
  const int currentCount = _dataSource->ProgressArrowsCurrentCount();
  // With five arrow images, a maximum of 3 and a current count of 1, arrow 0 is filled, arrows 1
  // and 2 are empty, and arrows 3 and 4 are hidden and load nothing. The on state only picks the
  // colour within the chosen setting. A maximum above the number of images shows them all.
  for (int i = 0; i < static_cast<int>(_progressArrows.size()); ++i) {
    const Ref<Image>& arrow = _progressArrows[i];
    arrow->Owner().SetActive(i < maxCount);
    if (i >= maxCount) continue;
    LoadArrowImage(
        arrow,
        i < currentCount ? _progressArrowFilledImageSetting : _progressArrowEmptyImageSetting, on);
  }
}

// The view doesn't know where it belongs; the delegate moves and scales it, or leaves it alone.
void BingoButtonView::RefreshTransform() {
  if (_delegate) _delegate->DirtyTransform(Owner());
}

void BingoButtonView::HandleButtonClicked() {
  if (_delegate) _delegate->HandleBingoClicked();
}

void BingoButtonView::ClearImageHelpers() {
  // The list is emptied before the first helper is stopped, so the loop runs over its own copy and
  // the member is ready for new loads.
  for (const Ref<Core::ICoroutineHelper>& helper : std::exchange(_imageHelpers, {})) {
    if (helper) helper->Stop();
  }
}

BingoButtonViewController::BingoButtonViewController(bool showUsingWorldPosition,
                                                     Ref<SceneObject> anchorTransform,
                                                     Ref<SceneObject> cardTransform)
    : _showUsingWorldPosition(showUsingWorldPosition),
      _anchorTransform(std::move(anchorTransform)),
      _cardTransform(std::move(cardTransform)) {}

// The old card's listeners must go first: `AddCardListeners` does nothing while the list has
// entries, so the button would otherwise keep following the old card. Without a view the listeners
// wait for `OnViewReady`.
void BingoButtonViewController::Configure(const Ref<IBingoCardController>& cardController) {
  RemoveCardListeners();
  _showingHints = false;
  _cardController = cardController;
  if (_view) AddCardListeners();
  _dataSource = _cardController ? _cardController->BingoButtonDataSource() : nullptr;
  if (!_dataSource) _dataSource = NullBingoButtonDataSource::Instance();
  RefreshView();
}

void BingoButtonViewController::Present(const Ref<BingoButtonViewController>& controller) {
  if (controller->_showUsingWorldPosition) {
    controller->PrepareViewAtWorldPoint();
  } else {
    controller->ShowViewAtViewManager();
  }
}

void BingoButtonViewController::PrepareViewAtWorldPoint() {
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreateAtWorldPoint<UI::ReusableView>(
      UI::ViewManagerRegistry::MainViewManager(), kWorldViewPrefabName,
      _anchorTransform->Position(), BindWeak(this, &BingoButtonViewController::OnViewReady));
}

// Falls back to the main view manager when no manager is registered under the single view's name.
void BingoButtonViewController::ShowViewAtViewManager() {
  const Ref<UI::ViewManager> manager =
      UI::ViewManagerRegistry::NamedViewManager(kSingleViewManagerName);
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      manager ? manager : UI::ViewManagerRegistry::MainViewManager(), kSingleViewPrefabName,
      BindWeak(this, &BingoButtonViewController::OnViewReady));
}

void BingoButtonViewController::OnViewReady(UI::ReusableView& view) {
  // The load is over, so a later `DismissBingoButton` must find no request to cancel.
  _viewLoadRequest = nullptr;
  _view = view.Owner().GetComponent<BingoButtonView>();
  if (!_view) {
    // A button without its faces would stand over the card for the round and claim nothing, and
    // its pool would hand it out again as it came: it goes, and the card has no button.
    view.HideAsBare("The bingo button",
                    _showUsingWorldPosition ? kWorldViewPrefabName : kSingleViewPrefabName);
    return;
  }
  _reusableView = &view;
  // Faces, position and scale are set before `Show`, so the button doesn't appear with what its
  // last use left on it.
  RefreshView();
  AddCardListeners();
  _listening = ListenWhileHeld();
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Owner().SetAsFirstSibling();
  view.Show();
}

// Covers both stages: a load still under way is cancelled, and a view already here is hidden. The
// view's fields are let go in `OnViewDismiss`, not here.
void BingoButtonViewController::DismissBingoButton() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_reusableView) _reusableView->Hide();
}

void BingoButtonViewController::HandleLayoutChanged() {
  if (_view && _reusableView) _view->RefreshTransform();
}

// Does nothing until both the view and the card are there, which is what lets `Configure` and
// `OnViewReady` come in either order.
void BingoButtonViewController::RefreshView() {
  if (_view && _cardController) _view->Configure({.Delegate = this, .DataSource = this});
}

// Undoes what `OnViewReady` set up but keeps the card, so a view that arrives later is drawn for
// the same card.
void BingoButtonViewController::OnViewDismiss(SceneObject&) {
  RemoveCardListeners();
  _listening.Reset();
  if (_view) _view->Forget();
  _view = nullptr;
  _reusableView = nullptr;
  _viewEvents.Reset();
}

// Each event type listed here needs its own `OnEventReceived` overload.
void BingoButtonViewController::AttachToEvents() {
  Listen<BingoCalledEvent, PlayerBingoCalledEvent>(this);
}

// Both `Configure` and `OnViewReady` may get here; the check for an empty list keeps a card from
// being subscribed to twice, which would sound the buzzer twice for one lock.
void BingoButtonViewController::AddCardListeners() {
  if (!_cardController || !_cardListeners.Empty()) return;
  _cardListeners += _cardController->CardBingoed.Subscribe(
      BindWeak(this, &BingoButtonViewController::HandleCardBingoed));
  _cardListeners += _cardController->CardLocked.Subscribe(
      BindWeak(this, &BingoButtonViewController::HandleCardLocked));
  _cardListeners += _cardController->CardUnlocked.Subscribe(
      BindWeak(this, &BingoButtonViewController::HandleCardUnlocked));
  _cardListeners += _cardController->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &BingoButtonViewController::HandleTileCorrectlyDaubed));
  _cardListeners += _cardController->AutoDaubStarted.Subscribe(
      BindWeak(this, &BingoButtonViewController::HandleAutoDaubStarted));
}

void BingoButtonViewController::RemoveCardListeners() {
  _cardListeners.Clear();
}

// Uses the card without a null check: this is subscribed only while there is a card, and
// `Configure` drops the listeners before it changes the card. The announcer follows the buzzer
// only if the card's voice prefix maps to a file.
void BingoButtonViewController::HandleCardLocked() {
  const auto audio = Core::AudioController::Instance();
  audio->PlaySFX(kBadBingoBuzzerSFXKey, 1, 0);
  if (SoundDefinitionList::IsInstantiated()) {
    const std::string announcer = SoundDefinitionList::Instance()->MapKeyToFile(
        kBadBingoAnnouncerSFXKey, _cardController->VoicePrefix());
    if (!announcer.empty()) audio->PlaySFX(announcer, 1, 0);
  }
  RefreshView();
}

// The card is asked first, so a click while interaction is disabled returns before `_claims` is
// consulted. Nothing is redrawn here; the card's own events do that.
void BingoButtonViewController::HandleBingoClicked() {
  if (!_cardController || _cardController->IsInteractionDisabled()) return;
  if (!_claims.First()) return;
  _cardController->Bingo();
}

// Only a button placed by world position is moved. Its place is worked out anew from the anchor at
// each call, and it takes the card's local scale so that it keeps in proportion to the card.
void BingoButtonViewController::DirtyTransform(SceneObject& view) {
  // A card that has gone with its round leaves the button where it was: its last daubs may still
  // come in before the button is let go.
  if (!_showUsingWorldPosition || !_anchorTransform || !_cardTransform) return;
  view.SetPosition(UI::ViewManagerExtensions::ViewPositionFromWorldPosition(
      UI::ViewManagerRegistry::MainViewManager(), _anchorTransform->Position()));
  view.SetLocalScale(_cardTransform->LocalScale());
}

// Starts the hint at most once until `Configure` clears the flag, so further calls don't repeat
// the sound. A player exactly at the maximum level still gets hints, and the level isn't checked
// while the user info is unavailable.
void BingoButtonViewController::HandleBingoCalled(float percentage) {
  if (_showingHints || !_cardController) return;
  if (!AppConstants::IsAvailable()) return;
  const auto& constants = *AppConstants::Instance();
  if (Core::UserInfo::IsAvailable() &&
      Core::UserInfo::Instance()->Level() > constants.BingoHintsMaxLevel()) {
    return;
  }
  if (!_cardController->CanBingo()) return;
  // `percentage` is a fraction, the constant a whole percentage. With a constant of 25, a
  // remaining 0.25 gives 25 and no hint yet, while 0.2 gives 20 and starts it.
  if (static_cast<float>(constants.BingoHintsStartAtRemainingPercentage()) <= percentage * 100) {
    return;
  }
  _showingHints = true;
  Core::AudioController::Instance()->PlaySFX(kBingoHintSFXKey, 1, 0);
  RefreshView();
}

void BingoButtonViewController::OnEventReceived(const BingoCalledEvent& event) {
  HandleBingoCalled(event.BingoRemainingPercentage());
}

void BingoButtonViewController::OnEventReceived(const PlayerBingoCalledEvent& event) {
  HandleBingoCalled(event.BingoRemainingPercentage());
  // Needed even after the call above, which returns without a redraw whenever it starts no hint.
  RefreshView();
}

bool BingoButtonViewController::IsLocked() const {
  return _cardController && _cardController->IsLocked();
}

bool BingoButtonViewController::IsLockedByBingo() const {
  return _cardController && _cardController->IsBingoed() && _cardController->IsLockedByBingo();
}

// With a maximum of 3 the bar shows at 0, 1 and 2 and goes at 3, when the button takes another
// face. A maximum of 0 means no bar at all.
bool BingoButtonViewController::IsProgressBar() const {
  if (IsLockedByBingo()) return false;
  return _dataSource->MaxProgress() > 0 &&
         _dataSource->CurrentProgress() < _dataSource->MaxProgress();
}

bool BingoButtonViewController::IsProgressArrows() const {
  return !IsLockedByBingo() && !IsLocked() && _cardController &&
         _cardController->CanBingoMultipleTimes();
}

// Gives way to the bingoed face, the bar and the arrows, but not to a plain lock.
bool BingoButtonViewController::IsAutoOn() const {
  return _cardController && _cardController->IsAutoDaubOn() && !IsLockedByBingo() &&
         !IsProgressBar() && !IsProgressArrows();
}

// The face for when no other applies, so at least one is always showing. A new state has to be
// excluded here too, or the normal face would show along with it.
bool BingoButtonViewController::IsNormal() const {
  return !IsAutoOn() && !IsLocked() && !IsLockedByBingo() && !IsProgressBar() &&
         !IsProgressArrows();
}

std::string BingoButtonViewController::ProgressHeaderText() const {
  return _dataSource->ProgressBarHeader();
}

std::string BingoButtonViewController::ProgressBarText() const {
  return Core::AppStrings::Instance()->StringForKey("BINGO_BUTTON:GAME_PROGRESS_TEXT",
                                                    _dataSource->CurrentProgress(),
                                                    _dataSource->MaxProgress());
}

// The cast comes before the division: 2 of 3 gives about 0.67, where whole numbers would give 0.
// The clamp keeps a count outside the range from driving the slider past its ends.
float BingoButtonViewController::ProgressBarRatio() const {
  const int max = _dataSource->MaxProgress();
  if (max == 0) return 0;
  return std::clamp(static_cast<float>(_dataSource->CurrentProgress()) / max, 0.0f, 1.0f);
}

int BingoButtonViewController::ProgressArrowsMaxCount() const {
  return _cardController ? _cardController->MaxWinPatternCount() : 0;
}

// Capped at the maximum: 4 bingoed patterns with a maximum of 3 count as 3. The header and button
// texts below are given the uncapped count.
int BingoButtonViewController::ProgressArrowsCurrentCount() const {
  if (!_cardController) return 0;
  return std::min(_cardController->BingoedWinPatternCount(), ProgressArrowsMaxCount());
}

// The frame gives way to the progress bar, and there is none when the room is missing or names no
// image.
bool BingoButtonViewController::HasBackgroundFrame() const {
  return !BackgroundFrameName().empty() && !IsProgressBar();
}

std::string BingoButtonViewController::BackgroundFrameName() const {
  const Ref<IRoom> room = CurrentRoom();
  return room ? room->BingoButtonFrameImage() : std::string();
}

std::string BingoButtonViewController::GetProgressArrowsHeaderText() const {
  if (!_cardController || !_cardController->CanBingoMultipleTimes()) return {};
  const auto source = _cardController->BingoedWinPatternDataSource();
  return source ? source->GetBingoButtonHeaderText(_cardController->BingoedWinPatternCount())
                : std::string();
}

// `IsLockedByBingo` is true only with a card, so the lines after the first check use it freely. A
// card that can bingo once gets the fixed label; the others get a text that depends on how many
// patterns were bingoed.
std::string BingoButtonViewController::GetBingoedButtonText() const {
  if (!IsLockedByBingo()) return {};
  if (!_cardController->CanBingoMultipleTimes()) return Text("BINGO_CARD:BINGO_BUTTON:LABEL");
  const auto source = _cardController->BingoedWinPatternDataSource();
  return source ? source->GetLockedByBingoButtonText(_cardController->BingoedWinPatternCount())
                : std::string();
}

void BingoCountdownLabel::Describe(Fields<BingoCountdownLabel>& fields) {
  fields.Inherit<UI::CountdownLabel>();
}
REGISTER_TYPE(BingoCountdownLabel);

void BingoCountdownLabel::OnWake() {
  CountdownLabel::OnWake();
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      Bind(this, &BingoCountdownLabel::HandleApplicationPause));
}

// Builds the same binding as `OnWake`, which is how the registration is found again; the object
// and method must match in both places.
void BingoCountdownLabel::OnDestroy() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &BingoCountdownLabel::HandleApplicationPause));
}

// Moves the target on by the length of the pause, so the time left is what it was. With a target
// of 100, a pause at 40 and a return at 70, the target becomes 130 and 60 are left, as before.
void BingoCountdownLabel::HandleApplicationPause(bool paused) {
  if (paused) {
    _pausedTime = Core::TimeUtils::Now();
    return;
  }
  // A return from a pause that began before this label was there has nothing to make up for.
  const std::optional<int64_t> pausedAt = std::exchange(_pausedTime, std::nullopt);
  if (_targetTime == 0 || !pausedAt) return;
  // One whose time had come before the pause has ended, or ends at its next tick, once: pushed
  // back, it would end again at each return.
  if (_targetTime <= *pausedAt) return;
  // The addition saturates, so a target near the largest value stays there instead of overflowing.
  _targetTime = SaturatingAdd(_targetTime, Core::TimeUtils::Now() - *pausedAt);
  RestartCountdown();
}

}  // namespace Tarnix::Game::Bingo
