/*
 * Applies selection to elements and remembers the index of the last one selected. Requests by
 * index, an element's own event, and the setup and cleanup of an element all meet in
 * UpdateElementSelection, where the two flags are weighed. ClearSelection goes straight to the
 * element instead, so no flag can refuse it.
 */
#include "ui/collections/element_selector.h"

#include "base/lists.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

REGISTER_TYPE(ElementSelector);

void ElementSelector::Describe(Fields<ElementSelector>& fields) {
  fields.Optional("allowDeselection", &ElementSelector::_allowDeselection);
  fields.Optional("allowMultiselection", &ElementSelector::_allowMultiselection);
}

Ref<ISelectableElement> ElementSelector::GetElementAtIndex(int index) const {
  if (!_elementsContainer) return nullptr;
  const auto children = _elementsContainer->Owner().Children();
  // The index is a child's position in the container. One out of range gives null, as does a child
  // without a selectable component, and callers then do nothing.
  return IsIndexOf(children, index) ? children[index]->GetComponent<ISelectableElement>() : nullptr;
}

void ElementSelector::ClearSelection() {
  // The remembered index stays, so an element set up later with that index is selected again.
  if (const auto element = GetElementAtIndex(_selectedIndex)) element->SetSelected(false);
}

void ElementSelector::SelectElement(int index, bool selected) {
  if (const auto element = GetElementAtIndex(index)) SelectElement(*element, selected);
}

void ElementSelector::SelectElement(ISelectableElement& element, bool selected) {
  UpdateElementSelection(element, selected, false);
}

void ElementSelector::OnElementSelected(ISelectableElement& element, bool selected) {
  SelectElement(element, selected);
}

void ElementSelector::SetupSelectionObject(ISelectableElement& element) {
  // The flags are ignored here: otherwise, with deselection disallowed, every element set up would
  // come out selected.
  UpdateElementSelection(element, element.Index() == _selectedIndex, true);
  _listening[&element] =
      element.OnElementSelected.Subscribe(Bind(this, &ElementSelector::OnElementSelected));
}

void ElementSelector::CleanupSelectionObject(ISelectableElement& element) {
  _listening.erase(&element);
  // Deselects the element even where deselection is disallowed, but keeps the index, so that
  // setting it up again restores its selection.
  UpdateElementSelection(element, false, true);
}

void ElementSelector::UpdateElementSelection(ISelectableElement& element, bool selected,
                                             bool ignoreFlags) {
  // A refused deselection counts as a selection from the start, so that with one selection at a
  // time the one selected before is let go: forced only afterwards, it would leave two selected.
  if (!_allowDeselection && !ignoreFlags) selected = true;
  if (selected && !_allowMultiselection) {
    const auto previous = GetElementAtIndex(_selectedIndex);
    // Going from 3 to 7 deselects the element found at 3 first. Selecting the same element again
    // skips this, so it isn't switched off and on.
    if (previous && previous != &element) previous->SetSelected(false);
  }
  element.SetSelected(selected);
  // Asks the element rather than trusting the request, so the index moves only if the element
  // reports itself selected.
  if (element.Selected()) _selectedIndex = element.Index();
}

}  // namespace Tarnix::UI
