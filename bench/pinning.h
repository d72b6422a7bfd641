#pragma once

#include <sched.h>
#include <sys/types.h>

namespace Tarnix::Bench {

/// Puts every thread of that process on those cores. Each thread has cores of its own, so each is
/// moved, and the list read again until no new one shows: threads that it starts meanwhile go too.
void PinEveryThread(pid_t process, const cpu_set_t& cores);

}  // namespace Tarnix::Bench
