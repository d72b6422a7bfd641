/*
 * Works out which cards share a page and which page is active, from a fixed number of cards a page
 * and the card count, asked of the collection each time. Page changes all pass through
 * SetActivePage, which admits only existing pages and tells the listeners.
 */
#include "game/bingo/cards/card_collection_paging_model.h"

#include "game/bingo/cards/card_collection_data.h"

namespace Tarnix::Game::Bingo {

CardCollectionPagingModel::CardCollectionPagingModel(int cardsPerPage,
                                                     const Ref<ICardCollectionData>& cardData)
    : _cardsPerPage(cardsPerPage), _cardData(cardData) {}

int CardCollectionPagingModel::CardCount() const {
  const Ref<ICardCollectionData> cards = _cardData.Lock();
  return cards ? cards->CardCount() : 0;
}

int CardCollectionPagingModel::PageCount() const {
  if (_cardsPerPage < 1) return 0;
  // Rounded up without a sum, which a count a page as large as the record can say would wrap.
  const int cards = CardCount();
  // 5 cards at 2 a page make 2 full pages and 1 for the rest, so 3.
  return cards / _cardsPerPage + (cards % _cardsPerPage != 0);
}

bool CardCollectionPagingModel::IsCardIndexValid(int cardIndex) const {
  return cardIndex >= 0 && cardIndex < CardCount();
}

int CardCollectionPagingModel::GetPageIdForCardIndex(int cardIndex) const {
  // 0 also stands for an unknown card, so it doesn't prove that the card is on the first page.
  if (!IsCardIndexValid(cardIndex) || _cardsPerPage < 1) return 0;
  return cardIndex / _cardsPerPage;
}

void CardCollectionPagingModel::SetActivePage(int activePageId) {
  if (!IsPageIdValid(activePageId) || activePageId == this->activePageId) return;
  this->activePageId = activePageId;
  // Raised after the page is stored, so listeners that ask get the new one.
  ActivePageIdChanged();
  CardsInActivePageChanged(GetCardsIndicesForActivePage());
}

void CardCollectionPagingModel::TurnPages(int step) {
  // Without a page there is nothing to turn to, and nothing to divide by.
  const int pages = PageCount();
  if (pages < 1) return;
  int page = (activePageId + step) % pages;
  // Of 3 pages, one step back from page 0 gives -1 % 3 = -1, which becomes page 2.
  if (page < 0) page += pages;
  SetActivePage(page);
}

bool CardCollectionPagingModel::IsCardIndexInActivePage(int cardIndex) const {
  if (!IsCardIndexValid(cardIndex) || activePageId < 0) return false;
  // Page 2 at 2 a page spans 4 and 5; with 5 cards, the check above has already refused 5.
  return cardIndex >= activePageId * _cardsPerPage &&
         cardIndex < (activePageId + 1) * _cardsPerPage;
}

std::vector<int> CardCollectionPagingModel::GetCardsIndicesForActivePage() const {
  std::vector<int> indices;
  for (int i = 0; i < CardCount(); ++i) {
    if (IsCardIndexInActivePage(i)) indices.push_back(i);
  }
  return indices;
}

}  // namespace Tarnix::Game::Bingo
