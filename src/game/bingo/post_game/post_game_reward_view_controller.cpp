#include "game/bingo/post_game/post_game_reward_view_controller.h"

#include "base/format.h"
#include "base/listeners.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/stack_trace.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "features/collections/collectible_manager.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "game/bingo/post_game/post_game_collection.h"
#include "game/bingo/post_game/post_game_reward_items.h"
#include "game/bingo/post_game/post_game_reward_view.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

using namespace UI;
using Core::AppStrings;
using Core::CoroutineHelper;
using Rewards::IReward;
using Rewards::RewardMerger;
using Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement;

namespace {

constexpr float kFlightSpacing = 0.2f;  // seconds between two flights
constexpr auto kMoreKeysPlacement =
    RewardedVideoAdsPlacement::RewardedVideoAdsPlacementPostGameMoreKeys;

/// A null reward, or one of nothing: worth no item of its own.
bool IsWorthless(const Ref<Rewards::IReward>& reward) {
  return !Rewards::IsValid(reward) || reward->Count() <= 0;
}

std::string Text(std::string_view key) {
  return AppStrings::Instance()->StringForKey(key);
}

template <class... Args>
std::string TextOf(std::string_view key, const Args&... args) {
  return AppStrings::Instance()->StringForKey(key, args...);
}

std::string Plus(int64_t amount) {
  return FormatRuntime(AppSharedStrings::AddValueString(), amount);
}
std::string Times(int64_t amount) {
  return FormatRuntime(AppSharedStrings::MultiplyValueString(), amount);
}

int64_t FirstAmount(const Ref<Currency::ICurrencyCost>& cost) {
  const auto amounts = cost->CurrencyAmounts();
  return amounts.empty() ? 0 : amounts.front()->Amount();
}

std::string CurrencyNameOf(const Ref<Currency::ICurrencyCost>& cost) {
  const auto amounts = cost->CurrencyAmounts();
  if (amounts.empty()) return "";
  const auto currency = Currency::CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(
      amounts.front()->CurrencyId());
  return currency ? currency->Name() : "";
}

}  // namespace

/// The collectible items' side of the dialog: the same two questions as the reward items, of
/// another list.
class PostGameRewardViewController::CollectibleCollectionDelegate final
    : public IViewControllerCollectionDelegate<PostGameCollectibleItemViewController> {
 public:
  explicit CollectibleCollectionDelegate(Weak<PostGameRewardViewController> owner)
      : _owner(std::move(owner)) {}

  int PoolCount() override { return _owner->NumberOfCollectibleItems(); }
  Ref<PostGameCollectibleItemViewController> MakeViewController(int index) override {
    return _owner->MakeCollectibleViewController(index);
  }
  void ConfigureViewController(PostGameCollectibleItemViewController& controller,
                               int index) override {
    _owner->ConfigureCollectibleViewController(controller, index);
  }

 private:
  Weak<PostGameRewardViewController> _owner;
};

