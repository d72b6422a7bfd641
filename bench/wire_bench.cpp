// Our readers and writers against libprotobuf's generated code, on the same bytes: the local
// server's answer to a first login, which carries every model of the game context. Both sides read
// the envelope, the game context and each model inside its self-describing record, and write them
// back the same way. Each run makes its messages anew and frees them all before the next, as a
// game does with one answer's models when the next answer replaces them. The reference runs twice:
// with each message on the heap, and with all of a run's messages in one arena, its fastest form.
// Ours reads, as it does in the game, into the buffers that the thread kept from the messages that
// it dropped (the run before's), and into object memory kept the same way. The rows "NewThread"
// read each answer on a thread of their own, which has kept nothing, as a login's models are.

#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "bench/allocation_counter.h"
#include "client/context/game_context_controller.h"
#include "protocol/message_factory.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/game_context.pb.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/response.pb.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/core/self_describing.pb.h"
#include "server/game_server.h"

namespace Tarnix {
namespace {

namespace pb = google::protobuf;

/// The same type in the reference's copy of the schemas, whose packages begin "Reference".
std::string ReferenceName(std::string_view ours) {
  constexpr std::string_view kOurs = "Tarnix.";
  std::string name(ours);
  if (name.starts_with(kOurs)) name.replace(0, kOurs.size(), "Reference.");
  return name;
}

const pb::Message& ReferencePrototype(std::string_view ourName) {
  const std::string name = ReferenceName(ourName);
  const pb::Descriptor* type = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
  if (!type)
    throw Error("The reference has no " + name + ": add its schema in cmake/protocol_tests.cmake.");
  return *pb::MessageFactory::generated_factory()->GetPrototype(type);
}

std::unique_ptr<pb::Message> MakeReference(std::string_view ourName) {
  return std::unique_ptr<pb::Message>(ReferencePrototype(ourName).New());
}

/// Reads a reply as the game does: the envelope, then its game context and models.
void DecodeOursFrom(const Bytes& bytes) {
  const auto response = ProtobufMessage::Deserialize<ResponseMessage>(bytes);
  benchmark::DoNotOptimize(
      ProtobufMessage::Deserialize<GameContextMessage>(*response->gameContext));
  benchmark::DoNotOptimize(Core::GameContextController::DeserializeProtobufMessages(
      response->modelKeys, response->modelValues));
}

/// The same with the reference, each of the run's messages in one arena.
void DecodeReferenceInArenaFrom(const Bytes& bytes) {
  pb::Arena arena;
  auto* response = pb::Arena::CreateMessage<Reference::Core::API::ResponseMessage>(&arena);
  response->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  auto* context =
      pb::Arena::CreateMessage<Reference::Core::GameContext::GameContextMessage>(&arena);
  benchmark::DoNotOptimize(context->ParseFromString(response->gamecontext()));
  for (const std::string& value : response->modelvalues()) {
    auto* record =
        pb::Arena::CreateMessage<Reference::Core::Protobuf::SelfDescribingProtobufMessage>(&arena);
    record->ParseFromString(value);
    pb::Message* model = ReferencePrototype(record->messagetype()).New(&arena);
    model->ParseFromString(record->messagedata());
    benchmark::DoNotOptimize(model);
  }
}

/// What the local server answers to a device that logs in for the first time.
Bytes LoginReply() {
  const auto content =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
  Server::GameServer server({.contentDirectory = content, .seed = 1});
  const auto login = New<LoginMessage>();
  login->asid = "benchmark-device";
  login->systemDataVersion = "0";
  login->clientVersion = "3.4.4";
  login->osName = "Android";
  const Bytes request = login->Serialize();
  const std::string target = std::string(Server::GameServer::kApiPath) +
                             "?messageType=" + std::string(login->MetaType().fullName);
  const Server::WebReply reply = server.Handle(
      {.isPost = true,
       .target = target,
       .body = std::string_view(reinterpret_cast<const char*>(request.data()), request.size())});
  if (reply.status != 200) throw Error("The login failed: " + reply.body);
  return Bytes(reply.body.begin(), reply.body.end());
}

/// The login reply as each side holds it once read, and as bytes.
struct Sample {
  Sample() : bytes(LoginReply()) {
    ours = ProtobufMessage::Deserialize<ResponseMessage>(bytes);
    // Name every schema that the reference lacks at once.
    std::string missing;
    for (const Bytes& value : ours->modelValues) {
      const auto record = ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(value);
      const std::string name = ReferenceName(record->messageType);
      if (!pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name)) {
        missing += (missing.empty() ? "" : ", ") + name;
      }
    }
    if (!missing.empty()) {
      throw Error("The reference lacks " + missing + ": add their schemas in " +
                  "cmake/protocol_tests.cmake.");
    }
    for (const Bytes& value : ours->modelValues) {
      const auto record = ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(value);
      types.push_back(record->messageType);
      ourModels.push_back(GetContainedMessage(record));
      std::unique_ptr<pb::Message> model = MakeReference(record->messageType);
      model->ParseFromArray(record->messageData->data(),
                            static_cast<int>(record->messageData->size()));
      theirModels.push_back(std::move(model));
    }
    theirs.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  }

