#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "base/color.h"
#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "core/lifecycle/disposable.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/rooms/room.h"
#include "ui/behaviours/non_disabling_object_pool.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::RoomMastery {
class IRoomMasteryManager;
}  // namespace Tarnix::Game::RoomMastery

namespace Tarnix::Game::Lobby {

class ICurrentRoomDataSource;

class ILobbyRoomViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowNewTag() const = 0;
  virtual bool ShouldShowMastery() const = 0;
  virtual bool IsRoomInteractable() const = 0;
  virtual std::string RoomDisplayName() const = 0;
  virtual std::string CharacterImageName() const = 0;
  virtual float MasterySliderRatio() const = 0;
  virtual std::string CollectiblesProgressBannerImageName() const = 0;
  virtual std::string CollectiblesProgressText() const = 0;
  virtual bool ShouldShowTutorialArrow() const = 0;
  virtual std::string GameTypeBadgeImageName() const = 0;
  virtual bool IsStarActiveAtIndex(int index) const = 0;
  virtual bool IsNextMasteryStarProgressBarIconActiveAtIndex(int index) const = 0;
  /// The game type's own name, under the room's.
  virtual std::string GameTypeTitle() const = 0;
  /// Empty for a room without an end.
  virtual std::string TimeLeftText() const = 0;
};

class ILobbyRoomViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayButtonTapped() = 0;
};

struct LobbyRoomViewConfig {
  Ref<ILobbyRoomViewDelegate> viewDelegate;
  Ref<ILobbyRoomViewDataSource> viewDataSource;
  bool animateMasterySlider = false;
  /// In the tournaments' world, whose leaderboard button stands right of Play, the tag that points
  /// at Play stands on its left.
  bool tutorialArrowLeftOfPlay = false;
};

/// The details of the centred room, under the carousel: its name, its game and the Play button.
class LobbyRoomView final : public Behaviour, public UI::IConfigurable<LobbyRoomViewConfig> {
 public:
  static void Describe(Fields<LobbyRoomView>& fields);

  void Configure(const LobbyRoomViewConfig& config) override;
  void ClearImageHelpers();
  /// Lets go of the controller, as the view waits to be reused.
  void Release();
  /// By the template's slider tween; at once where the bar is hidden or the template has none.
  void AnimateMasterySlider(float fromValue, float toValue);
  void StopMasteryEase();
  void HandlePlayButtonTapped();
  /// Takes the centred room's count off the bar's collection entry, where no room is centred.
  void HideCollectiblesProgress();

 private:
  void OnWake() override;
  void OnDisable() override;
  void LoadInto(const Ref<Image>& image, const std::string& spriteName);

  Ref<UI::FontController> _roomNameLabel;
  Ref<UI::FontController> _gameTypeLabel;
  Ref<UI::FontController> _timeLeftLabel;
  Ref<SceneObject> _timeLeftContainer;
  Ref<Image> _roomCharacterImage;
  Ref<SceneObject> _newTagContainer;
  Ref<Button> _playButton;
  Ref<SceneObject> _lockedContainer;
  Ref<SceneObject> _masteryStarsContainer;
  /// One for each mastery level, on once it is reached.
  std::vector<Ref<Toggle>> _masteryStars;
  /// Beside them: the one at the room's level marks the star being earned.
  std::vector<Ref<SceneObject>> _nextMasteryStarProgressBarIcons;
  Ref<SceneObject> _masterySliderContainer;
  Ref<Slider> _masterySlider;
  Ref<Image> _collectiblesProgressBanner;
  Ref<UI::FontController> _collectiblesProgressLabel;
  Ref<SceneObject> _tutorialArrow;
  /// The same tag on Play's other side, where the template has one.
  Ref<SceneObject> _tutorialArrowLeftOfPlay;
  Ref<SceneObject> _gameTypeBadgeContainer;
  Ref<Image> _gameTypeBadgeImage;
  // Each may be left out of the template: the room's picture pops in, the tag pops once, and Play
  // moves while the room can be entered.
  Ref<UI::TweenControllerBase> _characterTweenController;
  Ref<UI::TweenControllerBase> _newTagTweenController;
  Ref<UI::TweenControllerBase> _playButtonTweenController;
  // The mastery bar eases to a new room's share by these.
  Ref<UI::TweenControllerBase> _tweenController;
  Ref<UI::TweenSliderValue> _tweenSliderValue;

  Ref<ILobbyRoomViewDelegate> _delegate;
  Ref<ILobbyRoomViewDataSource> _dataSource;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  std::optional<float> _masteryEaseTarget;  // while the bar eases
};

