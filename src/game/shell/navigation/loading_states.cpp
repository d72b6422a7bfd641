// The states of the application's graph that stand between two screens. Only the graph names them.

#include "assets/manager/asset_manager.h"
#include "engine/animation/graph_placement.h"
#include "engine/runtime/random.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/room_customization.h"
#include "game/shell/loading/bingo_factory_initializer.h"
#include "game/shell/loading/feature_preloader.h"
#include "game/shell/loading/full_screen_loading_view_controller.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game/shell/world_map/world_map_controller.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_state.h"
#include "game_data/navigation/camera_switcher.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "platform/performance/performance_tracker.h"

namespace Tarnix::Game {

using Core::Initialization::FeaturePreloader;
using PerformanceTracking::PerformanceTracker;
using PerformanceTracking::TrackingKey;

/// Lasts until the first screen has loaded. It times that, and then welcomes the player.
class ApplicationLoadingStateMachineBehaviour final : public ApplicationState {
  using Self = ApplicationLoadingStateMachineBehaviour;

 public:
  const Ref<FeaturePreloader>& GetFeaturePreloader() const { return _featurePreloader; }

 private:
  void HandleStateEntered() override {
    if (const auto tracker = PerformanceTracker::PerfTracker())
      tracker->StartTrackingKey(TrackingKey::kLoadTrackingKey);
    _loaded =
        _featurePreloader->ProgressCompleteEvent.Subscribe(BindWeak(this, &Self::HandleLoaded));
    _featurePreloader->AddProgressNotifier(GetApplicationController());
    _featurePreloader->StartListening();
  }

  void HandleLoaded(Core::IProgressNotifier&) {
    _loaded.Reset();
    if (const auto tracker = PerformanceTracker::PerfTracker())
      tracker->EndTrackingKey(TrackingKey::kLoadTrackingKey);
  }

  void HandleStateExit() override { Welcome(); }

  /// In the voice of a room of the default world, chosen at random.
  static void Welcome() {
    Rooms rooms = RoomList::Instance()->GetRoomsInWorld(AppConstants::Instance()->DefaultWorldId());
    std::erase_if(rooms, [](const Ref<IRoom>& room) {
      return !IRoomExtensions::IsValid(room) ||
             room->GameCustomizationOverride(kVoicePackCategory).has_value();
    });
    if (rooms.empty()) return;

    const Ref<IRoom>& room = rooms[Random::Range(0, static_cast<int>(rooms.size()))];
    const std::string file = Bingo::SoundDefinitionList::Instance()->MapKeyToFile(
        kAppLoadedSoundKey, IRoomExtensions::GetCurrentVoicePrefix(room));
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1, 0, false, 1);
  }

  static constexpr char kAppLoadedSoundKey[] = "appLoaded";
  static constexpr int kVoicePackCategory =
      static_cast<int>(GameCustomization::CategoryType::VoicePack);

  Ref<FeaturePreloader> _featurePreloader = New<FeaturePreloader>();
  Subscription _loaded;
};
REGISTER_STATE_BEHAVIOUR(ApplicationLoadingStateMachineBehaviour, "application");

/// Base of the states that cover the screen while they prepare the next one. The loading view, its
/// template and whether it covers the screen yet are each such state's own; they are kept here
/// because the three states differ only in what they prepare under it.
class CoveringState : public ApplicationState {
 public:
  static void Describe(Fields<CoveringState>& fields) {
    fields.Optional("prefabName", &CoveringState::_prefabName);
  }

 protected:
  /// `trigger` is the one that leads into the state.
  CoveringState(const char* trigger, std::string prefabName)
      : _trigger(trigger), _prefabName(std::move(prefabName)) {}

  void Cover(Delegate<void()> onUncovered = nullptr) {
    _fullScreenCovered = false;
    _fullScreenLoadingViewController = New<FullScreenLoadingViewController>(
        _prefabName, BindWeak(this, [this] { _fullScreenCovered = true; }), std::move(onUncovered));
    FullScreenLoadingViewController::Present(_fullScreenLoadingViewController);
  }

