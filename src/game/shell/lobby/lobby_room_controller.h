#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_load_request.h"
#include "base/multicast.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"
#include "game_data/rooms/room_list.h"
#include "ui/forward.h"

namespace Tarnix::Core {
class TapDebouncer;
}  // namespace Tarnix::Core

namespace Tarnix::Game::RoomMastery {
class IRoomMasteryManager;
}  // namespace Tarnix::Game::RoomMastery

namespace Tarnix::Game::Tournament {
class ITournamentManager;
}

namespace Tarnix::Game::Packages {
class PackageDownloadProgressLabel;
}

namespace Tarnix::Game {
class IInfiniteScrollView;
}  // namespace Tarnix::Game

namespace Tarnix::Game::Lobby {

/// Whatever follows the room that the lobby has centred.
class ICurrentRoomDataSource : public virtual Object {
 public:
  /// The contract's own event, as an interface here cannot ask for one of its implementations. It
  /// starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<IRoom>&)> CurrentRoomChanged;

  virtual Ref<IRoom> CurrentRoom() const = 0;
  virtual Ref<RoomMastery::IRoomMasteryManager> RoomMasteryManager() const = 0;
  virtual Ref<Tournament::ITournamentManager> TournamentManager() const = 0;
};

/// The badge of a room's game type on its lobby card.
class LobbyGameTypeView final : public Behaviour {
 public:
  static void Describe(Fields<LobbyGameTypeView>& fields);

  void Configure(const std::string& badgeImageName);
  void Dismiss() { ClearImageHelper(); }
  void ClearImageHelper();

 private:
  Ref<SpriteRenderer> _badge;
  Ref<Core::ICoroutineHelper> _imageHelper;
};

/// The name written on a room's lobby card, for rooms whose card is shared with others. With a
/// plate of its own, the name shows only while the room is locked, when the lobby's title says
/// the level instead of the name.
class LobbyRoomIconView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<LobbyRoomIconView>& fields);
  void SetDisplayName(const std::string& name);
  void SetLocked(bool locked);
  /// The card goes back to its template's name: a room that names none, shown on it next, would
  /// otherwise carry the name of the room before it.
  void Forget() override;

 private:
  Ref<UI::WorldSpaceFontController> _label;  // drawn among the card's sprites
  Ref<SceneObject> _lockedPlate;
  std::optional<std::string> _templateName;
};

struct LobbyRoomTapConfig {
  int roomIndex = -1;
  Delegate<void(int)> onTap;
};

/// Hears taps on one carousel element, and says which entry it carries. A drag is never a tap.
class LobbyRoomTapBehaviour final : public Behaviour,
                                    public IPointerClickHandler,
                                    public IDragHandler {
 public:
  static void Describe(Fields<LobbyRoomTapBehaviour>& fields);

  void Configure(const LobbyRoomTapConfig& config);
  int RoomIndex() const { return _roomIndex; }
  void InvokeTap();

  void OnWake() override;
  void OnPointerClick(PointerEventData& event) override;
  void OnDrag(PointerEventData&) override {}

 private:
  int _roomIndex = -1;
  Delegate<void(int)> _onTap;
  Ref<Core::TapDebouncer> _tapDebouncer;
};

/// One entry of the carousel: a room, dressed on whichever element carries its index.
class LobbyRoom final : public Core::IDisposable {
 public:
  static constexpr char kGameTypePrefabName[] = "lobby_game_type_view";
  static constexpr char kLockPrefabName[] = "icon_lock";
  static constexpr char kLoadingPrefabName[] = "room_loading";
  static constexpr char kRoomNotFoundPrefabName[] = "room_not_found";
  static constexpr int kOrderInLayerOffset = 50;

  explicit LobbyRoom(Ref<IRoom> room) : _room(std::move(room)) {}

  const Ref<IRoom>& Room() const { return _room; }
  void Show(const Ref<SceneObject>& parent);
  void ShowRoomNotFoundPrefab(const Ref<SceneObject>& parent);
  bool ShouldShowLoadingPrefab() const;
  void ShowLoadingPrefab(const Ref<SceneObject>& parent);
  void SetupLoadingView(const Ref<SceneObject>& loadingObject, const Ref<SceneObject>& parent);
  void Hide();
  void Dispose() override { Hide(); }
  void OnUserLevelChanged(int level);
  void OnPackageFinishedDownloading(const std::string& packageName);

