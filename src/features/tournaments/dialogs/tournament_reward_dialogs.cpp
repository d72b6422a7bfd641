/*
 * Shows what tournaments pay and hands won prizes over, for regular tournaments and for flash and
 * super ones. A data source or controller turns rewards into rows through RowsOf, OnViewCreated
 * passes them to the view, and button presses come back through the view's delegate to the
 * controller. The prize tables only read a schedule, whose ascending rank keys each open a tier;
 * the rank browser steps through the same keys. The collect dialogs send the claim to the
 * tournament manager, then play a sound and hide. BracketPrizeOffer chains the bracket collect
 * dialogs, starting the next one from the end of the last.
 */
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/i_flash_tournament_manager.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// Only the dialogs that hand a prize over show it with the large icons; the tables that list what
// could be won show the plain ones.
RewardRows RowsOf(const Rewards::RewardList& rewards, bool upscaled) {
  auto rows = RewardItemViewDataSource::MakeListFromRewards(rewards);
  if (upscaled) TournamentRewardListExtensions::SwapToUpscaledTournamentIcons(rows);
  return rows;
}

// The voice prefix takes part in the lookup, so the same key can lead to different files. A key
// that maps to no file plays nothing.
void PlayClaimSound(const std::string& key, const std::string& voicePrefix) {
  const std::string file = Bingo::SoundDefinitionList::Instance()->MapKeyToFile(key, voicePrefix);
  if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
}

// A missing room reads as a schedule with no keys, so callers need only handle an empty list.
std::vector<int> KeysOf(const Ref<ITournamentRoomData>& room) {
  return room ? room->RewardSchedule().Keys() : std::vector<int>{};
}

// No room and a position without a reward both come out as an empty list, so a caller can't tell
// them apart.
Rewards::RewardList RewardsAt(const Ref<ITournamentRoomData>& room, int position) {
  if (!room) return {};
  return room->RewardForPosition(position).value_or(Rewards::RewardList{});
}

}  // namespace

// The regular collect dialog

void TournamentRewardView::Describe(Fields<TournamentRewardView>& fields) {
  fields.Required("rankLabel", &TournamentRewardView::_rankLabel);
  fields.Required("rewardList", &TournamentRewardView::_rewardList);
  fields.Method("OnCollectPressed", &TournamentRewardView::OnCollectPressed);
}
REGISTER_TYPE(TournamentRewardView);

// The data source is read once here and not kept: later changes to it reach the view only through
// another Configure. The delegate is kept until the collect button is pressed.
void TournamentRewardView::Configure(Ref<ITournamentRewardViewDataSource> dataSource,
                                     Ref<ITournamentRewardViewDelegate> viewDelegate) {
  _viewDelegate = std::move(viewDelegate);
  _rankLabel->SetText(dataSource->RankString());
  _rewardList->Configure(dataSource->TournamentRewards());
}

void TournamentRewardView::OnCollectPressed() {
  // The field is emptied before the call, so a second press, even one made during the collection,
  // finds no delegate and collects nothing. A view shown again needs a new Configure before its
  // button works.
  if (const auto target = std::exchange(_viewDelegate, nullptr)) target->CollectRewards();
}

// The id, rank and rows are taken out here, so the reward itself isn't needed once the dialog is
// built. Without a reward they are 0, 0 and no rows.
TournamentRewardViewController::TournamentRewardViewController(
    const Ref<IUserTournamentRewardData>& reward, std::string voicePrefix)
    : DialogPresenter(kPrefabName),
      _tournamentId(reward ? reward->TournamentId() : 0),
      _rank(reward ? reward->Rank() : 0),
      _rewards(RowsOf(reward ? reward->GetRewardsForDisplay() : Rewards::RewardList{}, true)),
      _voicePrefix(std::move(voicePrefix)) {}

std::string TournamentRewardViewController::RankString() const {
  return ToText(_rank);
}

void TournamentRewardViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto view = dialog.GetComponent<TournamentRewardView>();
  // The view is dereferenced next, so nothing is configured unless CameWith accepts it. The other
  // controllers begin in the same way.
  if (!CameWith(view)) return;
  view->Configure(this, this);
}

