#include <cstdio>

#include "engine/graphics/frame_renderer.h"
#include "engine/runtime/engine.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// The lobby that a player leaves alone after a round, with what it shows then: the bundle pack's
/// offer, the goals met, the news. It is drawn again only where and when something changes, so
/// that an idle lobby costs the device little.
class IdleLobbyJourney : public JourneyTest {
 protected:
  IdleLobbyJourney() : JourneyTest(DrawnJourneyOptions()) {}
};

TEST_F(IdleLobbyJourney, WithEveryBadgeUpMostFramesDrawNothing) {
  SetStoredLevel(2);  // the bundle pack's offer
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});  // meets the first goal
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor("BundlePack/Content");
  player.WaitFor("lobby_hud_view/Goals/Badge");
  player.Wait(3);
  player.Screenshot("idle_lobby_badges");

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  int drawn = 0;
  constexpr int kFrames = 600;
  for (int frame = 0; frame < kFrames; ++frame) {
    Engine::Current().RunFrame(kFrameSeconds);
    renderer.DrawChanges();
    drawn += renderer.DamagedShare() > 0;
  }
  std::printf("The idle lobby drew %d of %d frames\n", drawn, kFrames);
  // The golden tag beside Play nudges a pixel at a time, about a third of the frames.
  EXPECT_LT(drawn, kFrames / 2) << "something in the idle lobby moves every frame";
}

}  // namespace
}  // namespace Tarnix::Game