  const Ref<SceneObject>& RoomInstance() const { return _roomInstance; }
  const Ref<SceneObject>& LockInstance() const { return _lockInstance; }
  const Ref<SceneObject>& LoadingInstance() const { return _loadingInstance; }

 private:
  void Track(const Ref<Core::IPrefabLoadRequest>& request);
  void RefreshNamePlate();
  void TakeRoomObject(const Ref<SceneObject>& parent, const Ref<SceneObject>& instance,
                      const std::string& prefabName);
  void SubscribeToLevelAndPackages();
  void TakeOffset(const Ref<SceneObject>& parent, const Ref<SceneObject>& instance);

  Ref<IRoom> _room;
  std::string _roomPrefabName;
  Ref<SceneObject> _roomInstance;
  // The sorting steps given to each shown object, taken off again before it goes back to its pool.
  std::vector<std::pair<Ref<SceneObject>, int>> _sortingOffsets;
  Ref<SceneObject> _lockInstance;
  Ref<SceneObject> _loadingInstance;
  Ref<LobbyGameTypeView> _gameTypeView;
  Ref<Packages::PackageDownloadProgressLabel> _packageDownloadProgressLabel;
  bool _packageLoaded = false;
  std::vector<Ref<Core::IPrefabLoadRequest>> _activeLoadRequests;
  Subscriptions _shownEvents;  // until it hides
};

/// Turns a world's rooms into carousel entries, loads the carousel, turns its pages and enters the
/// room that the player taps.
class LobbyRoomController final : public Core::IDisposable, public ICurrentRoomDataSource {
 public:
  static constexpr char kScrollViewPrefabName[] = "lobby_room_scroll";
  static constexpr char kSelectionObjectName[] = "LobbyRoomSelection";
  static constexpr int kMinRoomsInDataSource = 5;

  LobbyRoomController(const Rooms& rooms, const Ref<IRoom>& selectedRoom,
                      Ref<SceneObject> parentView);

  static int GetNumberOfLobbyRoomsToCreate(int roomCount, int minRooms);

  void ShowRoomSelection(const Rooms& rooms, int selectedRoomId);
  void UpdateRoomData(const Rooms& rooms, int selectedRoomId);
  Ref<IRoom> GoToNextRoom();
  Ref<IRoom> GoToPreviousRoom();
  Ref<IRoom> HandleRoomPageStarted(int destRoomIndex);
  bool VerifyRoomIndex(int roomIndex) const;
  void HandleOnScrollElementInstantiated(int index, const Ref<SceneObject>& element);
  void HandleOnScrollElementShown(int index, const Ref<SceneObject>& element);
  void HandleOnScrollElementHidden(int index, const Ref<SceneObject>& element);
  void UpdateTapRoomIndex(int index, const Ref<SceneObject>& element);
  void HandleRoomTapped(int index);
  /// Whether a tap that would take the player to a room, or refuse to, is the first of its frame.
  /// The cards and Play let every tap of a frame through, so two fingers on two of them would each
  /// be heard: the player goes where the first one leads, and the other's refusal stays away.
  static bool IsTheFramesFirstRoomTap();
  void Dispose() override;

  Ref<IRoom> CurrentRoom() const override;
  Ref<RoomMastery::IRoomMasteryManager> RoomMasteryManager() const override;
  Ref<Tournament::ITournamentManager> TournamentManager() const override;

  int CurrentRoomIndex() const { return _currentRoomIndex; }
  const std::vector<Ref<LobbyRoom>>& LobbyRooms() const { return _lobbyRooms; }
  const Ref<SceneObject>& SelectionView() const { return _lobbyRoomSelectionView; }

 private:
  void HandleScrollViewLoaded(const Ref<SceneObject>& view);
  void ShowEntryOn(int index, const Ref<SceneObject>& element);
  int Wrap(int index) const;

  int _currentRoomIndex = -1;
  std::vector<Ref<LobbyRoom>> _lobbyRooms;
  Ref<SceneObject> _lobbyRoomSelectionView;
  Ref<IInfiniteScrollView> _lobbyScrollView;
  Subscriptions _scrollEvents;
  Ref<SceneObject> _parentView;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  bool _carouselMissing = false;
};

}  // namespace Tarnix::Game::Lobby
