/*
 * Keeps the path of the folder for lasting files in one shared State. At startup UseEngineOption
 * hands a folder named in the engine's options to Set. If nothing has been set by the first call
 * of Path, a scratch folder is made and used, and State's destructor deletes it.
 */
#include "engine/storage/data_directory.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/static.h"
#include "engine/runtime/engine.h"

namespace Tarnix::DataDirectory {
namespace {

namespace fs = std::filesystem;

struct State {
  ~State() {
    std::error_code ignored;
    // Removes only a folder made by MakeScratchFolder, not one given to Set. The error code keeps
    // a failed removal from throwing out of the destructor.
    if (!scratch.empty()) fs::remove_all(scratch, ignored);
  }

  fs::path path;
  fs::path scratch;
};

Static<State> state;

fs::path MakeScratchFolder() {
  std::string name = fs::temp_directory_path() / "tarnix-data-XXXXXX";
  if (!mkdtemp(name.data())) {
    throw fs::filesystem_error("cannot create", name, {errno, std::generic_category()});
  }
  return name;
}

fs::path PathFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

void UseEngineOption() {
  const fs::path& chosen = Engine::Current().Options().dataDirectory;
  if (!chosen.empty()) Set(chosen);
}

// Before every other system, any of which may read or write there.
const FrameStep kStartupStep{FramePhase::Startup, &UseEngineOption,
                             std::numeric_limits<int>::min()};

}  // namespace

const fs::path& Path() {
  if (state->path.empty()) state->path = state->scratch = MakeScratchFolder();
  return state->path;
}

void Set(const fs::path& path) {
  fs::create_directories(path);
  state->path = fs::canonical(path);
}

fs::path ForUser(std::string_view applicationName) {
  // The desktop standard says to ignore a relative XDG_DATA_HOME.
  const fs::path dataHome = PathFromEnvironment("XDG_DATA_HOME");
  // An unset variable reads as an empty path, which is not absolute, so it too leads to HOME. With
  // XDG_DATA_HOME=/data, the name "game" gives /data/game.
  if (dataHome.is_absolute()) return dataHome / applicationName;
  return PathFromEnvironment("HOME") / ".local/share" / applicationName;
}

}  // namespace Tarnix::DataDirectory
