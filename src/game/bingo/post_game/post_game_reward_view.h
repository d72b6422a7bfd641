#pragma once

#include <optional>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "engine/text/text_layout.h"
#include "game/bingo/post_game/post_game_reward_view_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

/// The reward dialog's root. It fills the labels, feeds the animator the round's values and turns
/// the animator's states and the buttons into requests to its delegate. The graph decides the
/// order of the screens.
class PostGameRewardView final : public Behaviour,
                                 public UI::IConfigurable<PostGameRewardViewConfiguration>,
                                 public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<PostGameRewardView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  /// Whether the graph that steps it through its screens, and alone ends it, came with it.
  bool CameWithItsGraph() const;
  /// Its view is kept for the next round's results: hidden, it lets go of the ones that showed it.
  void OnDisable() override { LetGo(); }
  /// Its results have ended: as it hides, its graph steps on, and asks them nothing more.
  void LetGo() {
    _dataSource = nullptr;
    _viewDelegate = nullptr;
  }

  void Configure(const PostGameRewardViewConfiguration& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void RefreshRewardedVideoInfo();
  /// After the player's keys changed: whether they open the chests still locked, and for how many.
  void RefreshKeyOffer();

  // Bound in the template
  void HandleContinueButtonPressed();
  void HandleSkipButtonPressed();
  void HandleOpenKeyMysteryChests();
  void HandleOpenGemMysteryChests();
  void HandleMoreKeysButtonPressed();
  void HandleMoreKeysRewardedVideoButtonPressed();
  void HandleExtraChestsAnimationComplete();
  void HandleLimitedTimeMainDialogClosed();

 private:
  bool Configured() const { return _viewDelegate && _dataSource; }
  void UpdateMysteryChestStateMachineValues();
  void UpdateGemUnlockStrings();
  void LayOutBingoCalled(bool captionAlone);
  void HandleTransactionSuccess();
  void ShowMysteryChestSpecialInfo();
  void HideMysteryChestSpecialInfo();
  void PlayExtraChestsAnimation();
  void HandleMysteryChestOpenIdle();
  void HandleNoKeysEntered();
  void HandleClosedIdleEntered();
  void HandleShowCollectibleDialog();
  void HandleCollectibleDialogClosed();

  Ref<UI::FontController> _bingoCalledNumberText;
  Ref<UI::FontController> _bingoCalledDescriptionText;
  /// Where the caption under the figure sits in the template, for a view used again after a round
  /// that had no figure.
  struct CaptionPlacement {
    Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    TextFormat format;
  };
  std::optional<CaptionPlacement> _bingoCalledCaptionPlacement;
  Ref<UI::FontController> _numberDaubsText;
  Ref<UI::FontController> _numberBingosLabel;
  Ref<UI::FontController> _cardsBingoedLabel;
  Ref<UI::FontController> _cardsBingoedDescriptionLabel;
  Ref<UI::FontController> _mysteryChestsEarnedText;
  Ref<UI::FontController> _keysToSpendToUnlockText;
  Ref<UI::FontController> _gemChestsLockedText;
  Ref<UI::FontController> _gemChestsToUnlockText;
  Ref<UI::FontController> _gemsToSpendToUnlockText;
  Ref<Image> _characterImage;
  Ref<Image> _needMoreKeysCharacterImage;
  Ref<SceneObject> _rewardContainer;
  Ref<SceneObject> _collectibleContainer;
  Ref<UI::FontController> _tournamentRoundText;
  Ref<UI::FontController> _tournamentRoundScoreText;
  Ref<SceneObject> _rewardAnimationStartTransform;
  Ref<SceneObject> _mysteryChestRewardAnimationStartTransform;
  Ref<SceneObject> _moreKeysRewardedVideoContainer;
  Ref<UI::FontController> _moreKeysRewardedVideoButtonLabel;
  Ref<SceneObject> _extraChestsContainer;
  Ref<SceneObject> _extraChestsRewardedVideoContainer;
  Ref<UI::FontController> _extraChestsLabel;
  Ref<UI::TweenControllerBase> _extraChestsTweenController;
  Ref<UI::FontController> _specialHeaderLabel;
  Ref<UI::FontController> _specialBannerLabel;
  /// The head's words as the template has them, for a round whose stakes have none of their own.
  std::string _templateSpecialHeader;
  std::string _templateSpecialBanner;
  Ref<SceneObject> _specialImageContainer;
  Ref<SceneObject> _specialRewardContainer;
  Ref<UI::FontController> _specialRewardAmountLabel;
  Ref<UI::FontController> _specialRewardNameLabel;
  Ref<Image> _specialRewardImage;
  Ref<SceneObject> _specialMysteryChestInfoContainer;
  Ref<UI::FontController> _specialMysteryChestLabel;
  Ref<UI::TweenController> _specialMysteryChestTweenController;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;
  Ref<IPostGameRewardViewDataSource> _dataSource;
  Ref<IPostGameRewardViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo
