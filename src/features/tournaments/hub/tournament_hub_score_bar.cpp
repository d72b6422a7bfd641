/*
 * Shows the player's bar over the hub and counts score and rank up after a finished round. The
 * controller is the view's data source: it asks the view manager for the bar, configures it before
 * showing it, and works out each figure from the hub's rounds, the player's matches and the
 * leaderboard. While the hub is animated, the labels hold the figures from before the last round,
 * which is where the counts start. The bar outlives its hub, so a closing controller lets go of it
 * by identity, and work that ends late finds nothing to write to.
 */
#include "features/tournaments/hub/tournament_hub_score_bar.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/text/string_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "game_data/tournaments/tournament_match_user_data.h"
#include "ui/text/font_controller.h"
#include "ui/text/text_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

using UI::ReusableView;

namespace {

// The same "n0" format as the running counts use, so a label doesn't change its look when its
// count starts.
std::string N0(int64_t value) {
  return ToText(value, "n0");
}

// May be null, so the callers below test it and fall back to no rank or no rows.
Ref<ITournamentLeaderboardManager> Leaderboards() {
  return TournamentLeaderboardManagerLocator::GetManager();
}

}  // namespace

// The view

void TournamentHubScoreBarView::Describe(Fields<TournamentHubScoreBarView>& fields) {
  fields.Optional("viewShowHideHelper", &TournamentHubScoreBarView::_viewShowHideHelper);
  fields.Required("playerProfilesView", &TournamentHubScoreBarView::_playerProfilesView);
  fields.Inherit<TournamentAvatarParts>();
  fields.Required("rankLabel", &TournamentHubScoreBarView::_rankLabel);
  fields.Required("scoreLabel", &TournamentHubScoreBarView::_scoreLabel);
  fields.Required("animator", &TournamentHubScoreBarView::_animator);
  fields.Required("scoreTweenController", &TournamentHubScoreBarView::_scoreTweenController);
  fields.Required("scoreNumberTween", &TournamentHubScoreBarView::_scoreNumberTween);
  fields.Required("rankTweenController", &TournamentHubScoreBarView::_rankTweenController);
  fields.Required("rankNumberTween", &TournamentHubScoreBarView::_rankNumberTween);
  fields.Required("highScoreLabel", &TournamentHubScoreBarView::_highScoreLabel);
  fields.Required("currentHighScoreBadgeContainer",
                  &TournamentHubScoreBarView::_currentHighScoreBadgeContainer);
  fields.Required("avatarImage", &TournamentHubScoreBarView::_avatarImage);
  // A bar made without the badge is valid: `OnViewReady` tests `Looks()` before it configures the
  // looks.
  fields.Optional("gameCustomizationHUDView", &TournamentHubScoreBarView::_looks);
}

void TournamentHubScoreBarView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentHubScoreBarView::OnDestroy() {
  _viewEvents.Reset();
}
REGISTER_TYPE(TournamentHubScoreBarView);

void TournamentHubScoreBarView::Configure(Ref<ITournamentHubScoreBarViewDataSource> dataSource) {
  _dataSource = std::move(dataSource);
  // The bar is kept for the next hub: a count that its last hub's closing cut off would play on
  // once it is in sight, over this hub's figures, up to the last one's.
  _scoreTweenController->Stop();
  _rankTweenController->Stop();
  Refresh();
}

// The next hub's controller may have configured this bar before the old one lets go. Comparing the
// owner keeps a late release from clearing the new hub's data source.
void TournamentHubScoreBarView::Release(const ITournamentHubScoreBarViewDataSource* owner) {
  if (_dataSource.Get() == owner) _dataSource = nullptr;
}

void TournamentHubScoreBarView::Refresh() {
  // After `Release` there is no data source: the bar keeps its last texts until it is configured
  // again.
  if (!_dataSource) return;
  _rankLabel->SetText(_dataSource->RankLabel());
  _scoreLabel->SetText(_dataSource->GetMatchScore());
  // Kept for `OnViewShowBegin`, which runs later and plays the high score's trigger by it. Without
  // an earlier best to beat, the label keeps its old text and the trigger isn't set.
  _hasHighScore = _dataSource->HasPreviousHighScore();
  if (_hasHighScore) _highScoreLabel->SetText(_dataSource->GetPreviousHighScore());
  _currentHighScoreBadgeContainer->SetActive(_dataSource->ShouldShowCurrentHighScoreBadge());
  LoadAvatar(_avatarImage, _dataSource->FacebookUserId(), "normal");
  _playerProfilesView->Configure(
      {_dataSource->PlayerProfilesViewDataSource(), _dataSource->PlayerProfilesViewDelegate()});
}

