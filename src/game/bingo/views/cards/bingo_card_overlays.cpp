/*
 * Puts overlays over a bingo card and takes them off again: won, won with patterns, locked, and
 * daubing itself. Each controller, once presented, subscribes to card events and has its view read
 * the card's present state, so a handler needs little more than to configure the view again. Three
 * controllers get their views from a factory that tries the object pool before copying a template;
 * the win-pattern one loads its overlay by a name the card gives, and is told by the view's
 * animator when showing and hiding have ended. Dismissing drops the subscriptions before the view
 * is given up.
 */
#include "game/bingo/views/cards/bingo_card_overlays.h"

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/particle_system.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/views/animator_show_hide_delegate.h"

namespace Tarnix::Game::Bingo {

using Core::ComponentExtensions::TakeRequiredComponent;

// A reference to the slot itself, so that whoever keeps the templates can fill it through here. An
// empty slot does no harm until the pool has no overlay to give.
Ref<SceneObject>& BingoCardOverlayFactory::OverlayBingoedPrefab() {
  return *_overlayBingoedPrefab;
}

Ref<SceneObject>& BingoCardOverlayFactory::OverlayLockedPrefab() {
  return *_overlayLockedPrefab;
}

Ref<SceneObject>& BingoCardOverlayFactory::OverlayAutoDaubPrefab() {
  return *_overlayAutoDaubPrefab;
}

// Tries the pool, then a copy of the template, and throws if neither gives an overlay. It never
// returns null, which is why the callers dereference the result without a test.
Ref<SceneObject> BingoCardOverlayFactory::MakeOverlay(const Ref<SceneObject>& parent,
                                                      const std::string& prefabName,
                                                      const Ref<SceneObject>& prefab) {
  Ref<SceneObject> overlay =
      Core::ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(parent, prefabName);
  if (!overlay && prefab) {
    overlay = Instantiate(*prefab, parent.Get());
    // The copy must show even when its template is kept switched off.
    overlay->SetActive(true);
  }
  if (!overlay) {
    throw InvalidOperationError(
        Format("Failed to instantiate prefab from factory {0}", "BingoCardOverlayFactory"));
  }
  // From here a pooled overlay and a fresh copy are alike: both carry the prefab's name, full
  // scale and the parent's origin, whatever they had before.
  overlay->SetName(prefabName);
  overlay->SetLocalScale(Vector3(1));
  overlay->SetLocalPosition(Vector3(0));
  return overlay;
}

Ref<BingoBingoedView> BingoCardOverlayFactory::MakeBingoedOverlay(const Ref<SceneObject>& parent) {
  return TakeRequiredComponent<BingoBingoedView>(
      *MakeOverlay(parent, kBingoedPrefabName, OverlayBingoedPrefab()));
}

Ref<BingoLockoutView> BingoCardOverlayFactory::MakeLockedOverlay(const Ref<SceneObject>& parent) {
  return TakeRequiredComponent<BingoLockoutView>(
      *MakeOverlay(parent, kLockedPrefabName, OverlayLockedPrefab()));
}

Ref<BingoAutoDaubView> BingoCardOverlayFactory::MakeAutoDaubOverlay(
    const Ref<SceneObject>& parent) {
  return TakeRequiredComponent<BingoAutoDaubView>(
      *MakeOverlay(parent, kAutoDaubPrefabName, OverlayAutoDaubPrefab()));
}

// Each overlay goes back under the name it was asked for by. A different name here would leave
// MakeOverlay looking for it in the wrong place.
void BingoCardOverlayFactory::RemoveBingoedOverlay(const Ref<BingoBingoedView>& view) {
  Core::PrefabLoader::DestroyObject(&view->Owner(), kBingoedPrefabName, kPoolLimit, "");
}

void BingoCardOverlayFactory::RemoveLockedOverlay(const Ref<BingoLockoutView>& view) {
  Core::PrefabLoader::DestroyObject(&view->Owner(), kLockedPrefabName, kPoolLimit, "");
}

void BingoCardOverlayFactory::RemoveAutoDaubOverlay(const Ref<BingoAutoDaubView>& view) {
  Core::PrefabLoader::DestroyObject(&view->Owner(), kAutoDaubPrefabName, kPoolLimit, "");
}

// Makes the factory on the first call and hands out that same one from then on. Each controller
// class passes a holder of its own, so the classes don't share a factory.
BingoCardOverlayFactory& BingoCardOverlayFactory::SharedIn(
    Static<Ref<BingoCardOverlayFactory>>& holder) {
  if (!*holder) *holder = New<BingoCardOverlayFactory>();
  return **holder;
}

// An optional field may stay empty, so the particle system is tested before use, while the
// required container and animator are used directly.
void BingoBingoedView::Describe(Fields<BingoBingoedView>& fields) {
  fields.Required("contentContainer", &BingoBingoedView::_contentContainer);
  fields.Required("animator", &BingoBingoedView::_animator);
  fields.Optional("particleSystem", &BingoBingoedView::_particleSystem);
}
REGISTER_TYPE(BingoBingoedView);

// Effects need both flags: a card that has not won plays nothing, even when effects are asked for.
void BingoBingoedView::Configure(const BingoBingoedViewConfig& config) {
  _contentContainer->SetActive(config.isBingoed);
  if (config.isBingoed && config.isPlayEffects) PlayEffects();
}

void BingoBingoedView::PlayEffects() {
  if (_particleSystem) _particleSystem->Play();
  _animator->SetTrigger(kWinCardParameterName);
}

void BingoBingoedWinPatternsView::Describe(Fields<BingoBingoedWinPatternsView>& fields) {
  fields.Required("adapter", &BingoBingoedWinPatternsView::_adapter);
  fields.Optional("mainText", &BingoBingoedWinPatternsView::_mainText);
  fields.Optional("particleSystem", &BingoBingoedWinPatternsView::_particleSystem);
}
REGISTER_TYPE(BingoBingoedWinPatternsView);

// Listens for the exit of a state, since that is when its animation is over. The same names serve
// as states here and as triggers in Configure and Hide.
void BingoBingoedWinPatternsView::OnWake() {
  _adapter->AddAnimatorStateCallback(kShowParameterName, UI::AnimatorStateEventBitmask::StateExit,
                                     Bind(this, &BingoBingoedWinPatternsView::HandleShowExited));
  _adapter->AddAnimatorStateCallback(kHideParameterName, UI::AnimatorStateEventBitmask::StateExit,
                                     Bind(this, &BingoBingoedWinPatternsView::HandleHideExited));
}

// The callbacks are bound to this view, so the adapter must not keep them once it is gone.
void BingoBingoedWinPatternsView::OnDestroy() {
  _adapter->RemoveAllAnimatorStateEventCallbacks();
}

void BingoBingoedWinPatternsView::Configure(
    const Ref<IBingoBingoedWinPatternsViewDelegate>& viewDelegate, const std::string& mainText,
    bool playEffects) {
  _delegate = viewDelegate;
  // A trigger stays set until a transition uses it up. One left from the view's last showing, such
  // as a Hide, could otherwise play in this one.
  _adapter->ResetTrigger(kShowParameterName);
  _adapter->ResetTrigger(kIdleParameterName);
  _adapter->ResetTrigger(kHideParameterName);
  if (_mainText) {
    // Pooled, it may last have shown another room's words: without words of its own, the
    // template's, as they stood before its first.
    if (!_templateMainText) _templateMainText = _mainText->Text();
    _mainText->SetText(mainText.empty() ? *_templateMainText : mainText);
  }
  // The quiet way skips the Show state, so no end of showing is reported and the overlay stays
  // until its controller removes it.
  if (!playEffects) {
    _adapter->SetTrigger(kIdleParameterName);
    return;
  }
  _adapter->SetTrigger(kShowParameterName);
  if (_particleSystem) _particleSystem->Play();
}

// Only starts the animation. The view is given up later, when the exit of the Hide state reaches
// the delegate.
void BingoBingoedWinPatternsView::Hide() {
  _adapter->SetTrigger(kHideParameterName);
}

bool BingoBingoedWinPatternsView::CameWithItsGraph() const {
  return _adapter && UI::AnimatorStateMachineAdapter::BesideAnAnimator(*_adapter);
}

// The delegate is empty once the view has gone back to its pool, so a late exit reaches nobody.
void BingoBingoedWinPatternsView::HandleShowExited() {
  if (_delegate) _delegate->HandleShowAnimationComplete();
}

void BingoBingoedWinPatternsView::HandleHideExited() {
  if (_delegate) _delegate->HandleHideAnimationComplete();
}

void BingoLockoutView::Describe(Fields<BingoLockoutView>& fields) {
  fields.Required("contentContainer", &BingoLockoutView::contentContainer);
  fields.Required("timeLabel", &BingoLockoutView::timeLabel);
  fields.Optional("animator", &BingoLockoutView::animator);
  fields.Optional("particleSystem", &BingoLockoutView::particleSystem);
}
REGISTER_TYPE(BingoLockoutView);

// Serves presenting, locking and unlocking alike: what shows depends on the card's state now, not
// on which event led here.
void BingoLockoutView::Configure(const BingoLockoutViewConfig& config) {
  // Without this a second lock would leave two counts writing to one label. Clearing the card as
  // well keeps OnEnable from starting a count for a card that is no longer locked.
  StopAllRoutines();
  _lockedCard = nullptr;
  if (!config.data || !config.data->IsLocked()) {
    contentContainer->SetActive(false);
    return;
  }
  contentContainer->SetActive(true);
  _lockedCard = config.data;
  // A view that is not active leaves the start to OnEnable, which finds the card in _lockedCard.
  if (IsActiveAndEnabled()) StartRoutine(CountDown(config.data));
  if (!config.isPlayEffects) return;
  if (particleSystem) particleSystem->Play();
  if (animator) animator->SetTrigger(kLockCardParameterName);
}

void BingoLockoutView::OnEnable() {
  // Putting the card away (a page turned) ended the count: back, it counts on from what is left.
  // Switched off and on, its count still runs: one is enough.
  StopAllRoutines();
  if (_lockedCard && _lockedCard->IsLocked()) StartRoutine(CountDown(_lockedCard));
}

// The card is taken by value, so the routine holds its own reference across each wait, even after
// _lockedCard is cleared.
Routine BingoLockoutView::CountDown(Ref<IBingoCardController> card) {
  // The card unlocks itself; this only reads what is left, so a pause costs no accuracy.
  // The card may start its clock just after it tells of the lock, so read on while it is locked.
  while (card->IsLocked()) {
    // A remainder below zero is shown as zero: with -1 left while the card is still locked, the
    // label gets the text for 0 seconds.
    const int64_t left = std::max<int64_t>(card->InvalidBingoDelayRemaining(), 0);
    timeLabel->SetText(Core::TimeUtils::TimerFromSeconds(SaturateToInt(left)));
    // Four reads a second keep the label within about a quarter of a second of the card.
    co_await WaitSeconds(0.25);
  }
}

void BingoAutoDaubView::Describe(Fields<BingoAutoDaubView>& fields) {
  fields.Required("contentContainer", &BingoAutoDaubView::_contentContainer);
  fields.Required("animatorDelegate", &BingoAutoDaubView::_animatorDelegate);
  fields.Optional("delay", &BingoAutoDaubView::_delay);
}
REGISTER_TYPE(BingoAutoDaubView);

// Chains the badge's life: the end of showing starts the wait, the wait starts hiding, and the end
// of hiding switches the content off.
void BingoAutoDaubView::OnWake() {
  _animatorDelegate->SetOnViewDelegateShowComplete(Bind(this, &BingoAutoDaubView::ShowComplete));
  _animatorDelegate->SetOnViewDelegateHideComplete(Bind(this, &BingoAutoDaubView::HideComplete));
}

void BingoAutoDaubView::OnDisable() {
  // Put away, the badge's wait to hide ends: it goes now rather than stay up on its return.
  _contentContainer->SetActive(false);
}

// Ends a wait left from earlier use, which could otherwise hide the badge in the middle of its
// next showing.
void BingoAutoDaubView::Configure() {
  StopAllRoutines();
  _contentContainer->SetActive(false);
}

void BingoAutoDaubView::AnimateView(bool isAutoDaub) {
  _contentContainer->SetActive(isAutoDaub);
  _animatorDelegate->BeginViewDelegateShow();
}

void BingoAutoDaubView::ShowComplete() {
  StartRoutine(HideAfterDelay());
}

Routine BingoAutoDaubView::HideAfterDelay() {
  co_await WaitSeconds(_delay);
  Hide();
}

void BingoAutoDaubView::Hide() {
  _animatorDelegate->BeginViewDelegateHide(false);
}

void BingoAutoDaubView::HideComplete() {
  _contentContainer->SetActive(false);
}

BingoBingoedViewController::BingoBingoedViewController(Ref<SceneObject> overlayContainer,
                                                       Ref<IBingoCardController> cardController)
    : _overlayContainer(std::move(overlayContainer)), _cardController(std::move(cardController)) {}

// A card that can win more than once is left to the win-patterns controller, whose test is the
// opposite. No view is made for it here, so Dismiss then has nothing to do.
void BingoBingoedViewController::Present() {
  if (_cardController->CanBingoMultipleTimes()) return;
  _cardBingoed = _cardController->CardBingoed.Subscribe(
      BindWeak(this, &BingoBingoedViewController::HandleCardBingoed));
  _view = BingoCardOverlayFactory::SharedIn(_overlayFactory).MakeBingoedOverlay(_overlayContainer);
  // A card that won before it was shown shows its overlay at once, quietly.
  _view->Configure({.isBingoed = _cardController->IsLockedByBingo(), .isPlayEffects = false});
}

// The overlay follows the card's lock, not the event alone: a bingo that leaves the card unlocked
// shows nothing.
void BingoBingoedViewController::HandleCardBingoed(int) {
  if (_view)
    _view->Configure({.isBingoed = _cardController->IsLockedByBingo(), .isPlayEffects = true});
}

// Without a view it was never presented or is already dismissed. The exchange empties _view, so a
// second call returns at once.
void BingoBingoedViewController::Dismiss() {
  if (!_view) return;
  _cardBingoed.Reset();
  BingoCardOverlayFactory::SharedIn(_overlayFactory)
      .RemoveBingoedOverlay(std::exchange(_view, nullptr));
}

BingoBingoedWinPatternsViewController::BingoBingoedWinPatternsViewController(
    Ref<SceneObject> overlayContainer, Ref<IBingoCardController> cardController)
    : _overlayContainer(std::move(overlayContainer)), _cardController(std::move(cardController)) {}

void BingoBingoedWinPatternsViewController::Present() {
  if (!_cardController->CanBingoMultipleTimes()) return;
  BingoCardOverlayFactory::SharedIn(_overlayFactory);
  _cardBingoed = _cardController->CardBingoed.Subscribe(
      BindWeak(this, &BingoBingoedWinPatternsViewController::HandleCardBingoed));
  // A pattern not yet shown comes first and plays its effects, even on a locked card. If there is
  // none, a locked card gets its overlay back quietly, and an unlocked one stays bare.
  if (_cardController->NeedsToShowNewWinPatternOverlay()) {
    ShowView(true);
  } else if (_cardController->IsLockedByBingo()) {
    ShowView(false);
  }
}

void BingoBingoedWinPatternsViewController::HandleCardBingoed(int) {
  ShowView(true);
}

void BingoBingoedWinPatternsViewController::ShowView(bool playEffects) {
  // Must come before the prefab name is replaced below, because the old view goes back under the
  // name it was loaded by. It also cancels a load still under way, so only the newest overlay
  // arrives.
  HideView();
  const Ref<IBingoedWinPatternDataSource> source = _cardController->BingoedWinPatternDataSource();
  if (!source) return;
  // Read once and kept for the whole load. With a count of 2, the prefab, the text and the report
  // to the card all speak of 2, whatever the card counts by the time the overlay arrives.
  const int count = _cardController->BingoedWinPatternCount();
  _lastShownPrefabName = source->GetOverlayPrefabName(count);
  // While the card can still be played, the overlay must clear the way after its show; on a card
  // locked by its bingo it stays.
  _hideAfterShown = !_cardController->IsLockedByBingo();
  const std::string text = source->GetOverlayMainText(count);
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _overlayContainer, _lastShownPrefabName,
      Bind(this, [this, text, count, playEffects](const Ref<SceneObject>& overlay) {
        // The load is over, so a later HideView must not try to cancel it.
        _loadRequest = nullptr;
        _view = overlay ? overlay->GetComponent<BingoBingoedWinPatternsView>() : nullptr;
        if (!_view || !_view->CameWithItsGraph()) {
          // What comes in the place of an overlay that can't be loaded, or without the graph that
          // plays it and takes it away, goes, rather than stand bare over the card for the round;
          // the card takes the pattern as seen, as it would have once shown.
          _view = nullptr;
          // Destroyed outright rather than handed back under the prefab's name, where a later load
          // might be given it again.
          if (overlay) Destroy(*overlay);
          return _cardController->HandleBingoedWinPatternOverlayShown(count);
        }
        _view->Configure(this, text, playEffects);
        _cardController->HandleBingoedWinPatternOverlayShown(count);
      }));
}

