#include "client/change_events/change_event_controller.h"
#include "engine/ui/controls/toggle.h"
#include "features/settings/settings_dialog.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "tests/support/game/game_models.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class SettingsTest : public ViewTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { models.Load(context); }

  void TearDown() override {
    RunSeconds(1);
    models.CleanUp();
  }

  void Open(bool inGame = false) {
    StartViews("lobby_stage");
    SettingsViewController::Present(New<SettingsViewController>(inGame),
                                    UI::ViewPresentation::Immediate);
    player.WaitFor("settings_dialog");
    player.Wait(0.4);
  }

  void Close() {
    player.Tap("settings_dialog/Close");
    player.WaitUntilGone("settings_dialog");
  }

  uint32_t NextEventVersion() { return Events().NextChangeEventVersion(); }

  GameModels models;
};

TEST_F(SettingsTest, ChoicesWaitForTheCloseAndOnlyRealChangesReachTheServer) {
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](AppUserInfoMessage& user) { user.cardsShownPerPage = 4; });
  Open();
  const uint32_t before = NextEventVersion();
  player.Tap("settings_dialog/Notifications/Switch");
  player.Tap("settings_dialog/Notifications/Switch");
  player.Tap("settings_dialog/Cards/Switch");
  EXPECT_EQ(AppUserInfo::Instance()->CardsShownPerPage(), 4) << "not before the dialog closes";
  EXPECT_EQ(NextEventVersion(), before);

  Close();
  EXPECT_EQ(AppUserInfo::Instance()->CardsShownPerPage(), 2);
  EXPECT_EQ(NextEventVersion(), before + 1) << "one event for the cards, none for notifications";
  Flush();
  EXPECT_EQ(server.Stored<AppUserInfoMessage>("UserInfo")->cardsShownPerPage, 2);
}

TEST_F(SettingsTest, MusicGoesQuietAtOnce) {
  Open();
  player.Tap("settings_dialog/Music/Switch");
  EXPECT_EQ(Core::AudioController::Instance()->MasterVolumeMusic(), 0);
  player.Tap("settings_dialog/Music/Switch");
  EXPECT_EQ(Core::AudioController::Instance()->MasterVolumeMusic(), 1);
  Close();
}

TEST_F(SettingsTest, DuringARoundTheInGameChoicesAreOutOfReach) {
  Open(true);
  EXPECT_FALSE(player.CanTap("settings_dialog/Cards/Switch"));
  EXPECT_TRUE(player.CanTap("settings_dialog/Music/Switch"));
  Close();
}

}  // namespace
}  // namespace Tarnix::Game
