#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "ui/collections/collection_wrap_view.h"

namespace Tarnix::UI {

/// Gives the wrapping collection on its object a list of words to page through without end, one
/// to each element, written on the element's label.
class WrapViewWords final : public Behaviour,
                            public ICollectionViewDataProvider,
                            public ICollectionWrapViewDataProvider,
                            public ICollectionElementCallbackSubscriber {
 public:
  static void Describe(Fields<WrapViewWords>& fields);

  int GetElementsCount() override { return static_cast<int>(words.size()); }
  std::string GetElementName(int) override { return elementName; }
  std::string GetStandinName(int) override { return ""; }
  Size GetElementSize(int) override { return {}; }
  int GetAllocatedElementsCount() override { return allocated; }
  int GetStartingElementIndex() override { return startingIndex; }

  void OnSetupElement(ICollectionViewElement& element) override;
  void OnCleanupElement(ICollectionViewElement&) override {}

  void OnStart() override;

  std::string elementName;
  std::vector<std::string> words;
  int allocated = 0;
  int startingIndex = 0;
};

/// An element of such a collection: the data index it shows is the word on its label.
class WrapViewWord final : public Behaviour, public ICollectionViewElement {};

}  // namespace Tarnix::UI
