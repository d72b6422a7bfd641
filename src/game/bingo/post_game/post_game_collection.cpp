/*
 * Runs the dialog in which a round's collectibles fly onto the room's collection board, along with
 * the bingo and rewards of the win patterns they completed. The presenter sorts the rewards when
 * it is built, opens the board beside the dialog, and tells the animator graph to go on once both
 * have shown. From then on the graph sets the pace: entering a state calls the view, which hands
 * the step to the presenter to fill a container, play patterns or launch flights. Landings and
 * button presses return to the graph as parameters and triggers, and its "Done" state closes the
 * dialog. View and presenter refer to each other meanwhile, so closing unhooks the view before the
 * board and the flights go.
 */
#include "game/bingo/post_game/post_game_collection.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/listeners.h"
#include "base/log.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "features/collections/collectible_manager.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/rewards/app_rewards.h"
#include "game/bingo/post_game/post_game_reward_items.h"
#include "game/bingo/post_game/post_game_sounds.h"
#include "game_data/app_shared_strings.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

using namespace UI;
using Core::CoroutineHelper;
using Rewards::DailyBonusReward;
using Rewards::IReward;

namespace {

// The gap between the starts of two flights that follow each other: collectible 0 leaves at 0,
// collectible 1 at 0.2, collectible 5 at 1.0.
constexpr float kFlightSpacing = 0.2f;

constexpr char kDailyBonusText[] =
    "POST_GAME_COLLECTION_DIALOG:COLLECTIONS_COMPLETION_REWARD:DAILY_BONUS_TEXT";
constexpr char kDailyBonusImage[] =
    "POST_GAME_COLLECTION_DIALOG:COLLECTIONS_COMPLETION_REWARD:DAILY_BONUS_IMAGE";

Ref<Collectibles::ICollectibleManager> Manager() {
  return Collectibles::CollectibleManagerFactory::GetManager();
}

/// What the board asks of the dialog, answered while the dialog lasts. The dialog holds the board,
/// so the board holds it only weakly: a game stopped over the dialog lets both go.
class BoardSource final : public Collectibles::ICollectibleBoardViewControllerDataSource {
 public:
  using Source = Collectibles::ICollectibleBoardViewControllerDataSource;
  explicit BoardSource(Weak<Source> dialog) : _dialog(std::move(dialog)) {}

  // Once the dialog has gone, this and the other answers fall back to an empty value, so a board
  // that outlives it can still ask.
  std::string CollectionCardImageName() const override {
    return _dialog ? _dialog->CollectionCardImageName() : "";
  }
  std::string CollectibleBoardContainerName() const override {
    return _dialog ? _dialog->CollectibleBoardContainerName() : "";
  }
  // Hands on the results' own list, not a copy, so what the board takes from it is gone for the
  // dialog too.
  std::vector<Ref<Collectibles::ICollectible>>* RewardedCollectibles() const override {
    return _dialog ? _dialog->RewardedCollectibles() : nullptr;
  }
  int RoomId() const override { return _dialog ? _dialog->RoomId() : 0; }
  bool PlayIntroAnimation() const override { return _dialog && _dialog->PlayIntroAnimation(); }
  Ref<Collectibles::ICollectionLevel> CollectionLevel() const override {
    return _dialog ? _dialog->CollectionLevel() : nullptr;
  }
  bool IsCollectionComplete() const override { return _dialog && _dialog->IsCollectionComplete(); }

 private:
  Weak<Source> _dialog;
};

// Loading and returning an item both build their config here from the same limit, so the two calls
// agree on the pool.
Core::PrefabObjectPoolingConfig PoolOf(int limit) {
  Core::PrefabObjectPoolingConfig config;
  config.objectPoolingLimit = limit;
  return config;
}

}  // namespace

void PostGameCollectibleItemView::Describe(Fields<PostGameCollectibleItemView>& fields) {
  fields.Required("collectibleItemImage", &PostGameCollectibleItemView::_collectibleItemImage);
  fields.Required("collectibleImageObject", &PostGameCollectibleItemView::_collectibleImageObject);
}
REGISTER_TYPE(PostGameCollectibleItemView);

