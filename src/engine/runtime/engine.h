#pragma once

#include <filesystem>
#include <optional>

#include "base/date_time.h"
#include "base/geometry.h"

namespace Tarnix {

enum class DisplayMode {
  Window,
  Offscreen,  ///< Draws, but needs no display.
  None,       ///< Lays out and takes input, but never touches the graphics driver.
};

struct EngineOptions {
  std::string title;
  DisplayMode display = DisplayMode::None;
  Vector2Int size{1280, 720};
  /// A game made for landscape alone: a size taller than wide is taken on its side, and so is a
  /// window made taller later (Screen::KeepsLandscape).
  bool landscape = false;
  /// Empty means a scratch folder that goes with the engine.
  std::filesystem::path dataDirectory;
  /// Empty means "content" beside the folder that holds the program.
  std::filesystem::path contentDirectory;
  /// When set, the clocks start at this time and move only by what `RunFrame` is given, and
  /// workers finish between frames: with a seed, every run is the same.
  std::optional<DateTime> steppedClock;
  std::optional<uint64_t> seed;
  /// Run by a tool that edits the game's content, where the mouse stands for one finger.
  bool insideEditor = false;
};

/// The moments at which the engine's systems run, in order.
enum class FramePhase {
  Startup,  ///< Once, inside the engine's constructor; an error leaves through it.
  Events,   ///< Window events. Worker continuations and scene loads follow.
  Network,
  Input,    ///< After starts and fixed steps, before `OnFrame` and routines.
  Animate,  ///< `OnAfterAnimator` and `OnLateFrame` follow.
  Effects,  ///< Particles and sound.
  Layout,
  Draw,      ///< End-of-frame routines and destruction follow.
  Shutdown,  ///< Once, when scenes and workers have gone and before the statics go.
};

/// Adds a system to the frame: `const FrameStep kStep{FramePhase::Animate, &UpdateAnimators};`
/// Within a phase, steps run by ascending `order`.
struct FrameStep {
  FrameStep(FramePhase phase, void (*run)(), int order = 0);
};

/// What behaviours hear of the engine.
enum class EngineNotice { Quit, Pause, Focus, MemoryWarning, OrientationChanged };

/// The scenes' part in the frame, which engine/scene serves from a constant at namespace scope
/// (scene/scene_loop.cpp). The engine runs each between its phases; without them a frame runs only
/// its phases.
struct SceneLoop {
  /// After workers' continuations, before the network.
  void (*runPendingLoads)() = nullptr;
  /// After the network.
  void (*runStarts)() = nullptr;
  /// For each fixed step of the frame.
  void (*runFixedStep)() = nullptr;
  /// After input: `OnFrame` and routines.
  void (*runFrame)() = nullptr;
  /// After the animators: `OnAfterAnimator` and `OnLateFrame`.
  void (*runLateFrame)() = nullptr;
  /// After drawing: end-of-frame routines, the scenes that were unloaded, and destruction.
  void (*endFrame)() = nullptr;
  /// Tells every behaviour that is active and enabled; `value` is the pause's or the focus's.
  void (*broadcast)(EngineNotice notice, bool value) = nullptr;
  /// At shutdown, before workers finish: the scenes and the templates go.
  void (*destroyAll)() = nullptr;

  struct Served {
    explicit Served(SceneLoop loop);
  };
};

/// The running engine; there is at most one. Destroying it quits: behaviours hear `OnQuit`, the
/// scenes are destroyed, workers finish, and every `Static` goes.
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool Exists();

  const EngineOptions& Options() const { return _options; }

  /// Runs one frame that lasted `seconds`. While paused, only window events are handled.
  void RunFrame(double seconds);

  bool IsPaused() const { return _paused; }
  void SetPaused(bool paused);
  bool HasFocus() const { return _focused; }
  void SetFocus(bool focused);
  void NotifyMemoryWarning();
  void NotifyOrientationChanged();

  /// Asks whoever runs the frames to stop after this one.
  void RequestQuit() { _quitRequested = true; }
  bool IsQuitRequested() const { return _quitRequested; }

  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }

  /// The seconds left of this frame before the next is due at the target rate: time in which
  /// work ahead of need costs no frame anything. None on a hand-stepped clock, whose frames take
  /// no time that anyone waits for.
  double SpareSeconds() const;

 private:
  void Shutdown();

  EngineOptions _options;
  int _targetFrameRate = 60;
  double _frameBegan = 0;  // on the real clock
  bool _paused = false;
  bool _focused = true;
  bool _quitRequested = false;
};

}  // namespace Tarnix
