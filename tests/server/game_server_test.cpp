/*
 * Drives a GameServer through its Handle entry point, with a small purse feature declared beside
 * the game's own, and checks both the replies and what is kept for the player. The helpers number
 * change events, put them in a request with the session token, post the bytes and read the reply
 * back. The fixture's constructor logs in first, because the later requests need the token that
 * this login returns. The server takes its time from the fixture's now. The closing tests leave
 * the server aside and use GameData and the Catalog directly.
 */
#include "server/game_server.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "protocol/message_type.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/type_model.h"
#include "server/core.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A small feature: a purse of 10 coins, from which an event or a request spends.

const UserModel<IntArrayMessage> kPurse{"TestPurse", "",
                                        [](Call&, IntArrayMessage& purse) { purse.data = {10}; }};

// Subtracts before it checks, so a refusal relies on the server to drop the edit: spending 10 from
// 9 coins puts -1 in the edit, yet the player keeps 9. Spending down to exactly 0 is allowed, and
// a negative amount adds coins.
void Spend(Call& call, int coins) {
  if ((call.Edit(kPurse).data[0] -= coins) < 0) throw Refusal("Too dear.");
}

// The payload is text, so one that is no number makes std::stoi throw something other than a
// Refusal, which stands in for a bug in a handler.
const EventHandler<ConnectionErrorChangeEventMessage> kSpend{
    [](Call& call, const ConnectionErrorChangeEventMessage& event) {
      Spend(call, std::stoi(event.payload));
    }};
const DebugEventHandler<LoginSuccessChangeEventMessage> kCheat{
    [](Call& call, const LoginSuccessChangeEventMessage&) { Spend(call, -100); }};
// Uses membershipId as the price. A refusal thrown by Spend leaves before Send, so the purse is
// queued here only after a purchase that went through.
const Server::Method<CollectMembershipMessage> kBuy{
    "buy", [](Call& call, const CollectMembershipMessage& request) {
      Spend(call, request.membershipId);
      call.Send(kPurse);
    }};

// A new player stands at version 1, so the first event must carry 2. A number already applied is
// skipped when sent again, and a number past the next one stops the batch.
Ref<SelfDescribingProtobufMessage> Numbered(const Ref<IChangeEvent>& event, uint32_t version) {
  event->GetChangeEventMessage()->version = version;
  return New<SelfDescribingProtobufMessage>(*event);
}

Ref<SelfDescribingProtobufMessage> Spending(uint32_t version, std::string coins) {
  return Numbered(New<ConnectionErrorChangeEventMessage>(std::move(coins)), version);
}

Ref<IAPIRequest> Buying(int coins) {
  const auto request = New<CollectMembershipMessage>(coins, 0);
  request->requestMessage->method = "buy";
  return request;
}

// Needs a response that carries a context. Refusals that come without one are checked through
// gameContext itself.
Ref<GameContextMessage> ContextOf(const Ref<ResponseMessage>& response) {
  return ProtobufMessage::Deserialize<GameContextMessage>(response->gameContext.value());
}

class GameServerTest : public EngineTest {
 protected:
  using Events = std::vector<Ref<SelfDescribingProtobufMessage>>;

  // The first login goes out with an empty token, since none exists yet. It leaves the phone's
  // player with 10 coins at version 1, from which the tests count.
  GameServerTest() {
    Start("players");
    token = LogIn()->SessionToken();
  }

  // The server must go before the base class tears down the engine, whose content directory it was
  // given.
  void TearDown() override {
    server.reset();
    EngineTest::TearDown();
  }

  // emplace destroys a running server before it builds the next, so two of them don't hold one
  // folder at once. The same folder again amounts to a restart, and another folder begins without
  // players. The clock reads now when called, so a test moves time by changing that field.
  void Start(const std::string& folder) {
    server.emplace(ServerOptions{.dataDirectory = DataDirectory::Path() / folder,
                                 .contentDirectory = engine->Options().contentDirectory,
                                 .clock = [this] { return now; }});
  }

  // Sends the bytes as they are and leaves the status to the caller, which suits malformed input.
  // The body is a view, so its string must live until Handle returns, as a temporary in the call
  // does.
  WebReply Post(const std::string& type, std::string_view body) {
    return server->Handle(
        {true, std::string(Server::GameServer::kApiPath) + "?messageType=" + type, body});
  }

  // Overwrites the request's own token and events, so a test that wants another session must
  // change the fixture's token.
  WebReply Post(const Ref<IAPIRequest>& request, Events events) {
    request->GetRequestMessage()->st = token;
    request->GetRequestMessage()->changeEvents = std::move(events);
    const Bytes bytes = request->Serialize();
    return Post(request->GetSerializationKey(), std::string(bytes.begin(), bytes.end()));
  }

