#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Where the start-up scene asks the player's leave to track them across other apps, on the
/// systems that ask it before the game starts; the server's constants say whether and how to ask.
/// This system has no such question, so the component stands in the scene and does nothing.
class AppleTrackingTransparencyPresenter final : public Behaviour {};

}  // namespace Tarnix::Core
