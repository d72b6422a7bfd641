/*
 * Shows a rail of tabs, one per card, beside a round that has more than one page of cards, and
 * turns touches on it into page changes. The wheel controller loads the view; as the view begins
 * to show, it hands its container back, and the collection fills it with tab controllers. Taps,
 * scrubs, swipes and arrows go to the paging model, whose change event refreshes the tabs, so the
 * model alone decides which are lit. Each tab follows its card's events and the called bingos
 * while its view is out. All clean-up runs from the view's dismissal.
 */
#include "game/bingo/views/hud/card_wheel.h"

#include "assets/templates/pooled_effects.h"
#include "assets/templates/prefab_loader.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "core/rules/criteria.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/views/hud/exclusive_after_view_action.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "input/touch/swipe_handler.h"
#include "input/touch/touch_input.h"
#include "ui/behaviours/particle_manager.h"
#include "ui/behaviours/scale_mesh_to_fit_ui.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

// Only the container is required, so the swipe handlers, the scaler and the invalidator may each
// be null and are tested before use. The arrows reach the two page methods by the names given
// here.
void WheelView::Describe(Fields<WheelView>& fields) {
  fields.Required("pageCollectionContainer", &WheelView::_pageCollectionContainer);
  fields.Optional("swipeHandler", &WheelView::_swipeHandler);
  fields.Optional("cycleSwipeHandler", &WheelView::_cycleSwipeHandler);
  fields.Optional("scaler", &WheelView::_scaler);
  fields.Optional("tabPrefabName", &WheelView::_tabPrefabName);
  fields.Optional("wheelStartRotation", &WheelView::_wheelStartRotation);
  fields.Optional("invalidator", &WheelView::_invalidator);
  fields.Method("TurnPageBack", &WheelView::TurnPageBack);
  fields.Method("TurnPageOn", &WheelView::TurnPageOn);
}
REGISTER_TYPE(WheelView);

// The helper is added if the object lacks one, so a template needs none of its own for
// `OnViewShowBegin` to be called.
void WheelView::OnWake() {
  _viewEvents =
      Core::GameObjectExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
  if (_swipeHandler) {
    _swipes += _swipeHandler->SwipeUpdated.Subscribe(Bind(this, &WheelView::HandleSwipeUpdate));
  }
  if (_cycleSwipeHandler) {
    _swipes +=
        _cycleSwipeHandler->SwipeEnded.Subscribe(Bind(this, &WheelView::HandleSwipeEndCycle));
  }
}

// The swipe handlers hold callbacks bound to this view, so they are let go with it.
void WheelView::OnDestroy() {
  _viewEvents = {};
  _swipes.Clear();
}

// Runs at every show, and needs the delegate set beforehand: without one the wheel is turned and
// fitted but gets no tabs.
void WheelView::OnViewShowBegin(SceneObject&) {
  if (_scaler) {
    // Turned before it is fitted, so that the fit is made at the resting angle whatever angle the
    // wheel was left at.
    _scaler->Owner().SetLocalEulerAngles(_wheelStartRotation);
    _scaler->ExecuteScaleMesh();
  }
  if (!_delegate) return;
  _delegate->PresentCollectionViewController(_pageCollectionContainer, _tabPrefabName);
  // Until it has its action, the invalidator refuses every touch of the screen.
  if (_invalidator) _delegate->PresentSwipeInvalidator(_invalidator);
}

void WheelView::HandleSwipeUpdate(Ref<Core::SwipeData> data) {
  if (_delegate && data) _delegate->HandleSwipeUpdate(data);
}

void WheelView::HandleSwipeEndCycle(Ref<Core::SwipeData> data) {
  if (_delegate && data) _delegate->HandleSwipeEndCycle(data);
}

// Both arrows draw on the same `_pageSteps`, so the first tap in a frame takes that frame's one
// step. The delegate is tested first, so a tap that nobody would handle does not use it up.
void WheelView::TurnPageBack() {
  if (_delegate && _pageSteps.First()) _delegate->HandlePageStep(-1);
}

