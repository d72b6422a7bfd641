/*
 * Declares the selection contract of a collection and the component that fulfils it. An owner
 * gives it the container whose children can be selected, then pairs SetupSelectionObject with
 * CleanupSelectionObject as elements come into use and go out of it. Between the two calls the
 * component listens to the element, and the remembered index decides whether an element being set
 * up starts selected.
 */
#pragma once

#include <unordered_map>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/collections/collection_view_interfaces.h"

namespace Tarnix::UI {

class IElementSelector : public virtual Object {
 public:
  virtual bool AllowDeselection() const = 0;
  // Changes only later requests; what is selected now stays as it is.
  virtual void SetAllowDeselection(bool allow) = 0;
  virtual bool AllowMultiselection() const = 0;
  // Turning this off deselects nothing by itself: the next selection lets go only of the element
  // at the remembered index.
  virtual void SetAllowMultiselection(bool allow) = 0;
  /// The one selected last, or -1. Deselecting leaves it alone.
  virtual int SelectedIndex() const = 0;
  // Only stores the number. No element changes until one with this index is set up, so set it
  // before the elements are.
  virtual void SetSelectedIndex(int index) = 0;
  // Until a container is given, lookups by index find nothing, and selecting or clearing by index
  // has no effect.
  virtual void SetElementsContainer(Ref<RectTransform> container) = 0;

  virtual void ClearSelection() = 0;
  virtual void SelectElement(int index, bool selected) = 0;
  virtual void SelectElement(ISelectableElement& element, bool selected) = 0;
  // Needs the element's index to be set already, since that is compared with the selected one.
  virtual void SetupSelectionObject(ISelectableElement& element) = 0;
  // Call it before the element is given another index or destroyed, since it ends the listening
  // and deselects the element.
  virtual void CleanupSelectionObject(ISelectableElement& element) = 0;
};

/// Keeps the selection of the collection view on its object. It remembers the index, so the
/// selection survives scrolling.
class ElementSelector final : public Behaviour, public IElementSelector {
 public:
  static void Describe(Fields<ElementSelector>& fields);

  bool AllowDeselection() const override { return _allowDeselection; }
  void SetAllowDeselection(bool allow) override { _allowDeselection = allow; }
  bool AllowMultiselection() const override { return _allowMultiselection; }
  void SetAllowMultiselection(bool allow) override { _allowMultiselection = allow; }
  int SelectedIndex() const override { return _selectedIndex; }
  void SetSelectedIndex(int index) override { _selectedIndex = index; }
  void SetElementsContainer(Ref<RectTransform> container) override {
    _elementsContainer = std::move(container);
  }

  void ClearSelection() override;
  void SelectElement(int index, bool selected) override;
  void SelectElement(ISelectableElement& element, bool selected) override;
  void SetupSelectionObject(ISelectableElement& element) override;
  void CleanupSelectionObject(ISelectableElement& element) override;

 private:
  Ref<ISelectableElement> GetElementAtIndex(int index) const;
  // Handles the element's own event under the same flags as a request from code.
  void OnElementSelected(ISelectableElement& element, bool selected);
  /// With `ignoreFlags`, a deselection goes through whatever `AllowDeselection` says.
  void UpdateElementSelection(ISelectableElement& element, bool selected, bool ignoreFlags);

  bool _allowDeselection = false;
  bool _allowMultiselection = false;
  Ref<RectTransform> _elementsContainer;
  // Starts at -1, which matches no child position, so nothing is looked up as the previous
  // selection.
  int _selectedIndex = -1;
  // Keyed by the element's address, without owning it. Setting up the same element twice replaces
  // its entry rather than adding a second.
  std::unordered_map<const ISelectableElement*, Subscription> _listening;
};

}  // namespace Tarnix::UI