void TournamentRewardViewController::BindBackButton(UI::ViewOwner& view) {
  // Held only while it shows: the dialog waits hidden in the pool afterwards, and a handler kept
  // from its start to its destruction would swallow the key for the hub and lobby beneath.
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(New<UI::AndroidBackButtonCallbackNoOp>());
}

void TournamentRewardViewController::CollectRewards() {
  // Its only button has been pressed and its back key does nothing: a collection that throws is
  // logged, and the dialog goes all the same, where it would have held the game for good.
  Log::Guard("collecting a tournament's prize", [&] {
    TournamentManagerFactory::GetManager()->CollectTournamentRewards(GetTournamentId());
  });
  // Stands after the guard rather than inside it, so the sound and the hiding follow a failed
  // collection as well as a good one.
  PlayClaimSound(kClaimSoundKey, _voicePrefix);
  Hide();
}

// The regular prize table

void TournamentPayoutView::Describe(Fields<TournamentPayoutView>& fields) {
  fields.Required("placeRewardLists", &TournamentPayoutView::_placeRewardLists);
}
REGISTER_TYPE(TournamentPayoutView);

TournamentPayoutViewController::TournamentPayoutViewController(const RewardSchedule& rewardSchedule)
    : DialogController(kPrefabName) {
  // Ranks count from 1 and the vector from 0, so the rows for rank 1 sit at index 0. OnViewCreated
  // matches lists to rows by that index.
  for (int rank = 1; rank <= kPlaces; ++rank)
    _placeRows.push_back(RowsOf(rewardSchedule.GetCurrentValue(rank), false));
}

void TournamentPayoutViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<TournamentPayoutView>();
  if (!CameWith(view)) return;
  const auto& lists = view->PlaceRewardLists();
  // The design's lists and the rows may differ in number, and a list may be unset. Only pairs that
  // have both are configured; a list past the last place keeps what it had.
  for (int index = 0; index < static_cast<int>(lists.size()); ++index)
    if (index < static_cast<int>(_placeRows.size()) && lists[index])
      lists[index]->Configure(_placeRows[index]);
}

// The flash and super prize table

RewardRows FlashTournamentPayoutViewDataSource::TeamRewardItemDataSourceList() const {
  return RowsOf(_roomData ? _roomData->GrandPrizeReward() : Rewards::RewardList{}, false);
}

// Gives three lists whatever the schedule holds, in the order of its first three keys. Further
// tiers don't appear in this table and are reached through the rank browser.
std::vector<RewardRows> FlashTournamentPayoutViewDataSource::PlaceRewardItemDataSourceLists()
    const {
  const auto keys = KeysOf(_roomData);
  std::vector<RewardRows> lists;
  for (int index = 0; index < 3; ++index) {
    // A tier the schedule lacks falls back to position 1, as GetOrdinalRankText falls back to the
    // ordinal of 1, so label and rows agree. With keys 1 and 4 the three lists read positions 1, 4
    // and 1.
    const int key = index < static_cast<int>(keys.size()) ? keys[index] : 1;
    lists.push_back(RowsOf(RewardsAt(_roomData, key), false));
  }
  return lists;
}

// The bracket's colour and name come from the flash tournament manager, not from the room data
// that supplies the rows.
std::string FlashTournamentPayoutViewDataSource::HeaderText() const {
  const auto flash = FlashTournamentManagerFactory::GetManager();
  return FormatRuntime(Text("FLASH_TOURNAMENT:REWARDS:HEADER"),
                       flash->BracketNameInnerShadowColor(), flash->BracketName(),
                       Text("FLASH_TOURNAMENT:REWARDS:TITLE"));
}

// A tier pays from its key to the rank before the next key, and the last from its key on. Its
// label names every rank it pays: a player placed 6th finds the tier that pays 6th, rather than a
// "3rd" that paid it.
std::string FlashTournamentPayoutViewDataSource::GetOrdinalRankText(int index) const {
  // With keys 1, 2, 3, 6 and 11, index 0 ends at 2 - 1 = 1 and reads as 1st alone, index 2 ends at
  // 6 - 1 = 5 and reads as 3rd to 5th, and index 4, the last, reads as from 11th on.
  const auto keys = KeysOf(_roomData);
  const int count = static_cast<int>(keys.size());
  if (index < 0 || index >= count) return Core::StringUtils::GetOrdinalNumber(1);
  const std::string from = Core::StringUtils::GetOrdinalNumber(keys[index]);
  if (index + 1 == count) return FormatRuntime(Text("FLASH_TOURNAMENT_REWARDS:TIER_FROM"), from);
  const int last = keys[index + 1] - 1;
  // The tier pays a single rank, so a range would name the same rank twice. Equal or descending
  // neighbours end up here too, and never give a range that runs backwards.
  if (last <= keys[index]) return from;
  return FormatRuntime(Text("FLASH_TOURNAMENT_REWARDS:TIER_RANGE"), from,
                       Core::StringUtils::GetOrdinalNumber(last));
}

