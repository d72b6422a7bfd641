#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/core/user/user_stats.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/core.h"
#include "server/features/wallet.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;
using Clock = std::chrono::steady_clock;

constexpr int kTickets = 3;
constexpr int kRoom = 1;
/// The statistics that the game reports, by key and subkey.
constexpr std::pair<const char*, const char*> kStatistics[] = {
    {"BetModes", "IntroViewSeen"},      {"Collections", "MultipleCollectionLevelsIntroViewSeen"},
    {"HasNewGameCustomization", ""},    {"SelectedGameCustomization", "1"},
    {"SelectedGameCustomization", "2"}, {"SelectedGameCustomization", "3"},
    {"SelectedGameCustomization", "4"},
};

// An event that stands for a long one: it holds its player's call until a bystander has logged in,
// or for five seconds.
std::atomic<bool> gHeld = false;
std::atomic<bool> gBystanderIn = false;
const EventHandler<LocalNotificationsScheduledChangeEventMessage> kHold{
    [](Call&, const LocalNotificationsScheduledChangeEventMessage&) {
      gHeld = true;
      const auto end = Clock::now() + std::chrono::seconds(5);
      while (!gBystanderIn && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }};

/// The players' calls as the game sends them, from any thread.
class ConcurrencyTest : public LocalServerTest {
 protected:
  WebReply Post(const Ref<IAPIRequest>& request) {
    const Bytes bytes = request->Serialize();
    return server->Handle(
        {true,
         std::string(GameServer::kApiPath) + "?messageType=" + request->GetSerializationKey(),
         {reinterpret_cast<const char*>(bytes.data()), bytes.size()}});
  }

  static Ref<ResponseMessage> Decoded(const WebReply& reply) {
    return ProtobufMessage::Deserialize<ResponseMessage>(
        std::span(reinterpret_cast<const uint8_t*>(reply.body.data()), reply.body.size()));
  }

  std::string LogInAs(const std::string& device) {
    const auto login = New<LoginMessage>();
    login->asid = device;
    return Decoded(Post(login))->SessionToken();
  }

  /// An `applyChanges` of that player with `count` statistics, numbered on from `after`: the
  /// game's own, in turn (`kStatistics`), the i-th set to i.
  Ref<ApplyChangesMessage> Statistics(const std::string& session, uint32_t after, size_t count) {
    const auto request = New<ApplyChangesMessage>();
    request->requestMessage->st = session;
    request->requestMessage->ct = "b";
    for (size_t i = 0; i < count; ++i) {
      const auto& [key, subkey] = kStatistics[i % std::size(kStatistics)];
      const auto event =
          New<UpdateUserStatChangeEventMessage>(static_cast<int64_t>(i), key, subkey);
      Add(*request, event, after + 1 + static_cast<uint32_t>(i));
    }
    return request;
  }

  void Add(ApplyChangesMessage& request, const Ref<IChangeEvent>& event, uint32_t number) {
    event->GetChangeEventMessage()->version = number;
    event->GetChangeEventMessage()->time = now;
    request.requestMessage->changeEvents.push_back(New<SelfDescribingProtobufMessage>(*event));
  }

  Ref<IAPIRequest> Start(const std::string& session) {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->requestMessage->st = session;
    start->roomId = kRoom;
    start->cardCount = 1;
    return start;
  }
};

// The batch is the largest that the server takes: as many events as a client sends, in nearly the
// largest body. Half-way through it an event holds it until the bystander is in.
TEST_F(ConcurrencyTest, ABystandersLoginWaitsForNoOtherPlayersBatch) {
  constexpr size_t kEvents = GameServer::kMaxChangeEvents;
  const size_t keyBytes = GameServer::kMaxBodyBytes / kEvents - 96;
  const auto batch = New<ApplyChangesMessage>();
  batch->requestMessage->st = token;
  batch->requestMessage->ct = "b";
  const std::string payload(keyBytes, 'k');
  for (uint32_t i = 1; i <= kEvents; ++i) {
    if (i == kEvents / 2) {
      Add(*batch, New<LocalNotificationsScheduledChangeEventMessage>(), version + i);
    } else {
      // An event that the server acknowledges, having nothing to do with it.
      const auto filler = New<AppleSignOutChangeEventMessage>();
      filler->changeEventMessage = New<ChangeEventMessage>();
      filler->appleSignInId = payload;
      Add(*batch, filler, version + i);
    }
  }
  const size_t size = batch->Serialize().size();
  ASSERT_LE(size, GameServer::kMaxBodyBytes);
  ASSERT_GT(size, GameServer::kMaxBodyBytes * 9 / 10);

  std::thread sender([&] {
    const WebReply reply = Post(batch);
    EXPECT_EQ(reply.status, 200) << reply.body;
  });
  const auto waitEnd = Clock::now() + std::chrono::seconds(30);
  while (!gHeld && Clock::now() < waitEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto start = Clock::now();
  const std::string bystander = LogInAs("tablet");
  const auto loginTime = Clock::now() - start;
  gBystanderIn = true;
  sender.join();

  EXPECT_TRUE(gHeld);
  EXPECT_FALSE(bystander.empty());
  EXPECT_LT(loginTime, std::chrono::seconds(1));
  EXPECT_EQ(server->ChangeEventVersion(server->PlayerOf("phone")), version + kEvents);
}

TEST_F(ConcurrencyTest, DecodingIsBoundedByTheBodyBeforeAnyWork) {
  const auto emptyEvents = [&](size_t count) {
    const auto request = New<ApplyChangesMessage>();
    request->requestMessage->st = token;
    request->requestMessage->changeEvents.resize(count);
    for (auto& event : request->requestMessage->changeEvents)
      event = New<SelfDescribingProtobufMessage>();
    return request;
  };
  const auto emptyPayouts = [&](size_t count) {
    const auto request = New<ApplyChangesMessage>();
    request->requestMessage->st = token;
    Add(*request, New<OpenChestsChangeEventMessage>(1, kRoom), version + 1);
    // Each an empty payout: its field's tag and a length of 0.
    Bytes& data = *request->requestMessage->changeEvents.back()->messageData;
    for (size_t i = 0; i < count; ++i) data.insert(data.end(), {5 << 3 | 2, 0});
    return request;
  };
  // A few bytes each: a body of them would cost a hundred times its size to hold.
  const size_t mostEmpty = (GameServer::kMaxBodyBytes - 64) / 3;
  const struct {
    const char* what;
    Ref<ApplyChangesMessage> request;
    int status;
  } cases[] = {
      {"as many events as a client sends", Statistics(token, version, GameServer::kMaxChangeEvents),
       200},
      {"one more", Statistics(token, version, GameServer::kMaxChangeEvents + 1), 413},
      {"a body of empty records", emptyEvents(mostEmpty), 400},
      {"an event of empty records", emptyPayouts(1 << 20), 400},
  };
  for (const auto& test : cases) {
    const uint32_t before = server->ChangeEventVersion(server->PlayerOf("phone"));
    const WebReply reply = Post(test.request);
    EXPECT_EQ(reply.status, test.status) << test.what << ": " << reply.body;
    if (test.status == 400) EXPECT_THAT(reply.body, testing::HasSubstr("records")) << test.what;
    if (test.status != 200)
      EXPECT_EQ(server->ChangeEventVersion(server->PlayerOf("phone")), before) << test.what;
  }
}

// Each player logs in, records statistics and deals rounds, all at once; each ends with what
// they sent, and nothing of another's.
TEST_F(ConcurrencyTest, PlayersCallsRunSideBySideAndEachKeepsItsOwn) {
  constexpr int kPlayers = 8;
  constexpr int kRounds = 6;
  for (int player = 0; player < kPlayers; ++player) {
    server->WithPlayer(server->PlayerOf("device" + std::to_string(player)),
                       [](Call& call) { Wallet::Grant(call, kTickets, 1000); });
  }
  std::vector<std::thread> players;
  std::atomic<int> failures = 0;
  for (int player = 0; player < kPlayers; ++player) {
    players.emplace_back([&, player] {
      const std::string session = LogInAs("device" + std::to_string(player));
      uint32_t applied = PlayerStore::kFirstChangeEventVersion;
      for (int round = 0; round < kRounds; ++round) {
        const auto statistics = Statistics(session, applied, 1 + player);
        applied += 1 + player;
        for (const Ref<IAPIRequest>& request : {Ref<IAPIRequest>(statistics), Start(session)}) {
          const WebReply reply = Post(request);
          if (reply.status != 200 || Decoded(reply)->HasError()) ++failures;
        }
      }
    });
  }
  for (std::thread& player : players) player.join();
  EXPECT_EQ(failures, 0);

  for (int player = 0; player < kPlayers; ++player) {
    const int id = server->PlayerOf("device" + std::to_string(player));
    EXPECT_EQ(server->ChangeEventVersion(id),
              PlayerStore::kFirstChangeEventVersion + kRounds * (1 + player));
    server->WithPlayer(id, [&](Call& call) {
      size_t kept = 0;
      for (const auto& [key, subkeys] :
           call.Record<SharedUserStatDictionaryMessage>("UserStats").data)
        kept += subkeys->data.size();
      EXPECT_EQ(kept, std::min<size_t>(1 + player, std::size(kStatistics))) << player;
    });
  }
}

// Sessions are answered from memory, which must forget the ones that a later login closed.
TEST_F(ConcurrencyTest, ASessionClosedByLaterLoginsIsRefusedThoughItWasInUse) {
  const std::string first = LogInAs("tablet");
  const auto call = [&](const std::string& session) {
    const auto light = New<ApplyChangesMessage>();
    light->requestMessage->st = session;
    return Decoded(Post(light));
  };
  EXPECT_FALSE(call(first)->HasError());
  std::string last;
  for (int login = 0; login < 16; ++login) last = LogInAs("tablet");
  EXPECT_EQ(call(first)->GetErrorMessage()->message, "Unknown session token.");
  EXPECT_FALSE(call(last)->HasError());
  // What memory forgot of the open ones is read again.
  StartServer();
  EXPECT_FALSE(call(last)->HasError());
  EXPECT_TRUE(call(first)->HasError());
}

}  // namespace
}  // namespace Tarnix::Testing
