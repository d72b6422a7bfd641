#pragma once

#include <vector>

#include "base/multicast.h"

namespace Tarnix::Game::Bingo {

class ICardCollectionData;

/// Splits a round's cards into pages, of which one is shown.
class ICardCollectionPagingModel : public virtual Object {
 public:
  // The contract's own events, which start with no handler: raised to nobody, an event does
  // nothing, so raising needs no check and no handler that does nothing.
  Multicast<void()> ActivePageIdChanged;
  /// Raised second, with the indices of the new page's cards.
  Multicast<void(const std::vector<int>&)> CardsInActivePageChanged;

  virtual int CardsPerPage() const = 0;
  virtual bool HasMultiplePages() const = 0;
  /// Ignores a page that doesn't exist.
  virtual void SetActivePage(int activePageId) = 0;
  // These two wrap around.
  virtual void SwitchToNextPage() = 0;
  virtual void SwitchToPreviousPage() = 0;
  virtual bool IsCardIndexInActivePage(int cardIndex) const = 0;
  virtual int GetPageIdForCardIndex(int cardIndex) const = 0;
};

/// No page is active until the round starts.
class CardCollectionPagingModel final : public ICardCollectionPagingModel {
 public:
  CardCollectionPagingModel(int cardsPerPage, const Ref<ICardCollectionData>& cardData);

  int CardsPerPage() const override { return _cardsPerPage; }
  int PageCount() const;
  bool HasMultiplePages() const override { return PageCount() > 1; }
  bool IsPageIdValid(int pageId) const { return pageId >= 0 && pageId < PageCount(); }
  bool IsCardIndexValid(int cardIndex) const;
  int GetPageIdForCardIndex(int cardIndex) const override;

  int ActivePageId() const { return activePageId; }
  void SetActivePage(int activePageId) override;
  void SwitchToNextPage() override { TurnPages(1); }
  void SwitchToPreviousPage() override { TurnPages(-1); }
  bool IsCardIndexInActivePage(int cardIndex) const override;
  std::vector<int> GetCardsIndicesForActivePage() const;

 private:
  int CardCount() const;
  void TurnPages(int step);

  int _cardsPerPage;
  int activePageId = -1;
  // The cards own this model, so it holds them weakly: once they are gone it has no cards, as the
  // null collection has none.
  Weak<ICardCollectionData> _cardData;
};

}  // namespace Tarnix::Game::Bingo
