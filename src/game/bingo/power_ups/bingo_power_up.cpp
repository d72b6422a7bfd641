/*
 * Turns a fired power-up into its effect on the round: the record for the charge level is looked
 * up, the factory picks a behaviour by the record's name, and that behaviour reveals balls or
 * plants special tiles. Planting narrows down in steps, from the cards that haven't won, to a
 * card's open tiles, to random picks among them. The free daub reuses that path and changes just
 * which tiles qualify and which come last. Null objects stand in where there is no record, so such
 * a power-up can still be applied and disposed.
 */
#include "game/bingo/power_ups/bingo_power_up.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "core/collections/list_extensions.h"
#include "engine/runtime/random.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/power_ups/bingo_power_up_behaviour.h"
#include "game_data/app_constants.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::PowerUps {

using Bingo::IBingoCardController;
using Bingo::ICardCollectionData;
using Bingo::ISpecialBingoTile;
using Bingo::SpecialTileType;

// Neither member is ever null: without data the null power-up answers, and until the first Apply
// the null behaviour makes Dispose do nothing.
BingoPowerUp::BingoPowerUp(Ref<IPowerUp> powerUpData)
    : _powerUpData(powerUpData ? std::move(powerUpData) : Ref<IPowerUp>(NullPowerUp::Instance())),
      _behaviour(NullBingoPowerUpBehaviour::Instance()) {}

void BingoPowerUp::Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) {
  _behaviour = BingoPowerUpBehaviourFactory::MakeBingoPowerUpBehaviour(
      _powerUpData->GetBehaviourAtChargeLevel(powerUpLevel));
  _behaviour->Apply(context, powerUpLevel);
}

void BingoPowerUp::Dispose() {
  _behaviour->Dispose();
}

Ref<IBingoPowerUp> NullBingoPowerUp::Instance() {
  return Bingo::BingoNullInstanceHelper<NullBingoPowerUp>::Instance();
}

Ref<IBingoPowerUpBehaviour> NullBingoPowerUpBehaviour::Instance() {
  return Bingo::BingoNullInstanceHelper<NullBingoPowerUpBehaviour>::Instance();
}

void BingoPowerUpBehaviour::Configure(const Ref<IPowerUpBehaviour>& behaviour) {
  _powerUpBehaviour =
      behaviour ? behaviour : Ref<IPowerUpBehaviour>(NullPowerUpBehaviour::Instance());
}

int BingoPowerUpBehaviour::GetNumberOfAffectedCards(
    const ICardCollectionData& cardCollection) const {
  // A fixed number of cards in the record wins over the share.
  if (_powerUpBehaviour->CardCount() > 0) return _powerUpBehaviour->CardCount();
  const float share = _powerUpBehaviour->CardMultiplier();
  // A share of zero or less means that none was set and counts as 1, so all cards.
  const float multiplier = share > std::numeric_limits<float>::denorm_min() ? share : 1.0f;
  // Rounded up, so a small share still reaches a card: 0.5 of 3 cards is 1.5 and gives 2. Cards
  // that have already won count here too.
  return CeilToInt(multiplier * static_cast<float>(cardCollection.CardCount()));
}

std::vector<int> BingoPowerUpBehaviour::GetAffectedCardIndices(
    const ICardCollectionData& cardCollection) const {
  std::vector<int> open;
  for (const int index : cardCollection.GetCardIndices()) {
    const Ref<IBingoCardController> card = cardCollection.GetCardForIndex(index);
    if (card && !card->IsBingoed()) open.push_back(index);
  }
  // The shuffle has to come before the partition, which is stable and so keeps the random order
  // within the shown page's cards and within the rest.
  Core::ListExtensions::Shuffle(open);
  std::stable_partition(open.begin(), open.end(),
                        [&](int index) { return cardCollection.IsCardIndexInActivePage(index); });
  // Stopped at 0 because a negative count would turn into a huge size in the resize below. With
  // fewer open cards than wanted, all of them are returned.
  const int wanted = std::max(GetNumberOfAffectedCards(cardCollection), 0);
  if (std::ssize(open) > wanted) open.resize(wanted);
  return open;
}

void BingoPowerUpBehaviourCrystalBall::Apply(const BingoPowerUpBehaviourContext& context, int) {
  if (context.BallCaller) context.BallCaller->RevealNBalls(Amount());
}

void BingoPowerUpBehaviourSpecialTile::Apply(const BingoPowerUpBehaviourContext& context, int) {
  AddSpecialTile(context);
}

void BingoPowerUpBehaviourSpecialTile::AddSpecialTile(
    const BingoPowerUpBehaviourContext& context) const {
  // Ids below 1 stand for no special tile, so nothing is planted.
  if (SpecialTileId() < 1 || !context.CardCollection) return;
  const Ref<Bingo::ISpecialTileManager> manager = Bingo::SpecialTileManagerFactory::GetManager();
  for (const int cardIndex : GetAffectedCardIndices(*context.CardCollection)) {
    AddSpecialTileToCard(manager->MakeSpecialBingoTile(SpecialTileId(), 0), *context.CardCollection,
                         cardIndex);
  }
}

