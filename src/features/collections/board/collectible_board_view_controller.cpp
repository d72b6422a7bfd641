/*
 * Shows a room's collection board in a view that is kept between showings, and animates won
 * collectibles landing on its tiles. The board controller finds or creates the view, configures it
 * and shows it; when the showing begins, the view hands its tiles and flash tween back to the
 * controller. Tile controllers then take their views by index and work out counts, pictures and
 * progress afresh at each read. Copies won in the round are held off the shown count until they
 * land. Since the view outlives its controller, dismissal has to stop loads, tweens and
 * subscriptions before the next board takes the view over.
 */
#include "features/collections/board/collectible_board_view_controller.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/surfaces/texture_loader.h"
#include "assets/templates/prefab_loader.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "features/collections/collectible_manager.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_base.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/value_tweens.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Collectibles {

using namespace UI;

namespace {

constexpr int kTextAnimationPoolLimit = 5;

/// A tile's rising count goes back to the pool that it came from.
void GiveBackText(const Ref<SceneObject>& text) {
  Core::PrefabObjectPoolingConfig pool;
  pool.objectPoolingLimit = kTextAnimationPoolLimit;
  Core::PrefabLoader::DestroyObject(text, CollectibleItemViewController::kItemViewPrefabName, pool);
}

Ref<ICollectibleManager> Manager() {
  return CollectibleManagerFactory::GetManager();
}

}  // namespace

void CollectibleBoardView::Describe(Fields<CollectibleBoardView>& fields) {
  using V = CollectibleBoardView;
  fields.Required("collectibilesTweenController", &V::_collectibilesTweenController);
  fields.Required("boardImage", &V::_boardImage);
  fields.Required("tweenController", &V::_tweenController);
  fields.Required("flashTweenController", &V::_flashTweenController);
  fields.Required("animatorAdapter", &V::_animatorAdapter);
  fields.Required("itemViews", &V::_itemViews);
  fields.Required("collectionLevelInfoContainer", &V::_collectionLevelInfoContainer);
  fields.Required("collectionLevelBanner", &V::_collectionLevelBanner);
  fields.Required("collectionLevelTitleLabel", &V::_collectionLevelTitleLabel);
  // The one optional field of the board: `UpdateCollectibleBoardState` tests it before use, while
  // the required ones are dereferenced unchecked. A field moved from `Required` to `Optional`
  // needs a null test wherever it is used.
  fields.Optional("collectionCompletionTextLabel", &V::_collectionCompletionTextLabel);
}
REGISTER_TYPE(CollectibleBoardView);

void CollectibleBoardView::OnWake() {
  // Without the helper it would never hear that it shows, and would stay blank.
  _viewEvents =
      Core::ComponentExtensions::GetOrAddComponent<ViewShowHideHelper>(*this)->Subscribe(this);
}

void CollectibleBoardView::OnDestroy() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  StopCardLoad();
}

void CollectibleBoardView::StopCardLoad() {
  // The field is emptied before the stop, so a repeated call finds null and does nothing.
  if (const auto load = std::exchange(_cardLoad, nullptr)) load->Stop();
}

void CollectibleBoardView::Release(const ICollectibleBoardViewDelegate* owner) {
  // A controller may let go late, when the next one has already configured the view: A dismisses,
  // B configures, then A's `OnViewDismiss` releases. The delegate is B by then, so A's call must
  // leave B's load and flash alone. A second release by the same owner finds null here and ends
  // too.
  if (_delegate.Get() != owner) return;
  StopCardLoad();
  // The glow of this board's bingo, cut short by its end, would play out over the next board.
  if (_flashTweenController->IsPlaying()) _flashTweenController->ResetController();
  // With these empty, `OnViewShowBegin` and `UpdateCollectibleBoardState` return early, so a
  // released board is not filled from a controller that has gone.
  _delegate = nullptr;
  _dataSource = nullptr;
}

