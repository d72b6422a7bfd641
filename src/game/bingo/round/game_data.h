#pragma once

#include <algorithm>
#include <vector>

#include "client/context/game_context_model.h"
#include "game/bingo/cards/game_card.h"
#include "protocol/messages/bingo/round/game_data.gen.h"

namespace Tarnix::Game::MysteryChest {
class IMysteryChestPayout;
}

namespace Tarnix::Game::Bingo {

/// The dealt opponents. Times are seconds from the first call.
class SimulatedPlayersInformation {
 public:
  /// Without a message there are none.
  explicit SimulatedPlayersInformation(Ref<SimulatedPlayersInformationMessage> message = nullptr)
      : _message(message ? std::move(message) : New<SimulatedPlayersInformationMessage>()) {}

  /// A count below none, as a spoiled deal may give, is none.
  int PlayerCount() const { return std::max(_message->playerCount, 0); }
  int CardsInPlay() const { return std::max(_message->cardsInPlay, 0); }
  int BingoCount() const { return std::max(_message->bingoCount, 0); }
  /// Latest first.
  const std::vector<float>& BingoTimes() const { return _message->bingoTimes; }
  /// An end below none, as a spoiled deal may give, is none: the first release still comes.
  int EstimatedGameEndTime() const { return std::max(_message->estimatedGameEndTime, 0); }

 private:
  Ref<SimulatedPlayersInformationMessage> _message;
};

/// A round as the server dealt it.
class GameData final : public Object {
 public:
  using ChestPayouts = std::vector<Ref<MysteryChest::IMysteryChestPayout>>;

  explicit GameData(Ref<GameDataMessage> message);

  /// There are cards, and each has numbers that are all different.
  bool IsPlayable() const;

  const GameCards& Cards() const { return _cards; }
  /// Lets go of the cards after the first `count`.
  void KeepFirstCards(int count);
  /// The ball numbers in calling order.
  const std::vector<int>& BallTrain() const { return _message->ballTrain; }
  /// Below 1 the balls aren't counted, and the opponents end the round.
  int FiniteBallCount() const { return _message->finiteBallCount; }
  /// Named with `Get`, as `BingoGameData`'s round is: a member named as the class it returns would
  /// hide that class within this one.
  const SimulatedPlayersInformation& GetSimulatedPlayersInformation() const { return _opponents; }
  float WaitTime() const { return _message->waitTime; }
  const ChestPayouts& MysteryChestPayouts() const { return _mysteryChestPayouts; }
  const OrderedMap<int, int>& MysteryChestCollectibleWeightOverrides() const {
    return _mysteryChestCollectibleWeightOverrides;
  }

 private:
  Ref<GameDataMessage> _message;
  GameCards _cards;
  SimulatedPlayersInformation _opponents;
  ChestPayouts _mysteryChestPayouts;
  OrderedMap<int, int> _mysteryChestCollectibleWeightOverrides;
};

/// Model "BingoGameData": the latest deal.
class BingoGameData final : public Core::SharedModel<GameDataMessage, BingoGameData> {
 public:
  static constexpr char kGameContextKey[] = "BingoGameData";

  /// Empty before the first deal and after `ClearGameData`. Read and written as `GetGameData` and
  /// `SetGameData`: a member named `GameData` would hide the class of the round within this one.
  const Ref<GameData>& GetGameData() const { return _gameData; }
  void SetGameData(Ref<GameData> gameData) { _gameData = std::move(gameData); }
  /// Call it before asking for a deal, so that an old one can't pass for the answer.
  void ClearGameData() { _gameData = nullptr; }
  bool HasPlayableDeal() const { return _gameData && _gameData->IsPlayable(); }

 private:
  void HandleDataUpdated(const Ref<GameDataMessage>& data) override;

  Ref<GameData> _gameData;
};

}  // namespace Tarnix::Game::Bingo
