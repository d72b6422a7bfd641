#pragma once

#include <optional>
#include <string>

#include "base/object.h"

namespace Tarnix::Game::Collectibles {

/// One collectible of a room: collectible k sits on tile k - 1 of the room's 5x5 card.
class ICollectible : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual int CollectibleId() const = 0;
  virtual int TileIndex() const = 0;
  virtual std::string Icon() const = 0;
  virtual std::string SilhouetteIcon() const = 0;
};

/// A collectible whose pictures are named after the room and the id. It checks neither.
class CollectibleInferredIcon final : public ICollectible {
 public:
  CollectibleInferredIcon(int roomId, int collectibleId)
      : _roomId(roomId), _collectibleId(collectibleId) {}

  int RoomId() const override { return _roomId; }
  int CollectibleId() const override { return _collectibleId; }
  int TileIndex() const override { return _collectibleId - 1; }
  std::string Icon() const override;
  std::string SilhouetteIcon() const override;

 private:
  int _roomId;
  int _collectibleId;
  mutable std::optional<std::string> _icon;
  mutable std::optional<std::string> _silhouetteIcon;
};

}  // namespace Tarnix::Game::Collectibles
