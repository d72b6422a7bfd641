#include <string>
#include <vector>

#include "base/format.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// Drawn, at two shapes of screen, for a look at the lobby that such a dialog leaves.
class DialogsWithoutTheirViewJourney : public JourneyTest,
                                       public ::testing::WithParamInterface<Vector2Int> {
 protected:
  DialogsWithoutTheirViewJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}
};

// A dialog whose template comes without what it shows goes unseen at once, rather than standing
// empty over the lobby or failing half set up: the lobby stays live, and the same dialog opens
// whole the next time it is asked for.
TEST_P(DialogsWithoutTheirViewJourney, ALobbyDialogWithoutItsViewGoesUnseenAndComesWholeNextTime) {
  struct Case {
    std::vector<std::string> taps;
    std::string dialog;
    bool reused = true;
  };
  const Case cases[] = {
      {{"lobby_hud_view/Settings"}, "settings_dialog"},
      {{"lobby_hud_view/Level"}, "profile_dialog"},
      {{"lobby_hud_view/Top/Gems"}, "currency_store_dialog"},
      {{"lobby_hud_view/Top/Keys"}, "keys_store_dialog"},
      {{"lobby_hud_view/PowerUpStore"}, "power_up_store_dialog"},
      {{"lobby_hud_view/Bottom/Collection"}, "collectibles_dialog"},
      {{"lobby_hud_view/Friends"}, "social_dialog"},
      {{"lobby_hud_view/Bottom/Games", "lobby_hud_view/Bottom/Games/Menu/Slots"},
       "slots_dialog",
       false},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    if (c.reused) {
      StripTemplateOnce<UI::ReusableDialog>(c.dialog);
    } else {
      StripTemplateOnce<UI::Dialog>(c.dialog);
    }
    const auto open = [&] {
      for (const std::string& tap : c.taps) {
        player.WaitFor(tap);
        player.Tap(tap);
      }
    };
    open();
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo(c.dialog)) << player.DescribeScreen();
    EXPECT_TRUE(player.Sees("lobby_hud_view")) << "the lobby stands, live";
    if (&c == &cases[0]) {
      player.Screenshot(
          Format("lobby_after_a_dialog_without_its_view_{0}x{1}", GetParam().x, GetParam().y));
    }
    open();
    player.WaitFor(c.dialog);
    player.Wait(1);
    player.PressBack();
    player.WaitUntilGone(c.dialog);
    player.Wait(0.5);
  }
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogsWithoutTheirViewJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game
