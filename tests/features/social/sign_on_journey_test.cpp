#include <gtest/gtest.h>

#include "client/context/user_info.h"
#include "client/scenes/scene_loader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/sign_on/facebook_social_sign_on_helper.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "server/call.h"
#include "server/catalog.h"
#include "server/core.h"
#include "server/features/social.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/snapshot/snapshotter.h"

namespace Tarnix::Testing {
namespace {

using Core::FBLogoutLinker;
using Core::SocialSignOn::FacebookSocialSignOnHelper;
using Core::SocialSignOn::SocialSignOnManager;
using Social::FacebookHelper;
using Social::FacebookManager;

constexpr char kFacebook[] = "facebook";

/// The game's Facebook side, which this game never starts, started as a scene that uses it would.
class SocialSignOnJourney : public JourneyTest {
 protected:
  void StartFacebook() {
    sdk = FakeSocialSdk::Install();
    AddLogoutLinker();
    FacebookHelper::Instance();
    ASSERT_TRUE(RunUntil([] { return FacebookHelper::socialSdkInitialized(); }));
  }

  /// The scene's part of the Facebook side, which goes with the scene.
  static void AddLogoutLinker() {
    SceneObject::Create("FacebookLogoutLinker")->AddComponent<FBLogoutLinker>();
  }

  /// Logs in to the network as `person`, then signs in with the server as the game's Facebook side
  /// does; true once the server has answered.
  bool SignInAs(const Core::SocialProfile& person) {
    sdk->account = person;
    bool loggedIn = false;
    const Subscription login =
        FacebookManager::OnLoginSuccess().Subscribe(Closure([&loggedIn] { loggedIn = true; }));
    FacebookManager::Instance()->Login();
    if (!RunUntil([&] { return loggedIn; })) return false;
    const auto helper = FacebookSocialSignOnHelper::Instance();
    helper->StoreParameters(sdk->StoredProfile(Core::SocialProvider::Facebook), std::nullopt);
    std::optional<bool> signedIn;
    helper->SignIn([&signedIn, helper](bool success, const Ref<ResponseMessage>& response, bool) {
      helper->HandleSignInResult(success, response);
      signedIn = success;
    });
    return RunUntil([&] { return signedIn.has_value(); }, 20) && *signedIn;
  }

