#include <cstdio>
#include <cstring>

#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/gl_texture.h"
#include "engine/runtime/engine.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// The running game draws only what changed on the screen since the last picture. Played on the
/// room's real screens, every such picture must be the one that drawing the whole frame makes.
class DrawnChangesJourney : public JourneyTest {
 protected:
  DrawnChangesJourney() : JourneyTest(DrawnJourneyOptions()) {}

  /// Runs that many frames, each drawn as changes and held against the whole frame; returns the
  /// mean share of the screen drawn again.
  double RunFramesDrawingChanges(int count) {
    FrameRenderer& renderer = FrameRenderer::Instance();
    double shares = 0;
    for (int frame = 0; frame < count && !HasFailure(); ++frame) {
      Engine::Current().RunFrame(kFrameSeconds);
      renderer.DrawChanges();
      shares += renderer.DamagedShare();
      Bitmap changed = GlDevice::Current()->ScreenTarget().Read();
      for (Color32& pixel : changed.pixels) pixel.a = 255;
      const Bitmap whole = renderer.CaptureScreen();
      int differing = 0;
      for (size_t i = 0; i < whole.pixels.size(); ++i) {
        differing += std::memcmp(&whole.pixels[i], &changed.pixels[i], sizeof(Color32)) != 0;
      }
      EXPECT_EQ(differing, 0) << "pixels left wrong in frame " << frame;
      // The capture drew everything; the next frame's changes count from that picture.
      renderer.DrawChanges();
    }
    return shares / count;
  }
};

TEST_F(DrawnChangesJourney, ThePickersFloatAndARoundsBallsAndDaubsRedrawOnlyTheirPlaces) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitUntil("the card picker", [&] { return player.CanChooseCards(4); });
  player.Wait(1);
  // The picker's cards float all the time, each in a box of its own.
  const double picker = RunFramesDrawingChanges(60);
  EXPECT_GT(picker, 0);
  EXPECT_LT(picker, 0.5);

  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  double round = 0;
  constexpr int kSpells = 6;
  for (int spell = 0; spell < kSpells && !HasFailure(); ++spell) {
    player.DaubWhatWasCalled();
    round += RunFramesDrawingChanges(20);
  }
  EXPECT_LT(round / kSpells, 0.5) << "balls roll and tiles are daubed in small parts of the screen";
  std::printf("Drawn again a frame: %.1f%% of the screen at the picker, %.1f%% in the round\n",
              100 * picker, 100 * round / kSpells);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