void FlashTournamentPayoutViewDelegate::MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) {
  FlashTournamentManagerFactory::GetManager()->MarkTournamentGrandPrizeAsSeen(tournamentId);
}

void FlashTournamentPayoutView::Describe(Fields<FlashTournamentPayoutView>& fields) {
  fields.Required("teamRewardList", &FlashTournamentPayoutView::_teamRewardList);
  fields.Required("ordinalRankLabels", &FlashTournamentPayoutView::_ordinalRankLabels);
  fields.Required("placeRewardLists", &FlashTournamentPayoutView::_placeRewardLists);
  fields.Required("headerLabel", &FlashTournamentPayoutView::_headerLabel);
  fields.Optional("rankButtonRanks", &FlashTournamentPayoutView::_rankButtonRanks);
  fields.Method("OnClosePressed", &FlashTournamentPayoutView::OnClosePressed);
  fields.Method("OnRank1Pressed", &FlashTournamentPayoutView::OnRank1Pressed);
  fields.Method("OnRank2Pressed", &FlashTournamentPayoutView::OnRank2Pressed);
  fields.Method("OnRank3Pressed", &FlashTournamentPayoutView::OnRank3Pressed);
}
REGISTER_TYPE(FlashTournamentPayoutView);

// Everything is read from the data source in this one pass, and only the delegate is kept. The
// config must carry a data source, since it is used without a check.
void FlashTournamentPayoutView::Configure(const FlashTournamentPayoutViewConfig& config) {
  _viewDelegate = config.viewDelegate;
  const auto& data = config.viewDataSource;
  _teamRewardList->Configure(data->TeamRewardItemDataSourceList());
  const auto lists = data->PlaceRewardItemDataSourceLists();
  // Unlike the regular table, a slot without rows is configured with an empty list instead of
  // being passed over, because a pooled view may still hold rows from an earlier showing.
  for (int index = 0; index < static_cast<int>(_placeRewardLists.size()); ++index)
    if (_placeRewardLists[index])
      _placeRewardLists[index]->Configure(index < static_cast<int>(lists.size()) ? lists[index]
                                                                                 : RewardRows{});
  for (int index = 0; index < static_cast<int>(_ordinalRankLabels.size()); ++index)
    if (_ordinalRankLabels[index])
      _ordinalRankLabels[index]->SetText(data->GetOrdinalRankText(index));
  _headerLabel->SetText(data->HeaderText());
}

void FlashTournamentPayoutView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->HandleCloseButtonPressed();
}

// The delegate stays in place after a press, unlike at the collect buttons, since the table
// remains open and its rank buttons may be pressed again.
void FlashTournamentPayoutView::OnRankPressed(int rank) {
  if (_viewDelegate) _viewDelegate->HandleRankButtonPressed(rank);
}

FlashTournamentPayoutViewController::FlashTournamentPayoutViewController(
    TournamentId tournamentId, Ref<IFlashTournamentPayoutViewDataSource> dataSource,
    Ref<IFlashTournamentPayoutViewDelegate> viewDelegate)
    : DialogPresenter(kPrefabName),
      _tournamentId(tournamentId),
      _viewDataSource(std::move(dataSource)),
      _viewDelegate(std::move(viewDelegate)) {}

FlashTournamentPayoutViewController::~FlashTournamentPayoutViewController() = default;

void FlashTournamentPayoutViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto view = dialog.GetComponent<FlashTournamentPayoutView>();
  if (!CameWith(view)) return;
  // The controller makes itself the view's delegate and passes each call on to _viewDelegate. That
  // lets it add its own part: closing the dialog, or opening the rank browser.
  view->Configure({.viewDelegate = this, .viewDataSource = _viewDataSource});
  _listening = ListenWhileHeld();
}

