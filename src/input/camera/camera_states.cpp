/*
 * Registers the three camera states, whose code is all in their headers.
 */
#include "input/camera/camera_state_animations.h"
#include "input/camera/camera_state_center.h"

namespace Tarnix::Core {

REGISTER_TYPE(CameraStateCenter);
REGISTER_TYPE(CameraStateAnimateTo);
REGISTER_TYPE(CameraStatePlayAnimation);

}  // namespace Tarnix::Core