PostGameRewardViewController::PostGameRewardViewController(Ref<BingoGameResult> gameResult,
                                                           PostGameRewardRoomDataConfig config,
                                                           Delegate<void()> continueTapped,
                                                           Delegate<void()> viewShowEndAction)
    : DialogPresenter(kPrefabName, false),
      _rewardItems(gameResult->rewards),
      _gameResult(std::move(gameResult)),
      _voicePrefix(std::move(config.VoicePrefix)),
      _characterImageName(std::move(config.CharacterImageName)),
      _collectionCardImageName(std::move(config.CollectionCardImageName)),
      _roomId(config.RoomId),
      _bingoCalledDataSource(std::move(config.BingoCalledDataSource)),
      _specialInfoDataSource(std::move(config.SpecialInfoDataSource)),
      _isTournament(config.IsTournament),
      _autoPlay(config.AutoPlay),
      _stakeRaised(config.StakeRaised),
      _tournamentId(config.TournamentId),
      _continueTapped(std::move(continueTapped)),
      _viewShowEndAction(std::move(viewShowEndAction)) {
  // A round's list may hold null rewards, and rewards of nothing: neither is worth an item. The
  // list stays the result's own, as chest rewards are merged into it.
  std::erase_if(_rewardItems, IsWorthless);
  _mysteryChestManager = _gameResult->mysteryChestManager
                             ? _gameResult->mysteryChestManager
                             : MysteryChest::NullMysteryChestManager::Instance();
  _rewardViewControllerCollection = New<ViewControllerCollection<PostGameRewardItemViewController>>(
      Weak<IViewControllerCollectionDelegate<PostGameRewardItemViewController>>(this));
  _collectibleDelegate =
      New<CollectibleCollectionDelegate>(Weak<PostGameRewardViewController>(this));
  _collectibleViewControllerCollection =
      New<ViewControllerCollection<PostGameCollectibleItemViewController>>(
          Weak<IViewControllerCollectionDelegate<PostGameCollectibleItemViewController>>(
              _collectibleDelegate));
  _moreKeysRewardedVideoAdsModel = New<RewardedVideoAds::RewardedVideoAdsModel>(
      RewardedVideoAds::RewardedVideoAdsModelConfig{.placement = kMoreKeysPlacement,
                                                    .viewName = "PostGameRewardView",
                                                    .channelName = "PostGameMoreKeysWatchButton"});
}

void PostGameRewardViewController::OnViewCreated(ReusableView& view) {
  const auto shown = view.GetComponent<PostGameRewardView>();
  // Without its view, or the graph that ends it, nothing in it could end it: it goes at once, and
  // the room goes on as after Continue.
  _postGameRewardView = shown && shown->CameWithItsGraph() ? shown : nullptr;
  if (!CameWith(_postGameRewardView)) return;
  // The model, the delays and the flights are ours, so what they call back holds us only weakly:
  // a screen whose view goes unhidden, as when the game stops over it, must still be let go.
  _didPlayMoreKeysVideo = _moreKeysRewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &PostGameRewardViewController::HandleDidPlayMoreKeysVideoEvent));
  // Keys that arrive while the dialog is up, from the keys store, a video or the server, change
  // what the chests' offer says at once.
  _userCurrencyChanged =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->OnUserCurrencyChanged().Subscribe(
          BindWeak(this, &PostGameRewardViewController::HandleUserCurrencyChanged));
  ShowTheKeysTheChestsTake();
  _postGameRewardView->Configure({.dataSource = this, .viewDelegate = this});
}

void PostGameRewardViewController::ShowTheKeysTheChestsTake() {
  // A goal's keys show on the counters only as its banner shows, after this screen; the keys that
  // the offer spends are on the counter beside it, so that it never reads fewer than it takes.
  if (!CanOpenKeyMysteryChests()) return;
  const auto amounts = _mysteryChestManager->TotalUnopenedChestsKeyCost()->CurrencyAmounts();
  if (amounts.empty() || !amounts.front()) return;
  ::Tarnix::Quests::QuestUIManager::Instance()->ShowPayNeeded(amounts.front()->CurrencyId(),
                                                              amounts.front()->Amount());
}

void PostGameRewardViewController::OnViewShowEnd(SceneObject&) {
  _viewShowEndAction();
}

void PostGameRewardViewController::OnDismissed() {
  _rewardViewControllerCollection->Clear();
  _collectibleViewControllerCollection->Clear();
  CleanupAnimations();
  _didPlayMoreKeysVideo.Reset();
  _userCurrencyChanged.Reset();
  // Its graph steps on as it hides: to flights, to the end of these results, or to the card.
  if (const auto view = std::exchange(_postGameRewardView, nullptr)) view->LetGo();
  // Results closed under the room's card, as when the room is left, take the card with them: it
  // would stay over what comes next, reading our list of collectibles after we have gone.
  if (const auto card = std::exchange(_collectibleDialog, nullptr)) card->DismissWithResults();
  // Also when the dialog could not be made: the room waits for this to go on.
  if (HowItEnded() != Ending::Abandoned) _continueTapped();
}