// Relies on `Configure` having run before the show begins, as `OnViewReady` sees to; otherwise the
// flag would be that of the hub before.
void TournamentHubScoreBarView::OnViewShowBegin(SceneObject&) {
  if (_hasHighScore) _animator->SetTrigger(kShowHighScoreTrigger);
}

void TournamentHubScoreBarView::PlayNewHighScoreAnimation() {
  _animator->SetTrigger(kPlayNewHighScoreAnimationTrigger);
}

void TournamentHubScoreBarView::PlayScoreAnimation(int64_t startScore, int64_t endScore) {
  // The count runs in ints: scores of the server's past their reach stay at their end.
  _scoreNumberTween->SetSource(SaturateToInt(startScore));
  _scoreNumberTween->SetTarget(SaturateToInt(endScore));
  // The tween hands over fractions; the cast cuts them off, so 1234.9 reads as 1234 and the end
  // figure appears when the count has reached it.
  _scoreNumberTween->textFormatter =
      Closure([](double value) { return ToText(static_cast<int64_t>(value), "n0"); });
  // From its start: the bar is kept for the next hub, where a finished count would end at once.
  _scoreTweenController->PlayOneShot();
}

// Runs in either direction: a player who climbed from 12 to 8 sees the number fall. Equal ends
// leave the number standing.
void TournamentHubScoreBarView::PlayRankAnimation(int64_t startRank, int64_t endRank) {
  _rankNumberTween->SetSource(SaturateToInt(startRank));
  _rankNumberTween->SetTarget(SaturateToInt(endRank));
  _rankNumberTween->textFormatter =
      Closure([](double value) { return ToText(static_cast<int64_t>(value), "n0"); });
  _rankTweenController->PlayOneShot();
}

// The controller

TournamentHubScoreBarViewController::TournamentHubScoreBarViewController(
    Ref<UI::ViewManager> viewManager, Ref<ITournamentHubViewControllerDataSource> hubDataSource)
    : _hubDataSource(hubDataSource),
      _viewManager(std::move(viewManager)),
      _looks(New<GameCustomization::GameCustomizationHUDViewController>(
          New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>())) {
  // The badge only shows the looks: the hub opens nothing over itself from the avatar.
  _looks->answersPresses = false;
  // Taken once here, while the hub's data source is at hand: the controller holds that source
  // weakly afterwards.
  _userRoomData = hubDataSource->UserTournamentRoomData();
  _tournamentId = hubDataSource->GetTournamentId();
  _isHubViewAnimated = hubDataSource->IsHubViewAnimated();
  _currentRoundNumber = static_cast<int>(hubDataSource->RoundUserDataList().size());
  // With no round there is nothing to count up from, and `ShownRoundCount` would come to -1.
  if (_currentRoundNumber == 0) _isHubViewAnimated = false;
}

void TournamentHubScoreBarViewController::ShowView() {
  if (!_viewManager) return;
  // A controller presented again after a dismissal must accept its view, so the mark of the last
  // dismissal goes first.
  _dismissed = false;
  UI::ViewManagerExtensions::FindReuseOrCreate<ReusableView>(
      _viewManager, kPrefabName, Bind(this, &TournamentHubScoreBarViewController::OnViewReady));
}

void TournamentHubScoreBarViewController::OnViewReady(ReusableView& view) {
  const auto bar = view.GetComponent<TournamentHubScoreBarView>();
  if (!bar) {
    // Bare, it would stand empty over the hub and then wait under its manager for the next one.
    view.HideAsBare("The hub's score bar", kPrefabName);
    return;
  }
  // Let go while it loaded: the bar asked for next may have it by now.
  if (_dismissed) return view.HideUnlessTaken();
  // Both are set before `Configure`: the profile strip configured there may ask for avatars, and
  // `ConfigureAvatarImage` takes the default picture's name from `_view`.
  _reusableView = &view;
  _view = bar;
  _view->Configure(this);
  // Where the looks aren't there to show, as in a game without them, the avatar stays bare.
  if (_view->Looks() && GameCustomization::GameCustomizationManagerLocator::GetManager()) {
    _looks->Configure(_view->Looks());
    _looks->Present();
    _looks->Refresh();
  }
  // Subscribed before the show, so that a dismissal during it still reaches `OnViewDismiss` and
  // its clean-up.
  _viewEvents += view.SubscribeToViewEvents(this);
  view.Show();
  // The count asked for before the bar was there: it holds the round back until it has counted it.
  if (std::exchange(_animationPending, false)) PlayAnimation();
}

