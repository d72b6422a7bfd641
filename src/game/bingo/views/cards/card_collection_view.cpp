#include "game/bingo/views/cards/card_collection_view.h"

#include <algorithm>
#include <cstdint>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/static.h"
#include "core/collections/registry.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/views/cards/bingo_button_view.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "input/touch/pointer_up_button.h"
#include "ui/cameras/camera_utils.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/visuals/layout/quad_grid_layout.h"

namespace Tarnix::Game::Bingo {

namespace {

int CardsShownPerPage() {
  return AppUserInfo::IsInstantiated() ? AppUserInfo::Instance()->CardsShownPerPage() : 1;
}

}  // namespace

BingoCardCollectionViewData BingoCardCollectionViewData::ForCardCount(int cardCount,
                                                                      int cardsShownPerPage) {
  BingoCardCollectionViewData data;
  data.cardCount = cardCount;
  using Controller = CardCollectionViewController;
  const int columns = cardsShownPerPage > Controller::kCardsPerPageRowThreshold
                          ? Controller::kRowsMax
                          : Controller::kRowsMin;
  // Only as many rows as the cards fill: two cards on a four-card page sit in one row, at the
  // size the whole area allows, instead of in the top half of an empty grid.
  // Both counts are the server's (a row of the room's price table, and the player's record): the
  // rows are rounded up without a sum, and the grid's places counted in 64 bits, where the largest
  // counts would wrap.
  const int shown = std::max(std::min(cardCount, cardsShownPerPage), 1);
  data.rowCount = std::max(shown / columns + (shown % columns != 0), 1);
  data.columnCount = std::max(std::min(columns, cardCount), 1);
  data.numberOfCardsShowingPerPage =
      static_cast<int>(std::min<int64_t>(cardCount, int64_t{data.rowCount} * data.columnCount));
  // With several cards a vertical slide turns the page, so only the other touches press; with one,
  // every touch does (a rule with nothing in it is always met).
  using namespace Core;
  if (cardCount == 1) {
    *PointerUpButton::IsValidTouchCriteria = New<Criteria<SwipeData>>();
  } else {
    *PointerUpButton::IsValidTouchCriteria = ICriterionExtensions::Or(
        New<IsHorizontalSwipeCriterion>(), ICriterionExtensions::Not(New<IsValidSwipeCriterion>()));
  }
  return data;
}

void CardCollectionView::Describe(Fields<CardCollectionView>& fields) {
  fields.Required("cardContainer", &CardCollectionView::_cardContainer);
}
REGISTER_TYPE(CardCollectionView);

Ref<SceneObject> CardCollectionView::Container() const {
  return &_cardContainer->Owner();
}

void CardCollectionView::Configure(int rowCount, int columnCount) {
  _cardContainer->SetRowCount(rowCount);
  _cardContainer->SetColumnCount(columnCount);
}

std::string CardCollectionView::AreaRegistryName(int cardsPerPage) {
  if (!AppConstants::IsAvailable()) {
    return std::string(kAreaRegistryPrefix) + AppConstants::kDefaultWheelPrefabName;
  }
  const auto& constants = *AppConstants::Instance();
  if (cardsPerPage > constants.CardsShownPerPageMin())
    cardsPerPage = constants.CardsShownPerPageMax();
  return kAreaRegistryPrefix + constants.WheelPrefabName(cardsPerPage);
}

void CardCollectionView::UpdateLayoutBounds(int cardsShowingPerPage, bool paged) {
  auto* const registry = Core::Registry<SceneObject>::Instance();
  const std::string name = AreaRegistryName(cardsShowingPerPage);
  Ref<SceneObject> area = paged ? registry->NamedObject(name + kPagedAreaSuffix) : nullptr;
  if (!area) area = registry->NamedObject(name);
  if (!area) area = registry->NamedObject(kDefaultAreaRegistryName);
  if (!area) return;
  const Ref<RectTransform> rect = area->GetComponent<RectTransform>();
  if (!rect) return;
  const Rect world = UI::RectTransformExtensions::GetWorldRect(*rect);
  SceneObject& grid = _cardContainer->Owner();
  grid.SetPosition(Vector3(world.x + world.width / 2, world.y + world.height / 2, 0));
  // The cards are drawn by the world camera and the area belongs to the interface's: turn one
  // into the other when the two cameras differ.
  const Ref<Camera> main = Camera::Main();
  const Ref<Camera> ui = UI::CameraUtils::GetCameraByName("UI");
  const float scale = main && ui && ui->OrthographicSize() > 0
                          ? main->OrthographicSize() / ui->OrthographicSize()
                          : 1.0f;
  grid.SetLocalScale(Vector3(scale));
  _cardContainer->UpdateBounds(world.width, world.height);
}

Ref<SceneObject>& CardCollectionFactory::SingleCardCollectionPrefab() {
  return *_singleCardCollectionPrefab;
}

Ref<SceneObject>& CardCollectionFactory::MultiCardCollectionPrefab() {
  return *_multiCardCollectionPrefab;
}

bool CardCollectionFactory::IsSingleCardCollection(int cardCount) {
  return std::min(CardsShownPerPage(), cardCount) == 1;
}

Ref<CardCollectionView> CardCollectionFactory::MakeCardCollectionView(
    const Ref<SceneObject>& parent, int cardCount) {
  const bool single = IsSingleCardCollection(cardCount);
  const char* const key = single ? kSingleCardPrefabName : kMultiCardPrefabName;
  Ref<SceneObject> view = Core::ObjectPoolFactory::GetObjectPool()->InstantiateObject(key);
  const Ref<SceneObject>& prefab =
      single ? SingleCardCollectionPrefab() : MultiCardCollectionPrefab();
  if (!view && prefab) view = Instantiate(*prefab);
  if (!view) {
    throw InvalidOperationError(
        Format("Failed to instantiate prefab from factory {0}", "CardCollectionFactory"));
  }
  view->SetName(key);
  view->SetParent(parent, Keep::Local);
  view->SetActive(true);
  view->SetLocalScale(Vector3(1));
  view->SetLocalPosition(Vector3(0));
  const auto collection =
      Core::ComponentExtensions::TakeRequiredComponent<CardCollectionView>(*view);
  collection->_poolKey = key;
  return collection;
}

void CardCollectionFactory::RemoveCardCollection(const Ref<CardCollectionView>& view,
                                                 int cardCount) {
  std::string key = view->_poolKey;
  if (key.empty())
    key = IsSingleCardCollection(cardCount) ? kSingleCardPrefabName : kMultiCardPrefabName;
  Core::PrefabLoader::DestroyObject(&view->Owner(), key, kPoolLimit, "");
}

CardCollectionFactory& CardCollectionViewController::CollectionFactory() {
  if (!*_collectionFactory) *_collectionFactory = New<CardCollectionFactory>();
  return **_collectionFactory;
}

CardCollectionViewController::CardCollectionViewController(const Ref<SceneObject>& parent,
                                                           int cardCount)
    : _viewData(BingoCardCollectionViewData::ForCardCount(cardCount, CardsShownPerPage())) {
  _view = CollectionFactory().MakeCardCollectionView(parent, cardCount);
  _view->SetVisibility(false);
  _view->UpdateLayoutBounds(_viewData.numberOfCardsShowingPerPage,
                            _viewData.cardCount > _viewData.numberOfCardsShowingPerPage);
  _subscriptions += _view->Layout()->OnLayoutChanged.Subscribe(
      BindWeak(this, &CardCollectionViewController::HandleLayoutChanged));
  cardIndicesShowing.assign(_viewData.numberOfCardsShowingPerPage, 0);
  _collection = New<UI::ViewControllerCollection<BingoCardViewController>>(this);
  RefreshPool();
}

void CardCollectionViewController::Configure(const CardCollectionConfig& config) {
  _cardData = config.cardCollectionData;
  _pagingModel = config.pagingModel;
  if (_pagingModel) {
    _subscriptions += _pagingModel->CardsInActivePageChanged.Subscribe(
        BindWeak(this, &CardCollectionViewController::HandleCardsInActivePageChanged));
  }
  if (UI::SafeAreaUtils::ShouldHandleSafeArea()) {
    UI::SafeAreaUtils::Instance()->RegisterForSafeAreaUpdate(
        BindWeak(this, &CardCollectionViewController::HandleSafeAreaUpdated));
    _listeningToSafeArea = true;
  }
}

// The HUD's card area may have moved since the hidden view was built, as the round's screen came
// up: the grid is fitted to it again. A fit, like a direct layout of the grid, raises no change of
// its own, so the buttons over the cards are told here.
void CardCollectionViewController::StartGame() {
  _view->SetVisibility(true);
  _view->UpdateLayoutBounds(_viewData.numberOfCardsShowingPerPage,
                            _viewData.cardCount > _viewData.numberOfCardsShowingPerPage);
  HandleLayoutChanged();
}

// The slots' card views are laid out at once, so that they and their buttons stand in their cells
// from the frame they come in; that layout raises no change, so the buttons are told here.
void CardCollectionViewController::RefreshPool() {
  _view->Configure(_viewData.rowCount, _viewData.columnCount);
  _collection->Refresh();
  _view->Layout()->ExecuteGridLayout();
  HandleLayoutChanged();
}

Ref<BingoCardViewController> CardCollectionViewController::MakeViewController(int index) {
  const auto controller = New<BingoCardViewController>(_view->Container());
  ConfigureViewController(*controller, index);
  return controller;
}

void CardCollectionViewController::ConfigureViewController(BingoCardViewController& viewController,
                                                           int index) {
  const auto cards = _cardData.Lock();
  if (!cards || index < 0 || index >= static_cast<int>(cardIndicesShowing.size())) return;
  viewController.SetCardIndex(cardIndicesShowing[index]);
  viewController.SetCardController(cards->GetCardForIndex(cardIndicesShowing[index]));
}

void CardCollectionViewController::HandleCardsInActivePageChanged(const std::vector<int>& indices) {
  cardIndicesShowing = indices;
  RefreshPool();
}

void CardCollectionViewController::HandleLayoutChanged() {
  for (const Ref<BingoCardViewController>& controller : _collection->Controllers()) {
    controller->HandleOnLayoutChanged();
  }
}

void CardCollectionViewController::HandleSafeAreaUpdated(Rect) {
  // The news comes as a window takes a new size, before the frame has laid the interface out for
  // it: fitted to the area as it stood, the cards would stay off it. The grid, once fitted, raises
  // no change of its own, and the buttons over the cards stand in the interface that the new size
  // has moved: each would stay where it was, off its card or off the screen.
  Canvas::ForceUpdate();
  _view->UpdateLayoutBounds(_viewData.numberOfCardsShowingPerPage,
                            _viewData.cardCount > _viewData.numberOfCardsShowingPerPage);
  HandleLayoutChanged();
}

std::vector<Ref<BingoCardViewController>> CardCollectionViewController::CardViewControllers()
    const {
  return _collection->Controllers();
}

void CardCollectionViewController::Dispose() {
  if (!_view) return;
  _subscriptions.Clear();
  if (std::exchange(_listeningToSafeArea, false)) {
    UI::SafeAreaUtils::Instance()->UnregisterForSafeAreaUpdate(
        BindWeak(this, &CardCollectionViewController::HandleSafeAreaUpdated));
  }
  _collection->Clear();
  CollectionFactory().RemoveCardCollection(std::exchange(_view, nullptr), _viewData.cardCount);
  if (BingoTileViewControllerFactoryLocator::HasFactory()) {
    BingoTileViewControllerFactoryLocator::GetFactory()->Dispose();
  }
}

}  // namespace Tarnix::Game::Bingo
