// Our readers and writers against libprotobuf's generated code, on the same bytes: what a player
// receives on the way into a round. Both sides start from nothing and free what they made.

#include <benchmark/benchmark.h>

#include <numeric>

#include "base/format.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_constants.pb.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/lobby/room.pb.h"

namespace Tarnix {
namespace {

constexpr int kRoomCount = 40;
constexpr int kBallCount = 75;

Ref<GameCurrencyAmountGroupMessage> Cost(int64_t amount) {
  auto cost = New<GameCurrencyAmountGroupMessage>();
  cost->currencyAmounts = {New<GameCurrencyAmountMessage>(3, amount)};
  return cost;
}

Ref<RoomMessage> MakeRoom(int id) {
  auto room = New<RoomMessage>();
  room->roomId = room->displayOrder = id;
  room->gameTypeId = 1 + id % 4;
  room->minLevel = 3 * id;
  room->worldId = 1 + id / 15;
  room->color = 0x3366CC + id;
  room->releaseEndDate = 1'800'000'000;
  room->displayName = Format("Moonlit Garden {0}", id);
  room->voicePrefix = "voice_owl";
  room->backgroundImage = Format("room_{0}_background", id);
  room->characterImageName = Format("room_{0}_host", id);
  room->lobbyPrefabName = Format("lobby_room_card_{0}", id);
  room->backgroundMusic = "music_garden";
  room->packageName = Format("room_{0}", id);
  room->winPatternIds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  for (const int cardCount : {1, 2, 3, 4}) {
    auto cost = New<CardCostMessage>();
    cost->cardCount = cardCount;
    cost->currencyCostGroup = Cost(cardCount * id * 2);
    room->cardCostMessages.push_back(cost);
  }
  room->groupedWinPatterns = {New<GroupedWinPatternsMessage>()};
  room->groupedWinPatterns[0]->patternIds = {1, 2, 3, 4, 5};
  room->buyMoreBallsCurrencyCostGroup = Cost(5);
  room->instantBoostStartingCurrencyCostGroup = Cost(2);
  room->powerUpCooldownSchedule = New<IntToFloatDictionaryMessage>();
  room->powerUpCooldownSchedule->data = {{1, 5.0f}, {2, 7.5f}, {3, 10.0f}, {4, 15.0f}};
  room->roomReward = New<RoomRewardMessage>();
  room->roomReward->experiencePerValidDaub = 5 + id;
  room->roomReward->cashPerValidDaub = 10 * id;
  room->roomReward->cashPerBingoedWinPattern = 500 * id;
  return room;
}

Ref<RoomListMessage> MakeRooms() {
  auto rooms = New<RoomListMessage>();
  for (int id = 1; id <= kRoomCount; ++id) {
    rooms->values.push_back(MakeRoom(id));
  }
  return rooms;
}

Ref<AppConstantsMessage> MakeConstants() {
  auto constants = New<AppConstantsMessage>();
  constants->sharedConstants = New<SharedConstantsMessage>();
  constants->invalidBingoDelay = 5;
  constants->dailyBonusInterval = 86'400;
  constants->collectionIconFormat = "collection_{0}_{1}";
  constants->lapseNotificationSchedule = {86'400, 259'200, 604'800};
  constants->lapseMessageNotifications = {"lapse_one_day", "lapse_three_days", "lapse_one_week"};
  constants->wheelPrefabNames = New<IntToStringDictionaryMessage>();
  constants->wheelPrefabNames->data = {{1, "card_wheel_small"}, {2, "card_wheel_large"}};
  return constants;
}

Ref<GameDataMessage> MakeDeal() {
  auto deal = New<GameDataMessage>();
  for (int i = 0; i < 4; ++i) {
    auto card = New<GameCardMessage>();
    for (int tile = 0; tile < 25; ++tile) {
      card->numbers.push_back(1 + tile / 5 * 15 + (tile * 4 + i) % 15);
    }
    for (const int specialTileId : {1, 2}) {
      auto tiles = New<SpecialTileDistributionMessage>();
      tiles->specialTileId = specialTileId;
      tiles->positions = {i + specialTileId, 9 + i, 20 - specialTileId};
      card->specialTileDistributionList.push_back(tiles);
    }
    deal->cards.push_back(card);
  }
  deal->ballTrain.resize(kBallCount);
  std::iota(deal->ballTrain.begin(), deal->ballTrain.end(), 1);
  auto players = New<SimulatedPlayersInformationMessage>();
  players->playerCount = 180;
  players->cardsInPlay = 520;
  players->bingoCount = 60;
  for (int i = 0; i < players->bingoCount; ++i) {
    players->bingoTimes.push_back(30.0f + 1.25f * static_cast<float>(i));
  }
  deal->simulatedPlayersInformation = players;
  return deal;
}

/// One message as each side holds it, and as bytes.
template <typename Ours, typename Theirs>
struct Sample {
  explicit Sample(Ref<Ours> message) : ours(std::move(message)), bytes(ours->Serialize()) {
    theirs.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  }

  void DecodeOurs() const { benchmark::DoNotOptimize(ProtobufMessage::Deserialize<Ours>(bytes)); }
  void EncodeOurs() const { benchmark::DoNotOptimize(ours->Serialize()); }
  void EncodeReference() const { benchmark::DoNotOptimize(theirs.SerializeAsString()); }

  void DecodeReference() const {
    Theirs message;
    benchmark::DoNotOptimize(message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
  }

  Ref<Ours> ours;
  Bytes bytes;
  Theirs theirs;
};

template <typename Work>
void Measure(benchmark::State& state, Work work) {
  const Sample<RoomListMessage, Reference::Game::RoomListMessage> rooms(MakeRooms());
  const Sample<AppConstantsMessage, Reference::Game::AppConstantsMessage> constants(
      MakeConstants());
  const Sample<GameDataMessage, Reference::Game::Bingo::GameDataMessage> deal(MakeDeal());
  for (auto _ : state) {
    work(rooms);
    work(constants);
    work(deal);
  }
  const size_t size = rooms.bytes.size() + constants.bytes.size() + deal.bytes.size();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void DecodeOurs(benchmark::State& state) {
  Measure(state, [](const auto& sample) { sample.DecodeOurs(); });
}

void DecodeReference(benchmark::State& state) {
  Measure(state, [](const auto& sample) { sample.DecodeReference(); });
}

void EncodeOurs(benchmark::State& state) {
  Measure(state, [](const auto& sample) { sample.EncodeOurs(); });
}

void EncodeReference(benchmark::State& state) {
  Measure(state, [](const auto& sample) { sample.EncodeReference(); });
}

BENCHMARK(DecodeOurs)->Name("Wire/Decode/Ours");
BENCHMARK(DecodeReference)->Name("Wire/Decode/Reference");
BENCHMARK(EncodeOurs)->Name("Wire/Encode/Ours");
BENCHMARK(EncodeReference)->Name("Wire/Encode/Reference");

}  // namespace
}  // namespace Tarnix
