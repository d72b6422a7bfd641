#pragma once

#include <cstdint>
#include <string>

#include "base/delegate.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// What several tournament screens show alike, each with the fields its templates set and the code
// that fills them. A view takes one in as a base and its fields with `fields.Inherit`, so the
// templates set them among the view's own.
namespace Tarnix::Game::Tournament {

/// A player's picture: the social profile's, with the template's tournament picture while it loads
/// or when there is none. One download at a time.
class TournamentAvatarParts {
 public:
  static void Describe(Fields<TournamentAvatarParts>& fields);

  const std::string& DefaultTournamentAvatarImageName() const {
    return _defaultTournamentAvatarImageName;
  }
  /// Stops the download of the picture: the view is going.
  void StopAvatarDownload();

 protected:
  /// Replaces the download under way, if any.
  void LoadAvatar(const Ref<Image>& image, const std::string& fbUserId, const char* size);

  std::string _defaultTournamentAvatarImageName;

 private:
  Ref<Core::ICoroutineHelper> _avatarDownload;
};

/// What a hub's delegate fills the hub's score bar and header into.
class ITournamentHubSubViewsDelegate : public virtual Object {
 public:
  virtual void PresentSubViews(const Ref<UI::ViewManager>& scoreBarViewManager,
                               const Ref<UI::ViewManager>& headerViewManager) = 0;
};

/// A hub's frame, the regular and the super hub's alike: the Play button's place, and the places
/// of the score bar and the header, which the hub's delegate fills.
class HubFrameParts {
 public:
  static void Describe(Fields<HubFrameParts>& fields);

 protected:
  void PresentSubViews(ITournamentHubSubViewsDelegate& delegate) const;

  Ref<SceneObject> _playButtonContainer;
  Ref<UI::ViewManager> _scoreBarViewManager;
  Ref<UI::ViewManager> _headerViewManager;
};

/// The two looks of a bracket's screen: the flash tournament's teams or the super tournament's.
class BracketLookParts {
 public:
  static void Describe(Fields<BracketLookParts>& fields);

 protected:
  void ShowBracketLook(bool flash) const;

  Ref<SceneObject> _teamContainer;
  Ref<SceneObject> _superTeamContainer;
};

/// A lobby panel's count of the tournament rewards waiting to be collected.
class RewardBadgeParts {
 public:
  static void Describe(Fields<RewardBadgeParts>& fields);

 protected:
  void ShowRewardBadge(bool shown, const std::string& count) const;
  void HideRewardBadge() const { ShowRewardBadge(false, {}); }

  Ref<SceneObject> _rewardBadgeContainer;
  Ref<UI::FontController> _rewardBadgeCountLabel;
};

/// A summary's count up to the player's score, and the rewards beside it.
class SummaryScoreParts {
 public:
  static void Describe(Fields<SummaryScoreParts>& fields);

 protected:
  /// Sets the count to run from `from` to `to`, in grouped digits, without starting it.
  void PrepareScoreCount(int64_t from, int64_t to) const;
  /// Runs the count once from its start.
  void PlayScoreCount(Delegate<void()> onComplete = nullptr) const;

  Ref<Game::RewardItemViewList> _userRewardList;
  Ref<UI::TweenController> _userScoreTweenController;
  Ref<UI::TweenTextNumber> _userScoreTweenTarget;
};

}  // namespace Tarnix::Game::Tournament