// Runs again on every refresh, so it must set everything that an earlier use may have left. The
// picture's object is switched by the data source's flag, and the delegate learns which object
// this view sits on: that is where a flight later starts.
void PostGameCollectibleItemView::Configure(const PostGameCollectibleItemViewConfig& config) {
  // The view is pooled: a collectible that names no picture shows none of the last one's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _collectibleItemImage, config.itemDataSource->CollectibleImage(), nullptr, true, true);
  _collectibleImageObject->SetActive(config.itemDataSource->HasAnimated());
  _delegate = config.itemViewDelegate;
  _delegate->SetViewTransform(&Owner());
}

// Only stores the values. A view that is already there changes at the next `Refresh`, and
// `shouldHide` is read by `Present` alone, so setting it later does not take a view away.
void PostGameCollectibleItemViewController::Configure(const PostGameCollectibleItemConfig& config) {
  _collectibleImage = config.collectibleImage;
  _hasAnimated = config.hasAnimated;
  _shouldHide = config.shouldHide;
}

// May be called repeatedly: an item that is hidden, already has its view or is still loading one
// does nothing, so it never holds two views.
void PostGameCollectibleItemViewController::Present() {
  if (_shouldHide || _itemView || _loadRequest) return;
  // When the view comes from the pool, `HandleViewLoaded` clears the request inside this call, and
  // the assignment then puts the finished request back. It has to be dropped again below; left
  // there, it would block a later `Present` after a failed load and have `Dismiss` cancel a load
  // that is over.
  _loadRequest = Core::PrefabLoader::InstantiateOnObjectWithConfig(
      _parent, kPrefabName, Bind(this, &PostGameCollectibleItemViewController::HandleViewLoaded),
      PoolOf(kMaxPoolCount));
  // A pooled view arrives before the call returns.
  if (_loadRequest && !_loadRequest->IsLoading()) _loadRequest = nullptr;
}

// Ends the load whether or not it brought a view. With no object, or one that lacks the component,
// `_itemView` stays null and the refresh does nothing, so a later `Present` may try again.
void PostGameCollectibleItemViewController::HandleViewLoaded(const Ref<SceneObject>& view) {
  _loadRequest = nullptr;
  _itemView = view ? view->GetComponent<PostGameCollectibleItemView>() : nullptr;
  // What a failed load leaves is no collectible: it would stand bare in the row, and in the pool.
  if (!_itemView && view) Destroy(*view);
  Refresh();
}

// The controller is both the data source and the delegate of its view, so one call pushes the
// current picture and flag out and brings the view's transform back.
void PostGameCollectibleItemViewController::Refresh() {
  if (_itemView) _itemView->Configure({.itemDataSource = this, .itemViewDelegate = this});
}

void PostGameCollectibleItemViewController::Dismiss() {
  // A view still on its way would otherwise land in the dialog's container after the dialog has
  // gone, and show again, stale, the next time that the dialog is reused.
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  // The view goes back under the same prefab name and pool limit it was loaded with. The member is
  // emptied first, so a second `Dismiss` finds nothing to return.
  if (const auto view = std::exchange(_itemView, nullptr))
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName, PoolOf(kMaxPoolCount));
}

void PostGameRewardCollectibleView::Describe(Fields<PostGameRewardCollectibleView>& fields) {
  using V = PostGameRewardCollectibleView;
  // The required parts are used further down without a null check; a part moved to the optional
  // ones needs a check at each use.
  fields.Required("collectibleItemContainer", &V::_collectibleItemContainer);
  fields.Required("collectibleRewardContainer", &V::_collectibleRewardContainer);
  fields.Required("completionRewardLabel", &V::_completionRewardLabel);
  fields.Required("completionRewardImage", &V::_completionRewardImage);
  // A dialog may come without these two, which is why `SetContinueLit` tests the button first.
  fields.Optional("continueButton", &V::_continueButton);
  fields.Optional("showHideHelper", &V::_showHideHelper);
  // The handlers are exposed by name, so the string here has to change together with whatever
  // refers to it.
  fields.Method("HandleContinueButtonPressed", &V::HandleContinueButtonPressed);
  fields.Method("HandleBingoButtonPressed", &V::HandleBingoButtonPressed);
}
REGISTER_TYPE(PostGameRewardCollectibleView);

