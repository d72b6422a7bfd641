#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {
class AutoQuadGridLayout;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class BingoCardViewController;
class ICardCollectionData;
class ICardCollectionPagingModel;
class SlideInBingoCardsViewController;

/// How the cards of a round are laid out: so many rows and columns, of which a page shows so many.
struct BingoCardCollectionViewData {
  /// For the player's cards-per-page setting. Also decides, for the whole game, whether a vertical
  /// slide presses a button or turns the page.
  static BingoCardCollectionViewData ForCardCount(int cardCount, int cardsShownPerPage);

  int cardCount = 0;
  int rowCount = 1;
  int columnCount = 1;
  int numberOfCardsShowingPerPage = 1;
};

struct CardCollectionConfig {
  Ref<ICardCollectionData> cardCollectionData;
  Ref<ICardCollectionPagingModel> pagingModel;
};

/// The area that holds the visible page of cards, in a grid that scales them to fit.
class CardCollectionView final : public Behaviour {
 public:
  /// The HUD enrolls its card areas under these names in the registry of named scene objects: one
  /// for each card wheel's page size, and the default.
  static constexpr char kDefaultAreaRegistryName[] = "DefaultGameCardsContainer";
  static constexpr char kAreaRegistryPrefix[] = "GameCardsContainer_";
  /// After an area's name: the area for the same cards to a page when the round has more pages
  /// than one, if the HUD names one.
  static constexpr char kPagedAreaSuffix[] = ":paged";
  /// A page size above the smallest takes the largest one's area.
  static std::string AreaRegistryName(int cardsPerPage);

  static void Describe(Fields<CardCollectionView>& fields);

  Ref<SceneObject> Container() const;
  const Ref<UI::AutoQuadGridLayout>& Layout() const { return _cardContainer; }
  void SetVisibility(bool isVisible) { Owner().SetActive(isVisible); }
  void Configure(int rowCount, int columnCount);
  /// Centres the grid on the HUD's card area for that page size, and fits the cards into it.
  /// Fits the grid to the HUD's area for that many cards to a page. When the round's cards take
  /// more than one page, an area that the HUD keeps for paged rounds, which leaves room for the
  /// pages' tabs, comes first.
  void UpdateLayoutBounds(int cardsShowingPerPage, bool paged = false);

 private:
  friend class CardCollectionFactory;

  Ref<UI::AutoQuadGridLayout> _cardContainer;
  /// The layout it was made from, whose pool it goes back to.
  std::string _poolKey;
};

/// Makes and takes back the card area: one layout for a single card, one for several.
class CardCollectionFactory final : public Object {
 public:
  static constexpr char kSingleCardPrefabName[] = "single_card_collection";
  static constexpr char kMultiCardPrefabName[] = "multi_card_collection";
  static constexpr int kPoolLimit = 2;

  static Ref<SceneObject>& SingleCardCollectionPrefab();
  static Ref<SceneObject>& MultiCardCollectionPrefab();
  static bool IsSingleCardCollection(int cardCount);

  Ref<CardCollectionView> MakeCardCollectionView(const Ref<SceneObject>& parent, int cardCount);
  /// Back to the pool of the layout that it was made from, which the player's cards to a page,
  /// changed in the round's settings since, may no longer choose.
  void RemoveCardCollection(const Ref<CardCollectionView>& view, int cardCount);

 private:
  static inline Static<Ref<SceneObject>> _singleCardCollectionPrefab;
  static inline Static<Ref<SceneObject>> _multiCardCollectionPrefab;
};

/// Lays out the active page of the round's cards, one card view per slot.
class CardCollectionViewController final
    : public UI::IConfigurable<CardCollectionConfig>,
      public UI::IViewControllerCollectionDelegate<BingoCardViewController>,
      public Core::IDisposable {
 public:
  static constexpr int kCardsPerPageRowThreshold = 1;
  static constexpr int kRowsMin = 1;
  static constexpr int kRowsMax = 2;

  CardCollectionViewController(const Ref<SceneObject>& parent, int cardCount);

  void Configure(const CardCollectionConfig& config) override;
  void StartGame();
  void Dispose() override;

  int PoolCount() override { return static_cast<int>(cardIndicesShowing.size()); }
  Ref<BingoCardViewController> MakeViewController(int index) override;
  void ConfigureViewController(BingoCardViewController& viewController, int index) override;

  const Ref<CardCollectionView>& View() const { return _view; }
  std::vector<Ref<BingoCardViewController>> CardViewControllers() const;

 private:
  void RefreshPool();
  void HandleCardsInActivePageChanged(const std::vector<int>& indices);
  void HandleLayoutChanged();
  void HandleSafeAreaUpdated(Rect safeArea);
  static CardCollectionFactory& CollectionFactory();

  /// One factory for every card area of this class, made on first use.
  static inline Static<Ref<CardCollectionFactory>> _collectionFactory;

  // The round's cards own this card area: held back weakly, so that cards let go without their end
  // don't keep themselves alive through it.
  Weak<ICardCollectionData> _cardData;
  Ref<ICardCollectionPagingModel> _pagingModel;
  Ref<CardCollectionView> _view;
  Ref<UI::ViewControllerCollection<BingoCardViewController>> _collection;
  std::vector<int> cardIndicesShowing;
  BingoCardCollectionViewData _viewData;
  bool _listeningToSafeArea = false;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Bingo
