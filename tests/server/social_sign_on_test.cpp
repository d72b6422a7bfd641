// Signing in with an outside network on the server: only a Facebook profile readable with the
// server's key, naming the id that the sign-in uses, links an account; since anyone can make one,
// it never takes a device onto an account that another device holds.

#include "client/api/string_ciphers.h"
#include "engine/storage/data_directory.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "server/features/social.h"
#include "server/game_server.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

// Sends complete sign-in requests and checks both the response and the links stored for the
// player. A sign-in states the same identity twice, in the clear as socialId and fbuid and again
// inside the encrypted profile, and the tests set these against each other. SignIn speaks for the
// device "phone", so the second device's account is set up directly on the server.
class SocialSignOnServerTest : public LocalServerTest {
 protected:
  /// A sign-in from "phone" with the profile as the client encrypts it.
  Ref<ResponseMessage> SignIn(const std::string& network, const std::string& socialId,
                              const std::string& profileJson, const std::string& fbuid = "1001") {
    auto request = New<SocialSignInMessage>();
    request->loginMessage = New<LoginMessage>();
    request->loginMessage->asid = "phone";
    request->loginMessage->socialIds = New<StringToStringDictionaryMessage>();
    // The network's name is the key, so a test can offer the same id under a network that the
    // server doesn't confirm.
    request->loginMessage->socialIds->data[network] = socialId;
    auto parameters = New<SocialNetworkSignInParametersMessage>();
    parameters->facebook = New<FacebookSignInParametersMessage>();
    parameters->facebook->fbuid = fbuid;
    // When encryption yields no value the request still goes out, with an empty profile, instead
    // of throwing here.
    parameters->facebook->fbProfile = Core::EncryptRSA::Encrypt(profileJson).value_or("");
    request->loginMessage->signinParameters = parameters;
    return Send(request);
  }

  // Joins the strings without escaping, so neither argument may hold a quote or a backslash. The
  // id is matched with fbuid, and the token with the social id.
  static std::string Profile(const std::string& id, const std::string& token) {
    return "{\"id\":\"" + id + "\",\"name\":\"Robin\",\"token_for_business\":\"" + token + "\"}";
  }
};

TEST_F(SocialSignOnServerTest, OnlyAProfileThatNamesTheIdLinksTheAccount) {
  struct Case {
    const char* what;
    std::string network;
    std::string profile;
    std::string fbuid;
  };
  // Each row departs from the accepted sign-in below in one part alone, so a refusal can be put
  // down to that part. A new row should do the same.
  const std::vector<Case> refused = {
      {"another token in the profile", "facebook", Profile("1001", "token-b"), "1001"},
      {"another Facebook id", "facebook", Profile("1002", "token-a"), "1001"},
      {"no readable profile", "facebook", "", "1001"},
      {"a network the server can't confirm", "googleplay", Profile("1001", "token-a"), "1001"},
  };
  for (const Case& c : refused) {
    const auto response = SignIn(c.network, "token-a", c.profile, c.fbuid);
    EXPECT_TRUE(response->HasError()) << c.what;
  }
  // Checked before the accepted sign-in, which adds a link: four refusals must have left none
  // behind.
  server->WithPlayer(server->PlayerOf("phone"),
                     [](Call& call) { EXPECT_EQ(SocialIdsWithAccount(call)->data.size(), 0u); });

  const auto accepted = SignIn("facebook", "token-a", Profile("1001", "token-a"));
  ASSERT_FALSE(accepted->HasError());
  // The answer travels in a self-describing wrapper, so it is unpacked and cast first; the
  // assertion after it stops the test before a null answer is read.
  const auto answer =
      As<SocialSignInResponseMessage>(GetContainedMessage(accepted->callResult->returnMessage));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->socialIdsWithSocialAccount->data["facebook"], "token-a");
}

TEST_F(SocialSignOnServerTest, TheSameDeviceSignsInAgainButAnotherDevicesAccountIsNotTaken) {
  // Both players' ids are noted at the start, to show at the end that neither device was moved to
  // another account.
  const int own = server->PlayerOf("phone");
  ASSERT_FALSE(SignIn("facebook", "token-a", Profile("1001", "token-a"))->HasError());
  EXPECT_FALSE(SignIn("facebook", "token-a", Profile("1001", "token-a"))->HasError())
      << "Its own account, again.";

  const int other = server->PlayerOf("tablet");
  // Links token-b without a sign-in, giving the tablet an account that the phone can then try to
  // claim.
  server->WithPlayer(other, [](Call& call) { LinkSocialId(call, "facebook", "token-b"); });
  auto lookUp = New<SocialUserProfileRequestMessage>();
  lookUp->socialIds = New<StringToStringDictionaryMessage>();
  lookUp->socialIds->data["facebook"] = "token-b";
  const auto named = As<SocialUserProfileResponseMessage>(
      GetContainedMessage(Send(lookUp)->callResult->returnMessage));
  ASSERT_TRUE(named && named->socialUserProfile);
  EXPECT_FALSE(named->autoSelect) << "Named, not offered: the client keeps its own account.";
  // Anyone can encrypt a profile for the server's public key: it proves nothing.
  const auto taken = SignIn("facebook", "token-b", Profile("1002", "token-b"), "1002");
  ASSERT_TRUE(taken->HasError());
  EXPECT_EQ(taken->callResult->error->code, 403);
  EXPECT_EQ(server->PlayerOf("phone"), own);
  EXPECT_EQ(server->PlayerOf("tablet"), other);
  // The refused attempt must not overwrite the phone's own link either, which still reads token-a.
  server->WithPlayer(
      own, [](Call& call) { EXPECT_EQ(SocialIdsWithAccount(call)->data["facebook"], "token-a"); });
}

}  // namespace
}  // namespace Tarnix::Testing
