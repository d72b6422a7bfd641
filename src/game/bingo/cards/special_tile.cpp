/*
 * Turns catalogue messages into entries, and gives dealt tiles their rewards and effects. A tile
 * takes its entry at construction and builds its rewards from it once, one for each currency
 * amount. Effects reach the card through the context set on the tile; a missing entry or context
 * is replaced by a null object, so the code here calls through either without a check.
 */
#include "game/bingo/cards/special_tile.h"

#include "features/economy/rewards/core_rewards.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/null_instance.h"
#include "game_data/round/bingo_game_stats.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"

namespace Tarnix::Game::Bingo {

// The reward is made from _message, not from the parameter, which may be moved from by then. This
// relies on _message being declared first.
SpecialTileData::SpecialTileData(Ref<SpecialTileMessage> message)
    : _message(message ? std::move(message) : New<SpecialTileMessage>()),
      _currencyReward(Currency::GameCurrencyReward::CreateGameCurrencyReward(
          _message->rewardCurrencyAmountGroup)) {}

int SpecialTileData::SpecialTileId() const {
  return _message->specialTileId;
}
std::string SpecialTileData::TilePrefabName() const {
  return _message->tilePrefabName;
}
std::string SpecialTileData::AddPrefabName() const {
  return _message->addPrefabName;
}
std::string SpecialTileData::ClaimPrefabName() const {
  return _message->claimPrefabName;
}
int SpecialTileData::EffectAmount() const {
  return _message->effectAmount;
}
bool SpecialTileData::HidesNumber() const {
  return _message->hidesNumber;
}

Ref<ISpecialTileData> NullSpecialTileData::Instance() {
  return BingoNullInstanceHelper<NullSpecialTileData>::Instance();
}

Ref<Currency::ICurrencyReward> NullSpecialTileData::CurrencyReward() const {
  return Currency::NullCurrencyReward::Instance();
}

SpecialBingoTile::SpecialBingoTile(Ref<ISpecialTileData> data, int group)
    : _specialTileData(data ? std::move(data) : NullSpecialTileData::Instance()), _group(group) {
  const Ref<Currency::ICurrencyReward> reward = _specialTileData->CurrencyReward();
  if (!reward) return;
  for (const auto& amount : reward->CurrencyAmounts()) {
    _rewards.push_back(New<Rewards::CurrencyReward>(amount));
  }
}

Ref<ISpecialTileCardContext> SpecialBingoTile::CardContext() const {
  if (Ref<ISpecialTileCardContext> context = _cardContext.Lock()) return context;
  return BingoNullInstanceHelper<NullSpecialTileCardContext>::Instance();
}

void SpecialBingoTileChest::HandleSpecialTileCollected(IBingoTile&) {
  ++BingoGameStats::CurrentInstance().ChestCount;
}

// The three bomb ids share this code, and the entry sets the count: an effect amount of 3 asks the
// card for 3 free daubs.
void SpecialBingoTileBomb::HandleSpecialTileCollected(IBingoTile& tile) {
  CardContext()->AddSpecialTilesAroundTile(tile, SpecialTileType::FreeDaub, Data().EffectAmount());
}

}  // namespace Tarnix::Game::Bingo
