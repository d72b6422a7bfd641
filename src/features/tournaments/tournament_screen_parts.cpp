/*
 * Backs the small parts that tournament screens take in as bases. Each `Describe` binds a part's
 * fields to the names its template uses, and the other methods use those references without a null
 * check, so the fields have to be set before a view calls them. Apart from the avatar's download
 * handle, the parts keep no state of their own here: what was shown last lives in the scene
 * objects, labels and tweens.
 */
#include "features/tournaments/tournament_screen_parts.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "ui/text/font_controller.h"
#include "ui/text/text_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game::Tournament {

void TournamentAvatarParts::Describe(Fields<TournamentAvatarParts>& fields) {
  // Optional, unlike the fields of the other parts: a template may leave it out.
  fields.Optional("defaultTournamentAvatarImageName",
                  &TournamentAvatarParts::_defaultTournamentAvatarImageName);
}

void TournamentAvatarParts::StopAvatarDownload() {
  // The handle is cleared before the stop, so a second call finds null and does nothing.
  if (const auto download = std::exchange(_avatarDownload, nullptr)) download->Stop();
}

void TournamentAvatarParts::LoadAvatar(const Ref<Image>& image, const std::string& fbUserId,
                                       const char* size) {
  // Stopped first, since the assignment below overwrites the only handle kept here to the earlier
  // download.
  StopAvatarDownload();
  _avatarDownload = Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      image, fbUserId, _defaultTournamentAvatarImageName, size);
}

void HubFrameParts::Describe(Fields<HubFrameParts>& fields) {
  fields.Required("playButtonContainer", &HubFrameParts::_playButtonContainer);
  fields.Required("scoreBarViewManager", &HubFrameParts::_scoreBarViewManager);
  fields.Required("headerViewManager", &HubFrameParts::_headerViewManager);
}

void HubFrameParts::PresentSubViews(ITournamentHubSubViewsDelegate& delegate) const {
  delegate.PresentSubViews(_scoreBarViewManager, _headerViewManager);
}

void BracketLookParts::Describe(Fields<BracketLookParts>& fields) {
  fields.Required("teamContainer", &BracketLookParts::_teamContainer);
  fields.Required("superTeamContainer", &BracketLookParts::_superTeamContainer);
}

void BracketLookParts::ShowBracketLook(bool flash) const {
  // Both are set on each call, so a reused view never keeps the other look.
  _teamContainer->SetActive(flash);
  _superTeamContainer->SetActive(!flash);
}

void RewardBadgeParts::Describe(Fields<RewardBadgeParts>& fields) {
  fields.Required("rewardBadgeContainer", &RewardBadgeParts::_rewardBadgeContainer);
  fields.Required("rewardBadgeCountLabel", &RewardBadgeParts::_rewardBadgeCountLabel);
}

void RewardBadgeParts::ShowRewardBadge(bool shown, const std::string& count) const {
  _rewardBadgeContainer->SetActive(shown);
  // Hiding leaves the last count in the label, so `HideRewardBadge` can pass an empty one.
  if (shown) _rewardBadgeCountLabel->SetText(count);
}

void SummaryScoreParts::Describe(Fields<SummaryScoreParts>& fields) {
  using P = SummaryScoreParts;
  fields.Required("userRewardList", &P::_userRewardList);
  fields.Required("userScoreTweenController", &P::_userScoreTweenController);
  fields.Required("userScoreTweenTarget", &P::_userScoreTweenTarget);
}

void SummaryScoreParts::PrepareScoreCount(int64_t from, int64_t to) const {
  // The cast drops the fraction between two steps: 1234.9 shows as 1234, grouped.
  _userScoreTweenTarget->textFormatter =
      Closure([](double value) { return Format("{0:n0}", static_cast<int64_t>(value)); });
  // The count runs in ints: scores of the server's past their reach stay at their end.
  _userScoreTweenTarget->SetSource(SaturateToInt(from));
  // With 32-bit ints, a target of 3000000000 ends the count at 2147483647.
  _userScoreTweenTarget->SetTarget(SaturateToInt(to));
}

// Call `PrepareScoreCount` first: this sets neither the range nor the format.
void SummaryScoreParts::PlayScoreCount(Delegate<void()> onComplete) const {
  _userScoreTweenController->ResetController();
  _userScoreTweenController->SetStyle(UI::TweenStyle::Once);
  _userScoreTweenController->PlayOneShot(std::move(onComplete));
}

}  // namespace Tarnix::Game::Tournament
