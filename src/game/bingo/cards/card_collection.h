#pragma once

#include <span>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/collections/count_map.h"
#include "core/rules/hook_list.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game_data/round/hud_subview_presenter.h"

namespace Tarnix {
class SceneObject;
}

namespace Tarnix::Game::Bingo {

class AutoDaubControllerFactory;
class CardCollectionPagingModel;
class GameCard;
class ICardCollectionPagingModel;
class ICardCollectionViewController;

/// The cards of one round. It relays what happens on each, and counts over all of them.
class CardCollection final : public ICardCollectionData,
                             public IPlayerBingoedDelegate,
                             public IPlayerBingoedDataSource,
                             public Core::IDisposable {
 public:
  using CountHooks = Core::HookList<ICardCollectionData, int>;
  using ViewMaker = Delegate<Ref<ICardCollectionViewController>(
      const Ref<SceneObject>& parent, int cardCount, const Ref<ICardCollectionData>& cards,
      const Ref<ICardCollectionPagingModel>& pagingModel)>;
  using WheelMaker = Delegate<Ref<IHUDSubviewPresenter>(
      const Ref<ICardCollectionData>& cards, const Ref<ICardCollectionPagingModel>& pagingModel)>;

  /// For a game type that counts wins in its own way.
  static CountHooks& BingoedCardCountHooks();
  static CountHooks& BingoCountHooks();
  /// The views live above the cards and register how to make the card area and the HUD's wheel of
  /// cards. Without a maker, as in a rules test, the round runs without that view.
  static ViewMaker& CardCollectionViewMaker();
  static WheelMaker& WheelViewMaker();

  /// Without a parent the cards are not shown.
  CardCollection(const std::vector<Ref<GameCard>>& cards,
                 const Ref<IBingoCardControllerDataSource>& dataSource,
                 std::span<const int> winPatternIds, const Ref<GameType>& gameType,
                 const Ref<SceneObject>& parent,
                 const Ref<IBingoedWinPatternDataSource>& bingoedWinPatternDataSource);

  void StartAutoDaubingLastNCards(const AutoDaubControllerFactory& factory, int numberOfCards);
  void StartGame();
  /// The wheel of cards for the HUD; empty when no view registered one.
  Ref<IHUDSubviewPresenter> MakeWheelViewController();
  void Dispose() override;

  int CardCount() const override { return static_cast<int>(_cards.size()); }
  std::vector<int> GetCardIndices() const override;
  bool IsCardIndexInActivePage(int cardIndex) const override;
  /// The null card for an index out of range.
  Ref<IBingoCardController> GetCardForIndex(int index) const override;
  const Ref<CardCollectionPagingModel>& PagingModel() const { return _pagingModel; }

  int NumberOfCorrectlyDaubedTiles() const;
  int GetBingoedCardCount() const override;
  /// Cards that can't win again.
  int GetLockedBingoedCardCount() const;
  /// Patterns and instant bingos.
  int GetBingoCount() const;
  std::vector<int> GetBingosPerCard() const;
  /// How many cards won with each pattern.
  Core::CountMap<int> GetWinPatternList() const;
  /// What the special tiles paid, card by card.
  Rewards::RewardList GetCardCollectionRewards() const;
  /// How many daubed tiles carried each kind of special tile.
  const Core::CountMap<int>& DaubedBonusTileMap() const { return _daubedBonusTileMap; }

 private:
  void HandleCardBingoed(int cardIndex);
  void HandleTileCorrectlyDaubed(const Ref<IBingoCardController>& card,
                                 const Ref<IBingoTileData>& tile);
  void HandleActivePageIdChanged() { ActivePageUpdated(); }

  // Each empty until a game type hooks its own count in.
  static inline Static<CountHooks> _bingoedCardCountHooks;
  static inline Static<CountHooks> _bingoCountHooks;

  std::vector<Ref<BingoCardController>> _cards;
  Ref<CardCollectionPagingModel> _pagingModel;
  Ref<ICardCollectionViewController> _viewController;
  Core::CountMap<int> _daubedBonusTileMap;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Bingo
