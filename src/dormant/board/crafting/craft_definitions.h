#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/singleton.h"
#include "core/rules/hook_list.h"
#include "protocol/messages/dormant/board/craft.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}

// Crafting turns parts held in board storage, and currency, into a product after a wait. These
// are the definitions of the crafts, the values derived from them and the checks and charges of a
// craft, which crafting cells and craft queues share.

namespace Tarnix::Crafting {

/// What the speed-up price of a craft passes through its hooks with.
struct FertilizeCostInfo {
  int fertilizeCost = 0;
  int64_t timeRemaining = 0;
};

namespace Hooks {
/// What a craft's maturity and speed-up price pass through.
class CraftHooks final {
 public:
  /// Made null lists on first use, which change nothing.
  static Ref<Core::HookList<CraftMessage, int>>& MaturityHooks();
  static Ref<Core::HookList<FertilizeCostInfo, int>>& FertilizeCostHooks();

 private:
  static inline Static<Ref<Core::HookList<CraftMessage, int>>> maturityHooks;
  static inline Static<Ref<Core::HookList<FertilizeCostInfo, int>>> fertilizeCostHooks;
};
}  // namespace Hooks

/// The crafts by id, with look-ups by product and by part that are built on first use.
template <class T, class S>
class BaseCraftList : public Core::GameContextModel<CraftDictionaryMessage, S> {
 public:
  /// The id must be present.
  Ref<T> operator[](int craftId) const { return As<T>(Map().At(craftId)); }
  bool ContainsKey(int craftId) const { return Map().Contains(craftId); }
  /// Empty when absent.
  Ref<T> LoadById(int craftId) const { return As<T>(Map().GetOr(craftId)); }
  std::vector<Ref<T>> Crafts() const {
    std::vector<Ref<T>> crafts;
    for (const auto& [id, craft] : Map()) {
      if (const Ref<T> typed = As<T>(craft)) crafts.push_back(typed);
    }
    return crafts;
  }

  // What a list of another kind may replace, in the order of their slots.
 protected:
  /// The base has taken the new crafts: both look-ups are made again when next asked for.
  void HandleDataUpdated(const Ref<CraftDictionaryMessage>& data) override {
    _craftsWithResultCache.reset();
    _craftsRequiringPartCache.reset();
  }

 public:
  /// A new list each time.
  virtual std::vector<Ref<T>> GetCraftsWithResult(int itemId) {
    if (!_craftsWithResultCache) {
      _craftsWithResultCache.emplace();
      for (const Ref<T>& craft : Crafts()) {
        const auto& product = craft->BaseCraft().product;
        if (product) (*_craftsWithResultCache)[product->itemId].push_back(craft);
      }
    }
    return _craftsWithResultCache->GetOr(itemId);
  }
  /// A craft that lists an item twice is in the list twice.
  virtual std::vector<Ref<T>> GetCraftsRequiringPart(int itemId) {
    if (!_craftsRequiringPartCache) {
      _craftsRequiringPartCache.emplace();
      for (const Ref<T>& craft : Crafts()) {
        for (const auto& part : craft->BaseCraft().parts)
          (*_craftsRequiringPartCache)[part->itemId].push_back(craft);
      }
    }
    return _craftsRequiringPartCache->GetOr(itemId);
  }

 private:
  const OrderedMap<int32_t, Ref<ProtobufMessage>>& Map() const {
    static const OrderedMap<int32_t, Ref<ProtobufMessage>> kNone;
    const auto& data = this->Data();
    return data ? data->data : kNone;
  }

  std::optional<OrderedMap<int, std::vector<Ref<T>>>> _craftsWithResultCache;
  std::optional<OrderedMap<int, std::vector<Ref<T>>>> _craftsRequiringPartCache;
};

/// The one craft list that crafting reads. Nothing registers it in this game.
class CraftList final : public BaseCraftList<ICraftMessage, CraftList> {};

/// A scene singleton that shows a filtered view of the crafts and reloads on new crafts.
template <class T>
class FilteredCraftList : public Core::Singleton<T> {
 public:
  static constexpr char kCraftsGameContextKey[] = "Crafts";

  // In the order of their slots. The singleton base has no destruction of its own to run first:
  // destroying the list only ends its hearing of updates.
  void OnDestroy() override { _updated.Reset(); }
  void OnWake() override {
    _updated = Core::GameContextController::OnGameContextUpdated().Subscribe(
        Bind(this, [this](const Core::GameContextData& keys) {
          if (keys.Contains(kCraftsGameContextKey)) ReloadData();
        }));
    ReloadData();
  }

 protected:
  /// Each list that derives from this has one: at its creation and on every update of the crafts.
  virtual void ReloadData() = 0;

 public:
  virtual std::vector<Ref<ICraftMessage>> GetFilteredCraftList() {
    return CraftList::Instance()->Crafts();
  }

 private:
  Subscription _updated;
};

namespace CraftMessageExtensions {
/// "craft" and the id: what the user's list of unlocked things calls it.
std::string GetCraftKey(const CraftMessage& craft);
/// Through the maturity hooks.
int GetMaturity(const CraftMessage& craft);
/// The favor points that finish it with that much time left. A time beyond an int's range is
/// taken at the end of that range, where cutting it to 32 bits would make another time of it.
int GetFertilizeCost(const CraftMessage& craft, int64_t timeRemaining);
/// Empty for the null cost: the board reaches the game's currencies only through its host, which
/// makes a cost of a group and has no null cost to hand out; every caller takes empty as none.
Ref<Currency::ICurrencyCost> GetCurrencyCost(const CraftMessage& craft);
Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(const CraftMessage& craft);
}  // namespace CraftMessageExtensions

/// Checks and charges by craft id; the id must be in the craft list.
namespace CraftUtils {
bool IsLevelHighEnoughForCraft(int craftId);
bool CanAffordCraft(int craftId);
bool HasAllPartsForCraft(int craftId);
void ChargeForCraft(int craftId);
void ConsumePartsForCraft(int craftId);
}  // namespace CraftUtils

}  // namespace Tarnix::Crafting
