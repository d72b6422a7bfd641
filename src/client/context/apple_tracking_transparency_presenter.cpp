/*
 * Registers the presenter's type; the class itself has an empty body.
 */
#include "client/context/apple_tracking_transparency_presenter.h"

#include "engine/authoring/fields.h"

namespace Tarnix::Core {

REGISTER_TYPE(AppleTrackingTransparencyPresenter);

}  // namespace Tarnix::Core