// Stops the picture's load before letting go of the user, so that a late picture does not turn up
// on a view waiting for its next one.
void PostGameRewardCollectibleView::Forget() {
  ClearImageHelper();
  _dataSource = nullptr;
  _viewDelegate = nullptr;
}

// Hooks the view to the graph once, on waking, not once per user. The callbacks therefore look up
// `_viewDelegate` at the moment a state is entered, and serve whichever user the view has then.
void PostGameRewardCollectibleView::OnWake() {
  _adapter = GetComponent<AnimatorStateMachineAdapter>();
  _viewEvents = HearShowHideHelper(*this, _showHideHelper, this);
  if (!_adapter) return;
  using enum AnimatorStateEventBitmask;
  // The graph steps on while the dialog hides: a step that comes once its user has ended, or with
  // none yet, asks nothing (`Configure` with nothing).
  _adapter->AddAnimatorStateCallback(
      "BingoRewardIdle", StateEnter, Bind(this, [this] {
        if (_viewDelegate)
          _viewDelegate->PresentCollectibleBingoRewards(_collectibleRewardContainer);
      }));
  _adapter->AddAnimatorStateCallback("BingoButtonIdle", StateEnter, Bind(this, [this] {
                                       if (_viewDelegate)
                                         _viewDelegate->PlayCollectibleBingoedWinPatterns();
                                     }));
  // Flights start on either of two states, as the graph shows Continue or first offers the bingo.
  // "BingoButtonIntro" also lights Continue through the loop below, so that state has two
  // callbacks.
  for (const char* state : {"ShowContinueButton", "BingoButtonIntro"}) {
    _adapter->AddAnimatorStateCallback(state, StateEnter, Bind(this, [this] {
                                         if (_viewDelegate)
                                           _viewDelegate->AnimateCollectibleItems();
                                       }));
  }
  // The normal way out: the presenter answers `DimissView` with `Dismiss`, which lets the reward
  // dialog go on and closes this one.
  _adapter->AddAnimatorStateCallback("Done", StateEnter, Bind(this, [this] {
                                       if (_viewDelegate) _viewDelegate->DimissView();
                                     }));
  // Continue, dimmed from the start, lights up once the collectibles are on the board, or as the
  // bingo of the patterns they finished comes first.
  for (const char* state : {"ContinueButtonIntro", "BingoButtonIntro"}) {
    _adapter->AddAnimatorStateCallback(state, StateEnter,
                                       Bind(this, [this] { SetContinueLit(true); }));
  }
}

void PostGameRewardCollectibleView::SetContinueLit(bool lit) {
  if (_continueButton) _continueButton->SetInteractable(lit);
}

// Looks for the animator beside the view. `OnViewCreated` asks this before it hands the view a
// delegate, and the handlers that use `_adapter` unchecked return early while there is none.
bool PostGameRewardCollectibleView::CameWithItsGraph() const {
  return static_cast<bool>(AnimatorStateMachineAdapter::BesideAnAnimator(*this));
}

// The state callbacks are bound to this view, so they are taken off the adapter before the view
// goes.
void PostGameRewardCollectibleView::OnDestroy() {
  if (_adapter) _adapter->RemoveAllAnimatorStateEventCallbacks();
  ClearImageHelper();
}

// Starts the view afresh for a user, or detaches it when either half of the config is missing.
// Continue is dimmed and the old picture's load stopped in both cases, before the early return.
// With no completion reward the label and image are left untouched, as the graph is told
// separately through "HasCompletionReward".
void PostGameRewardCollectibleView::Configure(
    const PostGameRewardCollectibleViewConfiguration& config) {
  _dataSource = config.dataSource;
  _viewDelegate = config.viewDelegate;
  SetContinueLit(false);
  ClearImageHelper();
  // Configured with nothing, it answers its user no more, nor reads anything of it.
  if (!_dataSource || !_viewDelegate) {
    _dataSource = nullptr;
    _viewDelegate = nullptr;
    return;
  }
  if (!_dataSource->HasCompletionReward()) return;
  _completionRewardLabel->SetText(_dataSource->CompletionRewardText());
  _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _completionRewardImage, _dataSource->CompletionRewardImageName(), nullptr, true, true);
}

