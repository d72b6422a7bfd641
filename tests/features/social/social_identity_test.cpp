// What the device remembers of the player's outside accounts: the id of each network, the ids the
// player turned away, and the Facebook parameters that ride in every login.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/log.h"
#include "core/storage/player_prefs_x.h"
#include "engine/storage/settings.h"
#include "features/social/sign_on/social_identity_manager.h"
#include "protocol/messages/core/api/login.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core::SocialSignOn {
namespace {

using SocialIdentityTest = Testing::EngineTest;

// The checks share one manager, so each step builds on the ids and settings that the steps before
// it left.
TEST_F(SocialIdentityTest, IdsAreListedForTheKnownNetworksAndTurnedAwayIdsAreKeptOnce) {
  SocialIdentityManager identities;
  identities.UpdateSocialId("fb-1", SocialConstants::kFacebook);
  // An empty id is ignored rather than stored, so Facebook still answers "fb-1" below.
  identities.UpdateSocialId("", SocialConstants::kFacebook);
  identities.UpdateSocialId("apple-1", SocialConstants::kAppleSignIn);
  identities.UpdateSocialId("gp-1", SocialConstants::kGooglePlay);

  EXPECT_EQ(identities.GetSocialId(SocialConstants::kFacebook), "fb-1");
  EXPECT_EQ(identities.GetSocialId(SocialConstants::kAppleSignIn), "apple-1");
  // An id of a network that isn't listed stays stored, but never counts as signed in.
  const SocialIdMap signedIn = identities.GetSignedInSocialIds();
  // Three ids are stored but two are counted, because Apple's network isn't among the listed ones.
  EXPECT_EQ(signedIn.size(), 2u);
  EXPECT_EQ(identities.GetListOfSignedInNetworks(),
            (std::vector<std::string>{SocialConstants::kFacebook, SocialConstants::kGooglePlay}));
  EXPECT_FALSE(identities.DoSignedInSocialIdsContainNetwork(SocialConstants::kAppleSignIn));
  SocialIdMap apple;
  apple[SocialConstants::kAppleSignIn] = "apple-1";
  EXPECT_FALSE(identities.DoSignedInSocialIdsContainSocialId(apple));
  SocialIdMap both;
  both[SocialConstants::kGooglePlay] = "gp-1";
  // The Google Play id here matches the stored one, yet the answer is false because Facebook's
  // differs: one matching pair in the map is not enough.
  both[SocialConstants::kFacebook] = "someone else";
  EXPECT_FALSE(identities.DoSignedInSocialIdsContainSocialId(both));  // Facebook is asked first
  SocialIdMap googlePlay;
  googlePlay[SocialConstants::kGooglePlay] = "gp-1";
  EXPECT_TRUE(identities.DoSignedInSocialIdsContainSocialId(googlePlay));
  // The same map that matched a line earlier stops matching, so the check reads the ids as they
  // are now.
  identities.RemoveSocialId(SocialConstants::kGooglePlay);
  EXPECT_FALSE(identities.DoSignedInSocialIdsContainSocialId(googlePlay));
  EXPECT_EQ(identities.GetListOfSignedInNetworks(),
            std::vector<std::string>{SocialConstants::kFacebook});

  const std::string disabledKey =
      SocialIdentityManager::GetNetworkDisableKey(SocialConstants::kGooglePlay);
  // The key is spelled out because it names data kept between runs: under a changed key, ids
  // turned away earlier would no longer be found.
  EXPECT_EQ(disabledKey, "socialSignOn_googleplay_disabledIds");
  // Of these four calls two leave a mark: the repeated "gp-1" is kept once and the empty id is not
  // kept, which leaves gp-1 and gp-2 in the order they came.
  identities.DisableSocialSignOn(SocialConstants::kGooglePlay, "gp-1");
  identities.DisableSocialSignOn(SocialConstants::kGooglePlay, "gp-1");
  identities.DisableSocialSignOn(SocialConstants::kGooglePlay, "");
  identities.DisableSocialSignOn(SocialConstants::kGooglePlay, "gp-2");
  EXPECT_EQ(PlayerPrefsX::GetStringArray(disabledKey), (std::vector<std::string>{"gp-1", "gp-2"}));
  EXPECT_TRUE(identities.IsSocialSignOnDisabled(SocialConstants::kGooglePlay, "gp-2"));
  // Ids are turned away per network, so one refused for Google Play says nothing about Facebook.
  EXPECT_FALSE(identities.IsSocialSignOnDisabled(SocialConstants::kFacebook, "gp-2"));
  identities.EnableSocialSignOn(SocialConstants::kGooglePlay, "gp-1");
  EXPECT_EQ(PlayerPrefsX::GetStringArray(disabledKey), std::vector<std::string>{"gp-2"});
  identities.EnableSocialSignOn(SocialConstants::kGooglePlay, "gp-2");
  EXPECT_FALSE(Settings::HasKey(disabledKey));  // the last one goes with its key
  identities.DisableSocialSignOn(SocialConstants::kGooglePlay, "gp-3");
  // Enabling with an empty id clears the network's whole list: "gp-3" was never named, yet it goes
  // and the key with it.
  identities.EnableSocialSignOn(SocialConstants::kGooglePlay, "");
  EXPECT_FALSE(Settings::HasKey(disabledKey));

  // The vector starts with an entry to show that the keys are appended to what the caller has, two
  // for each listed network.
  std::vector<std::string> keys{"earlier"};
  SocialIdentityManager::SetKnownPlayerPrefsKeys(keys);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "earlier", "socialSignOn_facebook", "socialSignOn_facebook_disabledIds",
                      "socialSignOn_gamecenter", "socialSignOn_gamecenter_disabledIds",
                      "socialSignOn_googleplay", "socialSignOn_googleplay_disabledIds"}));
}

