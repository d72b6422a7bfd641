/*
 * Fills a scrolling lobby carousel with room entries and sends the player into the room that is
 * tapped. The controller builds the entries and loads the scroll view, whose element events then
 * tell an entry to dress an element or undress it. A dressed entry loads its card, lock, badge and
 * download display separately, and follows level and package events until it hides. Hiding has to
 * undo all of this, since both the elements and the pooled pieces are used again for other rooms.
 * Page turns go through the controller, which announces the newly centred room to its listeners.
 */
#include "game/shell/lobby/lobby_room_controller.h"

#include <cmath>

#include "assets/packages/package_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "base/static.h"
#include "client/models/user_level.h"
#include "core/math/math_utils.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/runtime/time.h"
#include "game/bingo/loading/bingo_prefab_loader.h"
#include "game/shell/loading/package_download_progress_label.h"
#include "game/shell/lobby/lobby_scroll_locator.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_mastery.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/touch/debounce_manager.h"
#include "ui/behaviours/offset_order_in_layer_by_child.h"
#include "ui/collections/infinite_scroll_view.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Lobby {
namespace {

using Bingo::BingoPrefabLoader;

// Shared by the carousel's cards and the Play button, which both ask through
// IsTheFramesFirstRoomTap, so one frame leads to one room at most.
Static<Time::OncePerFrame> roomTaps;

// These limits go to the pool with the objects that Hide gives back, one limit for each kind of
// piece.
constexpr int kRoomPoolLimit = 5;
constexpr int kLockPoolLimit = 10;
constexpr int kLoadingPoolLimit = 5;
constexpr int kGameTypePoolLimit = 5;

// Clears the caller's reference once the object is handed back, so a second Hide finds null and
// returns nothing twice. The key must be the prefab name that the object was loaded under.
void Pool(Ref<SceneObject>& object, const std::string& key, int limit) {
  if (!object) return;
  Core::PrefabLoader::DestroyObject(object, key, limit, Core::ObjectPoolFactory::kDefaultPoolKey);
  object = nullptr;
}

}  // namespace

Multicast<void(const Ref<IInfiniteScrollView>&)>& LobbyScrollLocator::OnScrollViewSet() {
  return *_onScrollViewSet;
}

// The view is stored before the event is raised, so a handler that calls GetLobbyScrollView
// already gets the new one. Whoever subscribes later is not told of it and has to read it there.
void LobbyScrollLocator::SetLobbyScrollView(const Ref<IInfiniteScrollView>& view) {
  *_scrollView = view;
  (*_onScrollViewSet)(view);
}

Ref<IInfiniteScrollView> LobbyScrollLocator::GetLobbyScrollView() {
  return *_scrollView;
}

void LobbyGameTypeView::Describe(Fields<LobbyGameTypeView>& fields) {
  fields.Required("badge", &LobbyGameTypeView::_badge);
}
REGISTER_TYPE(LobbyGameTypeView);

// Stops the load for the previous badge first, as that one could otherwise finish late and put its
// picture over the new one.
void LobbyGameTypeView::Configure(const std::string& badgeImageName) {
  ClearImageHelper();
  _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_badge, badgeImageName,
                                                                            nullptr, true, true);
}

// Empties the member before stopping the helper, so calling this again, or with no load started,
// does nothing.
void LobbyGameTypeView::ClearImageHelper() {
  if (const auto helper = std::exchange(_imageHelper, nullptr)) helper->Stop();
}

void LobbyRoomIconView::Describe(Fields<LobbyRoomIconView>& fields) {
  fields.Required("label", &LobbyRoomIconView::_label);
  fields.Optional("lockedPlate", &LobbyRoomIconView::_lockedPlate);
}
REGISTER_TYPE(LobbyRoomIconView);

// The template's text is read once, before the first overwrite. With a template saying "Room",
// setting "A" and then "B" still leaves "Room" to go back to; reading it each time would remember
// "A".
void LobbyRoomIconView::SetDisplayName(const std::string& name) {
  if (!_templateName) _templateName = _label->Text();
  _label->SetText(name);
}

// Without an earlier SetDisplayName there is no stored text, and the label still shows the
// template's own.
void LobbyRoomIconView::Forget() {
  if (_templateName) _label->SetText(*_templateName);
}

