#pragma once

#include "base/object.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Game {

/// The way into the stores for the code below the shop, such as the slots and the scratcher:
///
///     StoreLocator::Get()->OpenCurrencyStore(currencyId, UI::ViewPresentation::Immediate);
///
/// The shop registers its opener next to its stores, so nothing has to install it.
class IStoreOpener : public virtual Object {
 public:
  /// The currency store, on the tab of that currency.
  virtual void OpenCurrencyStore(int currencyId, UI::ViewPresentation type) = 0;
  /// The store of the currency of the cost that the player lacks; nothing when none is lacking.
  /// False when it opened nothing new: the store was already up or on its way, or none is here.
  virtual bool OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost) = 0;
  virtual void OpenKeysStore(UI::ViewPresentation type) = 0;
};

/// Stands in while no shop is in the program, and opens nothing.
class NullStoreOpener final : public IStoreOpener {
 public:
  void OpenCurrencyStore(int, UI::ViewPresentation) override {}
  bool OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost&) override {
    return false;
  }
  void OpenKeysStore(UI::ViewPresentation) override {}
};

namespace StoreLocator {
/// The installed opener, else the registered one, else a null one; never empty.
Ref<IStoreOpener> Get();
/// Puts another opener in the registered one's place, until the engine shuts down.
void Set(Ref<IStoreOpener> opener);

/// The shop's registration, one constant in its .cpp:
///
///     const Game::StoreLocator::Registration<CurrencyStoreOpener> kOpener;
void Register(Ref<IStoreOpener> (*make)());
template <class Opener>
struct Registration {
  Registration() {
    Register([]() -> Ref<IStoreOpener> { return New<Opener>(); });
  }
};
}  // namespace StoreLocator

}  // namespace Tarnix::Game