/// Drives the room details for whichever room the carousel has centred.
class LobbyRoomViewController final : public Core::IDisposable,
                                      public ILobbyRoomViewDelegate,
                                      public ILobbyRoomViewDataSource {
 public:
  static constexpr char kRoomLockedKey[] = "LOBBY_VIEW:ROOM_LOCKED";
  static constexpr char kChangeRoomAudioString[] = "change_room";
  static inline bool ftueFinishedThisSession = false;

  explicit LobbyRoomViewController(Ref<ICurrentRoomDataSource> currentRoomDataSource);

  void Present(const Ref<LobbyRoomView>& view);
  void ConfigureViews(bool shouldAnimate);
  void HandleCurrentRoomChanged(const Ref<IRoom>& room);
  void HandlePlayButtonTapped() override;
  void HandleTutorialComplete(int tutorialId);
  void HandleTutorialFinished();
  void PresentTournamentLobbyViewIfNecessary();
  void RefreshLimitedTimeLobbyViewIfNecessary();
  bool IsTournament() const;
  bool IsLimitedTimeRoom() const;
  bool IsRoomUnlocked() const;
  void Dispose() override;

  const Ref<IRoom>& CurrentRoom() const { return _currentRoom; }
  /// Whether the extra view is still to be swapped at the end of this frame.
  bool IsSwapPending() const { return _presentSubviewHelper && _presentSubviewHelper->IsRunning(); }

  bool ShouldShowNewTag() const override;
  bool ShouldShowMastery() const override;
  bool IsRoomInteractable() const override { return IsRoomUnlocked(); }
  std::string RoomDisplayName() const override;
  std::string CharacterImageName() const override;
  float MasterySliderRatio() const override;
  std::string CollectiblesProgressBannerImageName() const override;
  std::string CollectiblesProgressText() const override;
  bool ShouldShowTutorialArrow() const override;
  std::string GameTypeBadgeImageName() const override;
  bool IsStarActiveAtIndex(int index) const override;
  bool IsNextMasteryStarProgressBarIconActiveAtIndex(int index) const override;
  std::string GameTypeTitle() const override;
  std::string TimeLeftText() const override;

 private:
  void SwapSubview(bool tournament);
  void FinishSwap(bool tournament);
  void StopFollowingTutorial();
  Ref<RoomMastery::IRoomMasteryManager> Mastery() const;

  Ref<Core::CoroutineHelper> _presentSubviewHelper;
  Ref<LobbyRoomView> _view;
  Ref<ICurrentRoomDataSource> _currentRoomDataSource;
  Subscription _currentRoomChanged;
  Subscriptions _tutorialEnds;
  Subscription _userSwitch;
  Ref<IRoom> _currentRoom;
  Ref<Core::IDisposable> _subViewDisposable;
};

struct LobbyBackgroundViewConfig {
  std::string AnimatedParameterName;
  bool IsSpecialWorld = false;
  Color32 Color;
  std::string BoardTextureName;
};

/// The backdrop behind the carousel: the centred room's picture under the animator's light of its
/// time of day, and lights in the room's colour. The picture and the lights share one material:
/// its main texture is the room's picture, and its colour, which the tint tween eases from room to
/// room, the room's. The picture takes that colour by the material's "_Influence" (only the first
/// picture, standing in for a room that has none of its own, is tinted); the lights, which read
/// an influence of their own, take it whole.
class LobbyBackgroundView final : public Behaviour,
                                  public UI::IConfigurable<LobbyBackgroundViewConfig> {
 public:
  static constexpr char kInfluenceKey[] = "_Influence";

  static void Describe(Fields<LobbyBackgroundView>& fields);

  void Configure(const LobbyBackgroundViewConfig& config) override;
  void OnWake() override;
  void OnEnable() override;

 private:
  /// Puts the room's picture into the shared material once it has loaded; one that can't be had
  /// leaves the picture shown.
  Routine LoadSharedMaterial(std::string textureName);
  Material* SharedMaterial() const;

  Ref<Animator> _animator;
  Ref<SceneObject> _specialLobbyEffect;
  Ref<Renderer> _renderer;
  Ref<UI::TweenShaderTint> _tweenSharedMaterial;
  std::string _targetColorProperty = "_Color";
  /// How far the first picture takes the colour of a room that has no picture of its own.
  float _defaultInfluence = 0.65f;
  RoutineHandle _loadSharedMaterialCoroutine;
  Ref<Texture> _startingTexture;
};

}  // namespace Tarnix::Game::Lobby

namespace Tarnix::Game {

struct LobbyBackgroundViewControllerConfig {
  Ref<SceneObject> container;
  Ref<IRoom> initialRoom;
};

/// Loads the lobby's backdrop once and keeps it following the centred room.
class LobbyBackgroundViewController final : public Core::IDisposable,
                                            public Core::IProgressNotifier {
 public:
  static constexpr char kViewPrefabName[] = "bingo_backgroundanim_prefab";
  static constexpr int kPoolLimit = 1;

  explicit LobbyBackgroundViewController(LobbyBackgroundViewControllerConfig config);

  static void Present(const Ref<LobbyBackgroundViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void SetCurrentRoom(const Ref<IRoom>& room);
  void Refresh(const std::string& parameterName, bool isSpecialWorld, Color32 color,
               const std::string& boardTextureName);
  float Progress() const override { return _lobbyBackgroundFinishedLoading ? 1 : 0; }
  void Dispose() override;

  const Ref<IRoom>& CurrentRoom() const { return _currentRoom; }
  const Ref<Lobby::LobbyBackgroundView>& View() const { return _lobbyBackgroundView; }

 private:
  void HandleLoaded(const Ref<SceneObject>& object);

  bool _lobbyBackgroundFinishedLoading = false;
  LobbyBackgroundViewControllerConfig _config;
  Ref<Lobby::LobbyBackgroundView> _lobbyBackgroundView;
  Ref<IRoom> _currentRoom;
  /// The backdrop waits in the pool that keeps its objects switched on, ready to show at once.
  Core::PrefabObjectPoolingConfig _prefabConfig;
  bool _disposed = false;
};

}  // namespace Tarnix::Game
