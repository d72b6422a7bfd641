#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "assets/templates/prefab_loader.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/shop/store/purchase_confirmation.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "tests/support/ui/view_test.h"
#include "ui/collections/pooled_view_controller.h"

namespace Tarnix::Game::PowerUps {
namespace {

using namespace Testing;

class PowerUpStoreViewsTest : public ViewTest {};

/// A kept view of the store, and how it is filled for a power-up with that badge.
struct KeptView {
  const char* templateName;
  std::function<void(SceneObject&, const std::string&)> show;
};

// The store's tiles and info rows are taken again for the next power-up: one that names no
// badge shows the template's pack of power-ups, not the badge of the power-up before it.
TEST_F(PowerUpStoreViewsTest, AViewTakenAgainForAPowerUpWithoutABadgeShowsTheTemplatesPicture) {
  const KeptView views[] = {
      {"power_up_store_inventory_view",
       [](SceneObject& view, const std::string& badge) {
         view.GetComponent<PowerUpInventoryItemView>()->Configure(
             {.powerUpImage = badge, .powerUpCount = "3"});
       }},
      {"power_up_info_row_view",
       [](SceneObject& view, const std::string& badge) {
         view.GetComponent<PowerUpInfoItemView>()->Configure(
             {.powerUpImage = badge, .powerUpName = "Bomb", .powerUpDescription = "Booms"});
       }},
  };
  for (const KeptView& kept : views) {
    SCOPED_TRACE(kept.templateName);
    Ref<SceneObject> view;
    Core::PrefabLoader::Instantiate(kept.templateName,
                                    Closure([&](const Ref<SceneObject>& made) { view = made; }));
    ASSERT_TRUE(RunUntil([&] { return view != nullptr; }));
    const Ref<Image> picture = view->FindChild("Picture")->GetComponent<Image>();
    const auto shown = [&](const std::string& badge) {
      kept.show(*view, badge);
      player.Wait(0.3);
      return picture->IsEnabled() && picture->GetSprite() ? picture->GetSprite()->Name() : "";
    };
    EXPECT_EQ(shown(""), "power_up_pack_small");
    EXPECT_EQ(shown("currency_gems"), "currency_gems");
    EXPECT_EQ(shown(""), "power_up_pack_small");
    Destroy(*view);
  }
}

// A tile put back in its pool while it jumps for a purchase comes back at its own size: the next
// store's tile taken from the pool would show its badge and count grown.
TEST_F(PowerUpStoreViewsTest, ATileLetGoWhileItJumpsComesBackFromItsPoolAtItsOwnSize) {
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto first = New<PowerUpInventoryItemViewController>(row, nullptr);
  first->Configure("", "3");
  first->Present();
  ASSERT_TRUE(RunUntil(
      [&] { return static_cast<bool>(row->GetComponentInChildren<PowerUpInventoryItemView>()); }));
  const Ref<SceneObject> view = &row->GetComponentInChildren<PowerUpInventoryItemView>()->Owner();
  const Ref<SceneObject> picture = view->FindChild("Picture");
  const Ref<SceneObject> count = view->FindChild("Count");
  const Vector3 pictureSize = picture->LocalScale();
  const Vector3 countSize = count->LocalScale();

  first->Refresh(true);
  ASSERT_TRUE(RunUntil([&] { return picture->LocalScale().x > pictureSize.x * 1.1f; }))
      << "the tile never jumped";
  first->Dismiss();

  const auto next = New<PowerUpInventoryItemViewController>(row, nullptr);
  next->Configure("", "4");
  next->Present();
  ASSERT_TRUE(RunUntil([&] { return view->IsActiveInHierarchy(); })) << "the pool gave another";
  RunFrames(3);
  EXPECT_EQ(picture->LocalScale(), pictureSize);
  EXPECT_EQ(count->LocalScale(), countSize);
  next->Dismiss();
}

/// An item of a pooled list that counts the views it found.
class PooledItem final : public UI::PooledViewController {
 public:
  PooledItem(Ref<SceneObject> parent, std::string prefabName)
      : PooledViewController(std::move(parent), std::move(prefabName), 2) {}
  void Present() override { Load(); }
  void Refresh() override {}
  bool FindViews(const SceneObject& instance) override {
    const bool whole = static_cast<bool>(
        instance.GetComponentInChildren<PowerUpInventoryItemView>(Inactive::Include));
    found += whole ? 1 : 0;
    return whole;
  }
  void ForgetViews() override {}
  int found = 0;
};

// A pooled list's item whose template can't be loaded leaves nothing in the list, where the empty
// object in its place stood there and went to the pool at its dismissal, to be handed out bare for
// the next item; an item that loads is found as ever.
TEST_F(PowerUpStoreViewsTest, APooledItemWhoseTemplateCantBeLoadedLeavesNothing) {
  const Ref<SceneObject> list = SceneObject::Create("List");
  const auto items = [&] {
    return std::ranges::count_if(list->Children(),
                                 [](const SceneObject* child) { return !child->IsDoomed(); });
  };
  const auto missing = New<PooledItem>(list, "pooled_item_never_made");
  for (int showing = 0; showing < 2; ++showing) {
    missing->Present();
    player.Wait(0.3);
    EXPECT_EQ(items(), 0) << "showing " << showing;
    missing->Dismiss();
  }
  const auto whole = New<PooledItem>(list, "power_up_store_inventory_view");
  whole->Present();
  ASSERT_TRUE(RunUntil([&] { return whole->found == 1; }));
  EXPECT_EQ(items(), 1);
  whole->Dismiss();
  Destroy(*list);
}

/// A package whose purchase ends when the test says.
class HeldPackage final : public IPowerUpPackage {
 public:
  std::string Name() const override { return "Handful"; }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::None;
  }
  int Price() const override { return 500; }
  std::string PriceString() const override { return "500"; }
  std::string PriceCurrencyName() const override { return "Coins"; }
  int RewardAmount() const override { return 5; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::NONE; }
  void Purchase(CurrencyShop::PurchaseSuccessCallback success, CurrencyShop::PurchaseErrorCallback,
                CurrencyShop::PurchaseCancelCallback) override {
    _success = std::move(success);
  }
  PowerUpCounts GetLastPurchasedPowerupRewards() const override { return {}; }
  bool CanUserPurchasePowerUpPackage() const override { return true; }