void CollectibleBoardView::Configure(const CollectibleBoardViewConfig& config) {
  // The view is kept for the next board: a card still on its way belongs to the one before.
  StopCardLoad();
  // Has to happen before the view is shown: a showing that begins without a data source fills
  // nothing.
  _delegate = config.collectibleBoardViewDelegate;
  _dataSource = config.collectibleBoardViewDatasource;
  if (_dataSource->PlayIntroAnimation()) _tweenController->PlayOneShot();
}

void CollectibleBoardView::OnViewShowBegin(SceneObject&) {
  if (!_dataSource) return;
  // Texts, banner and animator state are set first, then the card, and the tiles come last through
  // the delegate. None of them waits for the card's texture.
  UpdateCollectibleBoardState();
  StopCardLoad();
  // The last room's card doesn't stand in for this one's while it comes: the template's look does.
  _boardImage->SetTexture(nullptr);
  _cardLoad = Core::TextureLoader::LoadTextureOnObject(
      &_boardImage->Owner(), _dataSource->CollectionCardImageName(),
      Bind(this, [this](const Ref<Texture>& texture) {
        // Without a texture the image stays as cleared above.
        if (texture) _boardImage->SetTexture(texture);
      }));
  // Until this call the controller has no tile views, and its `GetItemViewAtIndex` answers null
  // for any index.
  _delegate->PresentCollectibleCollection(_collectibilesTweenController, _itemViews);
}

// Runs at the start of a showing and again whenever the controller reports new bingo results, so
// each step must bear repeating.
void CollectibleBoardView::UpdateCollectibleBoardState() {
  if (!_dataSource) return;  // let go, on its way out
  // The flag isn't cleared here: the glow plays at each call until the controller is told that
  // there is no new bingo.
  if (_dataSource->HasNewCollectibleBingo()) _flashTweenController->PlayOneShot();
  // Drops the banner load of the previous call, which could otherwise finish later and put its
  // picture over the new one.
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  const bool levels = _dataSource->ShowMultipleCollectionLevelInfo();
  _collectionLevelInfoContainer->SetActive(levels);
  if (levels) {
    _imageHelpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _collectionLevelBanner, _dataSource->CollectionLevelBannerImageName(), nullptr, true,
        true));
    _collectionLevelTitleLabel->SetText(_dataSource->CollectionLevelTitle());
  }
  // Set in both directions, because a kept view's animator may still hold true from a completed
  // board.
  _animatorAdapter->SetBool(kAnimBoolCollectionComplete, _dataSource->IsCollectionComplete());
  if (_collectionCompletionTextLabel)
    _collectionCompletionTextLabel->SetText(_dataSource->CollectionCompletionText());
}

void CollectibleItemView::Describe(Fields<CollectibleItemView>& fields) {
  using V = CollectibleItemView;
  fields.Required("collectibleImage", &V::_collectibleImage);
  fields.Required("progressContainer", &V::_progressContainer);
  fields.Required("progressFillImage", &V::_progressFillImage);
  fields.Required("progressSlider", &V::_progressSlider);
  fields.Required("progressSliderTween", &V::_progressSliderTween);
  fields.Required("progressSliderTweenController", &V::_progressSliderTweenController);
  fields.Required("tileBackgroundObject", &V::_tileBackgroundObject);
  fields.Required("backgroundImage", &V::_backgroundImage);
  fields.Required("tweenImage", &V::_tweenImage);
}
REGISTER_TYPE(CollectibleItemView);

void CollectibleItemView::Forget() {
  CleanUp();
}

void CollectibleItemView::Configure(const CollectibleItemViewConfig& config) {
  const auto& data = *config.dataSource;
  // Comes before any new load or value, as it ends what the last configuration started. A refresh
  // therefore also cuts short a bar or a count that is still rising on this tile.
  CleanUp();
  // The board's tiles are kept for its next page: a name that is empty shows the template's
  // picture, not the last page's.
  _imageHelpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _collectibleImage, data.CollectibleImageName(), nullptr, false, true));
  const bool progress = data.ShowProgress();
  _progressContainer->SetActive(progress);
  if (progress) {
    _progressSlider->SetValueWithoutNotify(data.ProgressAmount());
    _progressFillImage->SetColor(data.ProgressColor());
  }
  _tileBackgroundObject->SetActive(data.IsBingoed());
  _imageHelpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _backgroundImage, data.BackgroundImageName(), nullptr, false, true));
  // The tile keeps the delegate alone; the data source is read during this call and not held.
  // Later changes show only after another `Configure`.
  _delegate = config.viewDelegate;
  // Reports the tile's object to its controller, which hands it out as the end point of a
  // collectible's flight.
  _delegate->SetViewTransform(&Owner());
}