// Fills the item row, then gives the graph the facts it branches on. "CollectiblesLanded" is put
// back to false because the view is reused and the last round's landing set it to true.
void PostGameRewardCollectibleView::OnViewShowEnd(SceneObject&) {
  if (!_viewDelegate) return;
  _viewDelegate->PresentCollectibles(_collectibleItemContainer);
  _adapter->SetInteger("NumberOfCollectibleBingoRewards",
                       _dataSource->NumberOfCollectibleBingoRewards());
  _adapter->SetBool("HasCompletionReward", _dataSource->HasCompletionReward());
  _adapter->SetBool("MultipleCollectionLevelsEnabled",
                    _dataSource->MultipleCollectionLevelsEnabled());
  _adapter->SetBool("AutoPlay", _dataSource->AutoPlay());
  _adapter->SetBool("CollectiblesLanded", false);
}

void PostGameRewardCollectibleView::OnViewHideEnd(SceneObject&) {
  ClearImageHelper();
}

// Called by the presenter once both the dialog and the board have shown, not by the view's own
// show end, which covers the dialog alone.
void PostGameRewardCollectibleView::HandleViewFinishedShowing() {
  _adapter->SetTrigger("ShowEnded");
}

void PostGameRewardCollectibleView::HandleCollectiblesLanded() {
  _adapter->SetBool("CollectiblesLanded", true);
}

// The presenter goes first, so the board has turned to the new level before the graph moves. The
// bool is set ahead of the trigger so that the graph already has it when it acts on the press.
void PostGameRewardCollectibleView::HandleContinueButtonPressed() {
  if (!_viewDelegate) return;
  _viewDelegate->ContinueButtonPressed();
  _adapter->SetBool("HasNewCollectionLevel", _dataSource->HasNewCollectionLevel());
  _adapter->SetTrigger("ContinueButtonPressed");
}

void PostGameRewardCollectibleView::HandleBingoButtonPressed() {
  if (!_viewDelegate) return;
  _viewDelegate->CollectibleBingoButtonPressed();
  _adapter->SetTrigger("BingoButtonPressed");
}

// May be called at any time and more than once: the member is emptied before the load is stopped,
// and with no load there is nothing to do.
void PostGameRewardCollectibleView::ClearImageHelper() {
  if (const auto helper = std::exchange(_imageHelper, nullptr)) helper->Stop();
}

/// The collectible items of the dialog, which are always shown from the start.
class PostGameRewardCollectibleViewController::CollectibleCollectionDelegate final
    : public IViewControllerCollectionDelegate<PostGameCollectibleItemViewController> {
 public:
  // The presenter owns this helper, so the link back is weak; a strong one would keep both alive.
  explicit CollectibleCollectionDelegate(Weak<PostGameRewardCollectibleViewController> owner)
      : _owner(std::move(owner)) {}

  /// Only the first ones get a view; the rest fly from the last of them and need no item.
  int PoolCount() override {
    // With 3 collectibles this gives 3 items, with 12 it gives 8. `AnimateCollectibleItems`
    // applies the same cap when it picks the item a flight starts from, so the two must change
    // together.
    return std::min(Count(*_owner->_rewardedCollectibleItems), kMaxCollectibleItemViewCount);
  }
  Ref<PostGameCollectibleItemViewController> MakeViewController(int index) override {
    const auto controller =
        New<PostGameCollectibleItemViewController>(_owner->_collectibleItemContainer);
    ConfigureViewController(*controller, index);
    return controller;
  }
  void ConfigureViewController(PostGameCollectibleItemViewController& controller,
                               int index) override {
    // Items start with their picture showing; `AnimateCollectibleItems` turns the flag off when
    // the flights are prepared.
    controller.Configure({.collectibleImage = (*_owner->_rewardedCollectibleItems)[index]->Icon(),
                          .hasAnimated = true,
                          .shouldHide = index >= kMaxCollectibleItemViewCount});
  }

 private:
  Weak<PostGameRewardCollectibleViewController> _owner;
};

