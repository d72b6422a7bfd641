/*
 * Runs the settings dialog against a test server: choices made by tapping its switches, and a
 * signed-in player's picture. Open and Close bracket the tapping tests, since card and
 * notification choices are held back until the dialog closes while music changes at once. The last
 * test creates the view itself with a fixed data source, to control what happens before the dialog
 * shows.
 */
#include "client/change_events/change_event_controller.h"
#include "engine/graphics/bitmap.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/settings/settings_dialog.h"
#include "features/social/gateway/facebook_helper.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/game_models.h"
#include "tests/support/social/pictures.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class SettingsTest : public ViewTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { models.Load(context); }

  // A second of frames runs first, while the models that views may still read are in place; only
  // then are they cleaned up.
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

  // The version goes up with each change event, so the difference between two readings is the
  // number of events queued between them.
  uint32_t NextEventVersion() { return Events().NextChangeEventVersion(); }

  GameModels models;
};

TEST_F(SettingsTest, ChoicesWaitForTheCloseAndOnlyRealChangesReachTheServer) {
  // The stored record is changed before Open starts the views, so the game loads 4 cards and a
  // single tap has a known result, 2.
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](AppUserInfoMessage& user) { user.cardsShownPerPage = 4; });
  Open();
  const uint32_t before = NextEventVersion();
  // Two taps bring the switch back to where it began, so closing must find nothing to send for
  // notifications.
  player.Tap("settings_dialog/Notifications/Switch");
  player.Tap("settings_dialog/Notifications/Switch");
  player.Tap("settings_dialog/Cards/Switch");
  EXPECT_EQ(AppUserInfo::Instance()->CardsShownPerPage(), 4) << "not before the dialog closes";
  EXPECT_EQ(NextEventVersion(), before);

  Close();
  EXPECT_EQ(AppUserInfo::Instance()->CardsShownPerPage(), 2);
  EXPECT_EQ(NextEventVersion(), before + 1) << "one event for the cards, none for notifications";
  // Closing only queues the event; the flush sends it, after which the server's own record can be
  // checked.
  Flush();
  EXPECT_EQ(server.Stored<AppUserInfoMessage>("UserInfo")->cardsShownPerPage, 2);
}

TEST_F(SettingsTest, MusicGoesQuietAtOnce) {
  Open();
  player.Tap("settings_dialog/Music/Switch");
  EXPECT_EQ(Core::AudioController::Instance()->MasterVolumeMusic(), 0);
  // The second tap also brings the shared audio controller back to full volume before the test
  // ends.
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

// What a signed-in player's dialog shows: the player "2" of the network, with the pictures.
class SignedInSettings final : public ISettingsViewDataSource {
 public:
  bool IsMusicOn() const override { return true; }
  bool IsSFXOn() const override { return true; }
  bool IsAllLocalNotificationOn() const override { return true; }
  bool ShouldShowCardsPerPageSetting() const override { return false; }
  bool IsMaxCardsPerPageOn() const override { return false; }
  bool ShouldShowFlashingTilesSettings() const override { return false; }
  bool IsShowFlashingTilesOn() const override { return false; }
  bool FacebookEnabled() const override { return true; }
  bool AppleSignInEnabled() const override { return false; }
  bool FacebookLoggedOut() const override { return false; }
  bool FacebookLoggedIn() const override { return true; }
  std::string FacebookUserName() const override { return "Robin"; }
  // Must agree with the "/2/picture?" that the download handler below looks for. UserId is "7", so
  // a request made with the wrong id would find no picture.
  std::string FacebookUserId() const override { return "2"; }
  bool AppleSignedOut() const override { return true; }
  bool AppleSignedIn() const override { return false; }
  std::string UserId() const override { return "7"; }
  std::string MaxCardsLabelText() const override { return ""; }
  bool InGameSelectablesInteractable() const override { return true; }
};

// The dialog is filled in as it is made, before it shows, as every opening does: its pictures still
// come, where they were asked for only if it was already showing, so only at a later refresh.
TEST_F(SettingsTest, APlayersPicturesComeAtTheOpeningThatFillsTheDialogIn) {
  StartViews("lobby_stage");
  const std::string png = PngOf(Bitmap(2, 2, {40, 40, 200, 255}));
  // The picture takes two downloads: the first answers with JSON that names an address, the second
  // gives the PNG from there. The bytes are captured by value because the handler is stored in the
  // server.
  server.interceptDownload = [png](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (request.url.find("/2/picture?") != std::string::npos)
      return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/2.png"}})");
    if (request.url == "https://pictures.example/2.png") return HttpResponse::Reply(200, png);
    return std::nullopt;
  };
  Ref<Image> picture;
  bool filledInWhileHidden = false;
  UI::ViewManagerExtensions::Create<SettingsView>(
      MainViews(), SettingsViewController::kViewPrefabName, Closure([&](SettingsView& view) {
        picture = SceneObject::Create("Picture", &view.Owner())->AddComponent<Image>();
        // The image has to be in the view's list before Configure runs, as that call is where the
        // pictures are asked for.
        Author(view, "facebookProfileImages", std::vector<Ref<Image>>{picture});
        // Records that the view was still hidden when it was filled in; otherwise the test could
        // pass without covering the case it is about.
        filledInWhileHidden = !view.IsActiveAndEnabled();
        view.Configure({.settingsDataSource = New<SignedInSettings>()});
      }));
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(picture); }));
  // The picture's parent is the view's own object, which also carries the dialog. It is shown only
  // now, after Configure, and no later refresh is made.
  picture->Owner().Parent()->GetComponent<UI::ReusableDialog>()->Show();
  EXPECT_TRUE(filledInWhileHidden);
  EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(picture->GetSprite()); }))
      << "the picture was never asked for";
  // The handler and the helper's picture cache both outlast the view, so they are cleared to keep
  // a later test from getting this picture.
  server.interceptDownload = nullptr;
  ::Tarnix::Social::FacebookHelper::Instance()->ClearCachedProfileImages();
}

}  // namespace
}  // namespace Tarnix::Game
