/*
 * Numbers a ring's elements in two stages: one pass over the elements already laid out, then one
 * label rewrite each time the ring shows an element under a new index.
 */
#include "game/shell/lobby/carousel/carousel_entry_numbers.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/text/world_sdf_text.h"
#include "game/shell/lobby/carousel/clue_scroll_view.h"

namespace Tarnix::Game::Lobby {

void CarouselEntryNumbers::Describe(Fields<CarouselEntryNumbers>& fields) {
  fields.Optional("label", &CarouselEntryNumbers::_label);
}
REGISTER_TYPE(CarouselEntryNumbers);

void CarouselEntryNumbers::OnStart() {
  const auto ring = GetComponent<ClueScrollView>();
  if (!ring) return;
  // The first layout ran when the carousel woke, before anyone listened.
  for (const PivotScrollData& data : ring->Data()) Dress(data.ElementIndex, data._element);
  _shown = ring->OnElementShown().Subscribe(Bind(this, &CarouselEntryNumbers::Dress));
}

// Indices count from 0, so index 9 reads "10". An element without the label child or its text
// component is passed over.
void CarouselEntryNumbers::Dress(int index, const Ref<SceneObject>& element) const {
  const Ref<SceneObject> label = element ? element->FindChild(_label) : nullptr;
  if (const auto text = label ? label->GetComponent<WorldSdfText>() : nullptr)
    text->SetText(ToText(index + 1));
}

}  // namespace Tarnix::Game::Lobby