PostGameRewardCollectibleViewController::PostGameRewardCollectibleViewController(
    std::vector<Ref<Collectibles::ICollectible>>* collectibleItems,
    std::vector<Ref<Collectibles::WinPatternCompletionReward>> collectibleBingoRewards,
    std::string collectionCardImageName, int roomId, std::string voicePrefix,
    Delegate<void()> closeCallback)
    : DialogPresenter(kPrefabName, false),
      _rewardedCollectibleItems(collectibleItems),
      _collectibleBingoRewards(std::move(collectibleBingoRewards)),
      _closeCallback(std::move(closeCallback)),
      _collectionCardImageName(std::move(collectionCardImageName)),
      _roomId(roomId),
      _voicePrefix(std::move(voicePrefix)) {
  // Reads the member, not the parameter, which has been moved from by now.
  FilterCombinedCollectibleBingoRewardInfo(_collectibleBingoRewards);
  // The collections and the board's source get only weak links back. `_collectibleDelegate` is
  // what keeps the helper alive for its collection, so it must stay a member.
  _collectibleDelegate =
      New<CollectibleCollectionDelegate>(Weak<PostGameRewardCollectibleViewController>(this));
  _collectibleViewControllerCollection =
      New<ViewControllerCollection<PostGameCollectibleItemViewController>>(
          Weak<IViewControllerCollectionDelegate<PostGameCollectibleItemViewController>>(
              _collectibleDelegate));
  _rewardViewControllerCollection = New<ViewControllerCollection<PostGameRewardItemViewController>>(
      Weak<IViewControllerCollectionDelegate<PostGameRewardItemViewController>>(this));
  _collectibleBoardViewController = New<CollectibleBoardViewController>(
      New<BoardSource>(Weak<BoardSource::Source>(this)),
      BindWeak(this, &PostGameRewardCollectibleViewController::HandleCollectibleViewShowEnded));
  const auto manager = Manager();
  // A room with no current level counts as level 0. If the round began on level 2 and the level is
  // now 3, the flag is false and the board opens on level 2 until Continue is pressed; if the
  // level has not changed, the flag is true from the start.
  const auto current = manager->GetCurrentCollectionLevel(_roomId);
  _showingCurrentLevel =
      (current ? current->Level() : 0) == manager->GetLevelAtLastGameBegin(_roomId);
}

// Sorts the rewards into one completion slot and a list. Say an ordinary pattern gives 10 coins
// and a collection completion gives 50 coins, then a daily bonus: the 10 go to the list, the 50
// take the slot, and the bonus moves them out to the list. Two daily bonuses are added into one;
// any other late completion reward joins the list.
void PostGameRewardCollectibleViewController::FilterCombinedCollectibleBingoRewardInfo(
    const std::vector<Ref<Collectibles::WinPatternCompletionReward>>& rewards) {
  _rewardItemList.clear();
  _bingoedWinPatterns.clear();
  for (const auto& winPattern : rewards) {
    for (const auto& reward : winPattern->Rewards()) {
      if (!winPattern->IsCollectionCompletionReward()) {
        _rewardItemList.push_back(reward);
      } else if (!_completionReward) {
        _completionReward = reward;
      } else if (Is<DailyBonusReward>(_completionReward) && Is<DailyBonusReward>(reward)) {
        _completionReward = _completionReward->Add(reward);
      } else if (Is<DailyBonusReward>(reward)) {
        // The daily bonus always takes the completion slot.
        _rewardItemList.push_back(std::exchange(_completionReward, reward));
      } else {
        _rewardItemList.push_back(reward);
      }
    }
    // Each pattern is kept for the board to play, whatever its rewards were, even if it had none.
    _bingoedWinPatterns.push_back(winPattern->WinPattern());
  }
  // Combining may shorten the list, so the count given to the graph and the number of reward items
  // are both taken from the result, not from the patterns.
  _rewardItemList = Rewards::CombineRewards(_rewardItemList);
}

