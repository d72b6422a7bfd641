// How long a player waits from starting the game until the lobby that takes a tap is drawn, and how
// much memory that start holds at its peak, each against a program that only opens an empty window.
// Every start is a process of its own against the real local server, as `./play` runs them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

#include "app/launch_options.h"
#include "assets/manager/asset_manager.h"
#include "base/errors.h"
#include "base/format.h"
#include "bench/pinning.h"
#include "bench/start.h"
#include "client/config/app_config.h"
#include "engine/display/frame_pacer.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "tests/support/game/game_player.h"

extern char** environ;

namespace Tarnix::Bench {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStartPatience = 120;  // seconds
constexpr std::string_view kReady = "ready ";

fs::path Program() {
  return fs::read_symlink("/proc/self/exe");
}

/// A child process whose output is read line by line.
class Child {
 public:
  explicit Child(std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw IoError("Cannot make a pipe.");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    _output = pipeEnds[0];
    if (failed) throw IoError("Cannot start " + arguments[0]);
  }

  ~Child() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
    close(_output);
  }

  /// The next line, or nothing when none comes in time.
  std::optional<std::string> ReadLine(double seconds) {
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(seconds));
    while (true) {
      if (const size_t end = _buffer.find('\n'); end != std::string::npos) {
        std::string line = _buffer.substr(0, end);
        _buffer.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return {};
      pollfd wait{.fd = _output, .events = POLLIN};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(_output, chunk, sizeof chunk);
      if (got <= 0) return {};
      _buffer.append(chunk, static_cast<size_t>(got));
    }
  }

  pid_t Pid() const { return _pid; }

  /// Waits for it to end.
  void Wait() {
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw Error("A start failed.");
  }

 private:
  pid_t _pid = 0;
  int _output = -1;
  std::string _buffer;
};

/// A folder of its own, gone with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string folder = fs::temp_directory_path() / "glimmerhall-start-XXXXXX";
    if (!mkdtemp(folder.data())) throw IoError("Cannot make " + folder);
    _path = folder;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return _path; }

 private:
  fs::path _path;
};

/// The real local server, on a port of its own, for as long as the benchmarks run.
class LocalServer {
 public:
  static LocalServer& Instance() {
    static LocalServer server;
    return server;
  }

  const std::string& Url() const { return _url; }
  fs::path GameData() const { return _folder.Path() / "game"; }

 private:
  LocalServer()
      : _process({(Program().parent_path() / "glimmerhall-server").string(), "--port", "0",
                  "--data-dir", (_folder.Path() / "server").string()}) {
    const std::optional<std::string> line = _process.ReadLine(30);
    std::smatch found;
    if (!line || !std::regex_search(*line, found, std::regex("http://[0-9.:]+")))
      throw Error("The local server did not start.");
    _url = found[0];
    RunElsewhere(_process.Pid());
  }

  /// A child inherits the cores that the benchmark is pinned to, and a server that answers on the
  /// same core as the start it serves slows that start. All of its threads take the other cores,
  /// if there are any: each thread has cores of its own, so each is moved, and again until no new
  /// one shows.
  static void RunElsewhere(pid_t server) {
    cpu_set_t ours;
    if (sched_getaffinity(0, sizeof ours, &ours) != 0) return;
    cpu_set_t others;
    CPU_ZERO(&others);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long core = 0; core < cores && core < CPU_SETSIZE; ++core) {
      if (!CPU_ISSET(core, &ours)) CPU_SET(core, &others);
    }
    if (CPU_COUNT(&others) == 0) return;
    PinEveryThread(server, others);
  }

  ScratchFolder _folder;  // outlives the server that writes in it
  Child _process;
  std::string _url;
};

struct Start {
  double seconds;
  int64_t peakBytes;
};

Start TimeStart(const std::string& what) {
  LocalServer& server = LocalServer::Instance();
  const Clock::time_point begin = Clock::now();
  Child child({Program().string(), "--start", what, server.Url(), server.GameData().string()});
  // Whatever else the game writes comes before.
  std::optional<std::string> line;
  do {
    line = child.ReadLine(kStartPatience);
  } while (line && !line->starts_with(kReady));
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (!line) throw Error("The start of \"" + what + "\" never got ready.");
  while (child.ReadLine(kStartPatience)) {
  }
  child.Wait();
  return {seconds, std::stoll(line->substr(kReady.size())) * 1024};
}

