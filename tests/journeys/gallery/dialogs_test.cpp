// The standard dialogs' scene: each button opens its dialog as a feature would, the two that the
// game never opens among them, and the line beneath says what the player answered.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class StandardDialogsJourney : public SceneAtSizeTest {};

TEST_P(StandardDialogsJourney, EachDialogOpensAndItsAnswerIsHeard) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("dialogs");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Board/Heard"), "Open a dialog, and answer it.");

  player.Tap("Board/Message");
  player.WaitFor("message_dialog");
  EXPECT_EQ(player.Read("message_dialog/Negative"), "Not now");
  EXPECT_TRUE(player.Sees("message_dialog/Close"));
  player.Screenshot("dialogs_message_" + size);
  player.Tap("message_dialog/Negative");
  player.WaitUntilGone("message_dialog");
  EXPECT_EQ(player.Read("Board/Heard"), "The message: not now.");

  // It goes by itself, and the screen takes taps again.
  player.Tap("Board/Processing");
  player.WaitFor("processing_view_dialog");
  player.WaitUntilGone("processing_view_dialog", 5);

  player.Tap("Board/Confirmation");
  player.WaitFor("confirmation_dialog");
  player.Tap("confirmation_dialog/Positive");
  player.WaitUntilGone("confirmation_dialog");
  EXPECT_EQ(player.Read("Board/Heard"), "The question: yes.");

  player.Tap("Board/Notifications");
  player.WaitFor("PreAuthorizationDialog");
  player.Screenshot("dialogs_notifications_" + size);
  player.Tap("PreAuthorizationDialog/Decline");
  player.WaitUntilGone("PreAuthorizationDialog");
  EXPECT_EQ(player.Read("Board/Heard"), "Notifications: not now.");

  player.Tap("Board/Settings");
  player.WaitFor("PreAuthorizationSettingDialog");
  player.PressBack();
  player.WaitUntilGone("PreAuthorizationSettingDialog");
  EXPECT_EQ(player.Read("Board/Heard"), "The settings note has closed.");

  player.Tap("Board/CustomerService");
  player.WaitFor("CustomerServiceInfoDialog");
  player.Tap("CustomerServiceInfoDialog/Done");
  player.WaitUntilGone("CustomerServiceInfoDialog");

  // Opened by its button's name and closed by its own button, with no code of the scene's.
  player.Tap("Board/Note");
  player.WaitFor("gallery_note_dialog");
  player.Wait(0.5);
  player.Screenshot("dialogs_note_" + size);
  player.Tap("gallery_note_dialog/Panel/Body/Buttons/Close");
  player.WaitUntilGone("gallery_note_dialog");
  player.Tap("Board/Note");
  player.WaitFor("gallery_note_dialog");
  player.Wait(0.5);
  player.PressBack();
  player.WaitUntilGone("gallery_note_dialog");

  player.Tap("Board/Popup");
  player.WaitFor("gallery_note_popup");
  player.Wait(0.5);
  player.Screenshot("dialogs_popup_" + size);
  player.Tap("gallery_note_popup/Note/Close");
  player.WaitUntilGone("gallery_note_popup");
  player.Tap("Board/Popup");
  EXPECT_TRUE(player.WaitFor("gallery_note_popup")) << "and opens again";
  player.Tap("gallery_note_popup/Note/Close");
  player.WaitUntilGone("gallery_note_popup");

  // With nothing up, the back key offers to quit; the question goes with the back key too.
  player.Wait(0.3);
  player.PressBack();
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("Do you want to quit Glimmerhall?"));
  EXPECT_EQ(player.Read("message_dialog/Positive"), "Quit");
  player.Wait(0.5);
  player.Screenshot("dialogs_quit_" + size);
  player.PressBack();
  player.WaitUntilGone("message_dialog");
}

INSTANTIATE_TEST_SUITE_P(Screens, StandardDialogsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game