void PostGameRewardCollectibleViewController::OnViewCreated(ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<PostGameRewardCollectibleView>();
  // Without its view, or the graph that ends it, nothing in it could end it: it goes at once, and
  // the results go on as after Continue.
  _postGameRewardCollectibleView = shown && shown->CameWithItsGraph() ? shown : nullptr;
  if (!CameWith(_postGameRewardCollectibleView)) return;
  // From here the view holds the presenter twice, as source and as delegate, while the presenter
  // holds the view. `OnDismissed` breaks that ring by configuring the view with nothing.
  _postGameRewardCollectibleView->Configure({.dataSource = this, .viewDelegate = this});
}

// The callback is taken out of the member before it is called, so `OnDismissed` does not find it
// again when the hiding ends.
void PostGameRewardCollectibleViewController::Dismiss() {
  // The reward dialog goes on while this one is still hiding.
  std::exchange(_closeCallback, nullptr)();
  Close();
}

void PostGameRewardCollectibleViewController::DismissWithResults() {
  // Dropped before closing, so nothing on the way down can call into the reward dialog.
  _closeCallback = nullptr;
  DismissNow();
}

// The board starts to come in as the dialog does. Each reports the end of its own showing, and
// `CheckBothShown` waits for the two.
void PostGameRewardCollectibleViewController::OnViewShowBegin(SceneObject&) {
  _collectibleBoardViewController->Present();
  PlayBingoCardSlideInSound();
}

void PostGameRewardCollectibleViewController::PlayBingoCardSlideInSound() {
  PostGameSounds::Play("collection_board_pop");
}

void PostGameRewardCollectibleViewController::OnViewShowEnd(SceneObject&) {
  _collectibleDialogShown = true;
  CheckBothShown();
}

void PostGameRewardCollectibleViewController::HandleCollectibleViewShowEnded() {
  _collectibleBoardShown = true;
  CheckBothShown();
}

// Called at both ends, in whichever order they come; the first call finds the other flag still
// false and the second one passes. The view is tested too, since a dismissal clears it and the
// board may report later than that.
void PostGameRewardCollectibleViewController::CheckBothShown() {
  if (_collectibleDialogShown && _collectibleBoardShown && _postGameRewardCollectibleView)
    _postGameRewardCollectibleView->HandleViewFinishedShowing();
}

// The order matters. The view is unhooked while the board still exists, because the steps the
// graph asks for use the board without a null check.
void PostGameRewardCollectibleViewController::OnDismissed() {
  _collectibleViewControllerCollection->Clear();
  _rewardViewControllerCollection->Clear();
  // Its graph steps on as it hides, and would lay the patterns' rewards in it again, fly the
  // collectibles from the results' list, or call on the board that has gone.
  if (const auto view = std::exchange(_postGameRewardCollectibleView, nullptr)) view->Configure({});
  // The board refers back to this controller; forgetting it ends that cycle.
  if (const auto board = std::exchange(_collectibleBoardViewController, nullptr)) board->Dismiss();
  // Comes after the board has been cleared: a landing callback that runs while a flight is
  // dismissed then finds no board and takes nothing from the results' list.
  CleanupAnimations();
  // A board that could not be made lets the reward dialog go on all the same.
  if (HowItEnded() == Ending::Failed) std::exchange(_closeCallback, nullptr)();
  _closeCallback = nullptr;
}

// The routine that starts flights is stopped first, so none is added while the rest are dismissed.
// The list is moved out before the walk, which leaves the member empty whatever a dismissed flight
// calls.
void PostGameRewardCollectibleViewController::CleanupAnimations() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_animCoroutineHelpers);
  TellEach(std::exchange(_animatedViewControllers, {}),
           [](const auto& flight) { flight->Dismiss(); });
}

int PostGameRewardCollectibleViewController::NumberOfCollectibleBingoRewards() const {
  return Count(_rewardItemList);
}

bool PostGameRewardCollectibleViewController::MultipleCollectionLevelsEnabled() const {
  return Manager()->MultipleCollectionLevelsEnabled();
}

// A daily bonus gets a localized sentence built around its count; any other reward shows the bare
// number.
std::string PostGameRewardCollectibleViewController::CompletionRewardText() const {
  if (!_completionReward) return "";
  if (Is<DailyBonusReward>(_completionReward))
    return Core::AppStrings::Instance()->StringForKey(kDailyBonusText, _completionReward->Count());
  return ToText(_completionReward->Count());
}