// Runs at the start of each `Configure`, when the tile's controller is dismissed, and when the
// kept board is told to forget. With nothing loading or rising it changes nothing but the
// delegate.
void CollectibleItemView::CleanUp() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  _delegate = nullptr;
  // A bar still rising belongs to the showing that ends: left to play on, it would rise over the
  // count that the tile shows next.
  if (_progressSliderTweenController->IsPlaying())
    _progressSliderTweenController->ResetController();
  // A count still rising belongs to the showing that ends: its tween forgets the give-back as the
  // board is kept, so it goes back here, rather than stay over the tile for good.
  for (const Weak<SceneObject>& held : std::exchange(_risingTexts, {})) {
    // The list holds its texts weakly, so one destroyed in the meantime locks to null and is
    // skipped.
    if (const Ref<SceneObject> text = held.Lock()) GiveBackText(text);
  }
}

void CollectibleItemView::RaiseText(const Ref<SceneObject>& text) {
  const auto tween = text ? text->GetComponent<TweenControllerBase>() : nullptr;
  // Without a tween there is no completion to give the text back, so it goes at once.
  if (!tween) return GiveBackText(text);
  // Listed before the tween starts, so that a completion, however early, finds the entry to
  // remove.
  _risingTexts.push_back(text);
  // The tile is held weakly and the text strongly: the text still goes back to its pool if the
  // tile is destroyed during the rise.
  const Weak<CollectibleItemView> self = this;
  tween->PlayOneShot(Closure([self, text] {
    if (const Ref<CollectibleItemView> view = self.Lock()) {
      std::erase_if(view->_risingTexts,
                    [&](const Weak<SceneObject>& held) { return held.Lock() == text; });
    }
    GiveBackText(text);
  }));
}

void CollectibleItemView::PlaySliderAnimation(float amount, Delegate<void()> completed) {
  // Starts from the bar's present value rather than the last target, so the bar doesn't jump when
  // the rise begins.
  _progressSliderTween->SetSource(_progressSlider->Value());
  _progressSliderTween->SetTarget(amount);
  _progressSliderTweenController->PlayOneShot(std::move(completed));
}

void CollectibleItemViewController::Present() {
  // The view is fetched here and nowhere else. `Refresh` reuses it, so a changed index needs
  // another `Present` to reach the matching tile. Null means that the board has no tile at this
  // index yet, and the refresh then does nothing.
  _itemView = _dataSource->GetItemViewAtIndex(_index);
  Refresh();
}

void CollectibleItemViewController::Refresh() {
  // The controller is both the tile's source and its delegate: `Configure` calls straight back
  // into the getters below and into `SetViewTransform`.
  if (_itemView) _itemView->Configure({.dataSource = this, .viewDelegate = this});
}

void CollectibleItemViewController::Dismiss() {
  // From here on landings still raise the count, but without a view they draw nothing.
  if (const auto view = std::exchange(_itemView, nullptr)) view->CleanUp();
}

Ref<ICollectible> CollectibleItemViewController::Collectible() const {
  return Manager()->GetCollectibleAtIndex(_dataSource->RoomId(), _index);
}

