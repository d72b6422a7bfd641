/*
 * Moves an object sideways each late frame until its right edge stands a gap away from the first
 * active child of a row. Both rectangles are compared in world space, so the two may have
 * different parents.
 */
#include "ui/layout/stand_beside_row.h"

#include <cmath>

#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(StandBesideRow);

void StandBesideRow::Describe(Fields<StandBesideRow>& fields) {
  fields.Required("row", &StandBesideRow::_row);
  fields.Optional("gap", &StandBesideRow::_gap);
}

void StandBesideRow::OnLateFrame() {
  if (!_row) return;
  const RectTransform* first = nullptr;
  for (const auto& item : _row->Owner().CopyOfChildren()) {
    if (item->IsActiveSelf() && item->GetRectTransform()) {
      first = item->GetRectTransform();
      break;
    }
  }
  if (!first) return;
  RectTransform& own = GetRectTransform();
  const Rect item = RectTransformExtensions::GetWorldRect(*first);
  const Rect area = RectTransformExtensions::GetWorldRect(own);
  // Guards the division below.
  if (own.Size().x <= 0) return;
  // World units per local unit, which brings the gap into world space. An object 100 wide that
  // covers 50 in the world has scale 0.5, so a gap of 10 counts as 5.
  const float scale = area.width / own.Size().x;
  const float shift = item.x - _gap * scale - (area.x + area.width);
  // Offsets under a hundredth of a local unit are left, so rounding does not move the object every
  // frame.
  if (std::abs(shift) < 0.01f * scale) return;
  Owner().SetPosition(Owner().Position() + Vector3(shift, 0, 0));
}

}  // namespace Tarnix::UI