void WheelView::TurnPageOn() {
  if (_delegate && _pageSteps.First()) _delegate->HandlePageStep(1);
}

void WheelTabView::Describe(Fields<WheelTabView>& fields) {
  fields.Required("cardNumberLabel", &WheelTabView::_cardNumberLabel);
  fields.Required("selectedOverlay", &WheelTabView::_selectedOverlay);
  fields.Optional("autoDaubObjects", &WheelTabView::_autoDaubObjects);
  fields.Required("bingoedNotSelectedOverlay", &WheelTabView::_bingoedNotSelectedOverlay);
  fields.Required("bingoedSelectedOverlay", &WheelTabView::_bingoedSelectedOverlay);
  fields.Required("particleSpawnPoint", &WheelTabView::_particleSpawnPoint);
  fields.Required("hintSpawnPoint", &WheelTabView::_hintSpawnPoint);
  fields.Method("OnTapped", &WheelTabView::OnTapped);
}
REGISTER_TYPE(WheelTabView);

// The glow is loaded once and stays under its spawn point; `Configure` shows or hides it by
// switching the point on and off.
void WheelTabView::OnWake() {
  Core::PrefabLoader::InstantiateWholeOnObject(_hintSpawnPoint, kPrefabHintEffect);
}

// Redraws the whole tab from the data source, which must not be null. A bingoed card on the shown
// page lights both the selected overlay and the bingoed-selected one; a bingoed card on another
// page lights only the bingoed-not-selected one; a card that is neither lights none of the three.
void WheelTabView::Configure(const WheelTabConfig& config) {
  _config = config;
  const IWheelTabViewDataSource& data = *config.wheelTabDataSource;
  _cardNumberLabel->SetText(data.CardNumberLabel());
  const bool selected = data.IsTabSelected();
  const bool bingoed = data.IsCardBingoed();
  _selectedOverlay->SetActive(selected);
  for (const Ref<SceneObject>& object : _autoDaubObjects) object->SetActive(data.IsAutoDaubOn());
  _hintSpawnPoint->SetActive(data.IsHinted());
  _bingoedNotSelectedOverlay->SetActive(bingoed && !selected);
  _bingoedSelectedOverlay->SetActive(bingoed && selected);
}

// An empty name is a normal way to ask for no effect, as for a win pattern without a tab
// animation.
void WheelTabView::PlayEffect(const std::string& prefabName) {
  if (prefabName.empty() || !ParticleManager::ShouldCreateParticles()) return;
  // The tab goes back to its pool with its spawn point, and the effect with it: it would play
  // again over the next card's tab. One that can't be loaded leaves nothing there.
  Core::PooledEffects::Of(Owner())->Play(_particleSpawnPoint, prefabName);
}

// In the pool the config is empty, so a tap there goes nowhere.
void WheelTabView::OnTapped() {
  if (_config.wheelTabDelegate) _config.wheelTabDelegate->OnTabTapped();
}

// The old card's subscriptions must go first, because `AttachCard` does nothing while some are
// held. Before the view has loaded the card is only remembered, and `OnViewLoaded` attaches it.
void WheelTabViewController::SetCard(Ref<IBingoCardController> card) {
  DetachCard();
  _cardController = std::move(card);
  if (_view) AttachCard();
}

void WheelTabViewController::Present() {
  // Asked for under the key that a tab goes back to, its template's name alone, so that the
  // tabs of one round serve the next.
  Core::PrefabObjectPoolingConfig pooling;
  pooling.objectPoolingLimit = 1;
  // Presenting again replaces a load under way, so two tabs can't arrive for one controller.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  _loadRequest = Core::PrefabLoader::InstantiateOnObjectWithConfig(
      _parentObject, _prefabName, BindWeak(this, &WheelTabViewController::OnViewLoaded), pooling);
}

void WheelTabViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _loadRequest = nullptr;
  _view = view ? view->GetComponent<WheelTabView>() : nullptr;
  if (!_view) {
    // A tab that can't be made is left out of the rail rather than standing bare in it; its card
    // is still reached by paging.
    if (view) Destroy(*view);
    return;
  }
  // The tab listens before it is drawn, and `Refresh` then reads the card as it stands, which
  // covers what happened while the template was loading.
  AttachCard();
  _listening = ListenWhileHeld();
  Refresh();
}

void WheelTabViewController::Refresh() {
  if (_view) _view->Configure({.wheelTabDataSource = this, .wheelTabDelegate = this});
}

void WheelTabViewController::Dismiss() {
  // A tab still on its way for a rail that has let it go would stand in it with nobody to take
  // it away.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  // Without a view there is nothing more to undo: card events and the listener are taken up only
  // once a view has loaded.
  if (!_view) return;
  DetachCard();
  _listening.Reset();
  // `_view` is already null when the object goes to the pool, while the temporary that `exchange`
  // returns keeps the view alive until the call is over.
  Core::PrefabLoader::DestroyObject(&std::exchange(_view, nullptr)->Owner(), _prefabName,
                                    kMaxPoolCount, "");
}

// Safe to call twice: with subscriptions already held it returns, or each daub would play its
// effect twice.
void WheelTabViewController::AttachCard() {
  if (!_cardController || !_cardEvents.Empty()) return;
  _cardEvents += _cardController->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &WheelTabViewController::HandleTileCorrectlyDaubed));
  _cardEvents += _cardController->CardBingoed.Subscribe(
      BindWeak(this, &WheelTabViewController::HandleCardBingoed));
}

void WheelTabViewController::DetachCard() {
  _cardEvents.Clear();
}

void WheelTabViewController::AttachToEvents() {
  Listen<BingoCalledEvent, PlayerBingoCalledEvent>(this);
}

// Card indexes start at 0 and labels at 1, so card 0 reads "1". A tab without a card also reads
// "1".
std::string WheelTabViewController::CardNumberLabel() const {
  return std::to_string((_cardController ? _cardController->CardIndex() : 0) + 1);
}

namespace {

// Builds a new object each time, so that tests joined to an earlier one with `Or` are not carried
// over.
Ref<Core::Criteria<IBingoCardController>> FreshTabCriteria() {
  return New<Core::Criteria<IBingoCardController>>(New<IsCardBingoedCriterion>());
}

}  // namespace

// Defined here so that the header can do with a forward declaration of `Criteria`. The initializer
// means that the holder starts with a criteria object in it.
struct WheelTabViewController::TabCriteria {
  Ref<Core::Criteria<IBingoCardController>> criteria = FreshTabCriteria();
};

// Returns a reference to the holder's own `Ref`, shared by all tabs. Code that copies the `Ref`
// keeps the old criteria after a reset, so ask again rather than store it.
const Ref<Core::Criteria<IBingoCardController>>&
WheelTabViewController::ShouldShowBingoTabCriteria() {
  return _shouldShowBingoTabCriteria->criteria;
}

// Replaces the object rather than emptying it, so a tab drawn afterwards still has a criterion to
// test. Tabs already drawn keep their look until their next refresh.
void WheelTabViewController::ResetCriteria() {
  _shouldShowBingoTabCriteria->criteria = FreshTabCriteria();
}

// Goes through the shared criteria rather than asking the card directly, so a test joined by a
// game type counts here too. A tab without a card is not bingoed.
bool WheelTabViewController::IsCardBingoed() const {
  return _cardController && ShouldShowBingoTabCriteria()->IsCriterionMet(*_cardController);
}

bool WheelTabViewController::IsAutoDaubOn() const {
  return _cardController && _cardController->IsAutoDaubOn();
}