  void Succeed() { std::exchange(_success, nullptr)(""); }

 private:
  CurrencyShop::PurchaseSuccessCallback _success;
};

// A store dismissed in the wait before a package's thanks stops that wait: left to come, it
// thanked the player, in the store opened again, for the next purchase while that was still on its
// way.
TEST_F(PowerUpStoreViewsTest, AStoreDismissedBeforeItsThanksShowsNoneForTheNextPurchase) {
  StartViews();
  const auto store = New<PowerUpStoreViewController>();
  PowerUpStoreViewController::Present(store, UI::ViewPresentation::Immediate);
  player.WaitFor(PowerUpStoreViewController::kPrefabName);
  const auto bought = New<HeldPackage>();
  store->OnPurchasePressed(bought);
  bought->Succeed();
  store->HandleCloseButtonPressed();
  player.WaitUntilGone(PowerUpStoreViewController::kPrefabName);

  PowerUpStoreViewController::Present(store, UI::ViewPresentation::Immediate);
  player.WaitFor(PowerUpStoreViewController::kPrefabName);
  const auto next = New<HeldPackage>();
  store->OnPurchasePressed(next);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(CurrencyShop::PurchaseConfirmationViewController::kPrefabName));

  next->Succeed();
  player.WaitFor(CurrencyShop::PurchaseConfirmationViewController::kPrefabName, 2);
}

}  // namespace
}  // namespace Tarnix::Game::PowerUps