  Ref<FakeSocialSdk> sdk;
};

TEST_F(SocialSignOnJourney, AnotherPhonesAccountIsNotTakenAndANewIdLinksThisOne) {
  // An account of another phone, linked to Facebook already.
  const auto person = FakeSocialSdk::Person("20002", "Avery Lin");
  const int other = server.Game().PlayerOf("another phone");
  server.Game().WithPlayer(other, [&](Server::Call& call) {
    Server::LinkSocialId(call, kFacebook, person.tokenForBusiness);
    call.User().name = "Avery";
  });
  Boot();
  const int own = Core::UserInfo::Instance()->Id();
  ASSERT_NE(own, other);
  StartFacebook();

  bool switched = false;
  const Subscription changed = SocialSignOnManager::OnDidChangeUserFromSocialSignIn().Subscribe(
      Closure([&switched] { switched = true; }));
  // The server can't tell that the id is this player's: the other phone keeps its account.
  // The other account is only named, and with no chooser to offer it the game keeps its own.
  EXPECT_FALSE(SignInAs(person));
  player.WaitForLobby();
  Settle();
  EXPECT_FALSE(switched);
  EXPECT_EQ(Core::UserInfo::Instance()->Id(), own);
  EXPECT_EQ(server.PlayerId(), own) << "The device logs in as itself.";
  EXPECT_EQ(SocialSignOnManager::Instance()->GetSocialId(kFacebook), "");
  player.Screenshot("social_other_account_refused");

  // An id that no account holds links this one, and signing out leaves the device where it is.
  AddLogoutLinker();
  FacebookManager::Instance()->Logout(false);
  Settle();
  ASSERT_TRUE(SignInAs(FakeSocialSdk::Person("20003", "Robin Vale")));
  Settle();
  EXPECT_FALSE(switched);
  EXPECT_EQ(server.PlayerId(), own);
  EXPECT_NE(SocialSignOnManager::Instance()->GetSocialId(kFacebook), "");
  AddLogoutLinker();
  FacebookManager::Instance()->Logout(false);
  Settle();
  EXPECT_EQ(server.PlayerId(), own);
  EXPECT_EQ(Core::UserInfo::Instance()->Id(), own);
}

// The log-out's spinner is the Facebook manager's: it shows from the player's log-out until the
// server's answer comes back through the scene's linker, and a spinner that another flow put up
// meanwhile is left up, by the linker and the manager alike. So is the log-in's.
TEST_F(SocialSignOnJourney, ALogInOrOutEndsOnlyItsOwnSpinner) {
  Boot();
  StartFacebook();
  sdk->account = FakeSocialSdk::Person("20004", "Sam Reed");
  int loggedIn = 0;
  int loggedOut = 0;
  const Subscription login =
      FacebookManager::OnLoginSuccess().Subscribe(Closure([&loggedIn] { ++loggedIn; }));
  const Subscription logout =
      FacebookManager::OnLogoutSuccess().Subscribe(Closure([&loggedOut] { ++loggedOut; }));
  FacebookManager::Instance()->Login();
  ASSERT_TRUE(RunUntil([&] { return loggedIn == 1; }));
  player.WaitUntilGone("processing_view_dialog");
  FacebookManager::Instance()->Logout(false);
  ASSERT_TRUE(RunUntil([&] { return loggedOut == 1; }));
  player.Wait(1);
  EXPECT_FALSE(player.Sees("processing_view_dialog")) << "the log-out's own spinner went";

  const auto other = New<UI::ProcessingViewController>();
  UI::ProcessingViewController::Present(other, UI::ViewPresentation::Immediate);
  ASSERT_TRUE(RunUntil([&] { return other->Showing(); }));
  FacebookManager::Instance()->Login();
  ASSERT_TRUE(RunUntil([&] { return loggedIn == 2; }));
  FacebookManager::Instance()->Logout(false);
  ASSERT_TRUE(RunUntil([&] { return loggedOut == 2; }));
  player.Wait(1);
  EXPECT_TRUE(other->Showing());
  UI::ProcessingViewController::Dismiss(other);
  player.WaitUntilGone("processing_view_dialog");
}

// A move to another account whose destination scene can't be loaded tells nobody that the move
// is done, which would have the game go on over nothing: the player, on a loading scene with no
// way out, gets the error dialog, whose retry boots again.
TEST_F(SocialSignOnJourney, AMoveWhoseDestinationCantBeLoadedEndsInTheErrorDialog) {
  Boot();
  StartFacebook();
  // The server offers an account to be taken at once, so the client waits on the loading scene.
  server.alterReply = [this](ResponseMessage& response) {
    if (!response.callResult || !response.callResult->returnMessage) return;
    const auto answer = As<SocialUserProfileResponseMessage>(
        GetContainedMessage(response.callResult->returnMessage));
    if (!answer) return;
    ForeignUserInfoMessage profile;
    profile.userId = server.PlayerId();
    profile.fbuid = "20005";
    answer->autoSelect = true;
    answer->socialUserProfile = New<SelfDescribingProtobufMessage>(profile);
    response.callResult->returnMessage = New<SelfDescribingProtobufMessage>(*answer);
  };
  Core::SceneLoader::Instance()->defaultDestinationScene = "no such scene";
  int switched = 0;
  const Subscription changed = SocialSignOnManager::OnDidChangeUserFromSocialSignIn().Subscribe(
      Closure([&switched] { ++switched; }));
  ExpectLoggedError("There is no scene 'no such scene'");
  SignInAs(FakeSocialSdk::Person("20005", "Kit Marsh"));
  player.WaitForConnectionError();
  EXPECT_EQ(switched, 0);
  EXPECT_TRUE(player.SeesNo("LobbyView"));
  player.Wait(0.5);
  player.Screenshot("social_move_destination_failed");
  // The retry tears the game down, and the loader that its boot brings names the real scene.
  server.alterReply = nullptr;
  player.Retry();
  player.WaitForLobby();
  EXPECT_EQ(switched, 0);
}

}  // namespace
}  // namespace Tarnix::Testing
