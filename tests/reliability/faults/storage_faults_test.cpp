#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/unkept_game_notice.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "engine/runtime/workers.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "platform/billing/stand_in_store.h"
#include "tests/reliability/faults/bag_of_gems.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
namespace fs = std::filesystem;

/// A folder that the kernel itself refuses to write can only be made in a mount namespace of this
/// program's own, which must be entered before any thread starts, so before `main`. Empty when it
/// worked; else why not.
const std::string kNoPrivateMounts = [] {
  if (unshare(CLONE_NEWNS) != 0) return std::string(std::strerror(errno));
  // Nothing mounted here is seen outside.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string(std::strerror(errno));
  return std::string();
}();

enum class Trouble { ReadOnly, Full };

struct TroubleCase {
  const char* name;
  Trouble trouble;
};

class StorageFaultTrial : public JourneyTest, public ::testing::WithParamInterface<TroubleCase> {
 protected:
  void SetUp() override {
    if (!kNoPrivateMounts.empty())
      GTEST_SKIP() << "This needs a mount namespace of its own: " << kNoPrivateMounts;
    JourneyTest::SetUp();
  }

  /// A disk that keeps nothing loses what the client would send, and never makes it dishonest.
  RefusalWatch refusals;

  void TearDown() override {
    JourneyTest::TearDown();
    if (_mounted) umount2(DataFolder().c_str(), MNT_DETACH);
  }

  /// From now on every write in the data folder fails as the trouble would have it, while what is
  /// there can still be read.
  void Spoil(Trouble trouble) {
    const fs::path folder = DataFolder();
    if (trouble == Trouble::ReadOnly) {
      ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
      _mounted = true;
      ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
                0)
          << std::strerror(errno);
      return;
    }
    // A small disk of its own holding what the folder held, and then filled to the brim.
    const fs::path copy = folder.string() + "-before";
    fs::copy(folder, copy, fs::copy_options::recursive);
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m"), 0) << std::strerror(errno);
    _mounted = true;
    fs::copy(copy, folder, fs::copy_options::recursive);
    fs::remove_all(copy);
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }

  void Heal() {
    ASSERT_EQ(umount2(DataFolder().c_str(), MNT_DETACH), 0);
    _mounted = false;
  }

  void PlayARound() {
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    player.Tap("card_picker_view_2/Button_2");
    player.WaitUntil("the deal", [] {
      const auto& deal = Bingo::BingoGameData::Instance()->GetGameData();
      return deal && deal->Cards().size() == 4;
    });
  }

 private:
  bool _mounted = false;
};

// The game plays on what it holds in memory and says in its log what it could not keep; the
// server has everything, and a start after the folder is mended finds it all there.
TEST_P(StorageFaultTrial, TheGamePlaysOnAndTheServerKeepsEverything) {
  Boot();
  Spoil(GetParam().trouble);
  const int warningsBefore = CountLogged("ould not");
  // The first event that the device can't keep tells the player, once.
  Core::UserInfo::Instance()->SetMusicSoundEnabled(false);
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot(Format("playing_without_room_{0}", GetParam().name));
  EXPECT_EQ(player.Read("message_dialog/Message"), Core::UnkeptGameNotice::kMessage);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  PlayARound();
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "The notice came again.";
  player.Wait(30);
  ExpectServerAgrees();
  EXPECT_GT(CountLogged("ould not"), warningsBefore) << "Nothing says that the cache is stale.";
  EXPECT_GT(CountLogged("unsent change events"), 0) << "Nothing says that a crash would lose them.";

  RestartEngine();
  Heal();
  Boot();
  ExpectServerAgrees();
}