// The base rule wants a tile that is neither daubed nor already taken on the layer that DaubTiles
// plants on.
bool BingoPowerUpBehaviourSpecialTile::CanAddSpecialTile(const IBingoCardController& cardController,
                                                         int tileNumber) const {
  return !cardController.IsTileCorrectlyDaubed(tileNumber) &&
         !cardController.TileHasSpecialTile(tileNumber,
                                            AppConstants::Instance()->DefaultSpecialTileLayer());
}

void BingoPowerUpBehaviourSpecialTile::AddSpecialTileToCard(
    const Ref<ISpecialBingoTile>& specialBingoTile, const ICardCollectionData& cardCollection,
    int cardIndex) const {
  const Ref<IBingoCardController> card = cardCollection.GetCardForIndex(cardIndex);
  if (!card) return;
  std::vector<int> candidates;
  // Stays empty unless a subclass overrides IsLastResortTile.
  std::vector<int> lastResort;
  for (const int number : card->Numbers()) {
    if (!CanAddSpecialTile(*card, number)) continue;
    (IsLastResortTile(*card, number) ? lastResort : candidates).push_back(number);
  }
  const int placed = DaubTiles(Amount(), candidates, *card, specialBingoTile);
  // Only the shortfall goes to the last resort: with an amount of 3 and 2 plain tiles, 2 are
  // placed first and 1 is taken from here.
  if (Amount() - placed > 0) DaubTiles(Amount() - placed, lastResort, *card, specialBingoTile);
}

// Plants on up to amountToDaub random tiles, using up the caller's list, and returns how many it
// placed, which is less when the candidates run out.
int BingoPowerUpBehaviourSpecialTile::DaubTiles(
    int amountToDaub, std::vector<int>& candidateTiles, IBingoCardController& cardController,
    const Ref<ISpecialBingoTile>& specialBingoTile) const {
  const int layer = AppConstants::Instance()->DefaultSpecialTileLayer();
  int taken = 0;
  while (taken < amountToDaub && !candidateTiles.empty()) {
    const int pick = Random::Range(0, static_cast<int>(candidateTiles.size()));
    const int number = candidateTiles[pick];
    // Erased before the check, so no number is drawn twice and the loop ends even if every
    // remaining tile is refused.
    candidateTiles.erase(candidateTiles.begin() + pick);
    // A bomb that an earlier one set off may have daubed it since: it takes none.
    if (!CanAddSpecialTile(cardController, number)) continue;
    cardController.AddSpecialTile(number, layer, specialBingoTile);
    ++taken;
  }
  return taken;
}

// The size is repeated in the header, so a further type has to change both.
const int BingoPowerUpBehaviourFreeDaub::_lastResortSpecialTileTypes[4] = {
    SpecialTileType::BombLow, SpecialTileType::BombMedium, SpecialTileType::BombHigh,
    SpecialTileType::InstantBingo};

// Unlike the base rule, a tile that already carries a special tile still qualifies;
// IsLastResortTile then decides whether it has to wait.
bool BingoPowerUpBehaviourFreeDaub::CanAddSpecialTile(const IBingoCardController& cardController,
                                                      int tileNumber) const {
  return !cardController.IsTileCorrectlyDaubed(tileNumber);
}

bool BingoPowerUpBehaviourFreeDaub::IsLastResortTile(const IBingoCardController& cardController,
                                                     int tileNumber) const {
  if (!cardController.TileHasSpecialTile(tileNumber)) return false;
  for (const int type : _lastResortSpecialTileTypes) {
    if (cardController.TileHasSpecialTileType(tileNumber, type)) return true;
  }
  return false;
}

Ref<IBingoPowerUpBehaviour> BingoPowerUpBehaviourFactory::MakeBingoPowerUpBehaviour(
    const Ref<IPowerUpBehaviour>& behaviour) {
  // A null record gives an empty name, which matches no branch and ends at the null behaviour.
  const std::string name = behaviour ? behaviour->BehaviourName() : std::string();
  Ref<IBingoPowerUpBehaviour> made;
  if (name == "CrystalBall") {
    made = New<BingoPowerUpBehaviourCrystalBall>();
  } else if (name == "FreeDaub") {
    made = New<BingoPowerUpBehaviourFreeDaub>();
  } else if (name == "Bomb" || name == "Cash" || name == "Gems" || name == "Chest" ||
             name == "InstantBingo") {
    // These share one class because what they plant comes from the record's SpecialTileId, not
    // from the name.
    made = New<BingoPowerUpBehaviourSpecialTile>();
  } else {
    made = New<NullBingoPowerUpBehaviour>();
  }
  // Has to happen before the behaviour is handed out: until then Amount and SpecialTileId answer
  // from the null record.
  made->Configure(behaviour);
  return made;
}

}  // namespace Tarnix::Game::PowerUps
