// The players' database changed at rest, against the real server: a bit flipped in any of its rows,
// or the file taken away from beside its lock, stops the start with the reason, where it would have
// served another balance, or a stranger under an old player's id.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/errors.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/storage/database.h"
#include "tests/server/local_server_test.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

class RecordsTest : public LocalServerTest {
 protected:
  fs::path DatabaseFile() const { return DataDirectory::Path() / "players" / "players.sqlite"; }

  /// The message with which the next start stops, or nothing when it starts.
  std::string StartRefusal() {
    server.reset();
    try {
      StartServer();
    } catch (const IoError& error) {
      return error.what();
    }
    return "";
  }

  int64_t Coins(const Ref<ResponseMessage>& response) {
    const auto balances = Model<UserGameCurrencyListMessage>(response, "UserCurrencyList");
    if (!balances) return -1;
    for (const auto& balance : balances->values) {
      if (balance->currencyId == 1) return balance->amount;
    }
    return -1;
  }
};

/// Flips the lowest bit of a number, as the disk would.
constexpr char kFlip[] = "((%1$s | 1) - (%1$s & 1))";

std::string Flipped(const char* column) {
  char text[128];
  std::snprintf(text, sizeof text, kFlip, column);
  return text;
}

// Each kind of row: what a flip there would have done unchecked is in its name.
TEST_F(RecordsTest, ABitFlippedInAnyRowStopsTheStartAndTheRestoredFileServesThePlayer) {
  ASSERT_TRUE(Apply(New<LoginSuccessChangeEventMessage>()));
  const int64_t coins = Coins(LogIn());
  ASSERT_GT(coins, 0);
  server.reset();
  const fs::path sound = DatabaseFile().string() + "-sound";
  fs::copy_file(DatabaseFile(), sound);

  struct Flip {
    const char* what;
    const char* table;
    std::function<void(Server::Database&)> spoil;
  };
  const auto update = [](std::string sql) {
    return [sql](Server::Database& database) { database.RunScript(sql.c_str()); };
  };
  const std::vector<Flip> flips{
      {"another balance", "records",
       [](Server::Database& database) {
         auto bytes =
             database.QueryBytes("SELECT bytes FROM records WHERE name = 'UserCurrencyList'", {});
         ASSERT_TRUE(bytes && !bytes->empty());
         (*bytes)[bytes->size() / 2] ^= 4;
         database.Run("UPDATE records SET bytes = ? WHERE name = 'UserCurrencyList'",
                      {std::span<const uint8_t>(*bytes)});
       }},
      {"a record missed, and made anew", "records",
       update("UPDATE records SET name = 'UserCurrencyLisu' WHERE name = 'UserCurrencyList'")},
      {"a record given to another player", "records",
       update("UPDATE records SET player = " + Flipped("player") + " WHERE name = 'UserInfo'")},
      {"another counter", "counters", update("UPDATE counters SET value = " + Flipped("value"))},
      {"another change-event version", "players",
       update("UPDATE players SET event_version = " + Flipped("event_version"))},
      {"the device logging in as another player", "devices",
       update("UPDATE devices SET player = " + Flipped("player"))},
      {"the device taken for a stranger", "devices",
       update("UPDATE devices SET digest = upper(digest)")},
      {"a session of another player", "sessions",
       update("UPDATE sessions SET player = " + Flipped("player"))},
      {"another creation time", "facts", update("UPDATE facts SET value = " + Flipped("value"))},
  };
  for (const Flip& flip : flips) {
    SCOPED_TRACE(flip.what);
    fs::copy_file(sound, DatabaseFile(), fs::copy_options::overwrite_existing);
    {
      Server::Database database(DatabaseFile().string(), false);
      flip.spoil(database);
    }
    if (HasFatalFailure()) return;
    EXPECT_THAT(StartRefusal(),
                AllOf(HasSubstr("is damaged"), HasSubstr(std::string(flip.table) + " of "),
                      HasSubstr("fail their checks")));
  }

  fs::copy_file(sound, DatabaseFile(), fs::copy_options::overwrite_existing);
  ASSERT_EQ(StartRefusal(), "");
  EXPECT_EQ(Coins(LogIn()), coins);
}

// A row changed while the server runs is refused as it is read, with the reason in the log, and
// not served.
TEST_F(RecordsTest, ARowChangedUnderTheRunningServerIsRefusedAsItIsRead) {
  ASSERT_EQ(StartRefusal(), "");  // a new server, which holds no player in memory yet
  {
    Server::Database database(DatabaseFile().string(), false);
    database.RunScript("UPDATE records SET bytes = bytes || x'00' WHERE name = 'UserCurrencyList'");
  }
  ExpectLoggedError("A row of records (1, UserCurrencyList) fails its check");
  const auto login = New<LoginMessage>();
  login->asid = "phone";
  const Bytes bytes = login->Serialize();
  const Server::WebReply reply = server->Handle(
      {true,
       std::string(Server::GameServer::kApiPath) + "?messageType=" + login->GetSerializationKey(),
       std::string(bytes.begin(), bytes.end())});
  EXPECT_EQ(reply.status, 500);
}

// A folder that held a server's players still holds its lock: without the database beside it, the
// server does not start as new, which would give the old account's id to a stranger.
TEST_F(RecordsTest, ALockWithoutItsDatabaseStopsTheStart) {
  server.reset();
  fs::remove(DatabaseFile());
  EXPECT_THAT(StartRefusal(), HasSubstr("is missing, but its lock is there"));
  EXPECT_FALSE(fs::exists(DatabaseFile()));

  fs::remove(DatabaseFile().string() + ".lock");
  EXPECT_EQ(StartRefusal(), "");
}

}  // namespace
}  // namespace Tarnix::Testing