// The wheel owns its tabs through the collection, so a tab refers back to it only weakly. A tap
// after the wheel has gone is dropped.
void WheelTabViewController::OnTabTapped() {
  if (const auto wheel = _wheelTabDelegate.Lock(); wheel && _cardController) {
    wheel->HandleTabTapped(_cardController->CardIndex());
  }
}

// The effect plays only for a card that is off the shown page; a tab whose card is in view is just
// redrawn.
void WheelTabViewController::HandleTileCorrectlyDaubed(const Ref<IBingoCardController>&,
                                                       const Ref<IBingoTileData>&) {
  Refresh();
  if (_view && !IsCardIndexInActivePage()) _view->PlayEffect(WheelTabView::kPrefabDaubXP);
}

// The index is ignored because the subscription is to this tab's own card. The tab is redrawn
// first, so it is up to date even when there is no win pattern source and no effect plays.
void WheelTabViewController::HandleCardBingoed(int) {
  Refresh();
  if (!_view || !_cardController) return;
  if (const auto patterns = _cardController->BingoedWinPatternDataSource()) {
    _view->PlayEffect(
        patterns->GetTabAnimationPrefabName(_cardController->BingoedWinPatternCount()));
  }
}

// Both called-bingo events end here, with the share of bingos remaining as a fraction of 1. With a
// starting percentage of 50, a share of 0.5 gives 50 and shows nothing yet, while 0.25 gives 25
// and lights the hint if the card can bingo. A player at exactly the maximum level still gets
// hints; one above it does not. Without user info the level test is skipped.
void WheelTabViewController::HandleBingoCalled(float percentage) {
  if (_showingHints || !_cardController || !AppConstants::IsAvailable()) return;
  const auto& constants = *AppConstants::Instance();
  if (Core::UserInfo::IsAvailable() &&
      Core::UserInfo::Instance()->Level() > constants.BingoHintsMaxLevel()) {
    return;
  }
  if (!_cardController->CanBingo()) return;
  if (static_cast<float>(constants.BingoHintsStartAtRemainingPercentage()) <= percentage * 100) {
    return;
  }
  // Stays set for the life of this controller, so later calls return at once and the hint does not
  // go out when the remaining share or the card changes.
  _showingHints = true;
  Refresh();
}

void WheelTabViewController::OnEventReceived(const BingoCalledEvent& event) {
  HandleBingoCalled(event.BingoRemainingPercentage());
}

void WheelTabViewController::OnEventReceived(const PlayerBingoCalledEvent& event) {
  HandleBingoCalled(event.BingoRemainingPercentage());
}

WheelViewController::WheelViewController(Ref<ICardCollectionData> cardCollectionData,
                                         Ref<ICardCollectionPagingModel> pagingModel)
    : _cardCollectionData(std::move(cardCollectionData)),
      _pagingModel(std::move(pagingModel)),
      _wheelTabViewControllerCollection(
          New<UI::ViewControllerCollection<WheelTabViewController>>(this)) {}

// With a single page there is nothing to turn, so no wheel is loaded. Without user info one card
// per page is assumed, and without app constants the default template is used.
void WheelViewController::Present() {
  if (!_pagingModel || !_pagingModel->HasMultiplePages()) return;
  const int perPage =
      AppUserInfo::IsInstantiated() ? AppUserInfo::Instance()->CardsShownPerPage() : 1;
  const std::string prefab = AppConstants::IsAvailable()
                                 ? AppConstants::Instance()->WheelPrefabName(perPage)
                                 : std::string(AppConstants::kDefaultWheelPrefabName);
  Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) return;
  // A load under way is left to finish rather than started again.
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  _viewLoadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, prefab, BindWeak(this, &WheelViewController::OnViewReady));
}