// Starts the hiding only for a card still in play. The view itself is kept until
// HandleHideAnimationComplete.
void BingoBingoedWinPatternsViewController::HandleShowAnimationComplete() {
  if (_view && _hideAfterShown) _view->Hide();
}

void BingoBingoedWinPatternsViewController::HandleHideAnimationComplete() {
  if (_view) HideView();
}

// Covers both stages an overlay can be in, still loading or already shown, and does nothing when
// there is neither. Each member is emptied before its object is dealt with, so a repeated call
// finds nothing to do twice.
void BingoBingoedWinPatternsViewController::HideView() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), _lastShownPrefabName,
                                      kWinPatternOverlayObjectPoolLimit, "");
  }
}

// The subscription goes first, so that no further bingo can bring up a new overlay once this one
// is hidden.
void BingoBingoedWinPatternsViewController::Dismiss() {
  _cardBingoed.Reset();
  HideView();
}

BingoLockoutViewController::BingoLockoutViewController(Ref<SceneObject> overlayContainer,
                                                       Ref<IBingoCardController> cardController)
    : _overlayContainer(std::move(overlayContainer)), _cardController(std::move(cardController)) {}

void BingoLockoutViewController::Present(const Ref<BingoLockoutViewController>& controller) {
  BingoLockoutViewController& self = *controller;
  self._cardEvents += self._cardController->CardLocked.Subscribe(
      BindWeak(controller, &BingoLockoutViewController::HandleCardLocked));
  self._cardEvents += self._cardController->CardUnlocked.Subscribe(
      BindWeak(controller, &BingoLockoutViewController::HandleCardUnlocked));
  self._view =
      BingoCardOverlayFactory::SharedIn(_overlayFactory).MakeLockedOverlay(self._overlayContainer);
  // A card locked before it was presented gets its countdown at once, without effects; an unlocked
  // one has its overlay hidden.
  self._view->Configure({.data = self._cardController, .isPlayEffects = false});
}

