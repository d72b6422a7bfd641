// A libFuzzer target: a new player sends the local server requests and change events made of the
// input, and after each the player's balances, item stock and level must still make sense, and no
// handler may fail other than by refusing.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "base/format.h"
#include "base/log.h"
#include "protocol/change_event.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/type_model.h"
#include "server/catalog.h"
#include "server/core.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/support/protocol/random_message.h"

namespace Tarnix::Server {
namespace {

constexpr int64_t kStart = 1'700'000'000;
constexpr size_t kMostSteps = 24;

/// The most steps that one input has made so far, and how often an input made them all: said when
/// the run ends, so that a run shows how deep it went.
size_t deepest = 0;
size_t fullRuns = 0;

void SayHowDeep() {
  std::fprintf(stderr,
               "fuzz-server: the deepest input made %zu of %zu steps; %zu inputs made all\n",
               deepest, kMostSteps, fullRuns);
}

/// The packed content beside the program's folder, as the build lays it out, unless
/// GLIMMERHALL_CONTENT names another.
std::filesystem::path ContentDirectory() {
  if (const char* named = std::getenv("GLIMMERHALL_CONTENT")) return named;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
}

struct Fixture {
  Fixture() {
    for (const auto& [order, handler] : Catalog::Instance().eventHandlers)
      eventTypes.push_back(handler.type);
    for (const MethodInfo& method : Catalog::Instance().methods) {
      if (method.name != "login") methods.push_back(&method);
    }
  }

  int64_t now = kStart;
  GameServer server{
      {.contentDirectory = ContentDirectory(), .clock = [this] { return now; }, .seed = 1}};
  std::vector<const MessageType*> eventTypes;
  std::vector<const MethodInfo*> methods;
  int players = 0;
};

/// What must not happen: said on the console, which the fuzzer keeps, and a crash it records.
template <typename... Args>
[[noreturn]] void Fail(CheckedFormat<Args...> pattern, const Args&... args) {
  std::fprintf(stderr, "%s\n", Format<Args...>(pattern, args...).c_str());
  std::abort();
}

/// A server of many players grows: every so often it starts afresh.
Fixture& TheFixture() {
  constexpr int kPlayersPerServer = 200;
  static std::unique_ptr<Fixture> fixture;
  if (!fixture || fixture->players >= kPlayersPerServer) {
    fixture.reset();
    fixture = std::make_unique<Fixture>();
  }
  return *fixture;
}

Ref<ResponseMessage> Post(GameServer& server, const ProtobufMessage& request) {
  const Bytes body = request.Serialize();
  const WebReply reply =
      server.Handle({true, "/unity_api.php?messageType=" + request.GetSerializationKey(),
                     std::string(body.begin(), body.end())});
  // 400 and 413 are refusals of a malformed request; anything else but success is a fault.
  if (reply.status == 400 || reply.status == 413) return nullptr;
  if (reply.status != 200) {
    Fail("HTTP {0}: {1}", reply.status, reply.body);
  }
  const auto response =
      ProtobufMessage::Deserialize<ResponseMessage>(Bytes(reply.body.begin(), reply.body.end()));
  // A handler that threw anything but a refusal.
  if (response->HasError() && response->GetErrorMessage()->code == 500) {
    Fail("A handler failed: {0}", response->GetErrorMessage()->message);
  }
  return response;
}

/// A message of the type from the input's bytes, or, now and then, one made at random.
Ref<ProtobufMessage> MakeMessage(const MessageType& type, FuzzedDataProvider& input) {
  if (input.ConsumeBool())
    return Testing::MakeRandomMessage(type, input.ConsumeIntegral<uint32_t>());
  const Ref<ProtobufMessage> message = type.make();
  const std::string bytes = input.ConsumeRandomLengthString(512);
  try {
    message->Deserialize(Bytes(bytes.begin(), bytes.end()));
  } catch (const DecodeError&) {
  }
  return message;
}

void CheckPlayer(Fixture& fixture, int playerId) {
  fixture.server.WithPlayer(playerId, [](Call& call) {
    for (const auto& row : call.Edit(kBalances).values) {
      if (row->amount < 0) {
        Fail("Currency {0} fell to {1}", row->currencyId, row->amount);
      }
    }
    for (const auto& row : call.Edit(kUserItems).values) {
      if (row->count < 0) {
        Fail("Item {0} fell to {1}", row->metaItemId, row->count);
      }
    }
    const UserInfoMessage& user = call.User();
    if (user.level < 1 || user.experience < 0) {
      Fail("Level {0} with {1} experience", user.level, user.experience);
    }
  });
}

void Run(FuzzedDataProvider& input) {
  Fixture& fixture = TheFixture();
  const std::string device = "fuzz" + std::to_string(++fixture.players);
  const auto login = New<LoginMessage>();
  login->asid = device;
  const Ref<ResponseMessage> loggedIn = Post(fixture.server, *login);
  if (!loggedIn || loggedIn->HasError())
    Fail("The login failed: {0}", loggedIn ? loggedIn->GetErrorMessage()->message : "malformed");
  const std::string token = loggedIn->SessionToken();
  const int playerId = fixture.server.PlayerOf(device);
  uint32_t version = fixture.server.ChangeEventVersion(playerId);

  size_t step = 0;
  for (; step < kMostSteps && input.remaining_bytes() > 0; ++step) {
    fixture.now += input.ConsumeIntegralInRange<int64_t>(0, 7200);
    Ref<ProtobufMessage> request;
    if (input.ConsumeIntegralInRange(0, 3) == 0 && !fixture.methods.empty()) {
      const MethodInfo& method =
          *fixture.methods[input.ConsumeIntegralInRange<size_t>(0, fixture.methods.size() - 1)];
      request = MakeMessage(*method.type, input);
      const auto envelope = Cast<IAPIRequest>(request)->GetRequestMessage();
      if (!envelope) continue;
      envelope->method = std::string(method.name);
    } else {
      request = New<ApplyChangesMessage>();
    }
    const Ref<RequestMessage> envelope = Cast<IAPIRequest>(request)->GetRequestMessage();
    envelope->st = token;
    envelope->changeEvents.clear();
    for (int events = input.ConsumeIntegralInRange(0, 3); events > 0; --events) {
      const MessageType& type =
          *fixture
               .eventTypes[input.ConsumeIntegralInRange<size_t>(0, fixture.eventTypes.size() - 1)];
      const Ref<ProtobufMessage> event = MakeMessage(type, input);
      const Ref<ChangeEventMessage> header = Cast<IChangeEvent>(event)->GetChangeEventMessage();
      if (!header) continue;
      // Mostly in order; sometimes a repeat or a gap, as a confused client would send.
      header->version = input.ConsumeIntegralInRange(0, 9) == 0
                            ? input.ConsumeIntegralInRange<uint32_t>(0, version + 2)
                            : ++version;
      header->time = fixture.now + input.ConsumeIntegralInRange<int64_t>(-86400, 600);
      try {
        envelope->changeEvents.push_back(New<SelfDescribingProtobufMessage>(*event));
      } catch (const EncodeError&) {
      }
    }
    Post(fixture.server, *request);
    version = fixture.server.ChangeEventVersion(playerId);
    CheckPlayer(fixture, playerId);
  }
  deepest = std::max(deepest, step);
  if (step == kMostSteps) ++fullRuns;
}

}  // namespace
}  // namespace Tarnix::Server

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Tarnix::Log::SilenceConsole();
  std::atexit(Tarnix::Server::SayHowDeep);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Tarnix::Server::Run(input);
  return 0;
}