void FlashTournamentPayoutViewController::OnDismissed() {
  // Released however the dialog ended, before the check on the ending, so a dialog that never
  // showed lets go of it as well.
  _listening.Reset();
  // Seen once its view has gone; one that never showed is offered again.
  if (HowItEnded() == Ending::Dismissed && _viewDelegate)
    _viewDelegate->MarkTournamentGrandPrizeAsSeen(_tournamentId);
}

void FlashTournamentPayoutViewController::HandleCloseButtonPressed() {
  // The outer delegate hears of the press before the dismissal starts, while the dialog is still
  // up.
  if (_viewDelegate) _viewDelegate->HandleCloseButtonPressed();
  Dismiss();
}

// Opens the rank browser on the tier that pays the pressed rank. It reads the same room data as
// this table; without a data source it gets none and starts with an empty schedule.
void FlashTournamentPayoutViewController::HandleRankButtonPressed(int rank) {
  if (_viewDelegate) _viewDelegate->HandleRankButtonPressed(rank);
  FlashTournamentRankRewardsViewController::Present(
      New<FlashTournamentRankRewardsViewController>(
          rank, _viewDataSource ? _viewDataSource->TournamentData() : nullptr),
      UI::ViewPresentation::Immediate);
}

void FlashTournamentPayoutViewController::MarkTournamentGrandPrizeAsSeen(TournamentId id) {
  if (_viewDelegate) _viewDelegate->MarkTournamentGrandPrizeAsSeen(id);
}

// The rank browser

void FlashTournamentRankRewardsView::Describe(Fields<FlashTournamentRankRewardsView>& fields) {
  fields.Required("rewardList", &FlashTournamentRankRewardsView::_rewardList);
  fields.Required("rankLabel", &FlashTournamentRankRewardsView::_rankLabel);
  fields.Method("OnPreviousPressed", &FlashTournamentRankRewardsView::OnPreviousPressed);
  fields.Method("OnNextPressed", &FlashTournamentRankRewardsView::OnNextPressed);
  fields.Method("OnClosePressed", &FlashTournamentRankRewardsView::OnClosePressed);
}
REGISTER_TYPE(FlashTournamentRankRewardsView);

// Must come before Refresh, which does nothing until both are set.
void FlashTournamentRankRewardsView::SetDataSourceAndDelegate(
    Ref<IFlashTournamentRankRewardsViewDataSource> dataSource,
    Ref<IFlashTournamentRankRewardsViewDelegate> viewDelegate) {
  _dataSource = std::move(dataSource);
  _delegate = std::move(viewDelegate);
}

// The label's text is pulled from the data source, while the list is handed to the delegate to
// fill. Both read the controller's current index, so they must be refreshed together to describe
// the same tier.
void FlashTournamentRankRewardsView::Refresh() {
  if (!_dataSource || !_delegate) return;
  _rankLabel->SetText(_dataSource->RankLabelText());
  _delegate->ConfigureRewardItemViewList(*_rewardList);
}

// Lets go of the controller when the view is stored. From then on presses and Refresh do nothing,
// until SetDataSourceAndDelegate is called for the next showing.
void FlashTournamentRankRewardsView::OnStore() {
  _dataSource = nullptr;
  _delegate = nullptr;
}

void FlashTournamentRankRewardsView::OnPreviousPressed() {
  // Both page buttons ask the same _pageTurns, so presses of one count together with presses of
  // the other. It is asked only when there is a delegate to turn the page, and closing doesn't
  // depend on it.
  if (_delegate && _pageTurns.First()) _delegate->HandlePreviousButtonPressed();
}
void FlashTournamentRankRewardsView::OnNextPressed() {
  if (_delegate && _pageTurns.First()) _delegate->HandleNextButtonPressed();
}
void FlashTournamentRankRewardsView::OnClosePressed() {
  if (_delegate) _delegate->HandleCloseButtonPressed();
}