// Gathers the numbers behind a tile anew at each call, so the getters follow the manager's current
// counts. With no level or no collectible the defaults stand: one required and none owned, which
// reads as not owned and without a bar.
CollectibleItemViewController::Facts CollectibleItemViewController::Read() const {
  Facts facts;
  const auto level = _dataSource->CollectionLevel();
  const auto collectible = Collectible();
  if (!level || !collectible) return facts;
  // At least one, as `ProgressAmount` divides by it. It also keeps a tile with no copies from
  // counting as owned when the level asks for zero.
  facts.required = std::max(1, level->CollectiblesRequired());
  facts.collectibleId = collectible->CollectibleId();
  facts.owned = Manager()->GetCollectibleIdOwnedCount(_dataSource->RoomId(), level->Level(),
                                                      facts.collectibleId);
  // The total won in the round, which stays the same while copies land. The landings are counted
  // apart, in `_animatedCount`.
  facts.rewarded = _dataSource->GetCollectibleRewardedCount(facts.collectibleId);
  return facts;
}

// The owned count already includes the round's copies, so those still in flight are taken off.
// With 5 owned and 2 rewarded the tile shows 3, then 4 after one landing and 5 after the second.
int CollectibleItemViewController::DisplayOwnedCount() const {
  const Facts facts = Read();
  // The counts are the server's, added up wide, and an owned count below none shows none.
  const int64_t shown = int64_t{facts.owned} + _animatedCount - facts.rewarded;
  // The upper bound is raised to zero for a negative owned count, since `std::clamp` needs its
  // bounds in order. A landing beyond the rewarded ones can't push the result past what is owned,
  // and the bounds make the cast back to `int` fit.
  return static_cast<int>(std::clamp<int64_t>(shown, 0, std::max(facts.owned, 0)));
}

bool CollectibleItemViewController::IsOwned() const {
  // Goes by the shown count, so a tile completed in this round keeps its silhouette until the copy
  // lands. With 3 required, 3 owned and 1 rewarded it shows 2 and is not owned yet.
  return DisplayOwnedCount() >= Read().required;
}

std::string CollectibleItemViewController::CollectibleImageName() const {
  const auto collectible = Collectible();
  const auto level = _dataSource->CollectionLevel();
  if (!collectible) return "";
  // A level's own picture wins over both icons, owned or not. An empty result makes the tile fall
  // back to its template's picture.
  if (level) {
    auto overrideName =
        Manager()->GetCollectibleOverrideImageName(level->Level(), collectible->CollectibleId());
    if (!overrideName.empty()) return overrideName;
  }
  return IsOwned() ? collectible->Icon() : collectible->SilhouetteIcon();
}

bool CollectibleItemViewController::ShowProgress() const {
  const Facts facts = Read();
  // Tests the real owned count for zero but the shown count against the requirement. With 3
  // required and the first copy still in flight, owned is 1 and shown is 0: the bar is there,
  // empty, ready to rise at the landing. Once the shown count reaches 3 the bar goes.
  return facts.required > 1 && facts.owned > 0 && DisplayOwnedCount() < facts.required;
}

float CollectibleItemViewController::ProgressAmount() const {
  // A fraction of the requirement, 2 of 3 giving about 0.67. It can pass 1 when more copies are
  // owned than required, but `ShowProgress` is false by then.
  return static_cast<float>(DisplayOwnedCount()) / static_cast<float>(Read().required);
}

Color CollectibleItemViewController::ProgressColor() const {
  const auto level = _dataSource->CollectionLevel();
  return level ? level->ProgressColor().ToColor() : Color{};
}

bool CollectibleItemViewController::IsBingoed() const {
  const auto collectible = Collectible();
  // Asks for the shown count too, so the daub waits for the copy to land even if the manager
  // already counts the pattern as completed.
  return collectible && IsOwned() &&
         _dataSource->ShowBingoedWinPatternDaub(collectible->CollectibleId());
}

std::string CollectibleItemViewController::BackgroundImageName() const {
  const auto level = _dataSource->CollectionLevel();
  return level ? level->WinPatternDaubImageName() : "";
}