// A first start that can keep neither the install id nor the settings that copy it makes no
// account: the next start would not find the id, and the account with all that was played on it
// would be gone. The game says why, and once the disk has room, Retry makes the account that the
// starts after it find.
TEST_P(StorageFaultTrial, AFirstStartThatCantKeepItsIdMakesNoAccountUntilItCan) {
  Spoil(GetParam().trouble);
  Launch();
  player.WaitForConnectionError();
  player.Wait(1);
  player.Screenshot(Format("first_start_without_room_{0}", GetParam().name));
  EXPECT_THAT(player.Read("connection_error_dialog/Panel/Body/Message"),
              ::testing::HasSubstr("no room on this device"));
  EXPECT_TRUE(std::ranges::none_of(server.calls, [](const auto& call) {
    return call.method == "login";
  })) << "The server made an account for an id that no later start finds.";

  Heal();
  player.Retry();
  Settle();
  const int account = Core::UserInfo::Instance()->Id();
  RestartEngine();
  Boot();
  EXPECT_EQ(Core::UserInfo::Instance()->Id(), account);
  ExpectServerAgrees();
}

// The stand-in store keeps what the player paid for in its file, as a real store keeps it on its
// side, until the game has it from the server. A purchase that it can't keep is not taken: a kill
// before the server's grant would lose it. Once the folder has room, the same purchase goes
// through.
TEST_P(StorageFaultTrial, APurchaseThatTheStoreCantKeepIsNotTaken) {
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  Spoil(GetParam().trouble);
  ASSERT_TRUE(AskForABagOfGems(player));
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.Wait(3);
  player.Screenshot(Format("purchase_without_room_{0}", GetParam().name));
  EXPECT_EQ(player.Read("message_dialog/Message"),
            "Nothing was charged. Please try again in a moment.");
  Settle();
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems) << "The store took a purchase it couldn't keep.";
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  EXPECT_TRUE(Core::StandInStore::OwnedProductIds().empty());

  Heal();
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.PressBack();
  player.WaitForLobby();
  ASSERT_TRUE(AskForABagOfGems(player));
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.Wait(3);
  Settle();
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems + kBagOfGems);
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems);
  EXPECT_TRUE(Core::StandInStore::OwnedProductIds().empty());
  ExpectServerAgrees();
}

/// Trials of a data folder whose files stay as they were while the server goes on past them.
class KeptFilesTrial : public StorageFaultTrial {
 protected:
  /// A round played after the folder falls into `trouble`, so that its files keep the state from
  /// before it while the server has the round: the tickets that the server holds after it.
  int64_t PlayARoundPastTheKeptFiles(Trouble trouble) {
    Boot();
    Flush();
    player.Wait(2);
    Spoil(trouble);
    Core::UserInfo::Instance()->SetMusicSoundEnabled(false);
    player.WaitFor("message_dialog");
    player.Tap("message_dialog/Panel/Body/Buttons/Positive");
    PlayARound();
    Flush();
    player.Wait(2);
    return StoredBalance(Currencies::Tickets);
  }

  /// A start without the server on those files doesn't play on them: it waits for its login, which
  /// brings the server's `tickets`. `shot` names a picture of what it shows meanwhile.
  void ExpectAStartWithoutTheServerToWaitForItsLogin(int64_t tickets, const char* shot = nullptr) {
    server.SetFault(Fault::Unreachable);
    Launch();
    player.WaitUntil("the lobby or the dialog",
                     [&] { return player.Sees("LobbyView") || player.SeesConnectionError(); });
    EXPECT_TRUE(player.SeesConnectionError())
        << "A start played on a state the server went past, with " << Balance(Currencies::Tickets)
        << " tickets where the server has " << tickets;
    if (shot) {
      player.Wait(1);
      player.Screenshot(shot);
    }
    server.SetFault(Fault::None);
    player.Retry();
    Settle();
    EXPECT_EQ(Balance(Currencies::Tickets), tickets);
    ExpectServerAgrees();
  }
};

/// The data folder on a disk of its own that fills while the game runs, and whose room comes back
/// with the files as the full disk left them.
class FullDiskTrial : public KeptFilesTrial {
 protected:
  /// A crash on the full disk, and a start once it has room: the files are as the disk kept them.
  void CrashAndMakeRoom() {
    Workers::WaitUntilIdle();
    const fs::path left = DataFolder().string() + "-left";
    fs::copy(DataFolder(), left, fs::copy_options::recursive);
    fs::remove(left / "filler");
    Heal();
    CrashEngineLeaving(left);
  }
};