  void DecodeOurs() const { DecodeOursFrom(bytes); }

  void DecodeReference() const {
    Reference::Core::API::ResponseMessage response;
    response.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    Reference::Core::GameContext::GameContextMessage context;
    benchmark::DoNotOptimize(context.ParseFromString(response.gamecontext()));
    std::vector<std::unique_ptr<pb::Message>> models;
    for (const std::string& value : response.modelvalues()) {
      Reference::Core::Protobuf::SelfDescribingProtobufMessage record;
      record.ParseFromString(value);
      std::unique_ptr<pb::Message> model = MakeReference(record.messagetype());
      model->ParseFromString(record.messagedata());
      models.push_back(std::move(model));
    }
    benchmark::DoNotOptimize(models);
  }

  void DecodeReferenceInArena() const { DecodeReferenceInArenaFrom(bytes); }

  void EncodeOurs() const {
    ResponseMessage response;
    response.callResult = ours->callResult;
    response.gameContext = ours->gameContext;
    response.modelKeys = ours->modelKeys;
    for (size_t i = 0; i < ourModels.size(); ++i) {
      SelfDescribingProtobufMessage record;
      record.messageType = types[i];
      record.messageData = ourModels[i]->Serialize();
      response.modelValues.push_back(record.Serialize());
    }
    benchmark::DoNotOptimize(response.Serialize());
  }

  void EncodeReference() const {
    Reference::Core::API::ResponseMessage response;
    *response.mutable_callresult() = theirs.callresult();
    response.set_gamecontext(theirs.gamecontext());
    *response.mutable_modelkeys() = theirs.modelkeys();
    for (size_t i = 0; i < theirModels.size(); ++i) {
      Reference::Core::Protobuf::SelfDescribingProtobufMessage record;
      record.set_messagetype(types[i]);
      record.set_messagedata(theirModels[i]->SerializeAsString());
      response.add_modelvalues(record.SerializeAsString());
    }
    benchmark::DoNotOptimize(response.SerializeAsString());
  }

  void EncodeReferenceInArena() const {
    pb::Arena arena;
    auto* response = pb::Arena::CreateMessage<Reference::Core::API::ResponseMessage>(&arena);
    *response->mutable_callresult() = theirs.callresult();
    response->set_gamecontext(theirs.gamecontext());
    *response->mutable_modelkeys() = theirs.modelkeys();
    for (size_t i = 0; i < theirModels.size(); ++i) {
      auto* record =
          pb::Arena::CreateMessage<Reference::Core::Protobuf::SelfDescribingProtobufMessage>(
              &arena);
      record->set_messagetype(types[i]);
      record->set_messagedata(theirModels[i]->SerializeAsString());
      response->add_modelvalues(record->SerializeAsString());
    }
    benchmark::DoNotOptimize(response->SerializeAsString());
  }