void PostGameRewardViewController::CleanupAnimations() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_animCoroutineHelpers);
  TellEach(std::exchange(_animatedViewControllers, {}),
           [](const auto& flight) { flight->Dismiss(); });
}

const Rewards::RewardList& PostGameRewardViewController::RewardItems() const {
  return _rewardItems;
}

int PostGameRewardViewController::PoolCount() {
  return Count(_rewardItems);
}

Ref<PostGameRewardItemViewController> PostGameRewardViewController::MakeViewController(int index) {
  const auto controller = New<PostGameRewardItemViewController>(_rewardItemContainer);
  ConfigureViewController(*controller, index);
  return controller;
}

void PostGameRewardViewController::ConfigureViewController(
    PostGameRewardItemViewController& controller, int index) {
  const Ref<IReward>& reward = _rewardItems[index];
  controller.SetRewardItem(reward);
  controller.SetRewardString(Plus(ShouldResetAnimRewardAmount() || !reward ? 0 : reward->Count()));
  controller.SetSpecialInfoText(
      ShouldShowRewardItemSpecialInfo() ? _specialInfoDataSource->RewardItemText() : std::string());
}

Ref<PostGameCollectibleItemViewController>
PostGameRewardViewController::MakeCollectibleViewController(int index) {
  const auto controller = New<PostGameCollectibleItemViewController>(_collectibleItemContainer);
  ConfigureCollectibleViewController(*controller, index);
  return controller;
}

void PostGameRewardViewController::ConfigureCollectibleViewController(
    PostGameCollectibleItemViewController& controller, int index) {
  controller.Configure({.collectibleImage = _mysteryCollectibleItems[index]->Icon(),
                        .hasAnimated = index < _numOfAnimatedCollectibleView,
                        .shouldHide = index >= kMaxCollectibleItemViewCount});
}

bool PostGameRewardViewController::ShouldResetAnimRewardAmount() const {
  return HasBingoed() && !_mysteryChestRewardItems;
}

bool PostGameRewardViewController::ShouldShowRewardItemSpecialInfo() const {
  return _specialInfoDataSource && !_specialInfoDataSource->RewardItemText().empty() &&
         !_mysteryChestRewardItems && !_hasHiddenSpecialInfo;
}

std::string PostGameRewardViewController::BingoCalledText() const {
  return _bingoCalledDataSource->BingoCalledText();
}
std::string PostGameRewardViewController::BingoCalledDescriptionText() const {
  return _bingoCalledDataSource->BingoCalledDescriptionText();
}
std::string PostGameRewardViewController::NumberBingosAmountText() const {
  return ToText(_gameResult->numberOfBingos);
}

std::string PostGameRewardViewController::CardsBingoedAmountText() const {
  const bool asBingos =
      _specialInfoDataSource && _specialInfoDataSource->ShowCardsBingoedAsNumberBingos();
  return ToText(asBingos ? _gameResult->numberOfBingos : _gameResult->numberOfCardsBingoed);
}

std::string PostGameRewardViewController::CardsBingoedLabelText() const {
  const bool asBingos =
      _specialInfoDataSource && _specialInfoDataSource->ShowCardsBingoedAsNumberBingos();
  return Text(asBingos ? "POST_BINGO_REWARDS:RESULTS:TOTAL_BINGO_LABEL"
                       : "POST_BINGO_REWARDS:RESULTS:CARDS_BINGOED_LABEL");
}

int PostGameRewardViewController::NumberOfUnopenedChests() const {
  return _mysteryChestManager->UnopenedChests();
}
int PostGameRewardViewController::NumberOfExtraChests() const {
  return _mysteryChestManager->InitialExtraChests();
}
int PostGameRewardViewController::NumberOfCollectibleItems() const {
  return Count(_mysteryCollectibleItems);
}
int PostGameRewardViewController::NumberOfGemCollectibleItems() const {
  return Count(_mysteryGemCollectibleItems);
}
bool PostGameRewardViewController::HasBingoed() const {
  return _gameResult->numberOfBingos > 0;
}
bool PostGameRewardViewController::ShowSpecialLayout() const {
  return _specialInfoDataSource && _specialInfoDataSource->ShowSpecialPostGameLayout();
}
bool PostGameRewardViewController::CanOpenKeyMysteryChests() const {
  return _mysteryChestManager->CanOpenChestPackage(
      _mysteryChestManager->GetKeysMysteryChestPackage());
}
std::string PostGameRewardViewController::MysteryChestsEarnedText() const {
  return Times(NumberOfUnopenedChests());
}