std::string PostGameRewardCollectibleViewController::CompletionRewardImageName() const {
  if (!_completionReward) return "";
  if (Is<DailyBonusReward>(_completionReward)) {
    // The daily bonus picture can be set through the strings; with none set there, the reward's
    // own sprite is used.
    auto image = Core::AppStrings::Instance()->StringForKey(kDailyBonusImage);
    if (!image.empty()) return image;
  }
  return _completionReward->DisplaySpriteName();
}

// Asks the manager again and does not use `_showingCurrentLevel`: the view reads this right after
// `ContinueButtonPressed`, which has just set that flag to true, so the flag would hide the change
// of level.
bool PostGameRewardCollectibleViewController::HasNewCollectionLevel() const {
  const auto manager = Manager();
  const auto current = manager->GetCurrentCollectionLevel(_roomId);
  return (current ? current->Level() : 0) != manager->GetLevelAtLastGameBegin(_roomId);
}

// The level on display, not always the current one: until Continue is pressed it stays the level
// the round began with. The result may be null, so callers have to check it.
Ref<Collectibles::ICollectionLevel> PostGameRewardCollectibleViewController::CollectionLevel()
    const {
  const auto manager = Manager();
  if (_showingCurrentLevel) return manager->GetCurrentCollectionLevel(_roomId);
  return manager->GetCollectionLevel(manager->GetLevelAtLastGameBegin(_roomId));
}

void PostGameRewardCollectibleViewController::ContinueButtonPressed() {
  // With no change of level the board already shows the right one, and a second press stops here
  // as well.
  if (_showingCurrentLevel) return;
  _collectibleBoardViewController->ResetAnimation();
  // Set before the update, so that a board asking for `CollectionLevel` during it is given the new
  // level.
  _showingCurrentLevel = true;
  _collectibleBoardViewController->UpdateCollectibleBoardViewWithNewBingo(true, false);
}

void PostGameRewardCollectibleViewController::CollectibleBingoButtonPressed() {
  // A second finger in the same frame, or a tap on top of the card's own call for a player who
  // lets the room play, would have the host call it again and the board take it again.
  if (std::exchange(_collectibleBingoCalled, true)) return;
  PostGameSounds::Play(kValidBingoSFXKey, _voicePrefix);
  // Completion is judged for the level on display. After a change from 2 to 3 this still asks
  // about level 2, the one the collectibles finished, as Continue has not been pressed yet.
  const auto level = CollectionLevel();
  const bool complete = level && Manager()->IsCollectionComplete(_roomId, level->Level());
  _collectibleBoardViewController->UpdateCollectibleBoardViewWithNewBingo(true, complete);
  _collectibleBoardViewController->StopPlayingWinPattern();
  if (complete && MultipleCollectionLevelsEnabled())
    _collectibleBoardViewController->PlayLevelCompleteAnimation();
}

void PostGameRewardCollectibleViewController::PresentCollectibles(
    const Ref<SceneObject>& container) {
  // Stored before the refresh, which makes the items through `MakeViewController`, and that hands
  // each new one this container as its parent.
  _collectibleItemContainer = container;
  _collectibleViewControllerCollection->Refresh();
}

void PostGameRewardCollectibleViewController::PresentCollectibleBingoRewards(
    const Ref<SceneObject>& container) {
  _rewardItemContainer = container;
  _rewardViewControllerCollection->Refresh();
}

void PostGameRewardCollectibleViewController::PlayCollectibleBingoedWinPatterns() {
  _collectibleBoardViewController->PlayWinPatterns(_bingoedWinPatterns);
}