void BingoLockoutViewController::HandleCardLocked() {
  if (_view) _view->Configure({.data = _cardController, .isPlayEffects = true});
}

// Configure finds the card unlocked, ends the count and hides the content. Were the card locked
// again by then, the count would go on instead.
void BingoLockoutViewController::HandleCardUnlocked() {
  if (_view) _view->Configure({.data = _cardController, .isPlayEffects = false});
}

void BingoLockoutViewController::Dismiss() {
  _cardEvents.Clear();
  if (const auto view = std::exchange(_view, nullptr))
    BingoCardOverlayFactory::SharedIn(_overlayFactory).RemoveLockedOverlay(view);
}

BingoAutoDaubViewController::BingoAutoDaubViewController(Ref<SceneObject> overlayContainer,
                                                         Ref<IBingoCardController> cardController)
    : _overlayContainer(std::move(overlayContainer)), _cardController(std::move(cardController)) {}

void BingoAutoDaubViewController::Present(const Ref<BingoAutoDaubViewController>& controller) {
  BingoAutoDaubViewController& self = *controller;
  self._gameStarted = self._cardController->GameStarted.Subscribe(
      BindWeak(controller, &BingoAutoDaubViewController::HandleGameStarted));
  self._view = BingoCardOverlayFactory::SharedIn(_overlayFactory)
                   .MakeAutoDaubOverlay(self._overlayContainer);
  // The badge starts hidden, whatever state a pooled view came in, and waits for the game to
  // start.
  self._view->Configure();
}

// Whether the card daubs itself is asked at the start of the game, not when the controller is
// presented, so a change made in between still counts.
void BingoAutoDaubViewController::HandleGameStarted() {
  if (_view) _view->AnimateView(_cardController->IsAutoDaubOn());
}

// Can be called twice or before presenting: the exchange leaves _view empty, and only a view that
// was there is returned.
void BingoAutoDaubViewController::Dismiss() {
  _gameStarted.Reset();
  if (const auto view = std::exchange(_view, nullptr))
    BingoCardOverlayFactory::SharedIn(_overlayFactory).RemoveAutoDaubOverlay(view);
}

}  // namespace Tarnix::Game::Bingo
