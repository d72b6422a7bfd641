#pragma once

#include <string>
#include <vector>

#include "assets/sprites/picture_loads.h"
#include "base/ordered_map.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/events/schedule_events.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::WorldMap {

/// A world's id is its type's value.
enum class WorldType { Classic = 1, Tournament = 2, Special = 3, HighRoller = 4 };

class IWorldMapViewDelegate : public virtual Object {
 public:
  virtual void OnWorldButtonPressed(int worldId) = 0;
  virtual void PresentTournamentTimer(const std::string& viewManagerName) = 0;
  virtual void OnFeaturedRoomButtonPressed() = 0;
};

class IWorldMapViewDatasource : public virtual Object {
 public:
  virtual bool IsUnLocked(int worldId) const = 0;
  virtual bool HasNewRoom(int worldId) const = 0;
  virtual std::string GetUnlockMessageLabel(int worldId) const = 0;
  virtual bool ShouldShowBadge(int worldId) const = 0;
  virtual std::string GetBadgeCount(int worldId) const = 0;
  virtual bool IsTournament(int worldId) const = 0;
  virtual bool FeaturedRoomButtonUnlocked() const = 0;
  virtual std::string GetFeaturedRoomUnlockMessageLabel() const = 0;
  virtual bool ShouldShowFeaturedRoomGameTypeBadge() const = 0;
  virtual std::string GetFeaturedRoomGameTypeBadgeImage() const = 0;
  virtual bool FeaturedRoomIsNew() const = 0;
  virtual std::string GetFeaturedRoomTitleLabel() const = 0;
  virtual bool ShouldShowOverrideFeaturedText() const = 0;
  virtual std::string GetFeaturedRoomButtonImage() const = 0;
  virtual int64_t GetTimeRemaining() const = 0;
};

struct WorldMapViewConfig {
  Ref<IWorldMapViewDelegate> worldMapViewDelegate;
  Ref<IWorldMapViewDatasource> worldMapViewDatasource;
};

/// One world's button, as the scene sets it up.
struct WorldButton {
  static void Describe(Fields<WorldButton>& fields);

  Ref<SceneObject> activeButtonContainer;
  Ref<SceneObject> inactiveButtonContainer;
  Ref<SceneObject> newBadgeContainer;
  WorldType worldType = WorldType::Classic;
  Ref<UI::FontController> unlockMessageLabel;
  Ref<SceneObject> badgeContainer;
  Ref<UI::FontController> badgeCountLabel;
  // Only the tournament world's button has one: its countdown is shown there.
  Ref<UI::ViewManager> timerViewManager;
};

struct FeaturedRoomButton {
  static void Describe(Fields<FeaturedRoomButton>& fields);

  Ref<SceneObject> activeButtonContainer;
  Ref<SceneObject> inactiveButtonContainer;
  Ref<UI::FontController> unlockMessageLabel;
  Ref<SceneObject> gameTypeBadgeContainer;
  Ref<Image> gameTypeBadgeImage;
  Ref<SceneObject> newBadgeContainer;
  Ref<UI::FontController> featuredRoomTitleLabel;
  std::vector<Ref<SceneObject>> featuredTextDefaultContainers;
  std::vector<Ref<SceneObject>> featuredTextOverrideContainers;
  std::vector<Ref<Image>> buttonImages;
  Ref<SceneObject> countdownContainer;
  Ref<UI::CountdownLabel> countdownLabel;
};

/// The map over the lobby HUD: a button per world and one for the featured room.
class WorldMapView final : public Behaviour, public UI::IConfigurable<WorldMapViewConfig> {
 public:
  static void Describe(Fields<WorldMapView>& fields);

  void Configure(const WorldMapViewConfig& config) override;
  void Refresh();
  /// Stops the map's pending picture loads for good, as its featured card takes new pictures or
  /// the map lets its user go. Put away, the map only pauses them until it comes back, rather than
  /// stopping them: the lobby's HUD keeps the map, which would come back without its pictures.
  void ClearImageHelpers() { _imageHelpers.Stop(); }
  void OnEnable() override { _imageHelpers.BringBack(); }
  void OnDisable() override { _imageHelpers.PutAway(); }
  /// Lets go of `owner`, if it still drives the map: the map stays in the lobby's HUD, which is
  /// kept for the next visit.
  void Release(const IWorldMapViewDelegate* owner);

  static int GetWorldId(WorldType worldType) { return static_cast<int>(worldType); }

 private:
  void RefreshWorldButton(const WorldButton& button);
  void RefreshFeaturedRoomButton();
  void OnClassicWorldButtonPressed();
  void OnSpecialWorldButtonPressed();
  void OnTournamentWorldButtonPressed();
  void OnFeaturedRoomButtonPressed();

  WorldButton _classicButton;
  WorldButton _specialButton;
  WorldButton _tournamentButton;
  FeaturedRoomButton _featuredRoomButton;
  Ref<IWorldMapViewDelegate> _worldMapViewDelegate;
  Ref<IWorldMapViewDatasource> _worldMapViewDatasource;
  Core::PictureLoads _imageHelpers;
};

/// Answers the map's questions from the worlds, the rooms and the tournaments, and takes its taps.
/// The lobby HUD presents it with its map, and dismisses it with itself.
class WorldMapViewController final : public IWorldMapViewDelegate,
                                     public IWorldMapViewDatasource,
                                     public Events::IEventListener<Events::TournamentExpiredEvent>,
                                     public Events::IEventListener<Events::TournamentChangedEvent> {
 public:
  static constexpr char kDefaultFeaturedRoomButtonImageName[] = "world_map_featured.png";

  void Present(const Ref<WorldMapView>& view);
  void Dismiss();
  void Refresh();

  void OnWorldButtonPressed(int worldId) override;
  void PresentTournamentTimer(const std::string& viewManagerName) override;
  void OnFeaturedRoomButtonPressed() override;

  bool IsUnLocked(int worldId) const override;
  bool HasNewRoom(int worldId) const override;
  std::string GetUnlockMessageLabel(int worldId) const override;
  bool ShouldShowBadge(int worldId) const override;
  std::string GetBadgeCount(int worldId) const override;
  bool IsTournament(int worldId) const override;
  bool FeaturedRoomButtonUnlocked() const override;
  std::string GetFeaturedRoomUnlockMessageLabel() const override;
  bool ShouldShowFeaturedRoomGameTypeBadge() const override;
  std::string GetFeaturedRoomGameTypeBadgeImage() const override;
  bool FeaturedRoomIsNew() const override;
  std::string GetFeaturedRoomTitleLabel() const override;
  bool ShouldShowOverrideFeaturedText() const override;
  std::string GetFeaturedRoomButtonImage() const override;
  int64_t GetTimeRemaining() const override;

  void AttachToEvents() override;
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override { Refresh(); }
  void OnEventReceived(const Events::TournamentChangedEvent& event) override { Refresh(); }

 private:
  static int UserLevel();
  static bool HasNewTournaments();
  static bool HasNewRoomsInWorld(int worldId);

  OrderedMap<std::string, Ref<Core::IDisposable>> _worldMapTimerDisposables;
  /// What a press on a locked world said, while it is queued or up.
  Ref<UI::MessageViewController> _lockedMessage;
  Ref<WorldMapView> _view;
  Subscription _listening;  // from `Present` to `Dismiss`
};

}  // namespace Tarnix::Game::WorldMap
