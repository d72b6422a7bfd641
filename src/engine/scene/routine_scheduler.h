#pragma once

#include "engine/scene/routine.h"

namespace Tarnix {

class Behaviour;

/// Resumes the routines whose wait is over, always in the order in which they were started.
namespace RoutineScheduler {

enum class Moment { Frame, FixedStep, EndOfFrame };

RoutineHandle Start(Behaviour& owner, Routine routine);
void StopAll(const Behaviour& owner);
void Resume(Moment moment);
/// Frees the routines that have ended or been stopped, and with them their locals.
void DropEnded();

}  // namespace RoutineScheduler
}  // namespace Tarnix