void LobbyRoomIconView::SetLocked(bool locked) {
  if (_lockedPlate) _lockedPlate->SetActive(locked);
}

void LobbyRoomTapBehaviour::Describe(Fields<LobbyRoomTapBehaviour>& fields) {
  fields.Optional("tapDebouncer", &LobbyRoomTapBehaviour::_tapDebouncer);
}
REGISTER_TYPE(LobbyRoomTapBehaviour);

// Takes the debouncer set in the template, else one already on this object, else adds a new one.
void LobbyRoomTapBehaviour::OnWake() {
  if (_tapDebouncer) return;
  _tapDebouncer = GetComponent<Core::TapDebouncer>();
  if (!_tapDebouncer) _tapDebouncer = Owner().AddComponent<Core::TapDebouncer>();
}

// Called again each time the element takes on an entry, replacing both index and handler; a stale
// index would open the room shown there before.
void LobbyRoomTapBehaviour::Configure(const LobbyRoomTapConfig& config) {
  _roomIndex = config.roomIndex;
  _onTap = config.onTap;
}

// The end of a drag can still arrive as a click, so the event's own dragging flag is what keeps a
// swipe from entering a room.
void LobbyRoomTapBehaviour::OnPointerClick(PointerEventData& event) {
  if (event.dragging) return;
  if (_tapDebouncer) {
    _tapDebouncer->TryTap(Bind(this, &LobbyRoomTapBehaviour::InvokeTap));
  } else {
    InvokeTap();
  }
}

void LobbyRoomTapBehaviour::InvokeTap() {
  if (_onTap) _onTap(_roomIndex);
}

// Requests are kept, finished or not, until Hide cancels them. A callback coming after that would
// dress an element that may already carry another room.
void LobbyRoom::Track(const Ref<Core::IPrefabLoadRequest>& request) {
  _activeLoadRequests.push_back(request);
}

void LobbyRoom::TakeOffset(const Ref<SceneObject>& parent, const Ref<SceneObject>& instance) {
  // A step per sibling on every renderer of the object, so that one element's pieces never
  // interleave with another's. It comes off again before the object is pooled: the next element to
  // take it may stand elsewhere among its siblings.
  const int step = OffsetOrderInLayerByChild::StepFor(*parent, LobbyRoom::kOrderInLayerOffset);
  // The same step is applied here and recorded for Hide to subtract. With a step of 100, a
  // renderer at order 3 goes to 103 and later back to 3.
  OffsetOrderInLayerByChild::ShiftSortingOrders(*instance, step);
  _sortingOffsets.push_back({instance, step});
}

void LobbyRoom::TakeRoomObject(const Ref<SceneObject>& parent, const Ref<SceneObject>& instance,
                               const std::string& prefabName) {
  TakeOffset(parent, instance);
  _roomInstance = instance;
  instance->SetActive(true);
  // The object may be the room's own card or the one for a room not found, so the name is kept
  // with it for Hide to pool it under the right key.
  _roomPrefabName = prefabName;
}