// May come before the view has loaded. Then there is nothing to hide yet, and `_dismissed` makes
// `OnViewReady` give the view back. The exchange lets a second call pass without hiding twice.
void TournamentHubScoreBarViewController::Dismiss() {
  _dismissed = true;
  if (const auto view = std::exchange(_reusableView, nullptr)) view->Hide();
  // A hub that closes with its bar may park the bar before its hide ends: it lets go now.
  if (_view) _view->Release(this);
  _looks->Dismiss();
}

// The full clean-up, run when the view has gone. `Dismiss` may have released the bar already;
// releasing it again does nothing, as the owner no longer matches.
void TournamentHubScoreBarViewController::OnViewDismiss(SceneObject& view) {
  _viewEvents.Clear();
  _animationPending = false;
  if (const auto bar = std::exchange(_view, nullptr)) {
    bar->StopAvatarDownload();
    bar->Release(this);
  }
  _looks->Dismiss();
  _reusableView = nullptr;
  // The list is emptied before the downloads are stopped, so whatever a stop sets off finds no old
  // entry in it.
  for (const auto& download : std::exchange(_avatarDownloads, {}))
    if (download) download->Stop();
}

// Counts from the figures without the last round to those with it. With rounds of 100 and 250
// points in an animated hub, the score runs from 100 to 350. After `Refresh` both ends are the
// full score, so the number stands still.
void TournamentHubScoreBarViewController::PlayAnimation() {
  if (!_view) {
    _animationPending = true;
    return;
  }
  const int64_t start = ScoreOfRounds(ShownRoundCount());
  const int64_t end = ScoreOfRounds(_currentRoundNumber);
  _view->PlayScoreAnimation(start, end);
  // Compared with the end of the count, not its start. An earlier best of 300 is beaten by 350; a
  // best of 0, as without an earlier match, is beaten by any score above 0.
  if (PreviousHighScore() < end) _view->PlayNewHighScoreAnimation();
  const auto leaderboards = Leaderboards();
  // 0 stands for no earlier rank. The count then starts at the present rank and stands still, in
  // step with what `RankLabel` shows.
  const int previous =
      leaderboards ? leaderboards->GetPreviousRankForTournament(_tournamentId.Id()) : 0;
  const int rank = PlayerRank();
  // A player still without a rank keeps the words that say so: a count would end on "0".
  if (rank >= 1) _view->PlayRankAnimation(previous != 0 ? previous : rank, rank);
}

// Ends the "before the last round" state for good: from here on the labels hold the full score and
// the present rank, even if the view isn't there yet.
void TournamentHubScoreBarViewController::Refresh() {
  _isHubViewAnimated = false;
  if (_view) _view->Refresh();
}

// After a round the hub opens on the figures from before it: with 3 rounds played, an animated hub
// shows the sum of 2 and a plain one the sum of 3.
int TournamentHubScoreBarViewController::ShownRoundCount() const {
  return _isHubViewAnimated ? _currentRoundNumber - 1 : _currentRoundNumber;
}

// Adds up the first `count` rounds. A count beyond the list stops at its end, and a hub that is
// gone gives 0.
int64_t TournamentHubScoreBarViewController::ScoreOfRounds(int count) const {
  const auto hub = _hubDataSource.Lock();
  const auto rounds = hub ? hub->RoundUserDataList() : std::vector<Ref<TournamentRoundUserData>>{};
  int64_t sum = 0;
  for (int index = 0; index < count && index < static_cast<int>(rounds.size()); ++index)
    sum += rounds[index]->Score();
  return sum;
}

// The best of the matches before the last in the list, which is the one being played: scores of
// 900, 400 and 650 give 900. Writing `index + 1 < size` rather than `size - 1` keeps an empty list
// from wrapping round to a huge bound.
int64_t TournamentHubScoreBarViewController::PreviousHighScore() const {
  if (!_userRoomData) return 0;
  const auto matches = _userRoomData->MatchData();
  int64_t best = 0;
  for (size_t index = 0; index + 1 < matches.size(); ++index)
    best = std::max<int64_t>(best, matches[index]->GetScore());
  return best;
}