  /// Whether there was a view to lift.
  bool Uncover() {
    _fullScreenCovered = false;
    if (!_fullScreenLoadingViewController) return false;
    std::exchange(_fullScreenLoadingViewController, nullptr)->Dismiss();
    return true;
  }

  /// Every frame, from when the screen is covered until it is uncovered.
  virtual void HandleCovered() = 0;

 private:
  // The state's own update polls, where a routine of its own would: it stops with the state, so a
  // state left before its screen was covered never moves the graph on afterwards.
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) final {
    if (_fullScreenCovered) HandleCovered();
  }

  // A second request for the screen that was loading anyway has been served with the first.
  void HandleStateExit() final { GetAnimatorWrapper().ResetTrigger(_trigger); }

  const char* _trigger;
  std::string _prefabName;
  Ref<FullScreenLoadingViewController> _fullScreenLoadingViewController;
  bool _fullScreenCovered = false;
};

class LoadingLobbyStateMachineBehaviour final : public CoveringState {
 public:
  LoadingLobbyStateMachineBehaviour()
      : CoveringState(ApplicationController::kGoToLobbyTriggerName,
                      "full_screen_world_loading_view") {}

 private:
  void HandleStateEntered() override { Cover(); }
  void HandleCovered() override { GetApplicationController()->GoToLoadedLobby(); }

  void HandleStateExitedOrDestroyed() override {
    if (GetWorldMapController()) GetWorldMapController()->Dispose();
    Uncover();
  }
};
REGISTER_STATE_BEHAVIOUR(LoadingLobbyStateMachineBehaviour, "application");

class LoadingWorldMapStateMachineBehaviour final : public CoveringState {
 public:
  LoadingWorldMapStateMachineBehaviour()
      : CoveringState(ApplicationController::kGoToWorldMapTriggerName,
                      "full_screen_world_loading_view") {}

 private:
  void HandleStateEntered() override {
    _preloadComplete = false;
    Cover();
    GetWorldMapController()->PreloadBackground(BindWeak(this, [this] { _preloadComplete = true; }));
  }

  void HandleCovered() override {
    if (_preloadComplete) GetApplicationController()->GoToLoadedWorldMap();
  }

  void HandleStateExitedOrDestroyed() override {
    if (GetLobbyController()) GetLobbyController()->Dispose();
    Uncover();
  }

  bool _preloadComplete = false;
};
REGISTER_STATE_BEHAVIOUR(LoadingWorldMapStateMachineBehaviour, "application");

/// Unlike the other two it uncovers the screen first, on the room's background, and then moves on.
class LoadingRoomStateMachineBehaviour final : public CoveringState {
 public:
  LoadingRoomStateMachineBehaviour()
      : CoveringState(ApplicationController::kGoToBingoRoomTriggerName,
                      "full_screen_room_loading_view") {}

 private:
  void HandleStateEntered() override {
    Cover(Bind(GetApplicationController(), &ApplicationController::GoToLoadedRoom));
    _backgroundRequest = Core::AssetManager::Load<SceneObject>(Background());
  }

  void HandleCovered() override {
    // A room chosen the moment the lobby shows waits, covered, for the round's templates too.
    if (!_backgroundRequest->IsFinished() || !BingoFactoryInitializer::HaveFilledTheFactories())
      return;
    _backgroundRequest = nullptr;
    if (GetLobbyController()) GetLobbyController()->Dispose();
    if (GetWorldMapController()) GetWorldMapController()->Dispose();
    if (GetBingoRoomController()) GetBingoRoomController()->CreateRoomBackground(Background());
    CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(kBingoGameCamera);
    // The room is in place before the view starts to lift; its end moves the graph on.
    if (!Uncover()) GetApplicationController()->GoToLoadedRoom();
  }

  std::string Background() const {
    return RoomList::Instance()
        ->LoadById(GetApplicationController()->GetCurrentRoomId())
        ->Background();
  }

  Ref<Core::AssetLoadRequest> _backgroundRequest;
};
REGISTER_STATE_BEHAVIOUR(LoadingRoomStateMachineBehaviour, "application");

}  // namespace Tarnix::Game