// Starts separate loads whose callbacks may come in any order, so none may rely on another's
// object being there. If the card itself fails to load, the not-found card takes its place.
void LobbyRoom::Show(const Ref<SceneObject>& parent) {
  const Ref<SceneObject> element = parent;
  Track(BingoPrefabLoader::InstantiateObject(
      _room->LobbyPrefabName(), element,
      Bind(this,
           [this, element](const Ref<SceneObject>& instance) {
             if (const auto icon = instance->GetComponent<LobbyRoomIconView>()) {
               // A room that names none keeps the name that its card's template carries: an
               // empty name would leave the card blank.
               if (!_room->PrefabDisplayName().empty())
                 icon->SetDisplayName(_room->PrefabDisplayName());
               // Before the sorting offsets, which only reach what is active.
               icon->SetLocked(!_room->IsUnlocked());
             }
             TakeRoomObject(element, instance, _room->LobbyPrefabName());
           }),
      Bind(this, [this, element](const std::string&) { ShowRoomNotFoundPrefab(element); })));

  const Ref<Bingo::GameType> gameType = IRoomExtensions::GetGameType(_room);
  // A badge needs the app setting, a known game type and a picture name; without one of them no
  // badge object is requested.
  if (AppConstants::Instance()->ShowGameTypeInLobbyRoom() && gameType &&
      !gameType->BadgeImage().empty()) {
    const std::string badge = gameType->BadgeImage();
    Track(BingoPrefabLoader::InstantiateObject(
        kGameTypePrefabName, element,
        Bind(this, [this, badge, element](const Ref<SceneObject>& instance) {
          const auto view = instance->GetComponent<LobbyGameTypeView>();
          if (!view) {
            // Nothing would ever take it off the element again, nor give it to the pool.
            Log::Error("The badge \"{0}\" came without what it shows, so the room shows none.",
                       kGameTypePrefabName);
            return Destroy(*instance);
          }
          TakeOffset(element, instance);
          _gameTypeView = view;
          _gameTypeView->Configure(badge);
        })));
  }

  // Loaded for unlocked rooms too, only inactive, so that OnUserLevelChanged can switch it without
  // a new load.
  Track(BingoPrefabLoader::InstantiateObject(
      kLockPrefabName, element, Bind(this, [this, element](const Ref<SceneObject>& instance) {
        TakeOffset(element, instance);
        _lockInstance = instance;
        instance->SetActive(!_room->IsUnlocked());
      })));

  ShowLoadingPrefab(element);
  SubscribeToLevelAndPackages();
}

void LobbyRoom::SubscribeToLevelAndPackages() {
  _shownEvents += Core::UserLevelManager::OnUserLevelChanged().Subscribe(
      BindWeak(this, &LobbyRoom::OnUserLevelChanged));
  _shownEvents += Core::PackageManager::PackageDownloadCompleted().Subscribe(
      BindWeak(this, &LobbyRoom::OnPackageFinishedDownloading));
}

void LobbyRoom::ShowRoomNotFoundPrefab(const Ref<SceneObject>& parent) {
  Track(BingoPrefabLoader::InstantiateObject(
      kRoomNotFoundPrefabName, parent, Bind(this, [this, parent](const Ref<SceneObject>& instance) {
        TakeRoomObject(parent, instance, kRoomNotFoundPrefabName);
      })));
}

// A locked room neither downloads nor shows progress. The loaded flag outlives Hide, so an entry
// that has seen its package arrive does not ask for it again when shown next.
bool LobbyRoom::ShouldShowLoadingPrefab() const {
  return _room->IsUnlocked() && !IRoomExtensions::IsContentDownloaded(_room) && !_packageLoaded;
}

void LobbyRoom::ShowLoadingPrefab(const Ref<SceneObject>& parent) {
  if (!ShouldShowLoadingPrefab()) return;
  // Subscribed before the download is requested, so a completion raised during that call is still
  // heard.
  _shownEvents += Core::PackageManager::PackageDownloadCompleted().Subscribe(
      BindWeak(this, &LobbyRoom::OnPackageFinishedDownloading));
  Core::PackageManager::Instance()->AddPackageNameAndStartDownloading(_room->PackageName());
  Track(BingoPrefabLoader::InstantiateObject(
      kLoadingPrefabName, parent, Bind(this, [this, parent](const Ref<SceneObject>& instance) {
        SetupLoadingView(instance, parent);
      })));
}

void LobbyRoom::SetupLoadingView(const Ref<SceneObject>& loadingObject,
                                 const Ref<SceneObject>& parent) {
  if (!loadingObject) return;
  TakeOffset(parent, loadingObject);
  _loadingInstance = loadingObject;
  // Inactive children are searched as well, since the label may sit on a part that is switched off
  // at this point.
  _packageDownloadProgressLabel =
      loadingObject->GetComponentInChildren<Packages::PackageDownloadProgressLabel>(
          Inactive::Include);
  if (_packageDownloadProgressLabel) {
    _packageDownloadProgressLabel->SetPackageName(_room->PackageName());
    _packageDownloadProgressLabel->StartTrackingPackageLoadingProgress();
  }
  // Asked again because the package may have arrived while this prefab was loading; the display
  // then comes in hidden.
  loadingObject->SetActive(ShouldShowLoadingPrefab());
}