TEST_F(SocialIdentityTest, FacebooksSavedParametersRideInTheLoginUntilTheyAreRemoved) {
  const std::string path = SocialNetworkSignInParameters::CachePath();
  // Fills a fresh login from the parameters and gives the fbuid it carries, or "none" when no
  // Facebook part was attached, which keeps that case apart from an empty id.
  const auto sentInLogin = [](const Ref<SocialNetworkSignInParameters>& parameters) {
    LoginMessage login;
    parameters->SetSignInParametersOnLoginMessage(login);
    const auto facebook = login.signinParameters ? login.signinParameters->facebook : nullptr;
    return facebook ? facebook->fbuid : std::string("none");
  };

  {
    // This manager ends with the block, so the one after it can learn the fbuid only from the
    // saved file.
    SocialIdentityManager identities;
    auto facebook = New<FacebookSignInParametersMessage>();
    facebook->fbuid = "42";
    // None of these three calls may write the file: Facebook's parameters under another network,
    // parameters that aren't Facebook's under Facebook, and null.
    identities.UpdateAdditionalIds(facebook, SocialConstants::kGooglePlay);
    identities.UpdateAdditionalIds(New<SocialNetworkSignInParametersMessage>(),
                                   SocialConstants::kFacebook);
    identities.UpdateAdditionalIds(nullptr, SocialConstants::kFacebook);
    EXPECT_FALSE(std::filesystem::exists(path));
    identities.UpdateAdditionalIds(facebook, SocialConstants::kFacebook);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  // A later run reads them once and sends them with its logins.
  SocialIdentityManager identities;
  EXPECT_EQ(sentInLogin(identities.GetAdditionalIds()), "42");
  // Removing another network's parameters leaves Facebook's in place.
  identities.RemoveAdditionalIds(SocialConstants::kGooglePlay);
  EXPECT_EQ(sentInLogin(identities.GetAdditionalIds()), "42");
  identities.RemoveAdditionalIds(SocialConstants::kFacebook);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The removal clears the manager's own copy as well as the file; what it then returns is an
  // empty object, not null.
  EXPECT_EQ(sentInLogin(identities.GetAdditionalIds()), "none");
  EXPECT_TRUE(identities.GetAdditionalIds()->IsEmpty());

  // A file that can't be read gives empty parameters, and goes.
  std::ofstream(path, std::ios::binary) << "\xff\xff\xff\xff not a record";
  // Loads straight from the file, since the manager above already holds its parameters. The stream
  // that wrote the bytes was a temporary, closed at the end of its statement, so they are in the
  // file by now.
  const auto unreadable = SocialNetworkSignInParameters::LoadFromCache();
  EXPECT_TRUE(unreadable->IsEmpty());
  EXPECT_EQ(sentInLogin(unreadable), "none");
  EXPECT_FALSE(std::filesystem::exists(path));
}

/// Makes the file one that nobody may change or remove, or lets it be again; false where the disk
/// can't.
bool SetImmutable(const std::string& path, bool immutable) {
  // Opening for reading is enough for the flag calls, and it has to be: an immutable file refuses
  // to be opened for writing, so the flag could not be taken off again.
  const int file = open(path.c_str(), O_RDONLY);
  if (file < 0) return false;
  int flags = 0;
  // The present flags are read first so that the file's other flags are written back unchanged.
  bool done = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  // Skipped when the read failed, as the flags would then be made up. Setting the flag also needs
  // a privilege on Linux, so an ordinary user gets false here too.
  done = done && ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
  close(file);
  return done;
}

// Parameters removed or replaced while the disk refuses it are still there for the next login:
// the log says so.
TEST_F(SocialIdentityTest, AKeptSignInThatTheDiskWontRemoveOrReplaceIsLogged) {
  const std::string path = SocialNetworkSignInParameters::CachePath();
  SocialIdentityManager identities;
  auto facebook = New<FacebookSignInParametersMessage>();
  facebook->fbuid = "42";
  // Saved while the disk still allows it, so that there is a file to refuse the later calls.
  identities.UpdateAdditionalIds(facebook, SocialConstants::kFacebook);
  ASSERT_TRUE(std::filesystem::exists(path));
  if (!SetImmutable(path, true)) GTEST_SKIP() << "this disk keeps no immutable files";

  // The listener and the count at the end both take this lock, so a line logged on another thread
  // can't change the vector while it is read.
  std::mutex mutex;
  std::vector<std::string> warnings;
  const Log::Listener listener([&](Log::Level level, std::string_view line) {
    const std::lock_guard lock(mutex);
    // Counts only warnings and worse that name this file, so other log lines don't disturb the
    // total.
    if (level >= Log::Level::Warning && line.find(path) != std::string_view::npos)
      warnings.emplace_back(line);
  });
  facebook->fbuid = "43";
  identities.UpdateAdditionalIds(facebook, SocialConstants::kFacebook);
  identities.RemoveAdditionalIds(SocialConstants::kFacebook);
  // An EXPECT rather than an ASSERT, so that a failure here still reaches the line that makes the
  // file removable.
  EXPECT_TRUE(std::filesystem::exists(path));
  // The flag must come off before the removal, which throws if the disk refuses it.
  ASSERT_TRUE(SetImmutable(path, false));
  std::filesystem::remove(path);
  const std::lock_guard lock(mutex);
  EXPECT_EQ(warnings.size(), 2u) << "one for the write, one for the removal";
}

}  // namespace
}  // namespace Tarnix::Core::SocialSignOn
