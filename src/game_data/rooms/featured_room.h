#pragma once

#include <string>

#include "client/context/game_context_model.h"
#include "game_data/rooms/room.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game {

/// The room that the world map recommends, as its button shows it.
class IFeaturedRoomInfo : public virtual Object {
 public:
  /// Its `Room`, under a name of its own: a member named so would hide, in every class that answers
  /// it, the class `Room` of this namespace.
  virtual Ref<IRoom> GetRoom() const = 0;
  virtual bool HasValidRoom() const = 0;
  virtual bool IsUnlocked() const = 0;
  virtual int RoomUnlockLevel() const = 0;
  virtual std::string RoomUnlockMessageText() const = 0;
  virtual bool ShouldShowGameTypeBadge() const = 0;
  virtual std::string GameTypeBadgeImage() const = 0;
  virtual bool IsNew() const = 0;
  virtual std::string TitleText() const = 0;
  virtual std::string DisplayImage() const = 0;
  virtual int64_t TimeRemaining() const = 0;
  virtual void HandleRoomSelected() = 0;
};

/// Holds only the room's id, so it stays right when the room list changes.
class FeaturedRoomInfo : public IFeaturedRoomInfo {
 public:
  explicit FeaturedRoomInfo(int roomId) : _roomId(roomId) {}
  explicit FeaturedRoomInfo(const FeaturedRoomInfoMessage& message)
      : _roomId(message.roomId), _displayImage(message.displayImage) {}

  Ref<IRoom> GetRoom() const override;
  bool HasValidRoom() const override { return IRoomExtensions::IsValid(GetRoom()); }
  bool IsUnlocked() const override { return GetRoom()->IsUnlocked(); }
  int RoomUnlockLevel() const override { return GetRoom()->MinLevel(); }
  std::string RoomUnlockMessageText() const override;
  bool ShouldShowGameTypeBadge() const override { return !GameTypeBadgeImage().empty(); }
  std::string GameTypeBadgeImage() const override;
  bool IsNew() const override;
  std::string TitleText() const override { return GetRoom()->DisplayName(); }
  std::string DisplayImage() const override { return _displayImage; }
  int64_t TimeRemaining() const override { return GetRoom()->TimeRemaining(); }
  void HandleRoomSelected() override;

 private:
  int _roomId;
  std::string _displayImage;
};

/// Says that no room is featured.
class NullFeaturedRoomInfo final : public IFeaturedRoomInfo {
 public:
  static Ref<NullFeaturedRoomInfo> Instance();

  Ref<IRoom> GetRoom() const override { return NullRoom::Instance(); }
  bool HasValidRoom() const override { return false; }
  bool IsUnlocked() const override { return false; }
  int RoomUnlockLevel() const override { return 0; }
  std::string RoomUnlockMessageText() const override { return {}; }
  bool ShouldShowGameTypeBadge() const override { return false; }
  std::string GameTypeBadgeImage() const override { return {}; }
  bool IsNew() const override { return false; }
  std::string TitleText() const override;
  std::string DisplayImage() const override { return {}; }
  int64_t TimeRemaining() const override { return 0; }
  void HandleRoomSelected() override;
};

namespace IFeaturedRoomInfoExtensions {
inline bool IsValid(const Ref<IFeaturedRoomInfo>& featuredRoomInfo) {
  return featuredRoomInfo && featuredRoomInfo->HasValidRoom();
}
}  // namespace IFeaturedRoomInfoExtensions

/// The server's choice of featured room, by level.
class FeaturedRoomInfoMap final
    : public Core::SharedModel<FeaturedRoomInfoMapMessage, FeaturedRoomInfoMap> {
 public:
  static constexpr char kFeaturedRoomInfoMapPropertyName[] = "FeaturedRoomInfoMap";

  /// The null info when there is no choice for that level. Named apart from the class
  /// `FeaturedRoomInfo`, which a member of that name would hide inside this class, where its infos
  /// are made.
  Ref<IFeaturedRoomInfo> GetFeaturedRoomInfo(int level) const {
    return _schedule.GetCurrentValue(level, NullFeaturedRoomInfo::Instance());
  }

 private:
  void HandleDataUpdated(const Ref<FeaturedRoomInfoMapMessage>& data) override;

  Core::Schedule<int, Ref<IFeaturedRoomInfo>> _schedule;
};

}  // namespace Tarnix::Game
