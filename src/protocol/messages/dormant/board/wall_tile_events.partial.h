#include "base/geometry.h"

namespace Tarnix {

class PlaceWallTileChangeEventMessage {
 public:
  /// `position` is the wall block's, relative to its parent and on the client's axes.
  PlaceWallTileChangeEventMessage(int32_t tileId, Vector3 position,
                                  CellBoard::WallOrientation orientation);
};

}  // namespace Tarnix