// Finds the tier that pays a rank: the last key not above it. The keys must ascend, as the walk
// stops at the first larger one. With keys 1, 2, 3, 6 and 11, rank 4 passes three keys and gives
// index 2, the tier that starts at 3.
int FlashTournamentRankRewardsViewController::RewardIndexForRank(const std::vector<int>& keys,
                                                                 int rank) {
  int walked = 0;
  while (walked < static_cast<int>(keys.size()) && keys[walked] <= rank) ++walked;
  // The rank lies before the first key, as 0 does when keys start at 1. It opens on the last page,
  // the last key but one: index 3 of five keys. The max keeps the index at 0 when there are fewer
  // than two keys.
  if (walked == 0) return std::max(0, static_cast<int>(keys.size()) - 2);
  return walked - 1;
}

int FlashTournamentRankRewardsViewController::MoveRewardIndex(int index, int step, int keyCount) {
  // The last key starts no page of its own, so n pages for n + 1 keys. With fewer than two keys
  // there is nothing to go round, and the index stays where it is.
  const int pages = keyCount - 1;
  if (pages < 1) return index;
  // The remainder takes the sign of the dividend in C++, so a step back from the first page needs
  // the correction below. With five keys there are four pages: 0 - 1 gives -1, then 3, while 3 + 1
  // gives 0.
  const int moved = (index + step) % pages;
  return moved < 0 ? moved + pages : moved;
}

FlashTournamentRankRewardsViewController::FlashTournamentRankRewardsViewController(
    int startingRank, Ref<ITournamentRoomData> tournamentData)
    : DialogPresenter(kPrefabName), _tournamentData(std::move(tournamentData)) {
  // Keys reads _tournamentData, which the initialiser list has already filled. Without room data
  // the keys are empty and the index is 0.
  _currentRewardIndex = RewardIndexForRank(Keys(), startingRank);
}

FlashTournamentRankRewardsViewController::~FlashTournamentRankRewardsViewController() = default;

std::vector<int> FlashTournamentRankRewardsViewController::Keys() const {
  return KeysOf(_tournamentData);
}

void FlashTournamentRankRewardsViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<FlashTournamentRankRewardsView>();
  if (!CameWith(_view)) return;
  // The order matters: Refresh returns at once while the view has no data source or delegate, and
  // the dialog would open with its design's text or an earlier showing's.
  _view->SetDataSourceAndDelegate(this, this);
  _view->Refresh();
  _listening = ListenWhileHeld();
}

void FlashTournamentRankRewardsViewController::Dismiss() {
  // Stops listening as soon as the dismissal is asked for, not only when it has finished.
  // OnDismissed resets again for endings that don't pass through here.
  _listening.Reset();
  ViewPresenter::Dismiss();
}

void FlashTournamentRankRewardsViewController::OnDismissed() {
  _listening.Reset();
  // The view goes back to the pool and may serve another controller, so this one must not refresh
  // it any more.
  _view = nullptr;
}

// Names the ranks the current tier pays, up to the one before the next key. With keys 1, 2, 3 and
// 6, index 2 spans 6 - 1 - 3 = 2 further ranks and reads as 3rd to 5th; index 0 spans none and
// reads as 1st.
std::string FlashTournamentRankRewardsViewController::RankLabelText() const {
  const auto keys = Keys();
  const auto keyAt = [&](int index, int fallback) {
    return index >= 0 && index < static_cast<int>(keys.size()) ? keys[index] : fallback;
  };
  // The fallbacks 1 and 2 make an empty schedule read as the single rank 1, since 2 - 1 - 1 is 0.
  const int from = keyAt(_currentRewardIndex, 1);
  const int next = keyAt(_currentRewardIndex + 1, 2);
  // The ranks are the server's: their span is measured wide enough for any two of them.
  if (int64_t{next} - 1 - from < 1)
    return FormatRuntime(Text("FLASH_TOURNAMENT_REWARDS:RANK_LABEL"),
                         Core::StringUtils::GetOrdinalNumber(from));
  // Here next is at least from + 2, so next - 1 can't leave the range of int.
  return FormatRuntime(Text("FLASH_TOURNAMENT_REWARDS:RANK_RANGE_LABEL"),
                       Core::StringUtils::GetOrdinalNumber(from),
                       Core::StringUtils::GetOrdinalNumber(next - 1));
}

void FlashTournamentRankRewardsViewController::ConfigureRewardItemViewList(
    Game::RewardItemViewList& list) {
  const auto keys = Keys();
  // An index outside the keys looks up position 0, and the list is still configured, with whatever
  // rows the room gives for it or with none.
  const int key = _currentRewardIndex >= 0 && _currentRewardIndex < static_cast<int>(keys.size())
                      ? keys[_currentRewardIndex]
                      : 0;
  list.Configure(RowsOf(RewardsAt(_tournamentData, key), false));
}

