#pragma once

#include <utility>

#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

/// One change of a ground or wall tile at a time. The new tile's art comes later, by a load, and a
/// second tap before it came, as two fingers or a quick double tap make, would replace the tile
/// twice: it would pay or take from storage twice, store the old tile twice and leave two tiles in
/// its place. A tile that is going takes no new art either.
class TileSwitch {
 public:
  bool Refuses(const SceneObject& tile) const { return _onItsWay || tile.IsDoomed(); }
  void Began() {
    _onItsWay = true;
    _failed = false;
  }
  /// The new art came, or could not be had.
  void Ended() { _onItsWay = false; }
  /// The new art could not be had: what the loader hands over after it is a stand-in, no tile.
  void Failed() {
    _onItsWay = false;
    _failed = true;
  }
  /// Whether the art that arrives is the stand-in of a load that failed; asked once per arrival.
  bool ArrivedInFailure() { return std::exchange(_failed, false); }

 private:
  bool _onItsWay = false;
  bool _failed = false;
};

}  // namespace Tarnix::CellBoard
