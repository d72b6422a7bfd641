// What a frame costs: the busy round of four cards with and without the driver, a floor of plain
// fill to hold the drawn frame against, and whether objects that are switched off cost anything.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "assets/pools/object_pool.h"
#include "bench/allocation_counter.h"
#include "bench/game_session.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene_object.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "server/call.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Bench {
namespace {

using Clock = std::chrono::steady_clock;

/// Ten seconds of play per repetition.
constexpr int kFramesPerRun = 600;
/// A quick player looks for something to tap four times a second: the power-up when it is charged,
/// else a called number on any card.
constexpr int kFramesPerDaub = 15;

/// The times of single frames, reported as the percentiles that matter for stutter.
class FrameRecord {
 public:
  void Add(Clock::duration frame, int64_t allocations) {
    _seconds.push_back(std::chrono::duration<double>(frame).count());
    _allocations += allocations;
    if (allocations == 0) ++_framesWithoutAllocation;
  }

  void Report(benchmark::State& state) {
    std::sort(_seconds.begin(), _seconds.end());
    const auto at = [&](double share) {
      return 1e3 *
             _seconds[std::min(_seconds.size() - 1, static_cast<size_t>(share * _seconds.size()))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = 1e3 * _seconds.back();
    state.counters["allocations"] =
        static_cast<double>(_allocations) / static_cast<double>(_seconds.size());
    state.counters["quiet_share"] =
        static_cast<double>(_framesWithoutAllocation) / static_cast<double>(_seconds.size());
  }

 private:
  std::vector<double> _seconds;
  int64_t _allocations = 0;
  int64_t _framesWithoutAllocation = 0;
};

/// How a frame's picture is made.
enum class Drawing {
  Whole,    // all of it, every frame
  Changes,  // as the running game does: only where it differs from the last picture
};

/// One frame as the game runs it, then its picture: batching alone without a device, and with one
/// down to the last pixel.
FrameRenderer::Statistics RunAndDrawFrame(Drawing drawing = Drawing::Whole) {
  Engine::Current().RunFrame(Testing::kFrameSeconds);
  GlDevice* device = GlDevice::Current();
  FrameRenderer& renderer = FrameRenderer::Instance();
  const FrameRenderer::Statistics statistics =
      device && drawing == Drawing::Changes ? renderer.DrawChanges() : renderer.DrawFrame();
  if (device) device->Finish();
  return statistics;
}

/// Runs and draws a frame an iteration, as `drawing` says, timing each and counting what it
/// allocates, and reports them; `each` hears of every frame's statistics once it is timed.
void TimeFrames(benchmark::State& state, Drawing drawing,
                const std::function<void(const FrameRenderer::Statistics&)>& each = {}) {
  FrameRecord record;
  for (auto _ : state) {
    const int64_t allocations = AllocationCount();
    const Clock::time_point start = Clock::now();
    const FrameRenderer::Statistics statistics = RunAndDrawFrame(drawing);
    const Clock::duration took = Clock::now() - start;
    record.Add(took, AllocationCount() - allocations);
    if (each) each(statistics);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  record.Report(state);
}

void PlayRound(benchmark::State& state, DisplayMode display, Drawing drawing = Drawing::Changes) {
  GameSession& session = GameSession::Shared(display);
  FrameRecord record;
  int drawCalls = 0;
  double damaged = 0;
  int frame = 0;
  int taps = 0;
  // Frames whose picture came out as the last one's, and those of them that allocated.
  int still = 0;
  int stillAllocating = 0;
  for (auto _ : state) {
    // Between timed frames: a new round when the last has ended, and the player's taps.
    if (!session.InRace()) session.StartFourCardRound();
    if (frame % kFramesPerDaub == 0 && (session.PressACharge() || session.PressACalledTile())) {
      ++taps;
    }
    if (frame % kFramesPerDaub == 1) session.Release();
    ++frame;

    const int64_t allocations = AllocationCount();
    const Clock::time_point start = Clock::now();
    const FrameRenderer::Statistics statistics = RunAndDrawFrame(drawing);
    const Clock::duration took = Clock::now() - start;
    const int64_t allocated = AllocationCount() - allocations;
    record.Add(took, allocated);
    drawCalls = std::max(drawCalls, statistics.drawCalls);
    if (drawing == Drawing::Changes && GlDevice::Current()) {
      const float share = FrameRenderer::Instance().DamagedShare();
      damaged += share;
      if (share == 0) {
        ++still;
        if (allocated != 0) ++stillAllocating;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  session.Release();
  record.Report(state);
  state.counters["draw_calls"] = drawCalls;
  if (display != DisplayMode::None && drawing == Drawing::Changes) {
    state.counters["damaged_share"] = damaged / frame;
    state.counters["still_share"] = static_cast<double>(still) / frame;
    state.counters["still_allocating"] = stillAllocating;
  }
  state.counters["taps"] = taps;
  // The limited-time events that listen to the round, as the game's own server runs them.
  state.counters["events"] =
      static_cast<double>(LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
                              ->ActiveEventsUserCanParticipateIn()
                              .size());
}

void RoundCpu(benchmark::State& state) {
  PlayRound(state, DisplayMode::None);
}

void RoundDrawn(benchmark::State& state) {
  PlayRound(state, DisplayMode::Offscreen);
}

/// The same with the whole screen drawn every frame, as it was before the game drew only changes.
void RoundDrawnWhole(benchmark::State& state) {
  PlayRound(state, DisplayMode::Offscreen, Drawing::Whole);
}

/// Three translucent textured quads over the whole screen, and nothing else: what the software
/// driver charges for filling 1280x720 three times with blending.
void Floor(benchmark::State& state) {
  // There is one engine at a time.
  GameSession::EndShared();
  EngineOptions options = Testing::TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  Engine engine(options);

  const Ref<SceneObject> view = SceneObject::Create("Camera");
  view->SetPosition({0, 0, -10});
  const Ref<Camera> camera = view->AddComponent<Camera>();
  camera->SetOrthographicSize(3.6f);
  Bitmap pattern(256, 256);
  for (int y = 0; y < pattern.height; ++y) {
    for (int x = 0; x < pattern.width; ++x) {
      pattern.At(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 160, 255};
    }
  }
  const auto sprite = New<Sprite>(New<Texture>(pattern));
  for (int layer = 0; layer < 3; ++layer) {
    const Ref<SceneObject> quad = SceneObject::Create("Quad");
    quad->SetPosition({0, 0, -static_cast<float>(layer)});
    const Ref<SpriteRenderer> renderer = quad->AddComponent<SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSize({12.8f, 7.2f});
    renderer->SetColor({1, 1, 1, 0.5f});
  }
  RunAndDrawFrame();

  int drawCalls = 0;
  TimeFrames(state, Drawing::Whole, [&](const FrameRenderer::Statistics& statistics) {
    drawCalls = std::max(drawCalls, statistics.drawCalls);
  });
  state.counters["draw_calls"] = drawCalls;
}

/// The lobby standing still, with that many copies of its play button beside it: switched off, as
/// hidden dialogs leave them, or kept in an object pool. Neither the time nor the allocations may
/// grow with them.
void IdleLobby(benchmark::State& state) {
  // A session that played a round stands in its room: the lobby comes from a fresh boot.
  if (!GameSession::Shared(DisplayMode::None).player.IsInLobby()) GameSession::EndShared();
  GameSession& session = GameSession::Shared(DisplayMode::None);
  const Ref<SceneObject> button = session.player.Find("Play");
  const bool pooled = state.range(1) != 0;
  Ref<Core::ObjectPool> pool;
  if (pooled) pool = SceneObject::Create("Pool")->AddComponent<Core::ObjectPool>();
  std::vector<Ref<SceneObject>> copies;
  for (int64_t i = 0; i < state.range(0); ++i) {
    copies.push_back(Instantiate(*button, button->Parent()));
    if (pooled) {
      pool->AddObject(copies.back(), "play_button", static_cast<int>(state.range(0)));
    } else {
      copies.back()->SetActive(false);
    }
  }
  Testing::RunFrames(10);

  TimeFrames(state, Drawing::Whole);
  for (const Ref<SceneObject>& copy : copies) Destroy(copy);
  if (pool) Destroy(pool->Owner());
  Testing::RunFrames(2);
}

/// The lobby left alone with a screen, as a window runs it: each frame is gathered and held against
/// the picture on the screen, which stays as it is.
void IdleLobbyDrawn(benchmark::State& state) {
  if (!GameSession::Shared(DisplayMode::Offscreen).player.IsInLobby()) GameSession::EndShared();
  GameSession::Shared(DisplayMode::Offscreen);
  Testing::RunFrames(10);
  int64_t drawn = 0;
  TimeFrames(state, Drawing::Changes, [&](const FrameRenderer::Statistics&) {
    if (FrameRenderer::Instance().DamagedShare() > 0) ++drawn;
  });
  state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(kFramesPerRun);
}

/// The lobby left alone when the game has that many rooms open, copies of its own with ids of
/// their own: the carousel shows a few at a time, so the frame may not grow with them.
void IdleLobbyOfRooms(benchmark::State& state) {
  GameSession::EndShared();
  GameSession session(DisplayMode::None);
  auto& rooms = session.Server().GameModel<RoomListMessage>("RoomList").values;
  const size_t own = rooms.size();
  for (int id = 1000; rooms.size() < static_cast<size_t>(state.range(0)); ++id) {
    Ref<RoomMessage> room = Server::CopyOf(*rooms[rooms.size() % own]);
    room->roomId = id;
    room->displayOrder = id;
    // Open to a new player, in the first world, so that the lobby's carousel offers every one.
    room->minLevel = 1;
    room->worldId = 1;
    rooms.push_back(room);
  }
  session.Boot();
  Testing::RunFrames(10);
  TimeFrames(state, Drawing::Whole);
  state.counters["rooms"] = static_cast<double>(Game::RoomList::Instance()->ActiveRooms().size());
}

BENCHMARK(RoundCpu)
    ->Name("Frame/Round/Cpu")
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RoundDrawn)
    ->Name("Frame/Round/Drawn")
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RoundDrawnWhole)
    ->Name("Frame/Round/Drawn/Whole")
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)
    ->Name("Frame/Floor")
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleLobby)
    ->Name("Frame/Lobby/Idle")
    ->ArgNames({"copies", "pooled"})
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleLobbyOfRooms)
    ->Name("Frame/Lobby/Idle/Rooms")
    ->ArgName("rooms")
    ->Arg(0)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleLobbyDrawn)
    ->Name("Frame/Lobby/Idle/Drawn")
    ->UseManualTime()
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tarnix::Bench