void FlashTournamentRankRewardsViewController::HandlePreviousButtonPressed() {
  // The keys are read again at each press, so the wrap follows the schedule as it stands then, not
  // as it stood when the dialog was built.
  _currentRewardIndex = MoveRewardIndex(_currentRewardIndex, -1, static_cast<int>(Keys().size()));
  RefreshView();
}

void FlashTournamentRankRewardsViewController::HandleNextButtonPressed() {
  _currentRewardIndex = MoveRewardIndex(_currentRewardIndex, 1, static_cast<int>(Keys().size()));
  RefreshView();
}

void FlashTournamentRankRewardsViewController::RefreshView() {
  // A page turn that comes without a view still moves the index but draws nothing.
  if (_view) _view->Refresh();
}

// The flash and super collect dialog

FlashTournamentRewardViewDataSource::FlashTournamentRewardViewDataSource(
    const Ref<IUserFlashTournamentRewardData>& reward, std::string title)
    : _rank(reward->Rank()),
      _isWinningTeam(reward->IsWinningTeam()),
      _bracketName(FormatRuntime(Text("FLASH_TOURNAMENT:HEADER_NAME"),
                                 reward->TournamentNameColor(), reward->TournamentName())),
      _rewardDescription(reward->RewardDescription()),
      _title(std::move(title)),
      _teamRewards(RowsOf(reward->GetTeamRewardsForDisplay(), true)),
      _individualRewards(RowsOf(reward->GetIndividualRewardsForDisplay(), true)) {}

// Gives an ordinal such as 3rd, where the regular collect dialog shows the bare number.
std::string FlashTournamentRewardViewDataSource::RankString() const {
  return Core::StringUtils::GetOrdinalNumber(_rank);
}

void FlashTournamentRewardViewDelegate::CollectRewards() {
  // Flash prizes are claimed by bracket: the first part of the id is left empty and only the
  // bracket's id is given.
  TournamentManagerFactory::GetManager()->CollectTournamentRewards(
      TournamentId(std::nullopt, _bracketId));
}

void FlashTournamentRewardView::Describe(Fields<FlashTournamentRewardView>& fields) {
  fields.Required("titlePrefixLabel", &FlashTournamentRewardView::_titlePrefixLabel);
  fields.Required("titleLabel", &FlashTournamentRewardView::_titleLabel);
  fields.Required("rankLabel", &FlashTournamentRewardView::_rankLabel);
  fields.Required("descriptionLabel", &FlashTournamentRewardView::_descriptionLabel);
  fields.Required("teamRewardList", &FlashTournamentRewardView::_teamRewardList);
  fields.Required("individualWinRewardList", &FlashTournamentRewardView::_individualWinRewardList);
  fields.Required("individualLoseRewardList",
                  &FlashTournamentRewardView::_individualLoseRewardList);
  fields.Required("animator", &FlashTournamentRewardView::_animator);
  // Optional, unlike the rest, so a design may leave it unset; OnWake passes it on either way.
  fields.Optional("viewShowHideHelper", &FlashTournamentRewardView::_viewShowHideHelper);
  fields.Method("OnCollectPressed", &FlashTournamentRewardView::OnCollectPressed);
}