  // A refused call also answers 200, with its error inside the ResponseMessage. Tests that expect
  // another status use Post.
  Ref<ResponseMessage> Send(const Ref<IAPIRequest>& request, Events events = {}) {
    const WebReply reply = Post(request, std::move(events));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return ProtobufMessage::Deserialize<ResponseMessage>(
        Bytes(reply.body.begin(), reply.body.end()));
  }

  Ref<ResponseMessage> Apply(Events events) {
    return Send(New<ApplyChangesMessage>(), std::move(events));
  }

  // The new session token isn't stored, so after a login from the tablet the next requests still
  // act for the phone.
  Ref<ResponseMessage> LogIn(Events events = {}, std::string device = "phone") {
    const auto login = New<LoginMessage>();
    login->asid = std::move(device);
    return Send(login, std::move(events));
  }

  // Finds the player by device and not by token, so it works even while the token is a forged one.
  int Coins(const std::string& device = "phone") {
    int coins = 0;
    server->WithPlayer(server->PlayerOf(device),
                       [&](Call& call) { coins = call.Edit(kPurse).data[0]; });
    return coins;
  }

  int64_t now = 1'700'000'000;
  std::optional<GameServer> server;
  std::string token;
};

TEST_F(GameServerTest, PlayersSessionsAndTheDataVersionOutliveARestart) {
  const auto first = LogIn({Spending(2, "3")});
  EXPECT_EQ(ContextOf(LogIn({}, "tablet"))->ChangeEventVersion(), 1u);
  now += 1000;
  Start("players");

  // Version 2 was applied before the restart, so sending it again costs nothing: 10 - 3 = 7 from
  // the login, then version 3 takes 1 and leaves 6. The token from before the restart still names
  // the phone's player.
  const auto second = Apply({Spending(2, "3"), Spending(3, "1")});
  EXPECT_THAT(second->modelKeys, ElementsAre("UserInfo"));
  EXPECT_EQ(ContextOf(second)->ChangeEventVersion(), 3u);
  EXPECT_EQ(ContextOf(second)->SystemDataVersion(), ContextOf(first)->SystemDataVersion());
  EXPECT_EQ(Coins(), 6);
  EXPECT_EQ(Coins("tablet"), 10);

  Start("other players");
  EXPECT_NE(ContextOf(LogIn())->SystemDataVersion(), ContextOf(first)->SystemDataVersion());
}

TEST_F(GameServerTest, ARefusedMethodKeepsItsEventsAndSaysSoOnlyThen) {
  const auto plain = Send(Buying(11));
  EXPECT_EQ(plain->GetErrorMessage()->message, "Too dear.");
  EXPECT_FALSE(plain->gameContext);
  EXPECT_THAT(plain->modelKeys, IsEmpty());

  // The event leaves 9 coins, so the purchase for 10 is refused while the event stays applied. The
  // reply then has to carry the new version and the purse, unlike the plain refusal above.
  const auto afterEvents = Send(Buying(10), {Spending(2, "1")});
  EXPECT_TRUE(afterEvents->HasError());
  EXPECT_FALSE(afterEvents->callResult->clearLocalData);
  EXPECT_EQ(ContextOf(afterEvents)->ChangeEventVersion(), 2u);
  EXPECT_THAT(afterEvents->modelKeys, AllOf(Contains("TestPurse"), Not(Contains("AppConstants"))));
  EXPECT_EQ(Coins(), 9);

  // Spends the purse to exactly 0, the lowest balance that Spend accepts.
  EXPECT_THAT(Send(Buying(9))->modelKeys, ElementsAre("TestPurse", "UserInfo"));
}

// One event that the server can't take costs the player nothing else: what came after it is
// still applied, and only a gap in the versions stops a batch.
TEST_F(GameServerTest, ARefusedEventIsPassedOverAndTheRestOfTheBatchStillApplies) {
  ExpectLoggedError("stoi");
  struct Case {
    const char* what;
    std::vector<Ref<SelfDescribingProtobufMessage>> events;
    uint32_t version;
    int coins;
  };
  // The cases build on one another for the same player. First, 10 - 1 - 1 = 8, and the refused
  // version 3 still counts, so the version reaches 4. Next, 6 comes where 5 is due, so nothing
  // moves. Last, 5 throws and is passed over, and 6 takes 1, leaving 7.
  const Case cases[] = {
      {"too dear", {Spending(2, "1"), Spending(3, "50"), Spending(4, "1")}, 4, 8},
      {"a version missing", {Spending(6, "1"), Spending(7, "1")}, 4, 8},
      {"a handler's bug", {Spending(5, "a handler's bug"), Spending(6, "1")}, 6, 7},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // Had the purchase run, the purse would be one coin lower than the case expects.
    const auto response = Send(Buying(1), each.events);
    EXPECT_TRUE(response->HasError()) << "the method doesn't run after a refusal";
    EXPECT_TRUE(response->callResult->clearLocalData);
    EXPECT_EQ(ContextOf(response)->ChangeEventVersion(), each.version);
    EXPECT_EQ(Coins(), each.coins);
  }
}