void CollectibleItemViewController::PlayAnimation() {
  // Read before the count goes up, since the last landing turns it false. At 2 of 3 the bar is
  // still showing and has to rise to full; after the increment `ShowProgress` would say that there
  // is no bar, and the tile would change without the rise.
  const bool hadProgress = ShowProgress();
  ++_animatedCount;
  // A tile without a bar, such as one that needs a single copy, goes straight to its new look.
  if (!hadProgress || !_itemView) {
    Refresh();
    return;
  }
  // The refresh waits for the end of the rise: it sets the final picture and hides a bar that has
  // become full.
  _itemView->PlaySliderAnimation(ProgressAmount(),
                                 Bind(this, &CollectibleItemViewController::Refresh));
  // A text that can't be loaded goes at once: given back, the empty object in its place would wait
  // in the pool to be handed out for every text after it.
  Core::PrefabLoader::InstantiateWholeOnObject(&_itemView->Owner(), kItemViewPrefabName,
                                               Bind(this, [this](const Ref<SceneObject>& text) {
                                                 // The tile may have been dismissed while the text
                                                 // was loading, and then there is nothing to raise it
                                                 // over.
                                                 if (_itemView) return _itemView->RaiseText(text);
                                                 GiveBackText(text);
                                               }));
}

void CollectibleItemViewController::AttachTweenController(
    const Ref<TweenControllerBase>& tweenController) {
  // Hangs the tile's flash under the board's shared controller, so the tiles of one pattern flash
  // together. `RemoveTweenController` undoes it.
  if (_itemView && _itemView->FlashTween())
    _itemView->FlashTween()->SetParentController(tweenController);
}

void CollectibleItemViewController::RemoveTweenController() {
  if (_itemView && _itemView->FlashTween()) _itemView->FlashTween()->SetParentController(nullptr);
}

}  // namespace Tarnix::Game::Collectibles