void FlashTournamentRewardView::OnWake() {
  // OnViewShowBegin arrives through this subscription, which is held from waking to destruction,
  // across any number of shows.
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void FlashTournamentRewardView::OnDestroy() {
  _viewEvents.Reset();
}
REGISTER_TYPE(FlashTournamentRewardView);

void FlashTournamentRewardView::Configure(const Ref<IFlashTournamentRewardViewDataSource>& data,
                                          Ref<IFlashTournamentRewardViewDelegate> viewDelegate) {
  _viewDelegate = std::move(viewDelegate);
  _titlePrefixLabel->SetText(data->BracketName());
  _titleLabel->SetText(data->Title());
  _rankLabel->SetText(data->RankString());
  _descriptionLabel->SetText(data->RewardDescription());
  _teamRewardList->Configure(data->TeamRewards());
  // Kept for OnViewShowBegin, which sets the animator later. The same flag chooses which
  // individual list gets the rows, and the other is given none, so the prize doesn't appear twice.
  _isWinningTeam = data->IsWinningTeam();
  (_isWinningTeam ? _individualWinRewardList : _individualLoseRewardList)
      ->Configure(data->IndividualRewards());
  (_isWinningTeam ? _individualLoseRewardList : _individualWinRewardList)->Configure({});
}

void FlashTournamentRewardView::OnViewShowBegin(SceneObject&) {
  // The flag is set before LateInitialize, so it is in place when that runs. It relies on
  // Configure having been called before the show begins.
  _animator->SetBool(kIsWinningTeamBool, _isWinningTeam);
  _animator->LateInitialize();
}

void FlashTournamentRewardView::OnCollectPressed() {
  // Taken out before the call, as in the regular view, so that a repeated press can't collect the
  // prize twice.
  if (const auto target = std::exchange(_viewDelegate, nullptr)) target->CollectRewards();
}

FlashTournamentRewardViewController::FlashTournamentRewardViewController(
    Ref<IFlashTournamentRewardViewDataSource> dataSource,
    Ref<IFlashTournamentRewardViewDelegate> viewDelegate, std::string voicePrefix)
    : DialogController(kPrefabName),
      _voicePrefix(std::move(voicePrefix)),
      _viewDataSource(std::move(dataSource)),
      _viewDelegate(std::move(viewDelegate)) {}

void FlashTournamentRewardViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<FlashTournamentRewardView>();
  if (!CameWith(view)) return;
  // The view reports to this controller, not to _viewDelegate, so that a press also plays the
  // sound and hides the dialog. The claim itself is passed on in CollectRewards.
  view->Configure(_viewDataSource, this);
}

void FlashTournamentRewardViewController::BindBackButton(UI::ViewOwner& view) {
  // The back key must not close the dialog, or the prize would be left uncollected; the collect
  // button is the way on.
  Core::ComponentExtensions::AddComponentIfMissing<UI::AndroidBackNoOpBehavior>(view);
}

void FlashTournamentRewardViewController::CollectRewards() {
  // As the regular prize's: the dialog goes whatever the collection throws.
  if (_viewDelegate)
    Log::Guard("collecting a bracket's prize", [&] { _viewDelegate->CollectRewards(); });
  PlayClaimSound(kClaimSoundKey, _voicePrefix);
  Hide();
}

void FlashTournamentRewardViewController::OnDismissed() {
  // The callback is emptied before it runs, so each one set runs at most once. It holds the offer
  // that set it, and taking it out here also ends the dialog's hold on that offer.
  if (const auto onEnded = std::exchange(_onEnded, nullptr)) onEnded();
}

// Starts a chain that no one else has to own: the callback set on the open dialog keeps the offer
// alive, and it goes when no further dialog is made. Without a map nothing is offered.
void BracketPrizeOffer::Start(Ref<IUserFlashTournamentRewardMap> rewardMap,
                              Core::PowerUpDraws::PrizeKind kind, MakeDialog makeDialog) {
  if (!rewardMap) return;
  New<BracketPrizeOffer>(std::move(rewardMap), kind, std::move(makeDialog))->OfferNext();
}

void BracketPrizeOffer::OfferNext() {
  // The rewards are loaded afresh for each dialog, so prizes collected or added meanwhile are
  // taken into account. With brackets 7 and 8, the first call shows 7, its end shows 8, and the
  // end of 8 finds nothing new and stops.
  for (const auto& reward : _rewardMap->LoadRewards()) {
    // A bracket is marked as offered before its dialog is made. One that stays in the map, because
    // its collection failed or its dialog never showed, is therefore not offered again in this
    // chain, which would otherwise never end.
    if (!_offered.insert(reward->BracketId()).second) continue;
    const auto dialog = _makeDialog(reward);
    // Set before the dialog is presented, so that even an ending that comes during the
    // presentation leads on to the next prize.
    dialog->SetOnEnded([self = Ref(this)] { self->OfferNext(); });
    FlashTournamentRewardViewController::PresentPrize(dialog, {_kind, reward->BracketId()});
    // One dialog at a time: the remaining rewards wait for this one's end to call OfferNext again.
    return;
  }
}

}  // namespace Tarnix::Game::Tournament