std::string PostGameRewardViewController::KeysToSpendToUnlock() const {
  const int64_t keys = FirstAmount(_mysteryChestManager->TotalUnopenedChestsKeyCost());
  return Format("{0} {1}", keys,
                Text(keys == 1 ? "POST_BINGO_REWARD:SINGULAR_KEY_COST"
                               : "POST_BINGO_REWARD:PLURAL_KEY_COST"));
}

std::string PostGameRewardViewController::GemChestsLocked() const {
  return ToText(NumberOfUnopenedChests());
}
std::string PostGameRewardViewController::GemChestsToUnlock() const {
  return TextOf("POST_BINGO_REWARDS_DIALOG:MYSTERY_CHEST_REWARD:BUTTON:BUY_MORE",
                NumberOfUnopenedChests());
}
std::string PostGameRewardViewController::GemsToSpendToUnlock() const {
  const auto cost = _mysteryChestManager->GetFavorMysteryChestPackage().Cost();
  return Format("{0} {1}", FirstAmount(cost), CurrencyNameOf(cost));
}

std::string PostGameRewardViewController::SpecialHeaderText() const {
  return _specialInfoDataSource ? _specialInfoDataSource->HeaderText() : "";
}
std::string PostGameRewardViewController::SpecialBannerText() const {
  return _specialInfoDataSource ? _specialInfoDataSource->BannerText() : "";
}
std::string PostGameRewardViewController::SpecialRewardAmountText() const {
  return _specialInfoDataSource ? _specialInfoDataSource->RewardAmountText() : "";
}
std::string PostGameRewardViewController::SpecialRewardNameText() const {
  return _specialInfoDataSource ? _specialInfoDataSource->RewardNameText() : "";
}
std::string PostGameRewardViewController::SpecialRewardImageName() const {
  return _specialInfoDataSource ? _specialInfoDataSource->RewardImageName() : "";
}
std::string PostGameRewardViewController::SpecialMysteryChestText() const {
  return _specialInfoDataSource ? _specialInfoDataSource->MysteryChestText() : "";
}

std::vector<Ref<Tournament::TournamentRoundUserData>>
PostGameRewardViewController::RoundUserDataList() const {
  const auto manager = _tournamentId.IsFlashTournament()
                           ? Tournament::FlashTournamentManagerFactory::GetManager()
                           : Tournament::TournamentManagerFactory::GetManager();
  const auto data = manager->LoadUserTournamentDataByTournamentId(_tournamentId);
  const auto matches = data->MatchData();
  if (matches.empty()) return {};
  return matches.back()->RoundData();
}

std::string PostGameRewardViewController::TournamentRoundText() const {
  if (!_isTournament) return "";
  return TextOf("TOURNAMENT:POST_BINGO_REWARDS:ROUND_HEADER", Count(RoundUserDataList()));
}

std::string PostGameRewardViewController::TournamentRoundScoreText() const {
  if (!_isTournament) return "";
  const auto rounds = RoundUserDataList();
  return ToText(rounds.empty() ? 0 : rounds.back()->Score());
}

bool PostGameRewardViewController::ShowMoreKeysRewardedVideo() const {
  const int limit =
      Game::AppConstants::Instance()->MaxPostGameMoreKeysRewardedVideoWatchedPerGame();
  const bool underLimit = limit < 1 || _moreKeysRewardedVideoWatched < limit;
  return underLimit &&
         RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(kMoreKeysPlacement);
}

std::string PostGameRewardViewController::MoreKeysRewardedVideoButtonText() const {
  return TextOf(
      "POST_BINGO_REWARDS_DIALOG:MORE_KEYS_REWARDED_VIDEO:BUTTON:LABEL",
      RewardedVideoAds::AppRewardedVideoAdsHelper::GetRewardedItemAmountLabel(kMoreKeysPlacement));
}