  Bytes bytes;
  Ref<ResponseMessage> ours;
  Reference::Core::API::ResponseMessage theirs;
  std::vector<std::string> types;
  std::vector<Ref<ProtobufMessage>> ourModels;
  std::vector<std::unique_ptr<pb::Message>> theirModels;
};

template <typename Work>
void Measure(benchmark::State& state, Work work) {
  try {
    static const Sample sample;
    for (auto _ : state) work(sample);
    const int64_t allocations = Bench::AllocationCount();
    work(sample);
    state.counters["allocs"] = static_cast<double>(Bench::AllocationCount() - allocations);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.bytes.size()));
    state.counters["models"] = static_cast<double>(sample.types.size());
    state.counters["reply_kB"] = static_cast<double>(sample.bytes.size()) / 1024;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

/// Each run on a thread of its own, timed inside it: a login's models are read on a new worker
/// thread, which has kept nothing yet.
template <typename Work>
void MeasureOnNewThreads(benchmark::State& state, Work work) {
  try {
    static const Sample sample;
    for (auto _ : state) {
      double seconds = 0;
      std::thread([&] {
        const auto start = std::chrono::steady_clock::now();
        work(sample);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }).join();
      state.SetIterationTime(seconds);
    }
    state.counters["models"] = static_cast<double>(sample.types.size());
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void DecodeOursOnNewThreads(benchmark::State& state) {
  MeasureOnNewThreads(state, [](const Sample& sample) { sample.DecodeOurs(); });
}

void DecodeReferenceInArenaOnNewThreads(benchmark::State& state) {
  MeasureOnNewThreads(state, [](const Sample& sample) { sample.DecodeReferenceInArena(); });
}

void DecodeOurs(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.DecodeOurs(); });
}

void DecodeReference(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.DecodeReference(); });
}

void DecodeReferenceInArena(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.DecodeReferenceInArena(); });
}

void EncodeOurs(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.EncodeOurs(); });
}

void EncodeReference(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.EncodeReference(); });
}

void EncodeReferenceInArena(benchmark::State& state) {
  Measure(state, [](const Sample& sample) { sample.EncodeReferenceInArena(); });
}

/// The login reply with its models that many times over under keys of their own: as large a reply
/// as a player with much saved state, or a game of many rooms and events, gets.
const Bytes& ScaledReply(int times) {
  static std::map<int, Bytes> replies;
  Bytes& reply = replies[times];
  if (!reply.empty()) return reply;
  static const Bytes login = LoginReply();
  const auto response = ProtobufMessage::Deserialize<ResponseMessage>(login);
  const std::vector<std::string> keys = response->modelKeys;
  const std::vector<Bytes> values = response->modelValues;
  for (int copy = 1; copy < times; ++copy) {
    for (size_t i = 0; i < keys.size(); ++i) {
      response->modelKeys.push_back(keys[i] + "/" + std::to_string(copy));
      response->modelValues.push_back(values[i]);
    }
  }
  reply = response->Serialize();
  return reply;
}

template <typename Decode>
void MeasureScaled(benchmark::State& state, Decode decode) {
  try {
    const Bytes& reply = ScaledReply(static_cast<int>(state.range(0)));
    for (auto _ : state) decode(reply);
    const int64_t allocations = Bench::AllocationCount();
    decode(reply);
    state.counters["allocs"] = static_cast<double>(Bench::AllocationCount() - allocations);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
    state.counters["reply_kB"] = static_cast<double>(reply.size()) / 1024;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void ScaleDecodeOurs(benchmark::State& state) {
  MeasureScaled(state, DecodeOursFrom);
}

void ScaleDecodeReferenceInArena(benchmark::State& state) {
  MeasureScaled(state, DecodeReferenceInArenaFrom);
}

BENCHMARK(DecodeOurs)->Name("Wire/Decode/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeReference)->Name("Wire/Decode/Reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeReferenceInArena)
    ->Name("Wire/Decode/ReferenceArena")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeOursOnNewThreads)
    ->Name("Wire/Decode/OursNewThread")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeReferenceInArenaOnNewThreads)
    ->Name("Wire/Decode/ReferenceArenaNewThread")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeOurs)->Name("Wire/Encode/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeReference)->Name("Wire/Encode/Reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeReferenceInArena)
    ->Name("Wire/Encode/ReferenceArena")
    ->Unit(benchmark::kMicrosecond);
// In pairs, ours beside the reference at each size, so that a run holds both under one load.
BENCHMARK(ScaleDecodeOurs)
    ->Name("Scale/Decode/Ours")
    ->ArgName("times")
    ->RangeMultiplier(2)
    ->Range(1, 64)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ScaleDecodeReferenceInArena)
    ->Name("Scale/Decode/ReferenceArena")
    ->ArgName("times")
    ->RangeMultiplier(2)
    ->Range(1, 64)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tarnix