int TournamentHubScoreBarViewController::GroupId() const {
  const auto hub = _hubDataSource.Lock();
  const auto room = hub ? hub->TournamentRoomData() : nullptr;
  return room ? room->TournamentGroupId() : 0;
}

// Gives an empty entry rather than null, so that the rank and the score can be read without a
// test.
static Ref<UserTournamentLeaderboardData> PlayerEntryOf(int groupId) {
  const auto leaderboards = Leaderboards();
  const auto entry =
      leaderboards ? leaderboards->GetCurrentLeaderboardPlayerData(groupId, false) : nullptr;
  return entry ? entry : New<UserTournamentLeaderboardData>();
}

int TournamentHubScoreBarViewController::PlayerRank() const {
  return PlayerEntryOf(GroupId())->Rank();
}

int64_t TournamentHubScoreBarViewController::PlayerScore() const {
  return PlayerEntryOf(GroupId())->Score();
}

// In an animated hub this is the rank before the round, the same one `PlayAnimation` counts from.
// With 12 before and 8 now, the label reads 12 and the count ends on 8. The two choices must stay
// alike, or the number would jump as the count starts.
std::string TournamentHubScoreBarViewController::RankLabel() const {
  const int rank = PlayerRank();
  if (rank < 1) return Core::AppStrings::Instance()->StringForKey("TOURNAMENT:NO_RANK:LABEL");
  const auto leaderboards = Leaderboards();
  const int previous = _isHubViewAnimated && leaderboards
                           ? leaderboards->GetPreviousRankForTournament(_tournamentId.Id())
                           : 0;
  return N0(previous != 0 ? previous : rank);
}

std::string TournamentHubScoreBarViewController::GetMatchScore() const {
  return N0(ScoreOfRounds(ShownRoundCount()));
}

// Uses the score on show, not the full one: an earlier best of 300 is still displayed at 100
// points, though the round about to be counted brings 350. A tie counts as reached and hides it.
bool TournamentHubScoreBarViewController::HasPreviousHighScore() const {
  return ScoreOfRounds(ShownRoundCount()) < PreviousHighScore();
}

std::string TournamentHubScoreBarViewController::GetPreviousHighScore() const {
  return N0(PreviousHighScore());
}

// Looks at all rounds, including one not yet counted on screen, and a tie with the leaderboard's
// score is enough. Without a round there is no badge, since 0 against 0 would otherwise earn one.
bool TournamentHubScoreBarViewController::ShouldShowCurrentHighScoreBadge() const {
  return _currentRoundNumber > 0 && ScoreOfRounds(_currentRoundNumber) >= PlayerScore();
}

std::string TournamentHubScoreBarViewController::FacebookUserId() const {
  return Social::FacebookManager::Instance()->GetMyUserId();
}

std::string TournamentHubScoreBarViewController::GetBadgeText(int index) const {
  const auto leaderboards = Leaderboards();
  const auto board = leaderboards
                         ? leaderboards->GetCurrentLeaderboardForTournamentGroup(GroupId(), false)
                         : TournamentLeaderboardRows{};
  // A slot beyond the leaderboard's rows takes its place number: slot 2 on a board of two rows
  // becomes third.
  const int rank = index < static_cast<int>(board.size()) ? board[index]->Rank() : index + 1;
  return Core::StringUtils::GetOrdinalNumber(rank);
}

// The slot's download is kept by index so that a new picture for the slot, or the bar's dismissal,
// can stop it.
void TournamentHubScoreBarViewController::ConfigureAvatarImage(const Ref<Image>& image, int index) {
  const auto leaderboards = Leaderboards();
  const auto board = leaderboards
                         ? leaderboards->GetCurrentLeaderboardForTournamentGroup(GroupId(), false)
                         : TournamentLeaderboardRows{};
  const std::string fbuid = index < static_cast<int>(board.size()) ? board[index]->FbUserId() : "";
  if (index < 0) return;
  // A slot configured again drops the picture it was loading.
  if (index >= static_cast<int>(_avatarDownloads.size())) _avatarDownloads.resize(index + 1);
  if (const auto previous = std::exchange(_avatarDownloads[index], nullptr)) previous->Stop();
  _avatarDownloads[index] = Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      image, fbuid, _view ? _view->GetDefaultTournamentAvatarImageName() : std::string(), "large");
}

}  // namespace Tarnix::Game::Tournament
