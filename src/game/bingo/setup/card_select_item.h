#pragma once

#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/events/event_manager.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {

class CardSelectStepperValueChangedEvent;
class ICardSelectItemViewControllerDataSource;
class ICardSelectItemViewControllerDelegate;

/// What one item of the card picker shows.
class ICardSelectItemDataSource : public virtual Object {
 public:
  virtual std::string CardNumberImageName() const = 0;
  virtual std::string CardCostText() const = 0;
  virtual bool ShowCoins() const = 0;
  virtual bool ShowTickets() const = 0;
  virtual bool ShowCostTray() const = 0;
  virtual bool Unlocked() const = 0;
  virtual int Index() const = 0;
  // The picker's own, after the ones every item shows.
  /// What the locked face says: the level that opens the count.
  virtual std::string UnlockText() const = 0;
};

class ICardSelectItemDelegate : public virtual Object {
 public:
  virtual void OnTapCardItem() = 0;
};

struct CardSelectItemConfig {
  Ref<ICardSelectItemDataSource> cardSelectDataSource;
  Ref<ICardSelectItemDelegate> cardSelectDelegate;
};

/// One card count of the picker, with its price. A locked one can't be tapped, and nor can one back
/// in its pool, which forgets its item.
class CardSelectItemView final : public Behaviour,
                                 public UI::IConfigurable<CardSelectItemConfig>,
                                 public Core::IPooledPart {
 public:
  static void Describe(Fields<CardSelectItemView>& fields);

  void Configure(const CardSelectItemConfig& config) override;
  void Forget() override {
    _delegate = nullptr;
    _dataSource = nullptr;
  }
  void Refresh();
  void RefreshPrice();

  void OnEnable() override;

 private:
  void OnTapCardItem();

  Ref<UI::FontController> _cardCost;
  Ref<Image> _cardCountBackground;
  Ref<SceneObject> _cardCostTray;
  Ref<SceneObject> _coinCostContainer;
  Ref<SceneObject> _ticketCostContainer;
  Ref<CanvasGroup> _canvasGroup;
  Ref<SceneObject> _lockedContainer;
  Ref<Animator> _animator;
  Ref<SceneObject> _buttonContainer;
  // The picker's own, after the parts that every item's template gives: the words on its locked
  // face.
  Ref<UI::FontController> _lockedLabel;

  Ref<ICardSelectItemDelegate> _delegate;
  Ref<ICardSelectItemDataSource> _dataSource;
  /// The button container's name as its template gave it, which each refresh adds the index to.
  std::string _buttonContainerName;
};

class CardSelectItemViewController final
    : public UI::IViewControllerCollectionElement,
      public ICardSelectItemDataSource,
      public ICardSelectItemDelegate,
      public Events::IEventListener<CardSelectStepperValueChangedEvent> {
 public:
  static constexpr char kItemViewPrefabName[] = "card_picker_view";
  static constexpr int kPrefabPoolLimit = 12;
  /// The default pool, with no prefix, keeping up to a dozen items.
  static const Core::PrefabObjectPoolingConfig kPrefabPoolConfig;

  CardSelectItemViewController(Ref<SceneObject> parentObject,
                               Ref<ICardSelectItemViewControllerDataSource> dataSource,
                               Ref<ICardSelectItemViewControllerDelegate> delegate);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string CardNumberImageName() const override;
  std::string CardCostText() const override;
  bool ShowCoins() const override;
  bool ShowTickets() const override;
  bool ShowCostTray() const override;
  bool Unlocked() const override;
  int Index() const override { return _index; }
  void SetIndex(int index) { _index = index; }
  std::string UnlockText() const override;

  void OnTapCardItem() override;
  void OnEventReceived(const CardSelectStepperValueChangedEvent& event) override;
  void AttachToEvents() override;

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
  Ref<SceneObject> _parentObject;
  Ref<CardSelectItemView> _itemView;
  // The picker owns its items.
  Weak<ICardSelectItemViewControllerDelegate> _delegate;
  Weak<ICardSelectItemViewControllerDataSource> _dataSource;
  int _index = 0;
  Subscription _listening;  // while its view is out
};

}  // namespace Tarnix::Game::Bingo
