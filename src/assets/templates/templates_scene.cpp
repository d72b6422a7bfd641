/*
 * Runs a show of six cards by polling. The button methods change the scene's objects or start a
 * load, and OnFrame reads those objects back each frame and writes what it finds through Say.
 * Loads finish in their own time, so the captions are worked out from child counts, active states
 * and components rather than from events. The mesh is the exception: its callback sets a flag that
 * OnFrame reads.
 */
#include "assets/templates/templates_scene.h"

#include <algorithm>

#include "assets/sprites/packed_sprite_codex.h"
#include "assets/surfaces/material_loader.h"
#include "assets/surfaces/mesh_loader.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"

namespace Tarnix::Core {
namespace {

// The values index the caption list, so the content has to list its captions in this order.
enum Card { kStarts, kWakes, kState, kMesh, kShader, kSheet };

/// How far apart the state's stars stand.
constexpr float kStarSpacing = 0.42f;
/// The most that the row of them spans, within the card.
constexpr float kRowWidth = 2.1f;

std::string Stars(int count) {
  return count == 1 ? "1 star" : Format("{0} stars", count);
}

}  // namespace

REGISTER_TYPE(TemplatesScene);

void TemplatesScene::Describe(Fields<TemplatesScene>& fields) {
  using Self = TemplatesScene;
  fields.Required("captions", &Self::_captions);
  fields.Required("loader", &Self::_loader);
  fields.Required("sleeper", &Self::_sleeper);
  fields.Required("state", &Self::_state);
  fields.Required("model", &Self::_model);
  fields.Required("meshName", &Self::_meshName);
  fields.Required("linked", &Self::_linked);
  fields.Required("sheet", &Self::_sheet);
  fields.Required("picture", &Self::_picture);
  fields.Required("names", &Self::_names);
  // Registered by name, which is how content such as a button reaches them; a renamed string
  // breaks that link.
  fields.Method("HideShow", &Self::HideShow);
  fields.Method("Wake", &Self::Wake);
  fields.Method("Enter", &Self::Enter);
  fields.Method("LoadMesh", &Self::LoadMesh);
  fields.Method("ShowLinked", &Self::ShowLinked);
  fields.Method("NextName", &Self::NextName);
}

void TemplatesScene::OnFrame() {
  Say(kStarts, Format("{0}, {1} under it", _loader->IsActiveSelf() ? "Shown" : "Hidden",
                      Stars(_loader->ChildCount())));
  Say(kWakes, _sleeper->IsActiveSelf()
                  ? Format("Awake, {0} under it", Stars(_sleeper->ChildCount()))
                  : "Asleep, nothing under it");
  // Loaded instances land under the animator's own object, so its child count is the number of
  // stars.
  const int loaded = _state->Owner().ChildCount();
  // Each entry's star lands where the last did: they are set in a row so that all are seen.
  const float spacing = std::min(kStarSpacing, kRowWidth / std::max(loaded, 1));
  // Centres the row on the object. Three stars keep the full 0.42 and stand at -0.42, 0 and 0.42;
  // from six on the spacing shrinks, so seven stand 0.3 apart, the outer ones at -0.9 and 0.9.
  // With none loaded, the max above keeps the division from being by zero.
  for (int index = 0; index < loaded; ++index) {
    _state->Owner().Child(index).SetLocalPosition(
        Vector3(spacing * (index - (loaded - 1) * 0.5f), 0, 0));
  }
  Say(kState, _entered == 0 ? "Not entered yet"
                            : Format("Entered {0}x, {1}, flag {2}", _entered, Stars(loaded),
                                     _state->GetBool("Loaded") ? "up" : "down"));

  const bool hasLoader = static_cast<bool>(_model->Owner().GetComponent<MeshLoader>());
  if (!hasLoader) {
    Say(kMesh, "A flat square, no loader");
  } else {
    Say(kMesh, _meshArrived ? "The die's mesh; loader kept" : "Loading");
  }

  if (!_linked->IsActiveSelf()) {
    Say(kShader, "Not shown yet");
  } else {
    const Ref<MeshRenderer> renderer = _linked->GetComponent<MeshRenderer>();
    const Shader& shader = renderer->SharedMaterial()->GetShader();
    // Compares addresses, not names: the material may hold another shader object of the same name
    // as the one that Find gives.
    const bool own = Shader::Find(shader.name) == &shader;
    const bool fixerGone = !_linked->GetComponent<ShaderLinkFixer>();
    Say(kShader, Format("{0}{1}{2}", shader.name, own ? ", relinked" : ", not linked",
                        fixerGone ? "; fixer gone" : ""));
  }

  // Has to come before the lookup below, as -1 is no index into the names.
  if (_asked < 0) {
    Say(kSheet, "Not asked yet");
  } else {
    const std::string& name = _names[_asked];
    // NextName leaves the picture's object active only when a sprite was found, so its state
    // doubles as the answer.
    Say(kSheet, _picture->Owner().IsActiveSelf() ? Format("{0}: in the sheet", name)
                                                 : Format("{0}: not in the sheet", name));
  }
}

void TemplatesScene::HideShow() {
  _loader->SetActive(!_loader->IsActiveSelf());
}

void TemplatesScene::Wake() {
  _sleeper->SetActive(true);
}

void TemplatesScene::Enter() {
  // Put down before the trigger, so that a raised flag speaks for a load that ended after this
  // press and not for one long before it.
  _state->SetBool("Loaded", false);
  _state->SetTrigger("Load");
  ++_entered;
}

void TemplatesScene::LoadMesh() {
  // The loader stays on the object after its load, so a second press finds it and does nothing.
  if (_model->Owner().GetComponent<MeshLoader>()) return;
  // The flag records whether a mesh came, not just that the call was made; an empty one leaves it
  // down.
  MeshLoader::LoadMeshOnObjectWithMeshFilter(
      &_model->Owner(), _meshName, _model,
      Bind(this, [this](const Ref<Mesh>& mesh) { _meshArrived = static_cast<bool>(mesh); }));
}

void TemplatesScene::ShowLinked() {
  _linked->SetActive(true);
}

void TemplatesScene::NextName() {
  if (_names.empty()) return;
  // Starting from -1, the first press asks for index 0; with three names the presses go 0, 1, 2
  // and then 0 again.
  _asked = (_asked + 1) % static_cast<int>(_names.size());
  const Ref<Sprite> sprite = _sheet->GetPackedSpriteReference(_names[_asked]);
  _picture->SetSprite(sprite);
  _picture->Owner().SetActive(static_cast<bool>(sprite));
}

void TemplatesScene::Say(int card, const std::string& text) {
  // A card whose caption is missing is passed over. The text is set only when it differs, because
  // OnFrame calls this for each card on every frame.
  if (card < std::ssize(_captions) && _captions[card] && _captions[card]->GetText() != text)
    _captions[card]->SetText(text);
}

}  // namespace Tarnix::Core