bool PostGameRewardViewController::HasExtraMysteryChests() const {
  return BingoGameStats::CurrentInstance().ExtraChestsCount > 0;
}
bool PostGameRewardViewController::HasFreeExtraMysteryChests() const {
  return BingoGameStats::CurrentInstance().ExtraChestsAreFree;
}
std::string PostGameRewardViewController::ExtraMysteryChestsEarnedText() const {
  return Plus(NumberOfExtraChests());
}
std::string PostGameRewardViewController::MysteryChestsEarnedWithoutExtrasText() const {
  return Times(NumberOfUnopenedChests() - NumberOfExtraChests());
}

void PostGameRewardViewController::PresentRewardCollection(const Ref<SceneObject>& container) {
  _rewardItemContainer = container;
  _rewardViewControllerCollection->Refresh();
}

void PostGameRewardViewController::PresentCollectibleCollection(const Ref<SceneObject>& container) {
  _collectibleItemContainer = container;
}

void PostGameRewardViewController::HandleKeysMysteryChestShown() {
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking, kChannelNameForTracking);
}

void PostGameRewardViewController::AnimateBingoChestRewardItems(
    const Ref<SceneObject>& startTransform) {
  const int count = Count(_rewardItems);
  _numOfBingoChestRewardItemsToAnimate = count;
  std::vector<DueInTurn> flights;
  for (int i = 0; i < count; ++i) {
    const auto& reward = _rewardItems[i];
    AnimateRewardItem(flights, startTransform, i, reward ? reward->Count() : 0, i * kFlightSpacing);
  }
  // One routine starts them all in turn, however many the round's list holds.
  _animCoroutineHelpers.push_back(StartInTurn(std::move(flights)));
}

void PostGameRewardViewController::AnimateRewardItem(std::vector<DueInTurn>& flights,
                                                     const Ref<SceneObject>& startTransform,
                                                     int index, int animatingAmount, float delay) {
  if (index >= Count(_rewardItems)) return;
  flights.push_back({delay, [dialog = Weak<PostGameRewardViewController>(this), startTransform,
                             index, animatingAmount] {
                       const auto self = dialog.Lock();
                       if (!self) return;
                       self->FlyRewardItem(startTransform, index, animatingAmount);
                     }});
}

void PostGameRewardViewController::FlyRewardItem(const Ref<SceneObject>& startTransform, int index,
                                                 int animatingAmount) {
  const auto item = (*_rewardViewControllerCollection)[index];
  if (!item) return;
  const auto flight = New<PostGameAnimatingRewardItemViewController>(
      startTransform, item->ViewTransform(),
      item->RewardItem() ? PostGameRewardItemViewController::PictureOf(*item->RewardItem()) : "",
      animatingAmount, nullptr,
      BindWeak(this, &PostGameRewardViewController::HandleRewardItemAnimated),
      Bind(item, &PostGameRewardItemViewController::AnimateScalingWithDelay));
  PostGameAnimatingRewardItemViewController::Present(flight);
  _animatedViewControllers.push_back(flight);
}

void PostGameRewardViewController::HandleRewardItemAnimated() {
  // Flights from the mystery chest land here too, but only the bingo chest's last one plays.
  if (_numOfBingoChestRewardItemsToAnimate-- == 1) PlayRewardItemSpecialInfoAnimation();
}

void PostGameRewardViewController::PlayRewardItemSpecialInfoAnimation() {
  for (const auto& item : *_rewardViewControllerCollection) item->PlaySpecialInfoAnimation();
}

void PostGameRewardViewController::HideRewardItemSpecialInfoAnimation() {
  _numOfBingoChestRewardItemsToAnimate = 0;
  _hasHiddenSpecialInfo = true;
  for (const auto& item : *_rewardViewControllerCollection) {
    item->HideSpecialInfo();
    item->SetSpecialInfoText("");
  }
}

