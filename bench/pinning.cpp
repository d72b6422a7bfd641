/*
 * Moves a process's threads to a set of cores by reading its task folder in /proc again and again
 * until a pass finds none it hasn't met.
 */
#include "bench/pinning.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "base/format.h"

namespace Tarnix::Bench {

void PinEveryThread(pid_t process, const cpu_set_t& cores) {
  std::set<pid_t> moved;
  for (bool more = true; more;) {
    more = false;
    // If the folder can't be opened, the listing is empty and the loop ends.
    std::error_code missing;
    for (const auto& task :
         std::filesystem::directory_iterator(Format("/proc/{0}/task", process), missing)) {
      const pid_t thread = std::stoi(task.path().filename().string());
      if (!moved.insert(thread).second) continue;
      sched_setaffinity(thread, sizeof cores, &cores);
      more = true;
    }
  }
}

}  // namespace Tarnix::Bench