// Everything is wired up before `Show`: the view asks its delegate for the tabs as it begins to
// show, and a dismissal must already find this controller listening.
void WheelViewController::OnViewReady(UI::ReusableView& view) {
  _viewLoadRequest = nullptr;
  _wheelView = view.Owner().GetComponent<WheelView>();
  if (!_wheelView) {
    // Bare, it would stand empty over the round and then wait in its pool for the next one.
    view.HideAsBare("The card wheel", view.Owner().Name());
    return;
  }
  _view = &view;
  _wheelView->SetDelegate(this);
  // The view can become ready again while the subscription still stands; a second one would
  // refresh the tabs twice for each page change.
  if (!_activePageChanged.Active()) {
    _activePageChanged = _pagingModel->ActivePageIdChanged.Subscribe(
        BindWeak(this, &WheelViewController::HandleActivePageIdChanged));
  }
  // Remembers where the latest touch began, which `HandleSwipeUpdate` needs to tell a scrub on the
  // tabs from a swipe that started elsewhere.
  _touchBegins = Core::TouchInput::TouchBegin().Subscribe(BindWeak(
      this, [this](const Core::TouchEventData& touch) { _touchBeganAt = touch.TouchPosition(); }));
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// Only cancels the load and hides the view. The rest is let go in `OnViewDismiss`, which also
// serves a dismissal that did not start here.
void WheelViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_view) _view->Hide();
}

void WheelViewController::OnViewDismiss(SceneObject&) {
  _activePageChanged.Reset();
  _touchBegins.Reset();
  // A dismissal can come from the room's tear-down, after the queue itself has gone.
  const auto action = std::exchange(_swipeAction, nullptr);
  if (action && UI::ViewPresentationManager::IsInstantiated()) {
    UI::ViewPresentationManager::Instance()->Remove(action);
  }
  // The tabs are cleared while the wheel's view, which holds their container, is still referenced.
  _wheelTabViewControllerCollection->Clear();
  // The view and this controller hold each other by strong references; clearing the delegate
  // breaks that ring, and a pooled view then has no wheel to call.
  if (_wheelView) _wheelView->SetDelegate(nullptr);
  _wheelView = nullptr;
  _view = nullptr;
  _viewEvents.Reset();
}

void WheelViewController::PresentSwipeInvalidator(
    const Ref<SwipeRectExclusiveAfterTouchInvalidator>& invalidator) {
  // Swipes on the wheel count only while nothing has been presented over it.
  if (_swipeAction) UI::ViewPresentationManager::Instance()->Remove(_swipeAction);
  // A new action for each show. It is given to the invalidator before it is pushed, and the
  // previous one has been removed, so this wheel has one action at most in the queue.
  _swipeAction = New<ExclusiveAfterViewAction>(true, nullptr);
  invalidator->SetExclusiveAfterActionDelegate(_swipeAction);
  UI::ViewPresentationManager::Instance()->Push(_swipeAction, UI::ViewPresentation::Immediate);
}

void WheelViewController::PresentCollectionViewController(const Ref<SceneObject>& container,
                                                          const std::string& tabPrefabName) {
  // Both values must be stored before the refresh, since `MakeViewController` passes them to every
  // tab it makes.
  _wheelTabContainer = container;
  _tabPrefabName = tabPrefabName;
  _wheelTabViewControllerCollection->Refresh();
}

// One tab for each card, so a tab's index in the collection is also its card's index.
// `HandleSwipeUpdate` relies on this.
int WheelViewController::PoolCount() {
  return _cardCollectionData ? _cardCollectionData->CardCount() : 0;
}

// Configures the tab itself, so that it has its card and page state from the moment it is
// returned.
Ref<WheelTabViewController> WheelViewController::MakeViewController(int index) {
  const auto controller = New<WheelTabViewController>(
      _wheelTabContainer, _tabPrefabName, Weak<IWheelTabDelegate>(Ref<IWheelTabDelegate>(this)));
  ConfigureViewController(*controller, index);
  return controller;
}

void WheelViewController::ConfigureViewController(WheelTabViewController& controller, int index) {
  controller.SetIsCardIndexInActivePage(_pagingModel->IsCardIndexInActivePage(index));
  controller.SetCard(_cardCollectionData->GetCardForIndex(index));
}

