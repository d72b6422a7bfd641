#include <string>
#include <vector>

#include "features/shop/store/currency_package_collection.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/let_go.h"
#include "ui/views/view_owner.h"

namespace Tarnix::CurrencyShop {
namespace {

using namespace Testing;

/// Writes down every list it is told of, by its currency.
class ToldLists final : public ICurrencyPackageCollectionViewDelegate {
 public:
  void PresentPackageList(int currencyId, const std::vector<Ref<SceneObject>>&) override {
    told.push_back(currencyId);
  }
  std::vector<int> told;
};

using PackageCollectionViewTest = EngineTest;

// A list tells its places as its dialog begins to show, not as it is configured, and so does the
// list of a tab that is off and has never woken; gone with its dialog, it lets go of the one that
// showed it.
TEST_F(PackageCollectionViewTest, AListTellsItsPlacesAsItsDialogBeginsToShow) {
  const Ref<SceneObject> dialog = SceneObject::Create("Store");
  const auto owner = dialog->AddComponent<UI::ReusableView>();
  const Ref<SceneObject> page = SceneObject::Create("Coins", dialog.Get());
  page->SetActive(false);
  const auto list = page->AddComponent<CurrencyPackageCollectionView>();

  auto store = New<ToldLists>();
  list->Configure({.viewDelegate = store, .currencyId = 1});
  EXPECT_TRUE(store->told.empty()) << "told before its dialog showed";
  owner->ShowHideHelper()->DoShowView();
  EXPECT_EQ(store->told, std::vector<int>{1});
  RunFrames(2);
  EXPECT_EQ(store->told, std::vector<int>{1}) << "told once";

  owner->ShowHideHelper()->ViewDismiss();
  EXPECT_TRUE(GoesWhenLetGo(store)) << "the kept dialog still holds the store that showed it";
  owner->ShowHideHelper()->DoShowView();
  Destroy(dialog);
}

}  // namespace
}  // namespace Tarnix::CurrencyShop
