/*
 * Fills a wrapping collection with a list of strings: at start it makes itself the collection's
 * provider and subscriber, then writes each element's string into its label as that element is set
 * up.
 */
#include "ui/collections/wrap_view_words.h"

#include "base/log.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

REGISTER_TYPE(WrapViewWords);
REGISTER_TYPE(WrapViewWord);

void WrapViewWords::Describe(Fields<WrapViewWords>& fields) {
  fields.Required("elementName", &WrapViewWords::elementName);
  fields.Optional("words", &WrapViewWords::words);
  fields.Optional("allocated", &WrapViewWords::allocated);
  fields.Optional("startingIndex", &WrapViewWords::startingIndex);
}

void WrapViewWords::OnStart() {
  const auto view = GetComponent<CollectionWrapView>();
  if (!view) return Log::Warning("{0} has no wrapping collection to fill.", Name());
  // All three roles are set before the reload, so that it doesn't run without them.
  view->SetDataProvider(this);
  view->SetWrapDataProvider(this);
  view->SetElementCallbackSubscriber(this);
  view->ReloadData();
}

void WrapViewWords::OnSetupElement(ICollectionViewElement& element) {
  auto* const word = dynamic_cast<WrapViewWord*>(&element);
  const int index = element.Index();
  // Elements of another type cast to null and are left alone; with a count of 3, index 2 passes
  // and 3 is skipped.
  if (!word || index < 0 || index >= GetElementsCount()) return;
  if (const auto label = word->GetComponentInChildren<FontController>()) {
    label->SetText(words[index]);
  }
}

}  // namespace Tarnix::UI