TEST_F(GameServerTest, DebugEventsCountOnlyFromTestingUsers) {
  // The event is ignored without an error but its version is used up, which is why the next one
  // below carries 3 and leaves no gap.
  EXPECT_FALSE(Apply({Numbered(New<LoginSuccessChangeEventMessage>(), 2)})->HasError());
  EXPECT_TRUE(Send(New<ResetUserMessage>())->HasError());
  EXPECT_EQ(Coins(), 10);

  server->WithPlayer(server->PlayerOf("phone"),
                     [](Call& call) { call.User().isTestingUser = true; });
  Apply({Numbered(New<LoginSuccessChangeEventMessage>(), 3)});
  EXPECT_EQ(Coins(), 110);
  EXPECT_TRUE(Send(New<ResetUserMessage>())->callResult->clearLocalData);
  EXPECT_EQ(Coins(), 10);
}

TEST_F(GameServerTest, BadRequestsGetAClearErrorAndChangeNothing) {
  const std::string applyChanges = New<ApplyChangesMessage>()->GetSerializationKey();
  // Both bytes have the continuation bit set, so the varint they begin has no end.
  EXPECT_EQ(Post(applyChanges, "\xff\xff").status, 400);
  EXPECT_EQ(Post(applyChanges, std::string(GameServer::kMaxBodyBytes + 1, '\0')).status, 413);
  EXPECT_EQ(Post("Tarnix.Core.API.ResponseMessage", "").status, 400);
  EXPECT_EQ(Post("Nonsense", "").status, 400);
  // The second entry is no change event, so the whole request is malformed and the valid spend
  // before it isn't applied either.
  EXPECT_EQ(Post(New<ApplyChangesMessage>(),
                 {Spending(2, "1"), New<SelfDescribingProtobufMessage>(*New<IntArrayMessage>())})
                .status,
            400);

  const auto unknownMethod = New<ApplyChangesMessage>();
  unknownMethod->requestMessage->method = "nonsense";
  // An unknown method is refused before the events are applied, unlike a known method that refuses
  // while it runs. The version of 1 at the end shows this.
  EXPECT_EQ(Send(unknownMethod, {Spending(2, "1")})->GetErrorMessage()->message,
            "Unknown method: nonsense");
  EXPECT_TRUE(LogIn({Spending(2, "1")}, "")->HasError());
  for (const char* stranger : {"", "forged"}) {
    token = stranger;
    const auto response = Apply({Spending(2, "1")});
    EXPECT_EQ(response->GetErrorMessage()->message, "Unknown session token.");
    EXPECT_FALSE(response->gameContext);
  }
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(server->ChangeEventVersion(server->PlayerOf("phone")), 1u);
}

TEST_F(GameServerTest, AnEventWithoutItsDataIsMalformedAndChangesNothing) {
  int events = 0;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    if (!Is<IChangeEvent>(type->make())) continue;
    ++events;
    const auto empty = New<SelfDescribingProtobufMessage>();
    empty->messageType = type->Name();
    empty->messageData = Bytes();
    // A valid spend goes first, so the unchanged purse and version show that the batch is read
    // whole before any of it is applied.
    const WebReply reply = Post(New<ApplyChangesMessage>(), {Spending(2, "1"), empty});
    EXPECT_EQ(reply.status, 400) << type->Name() << ": " << reply.body;
  }
  // Keeps the test from passing because the loop found no event types.
  EXPECT_GT(events, 100);
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(server->ChangeEventVersion(server->PlayerOf("phone")), 1u);
}

