#include "ui/collections/collection_view.h"

#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/ui/row_factory.h"
#include "tests/support/ui/view_test.h"
#include "ui/collections/element_factory.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// Twenty rows, of which every odd one names a template that isn't there.
class HalfMissing final : public ICollectionViewDataProvider,
                          public ICollectionElementCallbackSubscriber {
 public:
  int GetElementsCount() override { return 20; }
  std::string GetElementName(int index) override { return index % 2 ? "no_such_row" : "label"; }
  std::string GetStandinName(int) override { return "row_standin"; }
  Size GetElementSize(int) override { return {300, 40}; }
  void OnSetupElement(ICollectionViewElement&) override { ++setUp; }
  void OnCleanupElement(ICollectionViewElement&) override {}

  int setUp = 0;
};

using CollectionViewTest = ViewTest;

TEST_F(CollectionViewTest, ARowWhoseTemplateFailsStaysAPlaceholder) {
  StartViews();
  const Ref<SceneObject> list = Instantiate(*Resources::Load<SceneObject>("collection_list"));
  list->SetParent(&MainViews()->Owner(), Keep::Local);
  list->GetRectTransform()->SetSize({300, 1000});
  const Ref<CollectionView> view = list->GetComponent<CollectionView>();
  view->SetElementFactory(list->AddComponent<RowFactory>());
  const auto rows = New<HalfMissing>();
  view->SetDataProvider(rows);
  view->SetElementCallbackSubscriber(rows);
  view->ReloadData();
  player.Wait(0.5);

  SceneObject& container = view->elementsContainer->Owner();
  ASSERT_EQ(container.ChildCount(), 20);
  for (int index = 0; index < 20; ++index) {
    EXPECT_EQ(CollectionView::IsElementStandin(container.Child(index)), index % 2 == 1) << index;
  }
  EXPECT_EQ(rows->setUp, 10);
}

}  // namespace
}  // namespace Tarnix::UI