void LobbyRoom::RefreshNamePlate() {
  // The card may still be loading when the level changes. Its load callback reads the lock state
  // itself, so nothing is lost by returning.
  if (!_roomInstance) return;
  if (const auto icon = _roomInstance->GetComponent<LobbyRoomIconView>())
    icon->SetLocked(!_room->IsUnlocked());
}

// The level passed in is not used: the room is asked again whether it is unlocked, so the name
// plate and the lock follow the same answer.
void LobbyRoom::OnUserLevelChanged(int) {
  RefreshNamePlate();
  if (_lockInstance) _lockInstance->SetActive(!_room->IsUnlocked());
}

void LobbyRoom::OnPackageFinishedDownloading(const std::string& packageName) {
  if (packageName != _room->PackageName()) return;
  // Set before the views are touched, so that a loading display still on its way finds the flag in
  // SetupLoadingView and stays hidden.
  _packageLoaded = true;
  if (_packageDownloadProgressLabel) {
    _packageDownloadProgressLabel->HideObject(true);
  } else if (_loadingInstance) {
    _loadingInstance->SetActive(false);
  }
}

// Undoes Show and may be called repeatedly, since each list is emptied and each reference cleared.
// Events and loads are stopped first, so that neither brings in new pieces while the old ones are
// put away.
void LobbyRoom::Hide() {
  _shownEvents.Clear();

  for (const auto& request : _activeLoadRequests) request->Cancel();
  _activeLoadRequests.clear();

  // Has to come before the pooling below: an object pooled with its step still on would gain a
  // second one at its next use, going from 3 to 103 to 203 with steps of 100.
  for (const auto& [object, offset] : _sortingOffsets) {
    if (object) OffsetOrderInLayerByChild::ShiftSortingOrders(*object, -offset);
  }
  _sortingOffsets.clear();
  Pool(_roomInstance, _roomPrefabName, kRoomPoolLimit);
  Pool(_lockInstance, kLockPrefabName, kLockPoolLimit);
  Pool(_loadingInstance, kLoadingPrefabName, kLoadingPoolLimit);
  if (_gameTypeView) {
    // A picture still loading would otherwise land on the badge after the pool has given it to
    // another room.
    _gameTypeView->ClearImageHelper();
    Ref<SceneObject> badge = &_gameTypeView->Owner();
    Pool(badge, kGameTypePrefabName, kGameTypePoolLimit);
  }
  if (_packageDownloadProgressLabel)
    _packageDownloadProgressLabel->StopTrackingPackageLoadingProgress();
  _gameTypeView = nullptr;
  _packageDownloadProgressLabel = nullptr;
}

// The selected room must not be null, as its id is read here. The null request lets later code
// call IsLoading and Cancel without testing for a load.
LobbyRoomController::LobbyRoomController(const Rooms& rooms, const Ref<IRoom>& selectedRoom,
                                         Ref<SceneObject> parentView)
    : _parentView(std::move(parentView)), _loadRequest(Core::NullPrefabLoadRequest::Instance()) {
  UpdateRoomData(rooms, selectedRoom->RoomId());
}

// Repeats the whole list until it reaches the minimum, so that each room appears equally often and
// in order. Two rooms with a minimum of 5 give 5 / 2 = 2.5, rounded up to 3 repeats, so 6 entries;
// seven rooms stay 7. The early return for zero also keeps the division valid.
int LobbyRoomController::GetNumberOfLobbyRoomsToCreate(int roomCount, int minRooms) {
  if (roomCount <= 0) return 0;
  if (roomCount >= minRooms) return roomCount;
  const auto repeats =
      static_cast<int>(std::ceil(static_cast<float>(minRooms) / static_cast<float>(roomCount)));
  return roomCount * repeats;
}

