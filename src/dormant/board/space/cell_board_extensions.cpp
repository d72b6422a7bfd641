/*
 * Converts positions, distances, turns and rectangles between the server's board and the client's.
 * The ground axes change places on the way, the server's x being the client's z, and lengths
 * differ by one shared ratio.
 */
#include "dormant/board/space/cell_board_extensions.h"

#include <cmath>

#include "base/numbers.h"

namespace Tarnix::CellBoard::CellBoardExtensions {
namespace {

constexpr Vector3 kUp{0, 1, 0};

float Scaled(float server) {
  return server * SERVER_TO_CLIENT_SCALE_RATIO;
}

}  // namespace

Vector3 ServerToClientVector(Vector3 server) {
  return ServerToClientVector(server.x, server.y, server.z);
}

// Only the ground axes are divided by the ratio; the height is added afterwards and keeps its
// value.
Vector3 ClientToServerVector(float x, float y, float z) {
  return Vector3(z, 0, x) / SERVER_TO_CLIENT_SCALE_RATIO + kUp * y;
}

Vector3 ClientToServerVector(Vector3 client) {
  return ClientToServerVector(client.x, client.y, client.z);
}

int ServerToClientDistance(int serverDistance) {
  return RoundToInt(Scaled(static_cast<float>(serverDistance)));
}

int ClientToServerDistance(int clientDistance) {
  return RoundToInt(static_cast<float>(clientDistance) / SERVER_TO_CLIENT_SCALE_RATIO);
}

Quaternion ServerToClientRotation(int rotation) {
  // Whole turns are taken off in integers: a float holds a record's large number of degrees only
  // to the nearest few, and its turns in radians to fewer still.
  return AngleAxis(static_cast<float>(rotation % 360), kUp);
}

// Rounding comes before the remainder, so 359.7 becomes 360 and then 0.
int ClientToServerRotation(Quaternion rotation) {
  return RoundToInt(ToEuler(rotation).y) % 360;
}

// Position and size both swap axes, so 4 by 2 comes out as 2 by 4 before scaling. Each number is
// rounded by itself: a scaled start and size of 1.4 end at 2, not at 3.
Rect ServerToClientRect(float x, float z, float width, float height) {
  const auto rounded = [](float server) { return static_cast<float>(RoundToInt(Scaled(server))); };
  return {rounded(z), rounded(x), rounded(height), rounded(width)};
}

Core::IntRect ServerToClientIntRect(float x, float z, float width, float height) {
  return Core::IntRect(ServerToClientRect(x, z, width, height));
}

int RotationDegreesForDirection(Core::Direction direction) {
  switch (direction) {
    case Core::Direction::Down:
      return 0;
    case Core::Direction::Up:
      return 180;
    case Core::Direction::Left:
      return 90;
    case Core::Direction::Right:
      return 270;
  }
  // Reached only by a value that is none of the four directions.
  return 0;
}

}  // namespace Tarnix::CellBoard::CellBoardExtensions