void MeasureStart(benchmark::State& state, const std::string& what) {
  try {
    // The first start makes the player and fills the caches; the player's every later start is a
    // second one.
    static bool first = true;
    if (std::exchange(first, false)) TimeStart("first");
    int64_t peak = 0;
    for (auto _ : state) {
      const Start start = TimeStart(what);
      peak = std::max(peak, start.peakBytes);
      state.SetIterationTime(start.seconds);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void StartLobby(benchmark::State& state) {
  MeasureStart(state, "lobby");
}

void StartEmptyWindow(benchmark::State& state) {
  MeasureStart(state, "window");
}

EngineOptions StartOptions(const std::string& dataDirectory) {
  return {.title = "Glimmerhall",
          .display = DisplayMode::Offscreen,
          .size = {1280, 720},
          .dataDirectory = dataDirectory};
}

/// Says so, with the peak of its resident memory in kilobytes. The process reads it itself: a
/// spawned child's own resource usage also counts its parent's memory from before the exec.
void Ready() {
  std::ifstream status("/proc/self/status");
  std::string line;
  int64_t peak = 0;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) peak = std::stoll(line.substr(6));
  }
  std::cout << kReady << peak << std::endl;
}

/// As `main` plays, until the lobby that would take a tap on its play button is drawn.
void PlayToLobby(const std::string& serverUrl, const std::string& dataDirectory) {
  Engine engine(StartOptions(dataDirectory));
  LaunchOptions::Current().dataDirectory = dataDirectory;
  LaunchOptions::Current().serverUrl = serverUrl;
  Core::Initialization::AppConfig::Instance()->UseServer(serverUrl);
  Scenes::Load(LaunchOptions::Current().scene);

  Testing::GamePlayer player;
  FramePacer pacer;
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(kStartPatience));
  // The player sees the lobby in the first picture shown after the frame in which it would take
  // a tap: the first load's screen goes only then, and the lobby's pages are read to draw it.
  bool tappable = false;
  while (Clock::now() < until) {
    const int64_t shown = FrameRenderer::Instance().ShownFrames();
    engine.RunFrame(pacer.WaitForFrame(engine.TargetFrameRate()));
    if (tappable && FrameRenderer::Instance().ShownFrames() > shown) {
      if (GlDevice* device = GlDevice::Current()) device->Finish();
      Ready();
      return;
    }
    tappable = player.IsInLobby() && player.CanTap("Play");
  }
}

/// As the first start of a player, which plays on past the lobby until the manifests that it
/// fetched are kept, so that every later start reads them from the device as a second start does.
/// A start that quits at the lobby's first picture may leave them to be fetched again.
void PlayFirstStart(const std::string& serverUrl, const std::string& dataDirectory) {
  {
    Engine engine(StartOptions(dataDirectory));
    LaunchOptions::Current().dataDirectory = dataDirectory;
    LaunchOptions::Current().serverUrl = serverUrl;
    Core::Initialization::AppConfig::Instance()->UseServer(serverUrl);
    Scenes::Load(LaunchOptions::Current().scene);
    Testing::GamePlayer player;
    FramePacer pacer;
    const Clock::time_point until =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStartPatience));
    while (Clock::now() < until &&
           !(player.IsInLobby() && Core::AssetManager::HasCachedManifest())) {
      engine.RunFrame(pacer.WaitForFrame(engine.TargetFrameRate()));
    }
  }
  Ready();
}

void OpenEmptyWindow() {
  Engine engine(StartOptions(""));
  FramePacer pacer;
  engine.RunFrame(pacer.WaitForFrame(engine.TargetFrameRate()));
  FrameRenderer::Instance().DrawFrame();
  if (GlDevice* device = GlDevice::Current()) device->Finish();
  Ready();
}

BENCHMARK(StartLobby)
    ->Name("Start/Lobby")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartEmptyWindow)
    ->Name("Start/EmptyWindow")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int RunStartChild(const std::string& what, const std::string& serverUrl,
                  const std::string& dataDirectory) {
  if (what == "lobby") {
    PlayToLobby(serverUrl, dataDirectory);
  } else if (what == "first") {
    PlayFirstStart(serverUrl, dataDirectory);
  } else if (what == "window") {
    OpenEmptyWindow();
  } else {
    std::cerr << "Unknown start: " << what << '\n';
    return 2;
  }
  return 0;
}

}  // namespace Tarnix::Bench
