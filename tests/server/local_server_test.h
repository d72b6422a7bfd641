#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "server/features/round.h"
#include "server/game_server.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// The local server over a players' folder of the test's own, on a clock that the test sets, with
/// one player, "phone", logged in. Requests and change events go through its web door as the
/// game's do, so every test sees what the game would.
class LocalServerTest : public EngineTest {
 protected:
  explicit LocalServerTest(int64_t start = 1'700'000'000) : now(start), requestTime(start * 1000) {
    StartServer();
    token = LogIn()->SessionToken();
  }

  void TearDown() override {
    server.reset();
    EngineTest::TearDown();
  }

  /// A new server over the same players, as after a restart.
  void StartServer() {
    server.emplace(Server::ServerOptions{.dataDirectory = DataDirectory::Path() / "players",
                                         .contentDirectory = engine->Options().contentDirectory,
                                         .clock = [this] { return now; }});
  }

  Ref<ResponseMessage> LogIn() {
    const auto login = New<LoginMessage>();
    login->asid = "phone";
    return Send(login);
  }

  /// Sends the request with the events, numbered on from the last and timed now unless they say.
  Ref<ResponseMessage> Send(const Ref<IAPIRequest>& request,
                            std::vector<Ref<IChangeEvent>> events = {}) {
    request->GetRequestMessage()->st = token;
    for (const auto& event : events) {
      event->GetChangeEventMessage()->version = ++version;
      if (event->GetChangeEventMessage()->time == 0) event->GetChangeEventMessage()->time = now;
      request->GetRequestMessage()->changeEvents.push_back(
          New<SelfDescribingProtobufMessage>(*event));
    }
    const Bytes bytes = request->Serialize();
    const Server::WebReply reply =
        server->Handle({true,
                        std::string(Server::GameServer::kApiPath) +
                            "?messageType=" + request->GetSerializationKey(),
                        std::string(bytes.begin(), bytes.end())});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return ProtobufMessage::Deserialize<ResponseMessage>(
        Bytes(reply.body.begin(), reply.body.end()));
  }

  /// Whether the server applied the event; a refused one is a sync error, passed over with its
  /// version.
  bool Apply(const Ref<IChangeEvent>& event) {
    const auto response = Send(New<ApplyChangesMessage>(), {event});
    return !response->callResult || !response->callResult->clearLocalData;
  }

