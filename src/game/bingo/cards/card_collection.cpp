/*
 * Builds a controller for each dealt card and joins them into one round: the cards' events are
 * relayed or counted here, and the totals are summed from the cards on request. Paging is left to
 * a model that the constructor makes, and the views come from registered makers. No page is active
 * until StartGame, and Dispose ends the subscriptions before it disposes the cards.
 */
#include "game/bingo/cards/card_collection.h"

#include "base/log.h"
#include "base/static.h"
#include "game/bingo/cards/card_auto_daub_controller.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/cards/game_card.h"
#include "game/bingo/cards/i_card_collection_view_controller.h"
#include "game_data/user/app_user_info.h"

namespace Tarnix::Game::Bingo {
namespace {

struct ViewMakers {
  CardCollection::ViewMaker cardCollectionView;
  CardCollection::WheelMaker wheelView;
};

Static<ViewMakers> viewMakers;

}  // namespace

CardCollection::CountHooks& CardCollection::BingoedCardCountHooks() {
  return *_bingoedCardCountHooks;
}

CardCollection::CountHooks& CardCollection::BingoCountHooks() {
  return *_bingoCountHooks;
}

CardCollection::ViewMaker& CardCollection::CardCollectionViewMaker() {
  return viewMakers->cardCollectionView;
}

CardCollection::WheelMaker& CardCollection::WheelViewMaker() {
  return viewMakers->wheelView;
}

CardCollection::CardCollection(
    const std::vector<Ref<GameCard>>& cards, const Ref<IBingoCardControllerDataSource>& dataSource,
    std::span<const int> winPatternIds, const Ref<GameType>& gameType,
    const Ref<SceneObject>& parent,
    const Ref<IBingoedWinPatternDataSource>& bingoedWinPatternDataSource) {
  // A card's place in the list is its index everywhere: in its controller, in GetCardForIndex and
  // in the pages.
  for (int i = 0; i < std::ssize(cards); ++i) {
    const auto card =
        New<BingoCardController>(i, cards[i]->Numbers(), cards[i]->SpecialTiles(), winPatternIds,
                                 gameType, dataSource, bingoedWinPatternDataSource);
    _subscriptions += card->TileCorrectlyDaubed.Subscribe(
        BindWeak(this, &CardCollection::HandleTileCorrectlyDaubed));
    TileCorrectlyDaubed.Add(card->TileCorrectlyDaubed);
    _subscriptions +=
        card->CardBingoed.Subscribe(BindWeak(this, &CardCollection::HandleCardBingoed));
    _cards.push_back(card);
  }
  _pagingModel = New<CardCollectionPagingModel>(AppUserInfo::Instance()->CardsShownPerPage(), this);
  if (const auto& make = CardCollectionViewMaker(); make && parent) {
    _viewController = make(parent, CardCount(), this, _pagingModel);
  }
}

void CardCollection::StartAutoDaubingLastNCards(const AutoDaubControllerFactory& factory,
                                                int numberOfCards) {
  if (numberOfCards <= 0) return;
  // Of 4 cards the last 3 are 1, 2 and 3; asked for 6, max turns -2 into 0 and every card is
  // played.
  for (int i = std::max(CardCount() - numberOfCards, 0); i < CardCount(); ++i) {
    _cards[i]->StartAutoDaub(factory);
  }
}

void CardCollection::StartGame() {
  // The first page is set before the subscription, so ActivePageUpdated tells only of later page
  // changes, not of the start.
  _pagingModel->SetActivePage(0);
  _subscriptions += _pagingModel->ActivePageIdChanged.Subscribe(
      BindWeak(this, &CardCollection::HandleActivePageIdChanged));
  if (_viewController) _viewController->StartGame();
  for (const auto& card : _cards) card->StartGame();
}

Ref<IHUDSubviewPresenter> CardCollection::MakeWheelViewController() {
  const auto& make = WheelViewMaker();
  return make ? make(this, _pagingModel) : nullptr;
}

std::vector<int> CardCollection::GetCardIndices() const {
  std::vector<int> indices;
  for (int i = 0; i < CardCount(); ++i) indices.push_back(i);
  return indices;
}

bool CardCollection::IsCardIndexInActivePage(int cardIndex) const {
  // The pages know their bounds: a count a page from the record, such as -2^31, is no page, and
  // before the start no page is active.
  if (cardIndex < 0 || cardIndex >= CardCount() || !_pagingModel) return false;
  return _pagingModel->IsCardIndexInActivePage(cardIndex);
}

Ref<IBingoCardController> CardCollection::GetCardForIndex(int index) const {
  if (index < 0 || index >= CardCount()) return NullBingoCardController::Instance();
  return _cards[index];
}

int CardCollection::NumberOfCorrectlyDaubedTiles() const {
  int count = 0;
  for (const auto& card : _cards) count += card->NumberOfCorrectlyDaubedTiles();
  return count;
}

// IsBingoed adds 1 or 0; the hooks then get the sum and have the last word on it.
int CardCollection::GetBingoedCardCount() const {
  int count = 0;
  for (const auto& card : _cards) count += card->IsBingoed();
  return BingoedCardCountHooks().Apply(*this, count);
}

// Passes through the same hooks as GetBingoedCardCount, so a hook there also bears on when every
// card counts as won.
int CardCollection::GetLockedBingoedCardCount() const {
  int count = 0;
  for (const auto& card : _cards) count += card->IsLockedByBingo();
  return BingoedCardCountHooks().Apply(*this, count);
}

int CardCollection::GetBingoCount() const {
  int count = 0;
  for (const auto& card : _cards) count += card->BingoedWinPatternCount();
  return BingoCountHooks().Apply(*this, count);
}

// Taken straight from the cards, without BingoCountHooks, so with a hook in place the sum may
// differ from GetBingoCount.
std::vector<int> CardCollection::GetBingosPerCard() const {
  std::vector<int> bingos;
  for (const auto& card : _cards) bingos.push_back(card->BingoedWinPatternCount());
  return bingos;
}

// Cards that won with patterns {3, 7} and {3} give 3 twice and 7 once.
Core::CountMap<int> CardCollection::GetWinPatternList() const {
  Core::CountMap<int> patterns;
  for (const auto& card : _cards) {
    for (const int id : card->GetWinningPatterns()) patterns.Increment(id);
  }
  return patterns;
}

Rewards::RewardList CardCollection::GetCardCollectionRewards() const {
  Rewards::RewardList rewards;
  for (const auto& card : _cards) {
    // Appended as they come, not merged: the same reward on two cards is listed twice.
    for (const auto& reward : card->GetCardRewards()) rewards.push_back(reward);
  }
  return rewards;
}

void CardCollection::HandleCardBingoed(int cardIndex) {
  // The opponents keep the player's place, the balls and sounds follow: one that fails is logged,
  // and the others, the bus and the round's end when every card has won still hear of it.
  PlayerBingoedCard.RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a card's bingo"); },
      cardIndex);
  // Locked cards are counted, not bingoed ones, as a card below its limit can still win. A card
  // must count as locked by the time it raises its bingo, or this test misses it.
  if (GetLockedBingoedCardCount() == CardCount()) PlayerBingoedAllCards();
}

// Only the count: a daub is raised once, by its tile, and `TileCorrectlyDaubed` hands this
// collection's listeners to the tiles, which tell them of it after this handler, subscribed first.
// Nothing reads the count before the round stops, so the order is not one that anyone can see.
void CardCollection::HandleTileCorrectlyDaubed(const Ref<IBingoCardController>& card,
                                               const Ref<IBingoTileData>& tile) {
  // Keyed by id alone, whatever the layer: id 5 on two layers of one tile adds 2.
  for (const auto& [layer, specialTiles] : tile->SpecialTiles()) {
    for (const auto& specialTile : specialTiles) {
      _daubedBonusTileMap.Increment(specialTile->SpecialTileId());
    }
  }
}

// The view goes first, since it was handed this collection and the paging model. The subscriptions
// end before the cards are disposed, so nothing raised meanwhile reaches the handlers here. The
// cards stay listed, so CardCount keeps its value, but the paging model is gone.
void CardCollection::Dispose() {
  if (_viewController) {
    _viewController->Dispose();
    _viewController = nullptr;
  }
  _subscriptions.Clear();
  for (const auto& card : _cards) card->Dispose();
  _pagingModel = nullptr;
}

}  // namespace Tarnix::Game::Bingo
