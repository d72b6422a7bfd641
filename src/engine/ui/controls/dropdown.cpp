/*
 * Opens a copy of the template list above the canvas and turns a change of one of its toggles into
 * a new value. Show copies, lifts, fills and shifts the list, then lays a blocker under it; Hide
 * removes both and is shared by the rows, the blocker, SetOptions and OnDisable. A set _openList
 * is what counts as open. Values pass through SetValueWithoutNotify, which keeps the index in
 * range and the label in step.
 */
#include "engine/ui/controls/dropdown.h"

#include "base/format.h"
#include "base/lists.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/rect_conversions.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix {
namespace {

constexpr int kListSortingOrder = 30000;

/// Draws the object over everything on the canvas's sorting layer, and out of any mask.
void LiftAbove(Canvas& below, SceneObject& object, int order) {
  Ref<Canvas> canvas = object.GetComponent<Canvas>();
  if (!canvas) canvas = object.AddComponent<Canvas>();
  // CanvasContents gives items the layer of their canvas's object, so the cameras that see the
  // canvas below see this one too.
  object.SetLayer(below.Owner().Layer());
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayer(below.SortingLayer());
  canvas->SetSortingOrder(order);
}

}  // namespace

REGISTER_TYPE(Dropdown);

void Dropdown::Describe(Fields<Dropdown>& fields) {
  fields.Inherit<Selectable>();
  fields.Required("label", &Dropdown::_label);
  fields.Required("list", &Dropdown::_list);
  fields.Optional("options", &Dropdown::_options);
  fields.Optional("value", &Dropdown::_value);
  fields.Optional("onValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  // The rows of an open list are bound to indices of the old options.
  Hide();
  _options = std::move(options);
  // An index that no longer exists falls back to 0 instead of being clamped: 5 with three options
  // left gives 0, not 2.
  SetValueWithoutNotify(IsIndexOf(_options, _value) ? _value : 0);
}

void Dropdown::SetValue(int index) {
  const int before = _value;
  SetValueWithoutNotify(index);
  // Compared after clamping, so SetValue(9) on the last of three options raises nothing.
  if (_value != before) onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int index) {
  _value = _options.empty() ? 0 : Clamp(index, 0, Count(_options) - 1);
  if (_label) _label->SetText(_options.empty() ? "" : _options[_value]);
}

void Dropdown::Show() {
  const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
  if (IsOpen() || !canvas || _options.empty()) return;

  _openList = Instantiate(*_list, _list->Parent());
  _openList->SetActive(true);
  LiftAbove(*canvas, *_openList, kListSortingOrder);
  const Ref<Toggle> item = _openList->GetComponentInChildren<Toggle>(Inactive::Include);
  if (!item) throw InvalidOperationError(Format("{0} has no toggle to copy.", _list->Path()));
  FillList(item->Owner());
  const RectTransform& screen = canvas->Root().GetRectTransform();
  KeepListOnScreen(screen);

  // A press anywhere else closes the list.
  _blocker = SceneObject::Create("Blocker", &Owner());
  _blocker->AddComponent<HitArea>();
  _blocker->SetPosition(screen.Owner().Position());
  // The blocker is a child of the dropdown, so the screen's size is taken in the dropdown's units.
  _blocker->GetRectTransform()->SetSize(RelativeRect(GetRectTransform(), screen).Size());
  _blocker->AddComponent<Button>()->onClick += Bind(this, &Dropdown::Hide);
  LiftAbove(*canvas, *_blocker, kListSortingOrder - 1);
}

void Dropdown::FillList(SceneObject& item) {
  const float rowHeight = item.GetRectTransform()->Size().y;
  RectTransform& rows = *item.Parent()->GetRectTransform();
  RectTransform& list = *_openList->GetRectTransform();
  const float height = rowHeight * Count(_options);
  if (&rows != &list) {
    const float window = rows.Owner().Parent()->GetRectTransform()->Size().y;
    // Takes away the room that the rows leave empty, and never enlarges the list. Three rows of 40
    // in a window of 200 shrink it by 80; ten rows shrink it by 0.
    list.SetSizeAlong(kVertical, list.Size().y - std::max(window - height, 0.0f));
  }
  rows.SetSizeAlong(kVertical, height);

  item.SetActive(false);
  for (int index = 0; index < Count(_options); ++index) {
    const Ref<SceneObject> row = Instantiate(item, item.Parent());
    row->SetName(Format("Option {0}", index));
    row->SetActive(true);
    row->GetComponentInChildren<TextGraphic>()->SetText(_options[index]);

    RectTransform& rect = *row->GetRectTransform();
    rect.SetAnchors({0, 1}, {1, 1});
    // Measured down from the top edge: with a height of 40, row 1 reaches from -80 to -40.
    rect.SetOffsets({0, -rowHeight * (index + 1)}, {0, -rowHeight * index});

    const Ref<Toggle> toggle = row->GetComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(index == _value);
    // The new state is ignored, so pressing the chosen row, which turns it off, also closes the
    // list; SetValue then finds no change.
    toggle->onValueChanged += Bind(this, [this, index](bool) {
      Hide();
      SetValue(index);
    });
  }
}

void Dropdown::KeepListOnScreen(const RectTransform& screen) {
  RectTransform& list = *_openList->GetRectTransform();
  const RectTransform& space = *_openList->Parent()->GetRectTransform();
  // Positive when the list's bottom is below the screen's: -300 - (-350) moves it up by 50.
  const float overhang = RelativeRect(space, screen).y - RelativeRect(space, list).y;
  if (overhang > 0) list.SetAnchoredPosition(list.AnchoredPosition() + Vector2(0, overhang));
}

void Dropdown::Hide() {
  for (Ref<SceneObject>* part : {&_openList, &_blocker}) {
    // Emptying the member first means that the dropdown already counts as closed while the object
    // is switched off.
    const Ref<SceneObject> object = std::exchange(*part, nullptr);
    if (object) object->SetActive(false);
    Destroy(object);
  }
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (AcceptsInput()) Show();
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  // Brings an authored value into range and fills the label.
  SetValueWithoutNotify(_value);
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

}  // namespace Tarnix