void LobbyRoomController::UpdateRoomData(const Rooms& rooms, int selectedRoomId) {
  // Entries must hide before they are dropped, as they hold pooled objects, running loads and
  // subscriptions that belong to the elements they are on.
  for (const auto& entry : _lobbyRooms) entry->Hide();
  _lobbyRooms.clear();
  const int roomCount = static_cast<int>(rooms.size());
  const int entries = GetNumberOfLobbyRoomsToCreate(roomCount, kMinRoomsInDataSource);
  // The modulo lays the list end to end: rooms A, B, C become A, B, C, A, B, C. An empty list
  // gives no entries, so the loop never divides by zero.
  for (int i = 0; i < entries; ++i) _lobbyRooms.push_back(New<LobbyRoom>(rooms[i % roomCount]));
  // A repeated room is in the list several times; the first match wins, so selecting C in that
  // example gives index 2.
  for (int i = 0; i < entries; ++i) {
    if (_lobbyRooms[i]->Room()->RoomId() != selectedRoomId) continue;
    _currentRoomIndex = i;
    break;
  }
}

void LobbyRoomController::ShowRoomSelection(const Rooms& rooms, int selectedRoomId) {
  if (!_lobbyRoomSelectionView) {
    // A show while the carousel still loads keeps that load: the arriving carousel shows the
    // entries as they are by then. One after a carousel that never came loads it again.
    if (_loadRequest->IsLoading() || _carouselMissing) UpdateRoomData(rooms, selectedRoomId);
    if (_loadRequest->IsLoading()) return;
    _loadRequest = Core::PrefabLoader::InstantiateOnObject(
        _parentView, kScrollViewPrefabName,
        Bind(this, &LobbyRoomController::HandleScrollViewLoaded));
    return;
  }
  UpdateRoomData(rooms, selectedRoomId);
  _lobbyScrollView->Configure(static_cast<int>(_lobbyRooms.size()), _currentRoomIndex);
  // The carousel was already there, so the selection is announced from here for listeners such as
  // the room details to follow.
  HandleRoomPageStarted(_currentRoomIndex);
}

void LobbyRoomController::HandleScrollViewLoaded(const Ref<SceneObject>& view) {
  _lobbyScrollView = view ? view->GetComponent<IInfiniteScrollView>() : nullptr;
  // A template that failed to load comes bare: without a scroll view there is nothing to page.
  _carouselMissing = !_lobbyScrollView;
  if (_carouselMissing) {
    if (view) Destroy(*view);
    return;
  }
  // Stored only once a scroll view is found. ShowRoomSelection takes this member as proof of a
  // working carousel and loads again while it is null.
  _lobbyRoomSelectionView = view;
  view->SetName(kSelectionObjectName);
  // The handlers are attached before Configure, so that elements announced while it runs are
  // dressed too.
  _scrollEvents += _lobbyScrollView->OnElementInstantiated().Subscribe(
      BindWeak(this, &LobbyRoomController::HandleOnScrollElementInstantiated));
  _scrollEvents += _lobbyScrollView->OnElementShown().Subscribe(
      BindWeak(this, &LobbyRoomController::HandleOnScrollElementShown));
  _scrollEvents += _lobbyScrollView->OnElementHidden().Subscribe(
      BindWeak(this, &LobbyRoomController::HandleOnScrollElementHidden));
  _lobbyScrollView->Configure(static_cast<int>(_lobbyRooms.size()), _currentRoomIndex);
  // Published last, when the view already has its entry count and starting index.
  LobbyScrollLocator::SetLobbyScrollView(_lobbyScrollView);
}

int LobbyRoomController::Wrap(int index) const {
  // With no entries there is no page to turn to: no index, so the null room.
  if (_lobbyRooms.empty()) return -1;
  return Core::MathUtils::Wrap(index, 0, static_cast<int>(_lobbyRooms.size()));
}

// The index is advanced here rather than read back from the scroll view, so the new room is
// returned and announced as the page starts to turn.
Ref<IRoom> LobbyRoomController::GoToNextRoom() {
  if (!_lobbyScrollView) return NullRoom::Instance();
  _lobbyScrollView->NextPage();
  return HandleRoomPageStarted(Wrap(_currentRoomIndex + 1));
}

Ref<IRoom> LobbyRoomController::GoToPreviousRoom() {
  if (!_lobbyScrollView) return NullRoom::Instance();
  _lobbyScrollView->PrevPage();
  return HandleRoomPageStarted(Wrap(_currentRoomIndex - 1));
}

// The index is stored even when it is not valid, so CurrentRoom then answers with the null room as
// well. Listeners are called only for a real entry.
Ref<IRoom> LobbyRoomController::HandleRoomPageStarted(int destRoomIndex) {
  _currentRoomIndex = destRoomIndex;
  if (!VerifyRoomIndex(destRoomIndex)) return NullRoom::Instance();
  const Ref<IRoom> room = _lobbyRooms[destRoomIndex]->Room();
  CurrentRoomChanged(room);
  return room;
}

bool LobbyRoomController::VerifyRoomIndex(int roomIndex) const {
  return roomIndex >= 0 && roomIndex < static_cast<int>(_lobbyRooms.size());
}

// The tap target is set before the loads start, so the element answers for its new room even while
// its card is still coming.
void LobbyRoomController::ShowEntryOn(int index, const Ref<SceneObject>& element) {
  if (!VerifyRoomIndex(index)) return;
  UpdateTapRoomIndex(index, element);
  _lobbyRooms[index]->Show(element);
}

void LobbyRoomController::HandleOnScrollElementInstantiated(int index,
                                                            const Ref<SceneObject>& element) {
  ShowEntryOn(index, element);
}

void LobbyRoomController::HandleOnScrollElementShown(int index, const Ref<SceneObject>& element) {
  ShowEntryOn(index, element);
}

// The element is not needed, because the entry keeps track of what it put there.
void LobbyRoomController::HandleOnScrollElementHidden(int index, const Ref<SceneObject>&) {
  if (VerifyRoomIndex(index)) _lobbyRooms[index]->Hide();
}

void LobbyRoomController::UpdateTapRoomIndex(int index, const Ref<SceneObject>& element) {
  const auto tap = element->GetComponent<LobbyRoomTapBehaviour>();
  if (!tap) return;
  tap->Configure({.roomIndex = index, .onTap = Bind(this, &LobbyRoomController::HandleRoomTapped)});
}

// Asking uses up the frame's turn: a second call in the same frame gets false. Call it only for a
// tap that is about to be acted on.
bool LobbyRoomController::IsTheFramesFirstRoomTap() {
  return roomTaps->First();
}

void LobbyRoomController::HandleRoomTapped(int index) {
  // Checked before the frame's turn is taken, so an index without an entry does not silence a
  // valid tap in the same frame.
  if (!VerifyRoomIndex(index)) return;
  if (!IsTheFramesFirstRoomTap()) return;
  const Ref<IRoom> room = _lobbyRooms[index]->Room();
  if (IRoomExtensions::CanEnterRoom(room)) {
    ApplicationControllerLocator::Get()->GoToBingoRoom(room->RoomId());
  } else {
    IRoomExtensions::ShowEnterRoomErrorMessage(room);
  }
}

Ref<IRoom> LobbyRoomController::CurrentRoom() const {
  if (!VerifyRoomIndex(_currentRoomIndex)) return NullRoom::Instance();
  return _lobbyRooms[_currentRoomIndex]->Room();
}

Ref<RoomMastery::IRoomMasteryManager> LobbyRoomController::RoomMasteryManager() const {
  return RoomMastery::RoomMasteryManagerFactory::GetRoomMasteryManager();
}

Ref<Tournament::ITournamentManager> LobbyRoomController::TournamentManager() const {
  return Tournament::TournamentManagerFactory::GetManager();
}

// Entries hide first, while the carousel still exists: their pieces were created on its elements,
// and destroying it first would take them along instead of returning them to the pool.
void LobbyRoomController::Dispose() {
  for (const auto& entry : _lobbyRooms) entry->Hide();
  _lobbyRooms.clear();
  // Cleared before the view is destroyed, so that element events raised during its teardown find
  // no handler.
  _scrollEvents.Clear();
  if (const auto view = std::exchange(_lobbyRoomSelectionView, nullptr)) Destroy(*view);
  _lobbyScrollView = nullptr;
  // Stops a carousel still loading from arriving after disposal. The null request put back in its
  // place keeps later calls on this member valid.
  _loadRequest->Cancel();
  _loadRequest = Core::NullPrefabLoadRequest::Instance();
}

}  // namespace Tarnix::Game::Lobby