// A value that the enum's type doesn't declare, as a spoiled or newer client may send, in a request
// or in a change event that it carries: refused as malformed, as any input that can't be read is,
// and nothing changes.
TEST_F(GameServerTest, AnEnumValueThatItsTypeDoesNotDeclareIsMalformed) {
  // Appends one more field to a serialized message: a tag with wire type 0, then 9999, both as
  // varints of seven bits a byte, low bits first. 9999 becomes 0x8F 0x4E, as its low seven bits
  // are 0x0F and the rest is 78.
  const auto withUndeclared = [](Bytes bytes, const MetaFieldInfo& field) {
    for (uint64_t value : {uint64_t(field.number) << 3, uint64_t{9999}}) {
      for (; value >= 0x80; value >>= 7) bytes.push_back(static_cast<uint8_t>(value | 0x80));
      bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
  };
  int events = 0;
  int requests = 0;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    const auto field = std::ranges::find(type->fields, ValueKind::Enum, &MetaFieldInfo::kind);
    if (field == type->fields.end()) continue;
    const Ref<ProtobufMessage> message = type->make();
    WebReply reply;
    if (const auto event = As<IChangeEvent>(message); event && event->GetChangeEventMessage()) {
      ++events;
      // The next version due, so the event can't be passed over as a repeat or stopped as a gap
      // before its enum matters.
      event->GetChangeEventMessage()->version = 2;
      const auto entry = New<SelfDescribingProtobufMessage>();
      entry->messageType = message->GetSerializationKey();
      entry->messageData = withUndeclared(message->Serialize(), *field);
      reply = Post(New<ApplyChangesMessage>(), {entry});
    } else if (const auto request = As<IAPIRequest>(message);
               request && request->GetRequestMessage()) {
      ++requests;
      // The raw Post below adds no token, so it is set here, before the message is serialized.
      request->GetRequestMessage()->st = token;
      const Bytes bytes = withUndeclared(message->Serialize(), *field);
      reply = Post(message->GetSerializationKey(), std::string(bytes.begin(), bytes.end()));
    } else {
      continue;
    }
    EXPECT_EQ(reply.status, 400) << type->Name() << ": " << reply.body;
  }
  // No request of the game holds an enum of its own; those that do within are read the same way.
  EXPECT_GE(events + requests, 5);
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(server->ChangeEventVersion(server->PlayerOf("phone")), 1u);
}

TEST_F(GameServerTest, ContentStaysInsideItsFolder) {
  const auto status = [&](const std::string& path) {
    return server->Handle({.target = "http://cdn.example/images/orchidparlor/Android/" + path})
        .status;
  };
  EXPECT_EQ(status("2.0/Android.unity3d?v=1"), 200);
  EXPECT_EQ(status("2.0"), 404);
  // Joining an absolute path in std::filesystem would replace the folder, so this must stay a name
  // inside it that isn't found.
  EXPECT_EQ(status("/etc/passwd"), 404);
  EXPECT_EQ(status("../server/strings.yaml"), 403);
  // Encoded slashes count as slashes, so the path is judged after decoding.
  EXPECT_EQ(status("2.0/..%2f..%2fresources.pack"), 403);
}

TEST_F(GameServerTest, FeaturesFilesMergeAndTheirTimesFollowTheDatabase) {
  const auto content = DataDirectory::Path() / "content";
  // The ASSERT leaves just this lambda when a write fails, and the test goes on.
  const auto write = [&](const char* path, const char* text) {
    ASSERT_FALSE(Files::WriteAtomically(content / "server" / path, text));
  };
  write("core/app_constants.yaml", "sharedConstants: {cacheVersion: 1, targetFrameRate: 30}");
  write("bingo/app_constants.yaml",
        "sharedConstants: {targetFrameRate: 60}\ndailyBonusInterval: $created+1d-2m");

  // 1000 is the creation time that $created stands for, so $created+1d-2m gives 1000 + 86400 - 120
  // = 87280. Both files set targetFrameRate and the bingo one wins, while cacheVersion from the
  // core file survives the merge.
  GameData data(content, 1000);
  const auto& constants = static_cast<AppConstantsMessage&>(data.Model(kAppConstants));
  EXPECT_EQ(constants.sharedConstants->cacheVersion, 1);
  EXPECT_EQ(constants.sharedConstants->targetFrameRate, 60);
  EXPECT_EQ(constants.dailyBonusInterval, 1000 + 86400 - 120);

  write("content_digest.txt", "another bundle");
  // The creation time is the same for both, so the digest file alone sets the versions apart.
  EXPECT_NE(GameData(content, 1000).Version(), data.Version());
}

// A method that the schema names one way and the server another fails the server's start.
TEST(CatalogTest, AMethodNamedOtherwiseThanItsSchemaStopsTheStart) {
  // The check compares the name with the request type's schema, so the handler can be null.
  const MethodInfo answers{"getNews2", &GetNewsMessage::kType, nullptr};
  EXPECT_NO_THROW(Catalog::CheckMethodName(answers));
  const MethodInfo misnamed{"getNews", &GetNewsMessage::kType, nullptr};
  EXPECT_THAT([&] { Catalog::CheckMethodName(misnamed); },
              ::testing::ThrowsMessage<InvalidOperationError>(::testing::AllOf(
                  ::testing::HasSubstr("\"getNews\""), ::testing::HasSubstr("\"getNews2\""))));
  // Every method that the features declare agrees with its schema.
  EXPECT_NO_THROW(Catalog::Instance().Validate());
}

}  // namespace
}  // namespace Tarnix::Testing