// A page change from any source comes through here, so the handlers below only set the page and
// never relight a tab themselves.
void WheelViewController::HandleActivePageIdChanged() {
  _wheelTabViewControllerCollection->Refresh();
}

namespace {

// The edges count as inside, unlike in the test on each tab in `HandleSwipeUpdate`.
bool InScreenRect(const Ref<UI::ViewManager>& manager, const RectTransform& rect, Vector2 point) {
  const Vector2 min = UI::ViewManagerExtensions::ScreenRectMin(manager, rect);
  const Vector2 max = UI::ViewManagerExtensions::ScreenRectMax(manager, rect);
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

}  // namespace

// Finds the tab at the finger's height and shows its card's page. Only the height is compared, so
// a finger that drifts sideways off the rail goes on scrubbing. The bounds are strict: with tabs
// from 100 to 160 and from 160 to 220, a height of 160 picks neither and 161 picks the second.
void WheelViewController::HandleSwipeUpdate(const Ref<Core::SwipeData>& data) {
  const Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) return;
  // A finger that went down on the pager and ran up into the tabs is turning the page: scrubbing
  // too would pick a page first, and the turn would then seem to do nothing.
  const RectTransform* tabs = _wheelTabContainer ? _wheelTabContainer->GetRectTransform() : nullptr;
  if (tabs && !InScreenRect(manager, *tabs, _touchBeganAt)) return;
  const float y = data->EndPosition.y;
  for (int index = 0; index < _wheelTabViewControllerCollection->Count(); ++index) {
    // A page change refreshes the tabs at once, so later tabs see the new page.
    if (_pagingModel->IsCardIndexInActivePage(index)) continue;
    // Null while the tab's template is loading or if it failed to load; such a tab is passed over.
    const Ref<WheelTabView>& tab = (*_wheelTabViewControllerCollection)[index]->View();
    const RectTransform* rect = tab ? tab->Owner().GetRectTransform() : nullptr;
    if (!rect) continue;
    const float bottom = UI::ViewManagerExtensions::ScreenRectMin(manager, *rect).y;
    const float top = UI::ViewManagerExtensions::ScreenRectMax(manager, *rect).y;
    if (y <= bottom || y >= top) continue;
    // Once this page is active its other tabs are skipped as well, so moving on along them neither
    // sets the page again nor repeats the sound.
    _pagingModel->SetActivePage(_pagingModel->GetPageIdForCardIndex(index));
    Core::AudioController::Instance()->PlaySFX(kWheelSwipingSoundName, 1, 0);
  }
}

// Down goes to the previous page and up to the next. A swipe that is neither turns nothing and
// makes no sound.
void WheelViewController::HandleSwipeEndCycle(const Ref<Core::SwipeData>& data) {
  if (data->IsDown()) {
    _pagingModel->SwitchToPreviousPage();
  } else if (data->IsUp()) {
    _pagingModel->SwitchToNextPage();
  } else {
    return;
  }
  Core::AudioController::Instance()->PlaySFX(kCardSwipingSoundName, 1, 0);
}

// Only the sign counts: -1 and -3 both go back a single page.
void WheelViewController::HandlePageStep(int pages) {
  if (pages == 0 || !_pagingModel->HasMultiplePages()) return;
  if (pages < 0) {
    _pagingModel->SwitchToPreviousPage();
  } else {
    _pagingModel->SwitchToNextPage();
  }
  Core::AudioController::Instance()->PlaySFX(kCardSwipingSoundName, 1, 0);
}

// Any tab of a page leads to that page, since the card index is first turned into a page id. The
// sound is the one for scrubbing, not the one for turning a page.
void WheelViewController::HandleTabTapped(int cardIndex) {
  _pagingModel->SetActivePage(_pagingModel->GetPageIdForCardIndex(cardIndex));
  Core::AudioController::Instance()->PlaySFX(kWheelSwipingSoundName, 1, 0);
}

}  // namespace Tarnix::Game::Bingo