  /// The last open deal is played on these cards and balls instead, with all else that the server
  /// knows of it (its room, bet, tournament, the balls and instant power-ups that it sold, and its
  /// meter's charge).
  void DealLast(const GameDataMessage& game) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Server::Call& call) {
      const auto deals = Server::RoundStart::OpenDeals(call);
      if (deals.empty()) return;
      const Server::RoundStart::OpenDeal& last = deals.back();
      Server::RoundStart::Close(call, last.number);
      Server::RoundStart::Open(call, game, last.roomId, last.betPerCard, last.betModeMultiplier,
                               last.tournament);
      if (last.extraBalls > 0)
        Server::RoundStart::NoteExtraBalls(call, last.extraBalls, last.stretches > 1);
      if (last.chargeMultiplier > 0)
        Server::RoundStart::NoteChargeMultiplier(call, last.chargeMultiplier);
      for (const auto& [powerUpId, count] : last.instantPowerUpsById) {
        for (int64_t i = 0; i < count; ++i) Server::RoundStart::NoteInstantPowerUp(call, powerUpId);
      }
    });
  }

  /// The last open deal calls every ball of its train, whatever its opponents' timing or its count
  /// of balls, so that a round may report what its cards make with all of them.
  void CallEveryBall() {
    GameDataMessage game;
    server->WithPlayer(server->PlayerOf("phone"), [&](Server::Call& call) {
      const auto deals = Server::RoundStart::OpenDeals(call);
      if (!deals.empty()) game = *Server::CopyOf(*deals.back().game);
    });
    game.finiteBallCount = 0;
    if (game.simulatedPlayersInformation)
      game.simulatedPlayersInformation->estimatedGameEndTime = 0;
    DealLast(game);
  }

  /// A chest pool of one entry, which every chest draws while the entry can pay.
  static Ref<MysteryChestPayoutListMessage> PoolOf(Ref<MysteryChestPayoutRewardMessage> reward) {
    auto pool = New<MysteryChestPayoutListMessage>();
    pool->values.push_back(New<MysteryChestPayoutMessage>());
    pool->values.back()->weight = 1;
    pool->values.back()->rewardMessage = std::move(reward);
    return pool;
  }
  /// The pool of one collectible, so that each chest draws a collectible while any is missing.
  static Ref<MysteryChestPayoutListMessage> CollectiblePool() {
    auto collectible = New<MysteryChestPayoutRewardMessage>();
    collectible->rewardedCollectibleQuantity = 1;
    return PoolOf(collectible);
  }

  /// The last open deal's chests draw from this pool instead.
  void DealChestsFrom(Ref<MysteryChestPayoutListMessage> pool) {
    GameDataMessage game;
    server->WithPlayer(server->PlayerOf("phone"), [&](Server::Call& call) {
      const auto deals = Server::RoundStart::OpenDeals(call);
      if (!deals.empty()) game = *Server::CopyOf(*deals.back().game);
    });
    game.mysteryChestPayoutList = std::move(pool);
    DealLast(game);
  }

  /// Completes a round of that many cards in the room, each of which wins its chest, so that the
  /// post-game may open as many; its chests draw from the pool, by default one of collectibles.
  void WinChests(int roomId, int chests, Ref<MysteryChestPayoutListMessage> pool = nullptr) {
    GameDataMessage deal = FiveBallDeal();
    deal.mysteryChestPayoutList = pool ? std::move(pool) : CollectiblePool();
    for (int i = 1; i < chests; ++i) deal.cards.push_back(Server::CopyOf(*deal.cards.front()));
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Server::Call& call) { Server::RoundStart::Open(call, deal, roomId); });
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = roomId;
    round->cardsPlayed = chests;
    ReportDaubed(*round, {{kChestTileOfDeal, chests}});
    ASSERT_TRUE(Apply(round));
  }

  /// The round reports those special tiles daubed, by type, as the client counts them: what they
  /// pay and the chests that they win are what it reports.
  static void ReportDaubed(CompleteBingoGameChangeEventMessage& round,
                           const std::vector<std::pair<int, int>>& tiles) {
    if (!round.bonusDaubByType) round.bonusDaubByType = New<IntToIntDictionaryMessage>();
    for (const auto& [tile, count] : tiles)
      round.bonusDaubByType->data[tile] = round.bonusDaubByType->data.GetOr(tile) + count;
  }

  /// The special tile that wins a chest, which every dealt card has one of.
  static constexpr int kChestTileOfDeal = 2;

  /// One card of 1 to 25, with the free centre and a chest on tile 3, on a deal that calls five
  /// balls, 1 to 5: the top row and the centre are daubed, which makes one pattern.
  static GameDataMessage FiveBallDeal() {
    GameDataMessage deal;
    auto card = New<GameCardMessage>();
    for (int number = 1; number <= 25; ++number) card->numbers.push_back(number);
    for (const auto& [id, position] : {std::pair{12, 12}, std::pair{2, 3}}) {
      auto special = New<SpecialTileDistributionMessage>();
      special->specialTileId = id;
      special->positions = {position};
      card->specialTileDistributionList.push_back(special);
    }
    deal.cards.push_back(card);
    for (int ball = 1; ball <= 75; ++ball) deal.ballTrain.push_back(ball);
    deal.finiteBallCount = 5;
    return deal;
  }

  /// The model that the answer carries under that key, if it carries one.
  template <class T>
  static Ref<T> Model(const Ref<ResponseMessage>& response, std::string_view key) {
    for (size_t i = 0; i < response->modelKeys.size(); ++i) {
      if (response->modelKeys[i] != key) continue;
      const auto wrapped =
          ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(response->modelValues[i]);
      return As<T>(GetContainedMessage(wrapped));
    }
    return nullptr;
  }

  int64_t now;
  int64_t requestTime;
  uint32_t version = 1;
  std::optional<Server::GameServer> server;
  std::string token;
};

}  // namespace Tarnix::Testing