// Prepares one flight per collectible and counts them. With 10 collectibles the first 8 leave from
// their own items, while numbers 8 and 9 both leave from item 7, at 1.6 and 1.8.
void PostGameRewardCollectibleViewController::AnimateCollectibleItems() {
  const auto& collectibles = *_rewardedCollectibleItems;
  // What each flight carries, taken now: the board takes from the front of the list as they land.
  std::vector<DueInTurn> flights;
  for (int i = 0; i < Count(collectibles); ++i) {
    const auto lastVisible =
        (*_collectibleViewControllerCollection)[std::min(i, kMaxCollectibleItemViewCount - 1)];
    // A collectible without an item to start from gets no flight and is left out of the count;
    // counted, it would keep the graph waiting for a landing that never comes.
    if (!lastVisible) continue;
    // Only the flag changes here. The picture stays until the item is next refreshed, which the
    // flight is given as a callback.
    lastVisible->SetHasAnimated(false);
    const Flight carried{
        .startItem = lastVisible,
        .target = _collectibleBoardViewController->CollectibleItemViewTransform(*collectibles[i]),
        .image = collectibles[i]->Icon()};
    flights.push_back({i * kFlightSpacing,
                       [dialog = Weak<PostGameRewardCollectibleViewController>(this), carried] {
                         if (const auto alive = dialog.Lock()) alive->Fly(carried);
                       }});
  }
  // Counted before any flight starts, so an early landing cannot bring the count to zero while
  // others are still due. With nothing to fly, the graph is told at once, since no landing would
  // ever tell it.
  _flightsUnlanded += Count(flights);
  if (_flightsUnlanded == 0) {
    TellCollectiblesLanded();
    return;
  }
  // One routine starts them all in turn, however many the chests held.
  _animCoroutineHelpers.push_back(StartInTurn(std::move(flights)));
}

// Reads the start item's transform only now, when the flight is due, whereas the target and
// picture were fixed when the flights were prepared. The flight is also listed, so that
// `CleanupAnimations` can end it early.
void PostGameRewardCollectibleViewController::Fly(const Flight& carried) {
  const auto flight = New<PostGameAnimatingRewardItemViewController>(
      carried.startItem->ViewTransform(), carried.target, carried.image, 0,
      Bind(carried.startItem, &PostGameCollectibleItemViewController::Refresh),
      // The flight may outlast the dialog, which it must not keep. Cut short by the dialog's
      // close, it lands nowhere: the board has gone, and the list it would take from is the
      // results', which may be going too.
      Closure([dialog = Weak<PostGameRewardCollectibleViewController>(this)] {
        const auto alive = dialog.Lock();
        if (!alive || !alive->_collectibleBoardViewController) return;
        // The collectible goes onto the board before the landing is counted, so when the last one
        // turns "CollectiblesLanded" on, the board already has them all.
        alive->_collectibleBoardViewController->AddCollectibleItemToBoard();
        alive->HandleFlightLanded();
      }),
      nullptr);
  PostGameAnimatingRewardItemViewController::Present(flight);
  _animatedViewControllers.push_back(flight);
}

// Three flights count 3, 2, 1, 0, and only the step to 0 tells the graph.
void PostGameRewardCollectibleViewController::HandleFlightLanded() {
  if (--_flightsUnlanded == 0) TellCollectiblesLanded();
}

void PostGameRewardCollectibleViewController::TellCollectiblesLanded() {
  if (_postGameRewardCollectibleView) _postGameRewardCollectibleView->HandleCollectiblesLanded();
}

// Equals the number given to the graph as "NumberOfCollectibleBingoRewards"; the completion reward
// is not in it, having its own label and image.
int PostGameRewardCollectibleViewController::PoolCount() {
  return Count(_rewardItemList);
}

Ref<PostGameRewardItemViewController> PostGameRewardCollectibleViewController::MakeViewController(
    int index) {
  const auto controller =
      New<PostGameRewardItemViewController>(_rewardItemContainer, "collection_reward_view");
  ConfigureViewController(*controller, index);
  return controller;
}

void PostGameRewardCollectibleViewController::ConfigureViewController(
    PostGameRewardItemViewController& controller, int index) {
  // The index follows the combined list, so it is valid as long as the collection keeps within
  // `PoolCount`.
  const auto& reward = _rewardItemList[index];
  controller.SetRewardItem(reward);
  controller.SetRewardString(FormatRuntime(AppSharedStrings::AddValueString(), reward->Count()));
}

}  // namespace Tarnix::Game::Bingo
