/*
 * Rebuilds a caption each frame that sorts the listed houses by whether the camera's frustum holds
 * any of their renderers.
 */
#include "ui/cameras/meadow_sights.h"

#include <string>

#include "base/strings.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "ui/cameras/camera_behaviours.h"

namespace Tarnix::UI {

REGISTER_TYPE(MeadowSights);

void MeadowSights::Describe(Fields<MeadowSights>& fields) {
  fields.Required("frustum", &MeadowSights::_frustum);
  fields.Optional("houses", &MeadowSights::_houses);
  fields.Required("caption", &MeadowSights::_caption);
}

void MeadowSights::OnFrame() {
  std::vector<std::string> inSight;
  std::vector<std::string> outOfSight;
  for (const Ref<SceneObject>& house : _houses) {
    // An empty reference is named in neither list.
    if (!house) continue;
    bool seen = false;
    // One part inside is enough, and the frustum isn't asked about the rest. A house without
    // renderers counts as out of sight.
    for (const Ref<Renderer>& part : house->GetComponentsInChildren<Renderer>())
      seen = seen || _frustum->IsInsideFrustum(part->WorldBounds());
    (seen ? inSight : outOfSight).push_back(house->Name());
  }
  // With A and B seen and C not, this gives "In sight: A, B. Out of sight: C".
  std::string text = "In sight: " + (inSight.empty() ? std::string("none") : Join(inSight, ", "));
  if (!outOfSight.empty()) text += ". Out of sight: " + Join(outOfSight, ", ");
  _caption->SetText(text);
}

}  // namespace Tarnix::UI