// A full disk keeps the files as they were before it filled, the models and the events that made
// them, while the server goes on past them. A start without the server must not play on that
// state: it would show the player what they had before, and number the next events as ones that
// the server has already, which it passes over. It waits for its login instead, which brings what
// the server has.
TEST_F(FullDiskTrial, AStartAfterTheDiskFilledDoesntPlayOnWhatTheServerWentPast) {
  const int64_t tickets = PlayARoundPastTheKeptFiles(Trouble::Full);

  CrashAndMakeRoom();
  ExpectAStartWithoutTheServerToWaitForItsLogin(tickets);
}

class ReadOnlyFolderTrial : public KeptFilesTrial {};

// A folder that turns read-only keeps the files of that moment while the server goes on past them,
// and nothing can be written or removed there to say so. A start on it without the server must not
// play on that state; it waits for its login, which brings what the server has.
TEST_F(ReadOnlyFolderTrial, AStartOnItDoesntPlayOnWhatTheServerWentPast) {
  const int64_t tickets = PlayARoundPastTheKeptFiles(Trouble::ReadOnly);

  // A crash, and a start on the folder as the crash left it, still read-only.
  Workers::WaitUntilIdle();
  const fs::path left = DataFolder().string() + "-left";
  fs::copy(DataFolder(), left, fs::copy_options::recursive);
  Heal();
  CrashEngineLeaving(left);
  Spoil(Trouble::ReadOnly);
  ExpectAStartWithoutTheServerToWaitForItsLogin(tickets, "start_on_a_read_only_folder");
}

INSTANTIATE_TEST_SUITE_P(, StorageFaultTrial,
                         ::testing::Values(TroubleCase{"read_only", Trouble::ReadOnly},
                                           TroubleCase{"full", Trouble::Full}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The server's own folder on a small disk of its own, which a test fills while the server runs.
class ServerDiskFaultTrial : public JourneyTest {
 protected:
  void SetUp() override {
    if (!kNoPrivateMounts.empty())
      GTEST_SKIP() << "This needs a mount namespace of its own: " << kNoPrivateMounts;
    JourneyTest::SetUp();
    fs::create_directories(_folder);
    ASSERT_EQ(mount("tmpfs", _folder.c_str(), "tmpfs", 0, "size=4m"), 0) << std::strerror(errno);
    _mounted = true;
    server.KeepPlayersIn(_folder);
  }

  void TearDown() override {
    JourneyTest::TearDown();
    if (_mounted) umount2(_folder.c_str(), MNT_DETACH);
    fs::remove_all(_folder);
  }

  void Fill() {
    std::ofstream filler(_folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }

  void MakeRoom() { fs::remove(_folder / "filler"); }

  RefusalWatch refusals;

 private:
  fs::path _folder = DataFolder().string() + "-server";
  bool _mounted = false;
};

// A call whose write the players' database can't make is answered as failed (HTTP 500), never as
// done: the client keeps what it sent, and once the disk has room again the server takes it all.
TEST_F(ServerDiskFaultTrial, AWriteThatTheFullDiskRefusesIsNoAnswerAndLosesNothing) {
  AllowLoggedError("database or disk is full");
  Boot();
  const uint32_t kept = server.ChangeEventVersion();
  Fill();
  player.Tap("Play");
  player.WaitForRoom();
  player.WaitFor("card_picker_dialog");
  player.Tap("card_picker_view_2/Button_2");
  player.WaitForConnectionError();
  EXPECT_EQ(server.ChangeEventVersion(), kept);
  const uint32_t queued = Core::ChangeEventControllerLocator::Get()->NextChangeEventVersion() - 1;
  EXPECT_GT(queued, kept) << "Nothing was queued while the disk was full.";

  MakeRoom();
  player.Retry();
  Settle();
  EXPECT_GE(server.ChangeEventVersion(), queued);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game