void PostGameRewardViewController::SetupMysteryChestRewardItems() {
  // Each chest reward is offered only to the items that could take it, so many chests of many
  // kinds merge in time with their number.
  RewardMerger items(_rewardItems);
  for (const auto& reward : *_mysteryChestRewardItems) {
    // A chest that paid nothing of a kind adds no "+0" item.
    if (!IsWorthless(reward)) items.Merge(reward);
  }
  _rewardViewControllerCollection->Refresh();
}

void PostGameRewardViewController::AnimateMysteryChestRewardItems(
    const Ref<SceneObject>& startTransform) {
  int flight = 0;
  std::vector<DueInTurn> flights;
  if (_mysteryChestRewardItems) {
    const RewardMerger items(_rewardItems);
    for (const auto& reward : *_mysteryChestRewardItems) {
      // After the merge the item that took the reward still combines with another of its kind.
      const int index = items.IndexTaking(reward);
      if (index < 0) continue;
      AnimateRewardItem(flights, startTransform, index, reward->Count(), flight++ * kFlightSpacing);
    }
  }
  for (int j = 0; j < _collectibleViewControllerCollection->Count(); ++j) {
    const auto item = (*_collectibleViewControllerCollection)[j];
    if (item->HasAnimated()) continue;
    AnimateCollectibleItem(flights, startTransform, j, flight++ * kFlightSpacing);
    item->SetHasAnimated(true);
  }
  // One routine starts them all in turn, however many the chests held.
  _animCoroutineHelpers.push_back(StartInTurn(std::move(flights)));
}

void PostGameRewardViewController::AnimateCollectibleItem(std::vector<DueInTurn>& flights,
                                                          const Ref<SceneObject>& startTransform,
                                                          int index, float delay) {
  if (index >= Count(_mysteryCollectibleItems)) return;
  flights.push_back(
      {delay, [dialog = Weak<PostGameRewardViewController>(this), startTransform, index] {
         if (const auto self = dialog.Lock()) self->FlyCollectibleItem(startTransform, index);
       }});
}

void PostGameRewardViewController::FlyCollectibleItem(const Ref<SceneObject>& startTransform,
                                                      int index) {
  const auto item = (*_collectibleViewControllerCollection)[index];
  const auto target =
      (*_collectibleViewControllerCollection)[std::min(index, kMaxCollectibleItemViewCount - 1)];
  if (!item || !target) return;
  const auto flight = New<PostGameAnimatingRewardItemViewController>(
      startTransform, target->ViewTransform(), item->CollectibleImage(), 1, nullptr,
      Bind(item, &PostGameCollectibleItemViewController::Refresh), nullptr);
  PostGameAnimatingRewardItemViewController::Present(flight);
  _animatedViewControllers.push_back(flight);
}

void PostGameRewardViewController::OpenKeysStoreDialog() {
  // Keys bought there while the gems are offered open the chests with keys after all.
  Shop::KeysStoreViewController::Present(New<Shop::KeysStoreViewController>(),
                                         ViewPresentation::Immediate);
}

void PostGameRewardViewController::WatchMoreKeysRewardedVideo() {
  _moreKeysRewardedVideoAdsModel->PlayVideo(false);
}

void PostGameRewardViewController::HandleDidPlayMoreKeysVideoEvent(bool success) {
  if (success) {
    ++_moreKeysRewardedVideoWatched;
  } else {
    MessageViewController::Present({.header = Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
                                    .message = _moreKeysRewardedVideoAdsModel->BodyText(),
                                    .positiveButtonText = Text("GENERAL_TEXT:OK")});
    // A video's failure row carries the calls that led to it, as every video's row of the
    // diagnostics does: the engineers read where the play was asked for.
    QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
        "PostGameMoreKeysRewardedVideo", StackTrace(), "Error", "RewardedVideo failed",
        _moreKeysRewardedVideoAdsModel->ViewStateName(), "");
  }
  if (!_postGameRewardView) return;
  _postGameRewardView->RefreshRewardedVideoInfo();
  // The video's keys are the player's by now: the offer opens the chests with them.
  if (!success) return;
  ShowTheKeysTheChestsTake();
  _postGameRewardView->RefreshKeyOffer();
}