namespace Tarnix::Game {

using namespace UI;
using namespace Collectibles;

CollectibleBoardViewController::CollectibleBoardViewController(
    Ref<ICollectibleBoardViewControllerDataSource> dataSource, Delegate<void()> showEndCallback)
    : _dataSource(std::move(dataSource)), _showEndCallback(std::move(showEndCallback)) {
  // This is the owner's own list and not a copy: landings erase from it, so it has to stay alive
  // while the controller uses it. A null answer is replaced by an empty member list, which spares
  // the later code a null test.
  _rewardedCollectibleList = _dataSource->RewardedCollectibles();
  if (!_rewardedCollectibleList) _rewardedCollectibleList = &_ownRewardedList;
  // Tallied once, before any landing. The list shrinks as copies land while `_animatedCount`
  // grows, so counting from the list later would add each landed copy twice.
  for (const auto& collectible : *_rewardedCollectibleList)
    _rewardedCollectibleCounts.Increment(collectible->CollectibleId());
  _collectibleList = Manager()->GetCollectibles(_dataSource->RoomId());
  // The collection belongs to this controller and gets it weakly, so the two don't keep each other
  // alive.
  _collectibleItemViewControllerCollection =
      New<ViewControllerCollection<CollectibleItemViewController>>(
          Weak<IViewControllerCollectionDelegate<CollectibleItemViewController>>(this));
  // Taken at the start and held until `UpdateCollectibleBoardViewWithNewBingo` replaces it, so a
  // collection completed by the round isn't shown as complete before its last copies land.
  _isCollectionComplete = _dataSource->IsCollectionComplete();
}

namespace {

bool IsHiding(const Ref<SceneObject>& board) {
  const auto helper = board ? board->GetComponent<ViewShowHideHelper>() : nullptr;
  return helper && helper->CurrentState() == ViewState::ViewStateHiding;
}

// Takes the board by value: the coroutine's frame then holds its own reference across the frames
// it waits, where a reference parameter could dangle.
Routine WaitUntilHidden(Ref<SceneObject> board) {
  while (IsHiding(board)) co_await NextFrame();
}

}  // namespace

void CollectibleBoardViewController::Present() {
  const Ref<ViewManager> manager =
      ViewManagerRegistry::NamedViewManager(_dataSource->CollectibleBoardContainerName());
  // The board of the last page may still be on its way out. Shown again now, its hide would still
  // end afterwards and put it away, leaving this page blank: take it once it has gone.
  if (const Ref<SceneObject> hiding =
          manager ? manager->GetChildInstance(kViewPrefabName) : nullptr;
      IsHiding(hiding)) {
    _waitForHiddenBoard = Core::CoroutineHelper::StartCoroutine(WaitUntilHidden(hiding),
                                                                Bind(this, [this](bool stopped) {
                                                                  // Cleared before the retry, because `Present` may
                                                                  // store a new wait here. A wait stopped by `Dismiss`
                                                                  // must not present the board after all.
                                                                  _waitForHiddenBoard = nullptr;
                                                                  if (!stopped) Present();
                                                                }));
    return;
  }
  // With no manager `hiding` was null as well, so the wait above is skipped and the failure is
  // reported here.
  if (!manager) return HandleViewFailed();
  _viewLoadRequest = ViewManagerExtensions::FindReuseOrCreate<ReusableView>(
      manager, kViewPrefabName, Bind(this, &CollectibleBoardViewController::HandleViewCreated),
      Bind(this, &CollectibleBoardViewController::HandleViewFailed));
}

// Its owner waits for the board to have shown before it goes on; a board that can't be made never
// will, so the owner goes on without it, as it does for a collectible with no tile to land on.
void CollectibleBoardViewController::HandleViewFailed() {
  _viewLoadRequest = nullptr;
  // The same callback as for a finished showing, so the owner isn't told which of the two
  // happened.
  _showEndCallback();
}

void CollectibleBoardViewController::HandleViewCreated(ReusableView& view) {
  _collectibleBoardView = view.GetComponent<CollectibleBoardView>();
  if (!_collectibleBoardView) {
    // A board without its card would stop at its first use: it goes, and its owner goes on
    // without it, as when the board can't be made.
    view.HideAsBare("The collection's board", kViewPrefabName);
    return HandleViewFailed();
  }
  // Set once the board component is known to be there, so `Dismiss` has no bare view to hide.
  _reusableView = &view;
  // The order matters: the view needs its data source before the showing begins, and the
  // subscription must stand before `Show`, or an end of show that comes at once would be missed
  // and the owner would keep waiting.
  _collectibleBoardView->Configure(
      {.collectibleBoardViewDelegate = this, .collectibleBoardViewDatasource = this});
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// May come at any stage: while an old board is still hiding, during the load or with the board
// shown. Each stage has its own field, and those not reached are null and skipped.
void CollectibleBoardViewController::Dismiss() {
  if (const auto wait = std::exchange(_waitForHiddenBoard, nullptr)) wait->Stop();
  if (_viewLoadRequest) _viewLoadRequest->Cancel();
  if (_reusableView) _reusableView->Hide();
  // A dialog that closes with its board may park the board before its hide ends: it lets go now.
  if (_collectibleBoardView) _collectibleBoardView->Release(this);
}

Ref<SceneObject> CollectibleBoardViewController::CollectibleItemViewTransform(
    const ICollectible& collectible) const {
  const auto item = (*_collectibleItemViewControllerCollection)[collectible.TileIndex()];
  return item ? item->ViewTransform() : nullptr;
}

// Called once for each landing. A landing with nothing left in the list does nothing.
void CollectibleBoardViewController::AddCollectibleItemToBoard() {
  if (_rewardedCollectibleList->empty()) return;
  // The front one, whichever flight landed: the flights leave in the list's order.
  const int tileIndex = _rewardedCollectibleList->front()->TileIndex();
  _rewardedCollectibleList->erase(_rewardedCollectibleList->begin());
  const std::string sound =
      Bingo::SoundDefinitionList::Instance()->MapKeyToFile("populate_collection_board", "");
  if (!sound.empty()) Core::AudioController::Instance()->PlaySFX(sound, 1, 0, false, 1);
  // The entry is used up even when no tile has this index, so the next landing goes on to the next
  // collectible.
  if (const auto item = (*_collectibleItemViewControllerCollection)[tileIndex])
    item->PlayAnimation();
}

void CollectibleBoardViewController::UpdateCollectibleBoardViewWithNewBingo(
    bool hasNewBingo, bool isCollectionComplete) {
  // Both flags are stored before anything redraws, as the board and the tiles read them back
  // through this controller. Before the board is loaded they simply wait for its first showing.
  _hasNewCollectibleBingo = hasNewBingo;
  _isCollectionComplete = isCollectionComplete;
  if (_collectibleBoardView) _collectibleBoardView->UpdateCollectibleBoardState();
  _collectibleItemViewControllerCollection->Refresh();
}

void CollectibleBoardViewController::PlayWinPatterns(std::vector<Bingo::WinPattern> winPatterns) {
  _winPatterns = std::move(winPatterns);
  // Starts again from the first pattern, whatever the previous set had reached. The stop flag is
  // true until this is first called, so a board flashes nothing of its own accord.
  _winPatternPlayedIndex = 0;
  _stopPlayingWinPattern = false;
  PlayNextWinPattern();
}

// Each completed flash calls this again through `_tweenComplete`, so the patterns go round until
// stopped. With three patterns the index runs 0, 1, 2, and at 3 it wraps to 0.
void CollectibleBoardViewController::PlayNextWinPattern() {
  // The last pattern's tiles are detached before the stop test, so that stopping leaves none of
  // them under the shared tween. `StopPlayingWinPattern` just sets the flag: the flash under way
  // runs out first.
  for (const auto& item : *_collectibleItemViewControllerCollection) item->RemoveTweenController();
  if (_stopPlayingWinPattern || _winPatterns.empty() || !_collectibleTweenController) return;
  if (_winPatternPlayedIndex >= Count(_winPatterns)) _winPatternPlayedIndex = 0;
  for (const int tile : _winPatterns[_winPatternPlayedIndex].TileIndices()) {
    if (const auto item = (*_collectibleItemViewControllerCollection)[tile])
      item->AttachTweenController(_collectibleTweenController);
  }
  ++_winPatternPlayedIndex;
  // Rewound after the new tiles are attached, so that they all begin from the flash's start.
  _collectibleTweenController->ResetController();
  _collectibleTweenController->PlayOneShot();
}

void CollectibleBoardViewController::ResetAnimation() {
  if (!_collectibleBoardView) return;
  auto& adapter = _collectibleBoardView->Adapter();
  adapter.SetBool(CollectibleBoardView::kAnimBoolCollectionComplete, false);
  // Withdraws a completion trigger that hasn't been used yet, so it can't start the animation
  // after the reset.
  adapter.ResetTrigger(CollectibleBoardView::kAnimTriggerPlayCollectionCompleteAnimation);
  adapter.SetTrigger(CollectibleBoardView::kAnimTriggerReset);
}

void CollectibleBoardViewController::PlayLevelCompleteAnimation() {
  if (_collectibleBoardView)
    _collectibleBoardView->Adapter().SetTrigger(
        CollectibleBoardView::kAnimTriggerPlayCollectionCompleteAnimation);
}

int CollectibleBoardViewController::PoolCount() {
  // One controller for each of the room's collectibles, from the list read at construction. If
  // there are more of them than tile views, the extra ones get a null view.
  return Count(_collectibleList);
}

Ref<CollectibleItemViewController> CollectibleBoardViewController::MakeViewController(int index) {
  // Tile controllers hold the board weakly, as the board owns them through the collection.
  return New<CollectibleItemViewController>(Weak<ICollectibleItemViewControllerDataSource>(this),
                                            index);
}

void CollectibleBoardViewController::ConfigureViewController(
    CollectibleItemViewController& controller, int index) {
  controller.SetIndex(index);
}

void CollectibleBoardViewController::OnViewShowEnd(SceneObject&) {
  _showEndCallback();
}

void CollectibleBoardViewController::OnViewDismiss(SceneObject& view) {
  // A pattern's flash that the hide cut short would play on at the kept view's next showing, over
  // this board's tiles: it ends here, its tiles back at its start and let go, while they are ours.
  _stopPlayingWinPattern = true;
  if (_collectibleTweenController) _collectibleTweenController->ResetController();
  for (const auto& item : *_collectibleItemViewControllerCollection) item->RemoveTweenController();
  // Comes after the flash is detached, which needs the tile controllers and the views they hold.
  _collectibleItemViewControllerCollection->Clear();
  if (const auto owner = std::exchange(_reusableView, nullptr)) _viewEvents.Reset();
  // Often the second release, after the one in `Dismiss`, and then without effect. It does the
  // work when the view is dismissed without this controller having asked for it.
  if (const auto board = std::exchange(_collectibleBoardView, nullptr)) board->Release(this);
  // The kept tween will flash the next board's patterns, and its completions must no longer reach
  // this controller.
  _tweenComplete.Reset();
  // The view is kept for the next board: its tiles and its flash are that board's from now on.
  _collectibleItemViews.clear();
  _collectibleTweenController = nullptr;
}

void CollectibleBoardViewController::PresentCollectibleCollection(
    const Ref<TweenController>& tweenController,
    const std::vector<Ref<CollectibleItemView>>& views) {
  // The tween and the views are stored before the refresh, since the tile controllers fetch their
  // views from this list by index.
  _collectibleTweenController = tweenController;
  _collectibleItemViews = views;
  _tweenComplete = _collectibleTweenController->OnCompleteEvent.Subscribe(
      Bind(this, &CollectibleBoardViewController::PlayNextWinPattern));
  _collectibleItemViewControllerCollection->Refresh();
}

std::string CollectibleBoardViewController::CollectionCardImageName() const {
  return _dataSource->CollectionCardImageName();
}
bool CollectibleBoardViewController::PlayIntroAnimation() const {
  return _dataSource->PlayIntroAnimation();
}
bool CollectibleBoardViewController::ShowMultipleCollectionLevelInfo() const {
  return Manager()->MultipleCollectionLevelsEnabled();
}
std::string CollectibleBoardViewController::CollectionLevelBannerImageName() const {
  const auto level = CollectionLevel();
  return level ? level->BannerImageName() : "";
}
std::string CollectibleBoardViewController::CollectionLevelTitle() const {
  const auto level = CollectionLevel();
  return level ? level->FullName() : "";
}

std::string CollectibleBoardViewController::CollectionCompletionText() const {
  const auto level = CollectionLevel();
  if (!level) return "";
  const auto next = Manager()->GetNextLevel(level->Level());
  const auto strings = Core::AppStrings::Instance();
  // The last level is known by having no next one, or by the manager answering with the same
  // level. At level 4 with next 5 the text names level 5; at 5 with next 5 it is the final text.
  if (!next || next->Level() == level->Level())
    return strings->StringForKey("COLLECTION_BOARD:LEVEL_COMPLETE:FINAL_LEVEL");
  return strings->StringForKey("COLLECTION_BOARD:LEVEL_COMPLETE:NEXT_LEVEL", next->FullName());
}

int CollectibleBoardViewController::RoomId() const {
  return _dataSource->RoomId();
}
Ref<ICollectionLevel> CollectibleBoardViewController::CollectionLevel() const {
  // Read from the owner at each call, unlike the completion flag, which this controller keeps for
  // itself.
  return _dataSource->CollectionLevel();
}

Ref<CollectibleItemView> CollectibleBoardViewController::GetItemViewAtIndex(int index) const {
  return IsIndexOf(_collectibleItemViews, index) ? _collectibleItemViews[index] : nullptr;
}

// Comes from the tally made at construction, so it stays the same as the rewarded list empties.
int CollectibleBoardViewController::GetCollectibleRewardedCount(int collectibleId) const {
  return _rewardedCollectibleCounts.GetCount(collectibleId);
}

bool CollectibleBoardViewController::ShowBingoedWinPatternDaub(int collectibleId) const {
  // A complete collection shows no daubs on its tiles, whichever patterns they belong to.
  if (_isCollectionComplete) return false;
  const auto level = CollectionLevel();
  return level && Manager()->IsCollectibleIdPartOfCompletedWinPattern(RoomId(), level->Level(),
                                                                      collectibleId);
}

}  // namespace Tarnix::Game
