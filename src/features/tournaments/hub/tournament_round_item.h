#pragma once

#include <optional>
#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/delegate.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

// A round's tile in the tournament hub: completed, available or locked, with the score and the
// cards of a finished round, and the two one-shot animations between those states.
namespace Tarnix::Game::Tournament {

/// Each name is the animator trigger that puts the tile in that state.
enum class TournamentRoundAnimationState {
  RoundCompletedIdle = 0,
  RoundCompleted = 1,
  RoundAvailableIdle = 2,
  RoundAvailable = 3,
  RoundLockedIdle = 4,
};
const char* TriggerName(TournamentRoundAnimationState state);

/// The hub's answers for each tile, by the round's index from 0.
class ITournamentRoundItemViewControllerDataSource : public virtual Object {
 public:
  virtual std::string GetRoundHeaderLabel(int index) const = 0;
  virtual std::string GetRoundUnlockedLabel(int index) const = 0;
  virtual std::string GetRoundLockedLabel(int index) const = 0;
  virtual int GetObjectPoolCount() const = 0;
  virtual TournamentRoundAnimationState GetAnimationState(int index) const = 0;
  virtual std::string GetScore(int index) const = 0;
  virtual std::string GetCardsPlayed(int index) const = 0;
};

class ITournamentRoundItemViewDataSource : public virtual Object {
 public:
  virtual std::string RoundHeaderLabel() const = 0;
  virtual std::string RoundAvailableLabel() const = 0;
  virtual std::string RoundLockedLabel() const = 0;
  virtual std::string Score() const = 0;
  virtual std::string CardsPlayed() const = 0;
  virtual TournamentRoundAnimationState AnimationState() const = 0;
};

class ITournamentRoundItemViewDelegate : public virtual Object {
 public:
  virtual void OnRoundCompleteAnimationDone() = 0;
  virtual void OnRoundUnlockedAnimationDone() = 0;
};

struct TournamentRoundItemViewConfig {
  Ref<ITournamentRoundItemViewDataSource> dataSource;
  Ref<ITournamentRoundItemViewDelegate> viewDelegate;
};

/// Back in its pool it forgets its tile and the state it was in: the next tile sets its own.
class TournamentRoundItemView final : public Behaviour,
                                      public UI::IConfigurable<TournamentRoundItemViewConfig>,
                                      public Core::IPooledPart {
 public:
  static void Describe(Fields<TournamentRoundItemView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  /// A state set while the tile is off is set again when it comes on.
  void OnEnable() override;
  void Configure(const TournamentRoundItemViewConfig& config) override;
  void SetAnimationState(TournamentRoundAnimationState state);
  void Forget() override;
  /// Its graph alone plays its animations and tells of their ends: without the animator beside its
  /// adapter it does neither.
  bool CameWithItsGraph() const;

 private:
  void OnRoundAvailableExited();
  void OnRoundCompletedExited();

  Ref<UI::FontController> _headerLabel;
  Ref<UI::FontController> _availableLabel;
  Ref<UI::FontController> _lockedLabel;
  Ref<UI::FontController> _scoreLabel;
  Ref<UI::FontController> _cardsPlayedLabel;
  Ref<Animator> _animator;
  Ref<UI::AnimatorStateMachineAdapter> _animatorStateAdapter;
  Ref<ITournamentRoundItemViewDelegate> _viewDelegate;
  // Its own, after the fields of its design.
  std::optional<TournamentRoundAnimationState> _animationState;
};

/// One tile. An animation asked for before the tile's view has arrived plays when it arrives; one
/// of a tile whose view can't come ends at once.
/// Its tiles are pooled under the template's name alone, which is also where they go back.
class TournamentRoundItemViewController final : public UI::IViewControllerCollectionElement,
                                                public ITournamentRoundItemViewDataSource,
                                                public ITournamentRoundItemViewDelegate {
 public:
  static constexpr char kPrefabName[] = "tournament_round_view";

  TournamentRoundItemViewController(Ref<SceneObject> parentContainer,
                                    Weak<ITournamentRoundItemViewControllerDataSource> dataSource);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string RoundHeaderLabel() const override;
  std::string RoundAvailableLabel() const override;
  std::string RoundLockedLabel() const override;
  std::string Score() const override;
  std::string CardsPlayed() const override;
  TournamentRoundAnimationState AnimationState() const override;

  /// Each callback runs at most once; a second request replaces a pending one.
  void PlayCompleteAnimation(Delegate<void()> onComplete);
  void PlayUnlockedAnimation(Delegate<void()> onUnlocked);
  void OnRoundCompleteAnimationDone() override;
  void OnRoundUnlockedAnimationDone() override;

  Ref<TournamentRoundItemView> View() const { return _view; }

 private:
  void HandleLoaded(const Ref<SceneObject>& instance);
  void HandleLoadFailed();

  // The fields stand in the order of the tile's design, its index public among them.
  Delegate<void()> _roundCompleteCallback;
  Delegate<void()> _roundUnlockedCallback;
  Ref<SceneObject> _parentContainer;
  Ref<TournamentRoundItemView> _view;
  Weak<ITournamentRoundItemViewControllerDataSource> _dataSource;

 public:
  /// The round's index, from 0.
  int Index = 0;

 private:
  // Its own, after them.
  Ref<SceneObject> _instance;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  // Asked for before the view arrived.
  std::optional<TournamentRoundAnimationState> _pendingAnimation;
  bool _loadFailed = false;
};

}  // namespace Tarnix::Game::Tournament