void PostGameRewardViewController::HandleUserCurrencyChanged(const OrderedSet<int>&) {
  if (!_postGameRewardView) return;
  ShowTheKeysTheChestsTake();
  _postGameRewardView->RefreshKeyOffer();
}

void PostGameRewardViewController::OpenKeyMysteryChests(Delegate<void()> successCallback) {
  const auto package = _mysteryChestManager->GetKeysMysteryChestPackage();
  // An opening that the manager refuses is no success, and leaves what earlier chests held.
  if (!_mysteryChestManager->CanOpenChestPackage(package)) return;
  auto opened = _mysteryChestManager->OpenChestPackage(package);
  _mysteryChestRewardItems = std::move(opened.Rewards);
  // Keys earned after some chests were opened with gems open the rest: what those chests held
  // stays, and only the new collectibles fly.
  const int collectiblesBefore = Count(_mysteryCollectibleItems);
  std::ranges::move(opened.CollectibleRewards, std::back_inserter(_mysteryCollectibleItems));
  std::ranges::move(opened.WinPatternCompletionRewards,
                    std::back_inserter(_mysteryCollectibleBingoRewards));
  successCallback();

  if (!_mysteryChestRewardItems->empty()) SetupMysteryChestRewardItems();
  if (Count(_mysteryCollectibleItems) > collectiblesBefore) {
    _numOfAnimatedCollectibleView = collectiblesBefore;
    _collectibleViewControllerCollection->Refresh();
  }
}

void PostGameRewardViewController::OpenGemMysteryChests(Delegate<void()> successCallback) {
  const auto package = _mysteryChestManager->GetFavorMysteryChestPackage();
  // A late tap, once the keys or an earlier tap opened them all: nothing is left to buy.
  if (package.Quantity() < 1) return;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  const int64_t price = FirstAmount(package.Cost());
  const std::string currencyName = CurrencyNameOf(package.Cost());
  if (!currencies->CheckIfUserCanAffordAll(*package.Cost())) {
    // A twin of the tap that opened the store, two fingers in one frame, is no second try.
    if (::Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
            Core::SharedConstants::Instance()->FavorCurrencyId())) {
      QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, SaturateToInt(price),
                                            currencyName, false, 0);
    }
    return;
  }

  auto opened = _mysteryChestManager->OpenChestPackage(package);
  _mysteryChestRewardItems = std::move(opened.Rewards);
  _mysteryGemCollectibleItems = std::move(opened.CollectibleRewards);
  std::ranges::copy(opened.WinPatternCompletionRewards,
                    std::back_inserter(_mysteryCollectibleBingoRewards));
  QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, SaturateToInt(price), currencyName,
                                        true, 0);
  successCallback();

  if (!_mysteryChestRewardItems->empty()) SetupMysteryChestRewardItems();
  if (!_mysteryGemCollectibleItems.empty()) {
    _numOfAnimatedCollectibleView = Count(_mysteryCollectibleItems);
    std::ranges::copy(_mysteryGemCollectibleItems, std::back_inserter(_mysteryCollectibleItems));
    _collectibleViewControllerCollection->Refresh();
  }
}

void PostGameRewardViewController::OpenPostGameCollectibleDialog(Delegate<void()> closeCallback) {
  CleanupAnimations();
  // The board takes collectibles from the front of this very list as they land.
  const auto dialog = New<PostGameRewardCollectibleViewController>(
      &_mysteryCollectibleItems, _mysteryCollectibleBingoRewards, _collectionCardImageName, _roomId,
      _voicePrefix,
      // Closed by the player, the card goes on hiding by itself.
      BindWeak(this, [this, closeCallback = std::move(closeCallback)] {
        _collectibleDialog = nullptr;
        closeCallback();
      }));
  dialog->SetAutoPlay(_autoPlay);
  _collectibleDialog = dialog;
  PostGameRewardCollectibleViewController::Present(dialog, ViewPresentation::Immediate);
}

}  // namespace Tarnix::Game::Bingo
