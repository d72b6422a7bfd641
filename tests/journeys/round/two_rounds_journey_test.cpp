#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/shell/navigation/application_controller.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// Round after round by taps: the picker, the countdown, daubs, a power-up, the banner that goes
/// by itself, the reward dialog, and the picker again.
class TwoRoundsJourney : public JourneyTest {
 protected:
  TwoRoundsJourney() : JourneyTest(Drawn()) {}

  static EngineOptions Drawn() {
    EngineOptions options = JourneyEngineOptions();
    options.display = DisplayMode::Offscreen;
    return options;
  }

  static std::string RoomState() {
    const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
    return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
  }

  /// The numbers on the balls of the train.
  static std::vector<int> CalledNumbers() {
    std::vector<int> numbers;
    const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
    if (!balls) return numbers;
    for (SceneObject* ball : balls->Children()) {
      const std::string name = ball->Name();
      const size_t cut = name.rfind('_');
      if (cut != std::string::npos) numbers.push_back(std::atoi(name.c_str() + cut + 1));
    }
    return numbers;
  }

  /// Taps the open tiles of the only card whose numbers have been called.
  void DaubWhatWasCalled() {
    const std::vector<int> called = CalledNumbers();
    for (int tile = 0; tile < 25; ++tile) {
      const std::string path = Format("Card (0)/Tiles/Tile{0}", tile);
      if (!player.Sees(path + "/Number")) continue;
      const int number = std::atoi(player.Read(path + "/Number").c_str());
      if (number == 0 || std::find(called.begin(), called.end(), number) == called.end()) continue;
      if (daubed.insert(number).second) player.Tap(path);
    }
  }

  void PlayARound(int round, int pickerIndex = 0) {
    daubed.clear();
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    EXPECT_FALSE(player.Sees("post_bingo_message/Panel/Ribbon/Label"))
        << "the banner of the last round covers the picker";
    player.Tap("card_picker_view_0/Button_0");
    player.WaitUntil(
        "the countdown", [] { return RoomState() == "Base Layer.RequestAndCountdown"; }, 30);
    player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
    player.WaitFor("Card (0)", 30);

    // Daub until the meter can fire, then fire it.
    player.WaitUntil(
        "a charged power-up",
        [this] {
          DaubWhatWasCalled();
          return player.CanTap("bingo_boost_meter_view/Panel/Fire/Level1");
        },
        120);
    player.Screenshot(Format("journey_two_rounds_charged_{0}", round));
    player.Tap("bingo_boost_meter_view/Panel/Fire/Level1");
    player.Wait(1);
    player.Screenshot(Format("journey_two_rounds_fired_{0}", round));
    EXPECT_FALSE(player.CanTap("bingo_boost_meter_view/Panel/Fire/Level1"));

    player.WaitUntil("the banner", [] { return RoomState() == "Base Layer.Banner"; }, 300);
    player.WaitFor("post_bingo_message/Panel/Ribbon/Label");
    player.Wait(0.5);
    player.Screenshot(Format("journey_two_rounds_banner_{0}", round));
    player.WaitUntilGone("post_bingo_message/Panel/Ribbon/Label", 6);

    player.WaitUntil(
        "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 30);
    if (!player.Sees("post_bingo_reward_dialog")) {
      ADD_FAILURE() << RoomState() << "\n" << player.DescribeScreen();
      return;
    }
    player.Wait(1.5);
    player.Tap("Buttons/Continue");
    player.Wait(0.6);
    if (player.Sees("Buttons/Skip")) player.Tap("Buttons/Skip");
    player.WaitUntilGone("post_bingo_reward_dialog");
    player.WaitUntil("the next card selection",
                     [] { return RoomState() == "Base Layer.CardSelection"; });
  }

  std::set<int> daubed;
};

TEST_F(TwoRoundsJourney, ASecondRoundIsPickedAndPlayedAfterTheFirst) {
  Boot();
  player.Tap("Play");
  player.WaitForRoom();
  PlayARound(1);
  PlayARound(2, 2);

  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Screenshot("journey_two_rounds_third_picker");
  EXPECT_FALSE(player.Sees("post_bingo_message/Panel/Ribbon/Label"));
  EXPECT_TRUE(player.CanTap("card_picker_view_0/Button_0"));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
