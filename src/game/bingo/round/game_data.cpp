#include "game/bingo/round/game_data.h"

#include "features/economy/chests/mystery_chest_payout.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Game::Bingo {
namespace {

bool HasDistinctNumbers(const std::vector<int>& numbers) {
  OrderedSet<int> seen;
  for (const int number : numbers) {
    if (!seen.Add(number)) return false;
  }
  return true;
}

}  // namespace

GameData::GameData(Ref<GameDataMessage> message)
    : _message(message ? std::move(message) : New<GameDataMessage>()),
      _opponents(_message->simulatedPlayersInformation) {
  for (const auto& card : _message->cards) {
    if (card) _cards.push_back(New<GameCard>(card));
  }
  if (const auto& payouts = _message->mysteryChestPayoutList) {
    for (const auto& payout : payouts->values) {
      if (payout) _mysteryChestPayouts.push_back(New<MysteryChest::MysteryChestPayout>(*payout));
    }
  }
  if (const auto& overrides = _message->mysteryChestCollectibleWeightOverrides)
    _mysteryChestCollectibleWeightOverrides = overrides->data;
}

bool GameData::IsPlayable() const {
  // A reply without cards, or with a card that could never be daubed in full, is no deal: the
  // caller treats it as the failure it is, and the charge can be refunded.
  if (_cards.empty()) return false;
  for (const Ref<GameCard>& card : _cards) {
    if (card->Numbers().empty() || !HasDistinctNumbers(card->Numbers())) return false;
  }
  return true;
}

void GameData::KeepFirstCards(int count) {
  if (count >= 0 && static_cast<size_t>(count) < _cards.size()) _cards.resize(count);
}

void BingoGameData::HandleDataUpdated(const Ref<GameDataMessage>& data) {
  _gameData = data ? New<GameData>(data) : nullptr;
}

}  // namespace Tarnix::Game::Bingo
