/*
 * Assembles each vector afresh from three flat fields, so changing a returned vector leaves the
 * record unchanged.
 */
#include "base/geometry.h"

namespace Tarnix {

class TutorialActionPositionInfoMessage {
 public:
  Vector3 Position() const { return {xPosition, yPosition, zPosition}; }
  Vector3 Rotation() const { return {xRotation, yRotation, zRotation}; }
  Vector3 Scale() const { return {xScale, yScale, zScale}; }
};

}  // namespace Tarnix
