/*
 * Runs a gallery of cards whose captions are read afresh each frame from the animators, copies and
 * particles themselves. A button's method only sets a trigger, makes copies or changes a setting,
 * and the next frame's captions tell what came of it, so no button method writes text of its own.
 * Copies are made from templates under the same parent as the template. The start notes where the
 * lifted piece rests, which its caption is measured against, and lays the first row of stars.
 */
#include "ui/visuals/effects/animations_scene.h"

#include <algorithm>
#include <array>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/particle_system.h"
#include "engine/runtime/random.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "ui/visuals/effects/one_shot_animations.h"
#include "ui/visuals/effects/particle_effects.h"

namespace Tarnix::UI {
namespace {

// Each value is an index into the captions, so the template must list them in this order: kMarker
// is 3 and writes to the fourth. A card put in the middle shifts all that follow.
enum Card {
  kDie,
  kLamp,
  kHopper,
  kMarker,
  kBubbles,
  kLifted,
  kBurst,
  kSpinner,
  kStars,
  kIcon,
  kSetter
};

constexpr int kStarCount = 4;
constexpr float kStarSpacing = 0.42f;
/// The colours that the colour button goes through.
constexpr std::array<Color, 3> kColours{Color{1.0f, 0.79f, 0.29f, 1}, Color{0.18f, 0.61f, 1, 1},
                                        Color{0.94f, 0.27f, 0.36f, 1}};
// In step with kColours: one index picks both the colour and its name.
constexpr std::array<const char*, 3> kColourNames{"gold", "blue", "red"};

}  // namespace

REGISTER_TYPE(AnimationsScene);

void AnimationsScene::Describe(Fields<AnimationsScene>& fields) {
  using Self = AnimationsScene;
  fields.Required("captions", &Self::_captions);
  fields.Required("die", &Self::_die);
  fields.Required("dieFace", &Self::_dieFace);
  fields.Required("lamp", &Self::_lamp);
  fields.Required("hopper", &Self::_hopper);
  fields.Required("marker", &Self::_marker);
  fields.Required("bubble", &Self::_bubble);
  fields.Required("lifted", &Self::_lifted);
  fields.Required("burst", &Self::_burst);
  fields.Optional("burstKey", &Self::_burstKey);
  fields.Required("spinner", &Self::_spinner);
  fields.Required("spinGraph", &Self::_spinGraph);
  fields.Required("star", &Self::_star);
  fields.Required("icon", &Self::_icon);
  fields.Required("setter", &Self::_setter);
  // Buttons reach the methods by these names, so a name changed here must change in the template
  // too.
  fields.Method("Roll", &Self::Roll);
  fields.Method("StartOver", &Self::StartOver);
  fields.Method("Begin", &Self::Begin);
  fields.Method("Blow", &Self::Blow);
  fields.Method("Lift", &Self::Lift);
  fields.Method("Burst", &Self::Burst);
  fields.Method("Spin", &Self::Spin);
  fields.Method("Again", &Self::Again);
  fields.Method("SparkleOn", &Self::SparkleOn);
  fields.Method("SparkleOff", &Self::SparkleOff);
  fields.Method("ToggleLoop", &Self::ToggleLoop);
  fields.Method("NextColour", &Self::NextColour);
}

void AnimationsScene::OnStart() {
  // Taken before any lift, since the caption tells a lift by the height above this point.
  _liftedRest = _lifted->Owner().Position();
  Again();
}

void AnimationsScene::OnFrame() {
  const int face = _die->GetInteger("Face");
  _dieFace->SetText(face > 0 ? Format("{0}", face) : std::string("?"));
  Say(kDie, face > 0 ? Format("Rolled a {0}", face) : std::string("Not rolled yet"));
  Say(kLamp, _lamp->GetBool("Lit") ? "Lit by chance" : "Waiting its chance");

  // Only the frame that enters the state counts: a hop that lasts thirty frames adds one, not
  // thirty.
  const bool hopping = _hopper->CurrentStateInfo().IsName("Hop");
  if (hopping && !_hopping) ++_hops;
  _hopping = hopping;
  Say(kHopper, _hops == 0   ? std::string("Not hopped yet")
               : _hops == 1 ? std::string("Hopped once")
                            : Format("Hopped {0} times", _hops));

  const int mark = _marker->GetInteger("Mark");
  Say(kMarker, _marker->GetBool("Busy") ? std::string("Busy")
               : mark > 0               ? Format("Marked {0} as it left", mark)
                                        : std::string("Not begun yet"));

  // The template waits, put away, beside the copies.
  const int afloat = _bubble->Parent()->ChildCount() - 1;
  // With four children under the parent, three are afloat. Anything else put under that parent
  // would be counted as a bubble.
  Say(kBubbles, afloat == 0 ? std::string("None afloat") : Format("{0} afloat", afloat));
  // The small margin keeps rounding in the animated position from reading as a lift.
  Say(kLifted, _lifted->Owner().Position().y > _liftedRest.y + 0.01f ? "Lifted" : "At rest");

  const int pooled = Core::ObjectPoolFactory::GetObjectPool()->ObjectCount(_burstKey);
  Say(kBurst, Format("{0} in the pool", pooled));
  Say(kSpinner, _spinner->GetComponent<OneShotAnimation>() ? "Spinning" : "Still");

  // A star that is gone, or has no clip player, counts as not started.
  const int started =
      static_cast<int>(std::ranges::count_if(_stars, [](const Ref<SceneObject>& star) {
        const Ref<ClipPlayer> clip = star ? star->GetComponent<ClipPlayer>() : nullptr;
        return clip && clip->IsPlaying();
      }));
  Say(kStars, Format("{0} of {1} started", started, kStarCount));
  Say(kIcon, _icon->emitterOn ? "Sparkling" : "Sparkle off");
  Say(kSetter, Format("{0}, {1:0.0} s, {2}", _setter->Loop() ? "Loops" : "Once",
                      _setter->Duration(), kColourNames[_colour]));
}

void AnimationsScene::Say(int card, const std::string& text) {
  // A card without a caption, or past the end of the list, is passed over.
  if (card < std::ssize(_captions) && _captions[card]) _captions[card]->SetText(text);
}

void AnimationsScene::Roll() {
  _die->SetTrigger("Roll");
}

void AnimationsScene::StartOver() {
  _lamp->SetTrigger("Again");
}

void AnimationsScene::Begin() {
  _marker->SetTrigger("Go");
}

void AnimationsScene::Blow() {
  const Ref<SceneObject> copy = Tarnix::Instantiate(*_bubble, _bubble->Parent());
  // Placed while still inactive, up to half a unit to either side, so that it first appears where
  // it belongs.
  copy->SetLocalPosition(_bubble->LocalPosition() + Vector3(Random::Range(-0.5f, 0.5f), 0, 0));
  copy->SetActive(true);
}

void AnimationsScene::Lift() {
  _lifted->SetTrigger("Lift");
}

void AnimationsScene::Burst() {
  Ref<SceneObject> copy =
      Core::ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(_burst->Parent(), _burstKey);
  // The pool gives nothing when it holds no copy under this key; a new one is then made from the
  // template.
  if (!copy) copy = Tarnix::Instantiate(*_burst, _burst->Parent());
  // Set for both kinds of copy, as a pooled one may come back from elsewhere.
  copy->SetLocalPosition(_burst->LocalPosition());
  copy->SetActive(true);
  if (const auto shot = copy->GetComponent<OneShotAnimatedObject>()) shot->Play();
}

void AnimationsScene::Spin() {
  // The component itself marks a spin under way, for this test and for the caption alike; a press
  // while it is there does nothing.
  if (_spinner->GetComponent<OneShotAnimation>()) return;
  const Ref<OneShotAnimation> spin = _spinner->AddComponent<OneShotAnimation>();
  spin->animationControllerPath = _spinGraph;
  spin->Play();
}

void AnimationsScene::Again() {
  // The list is emptied before the old stars go, so the new row starts from nothing. At the first
  // call, from the start, there are none to destroy.
  for (const Ref<SceneObject>& star : std::exchange(_stars, {})) {
    if (star) Destroy(*star);
  }
  for (int i = 0; i < kStarCount; ++i) {
    const Ref<SceneObject> copy = Tarnix::Instantiate(*_star, _star->Parent());
    // Centres the row on the template: four stars stand at -0.63, -0.21, 0.21 and 0.63 from it.
    copy->SetLocalPosition(_star->LocalPosition() +
                           Vector3(kStarSpacing * (i - (kStarCount - 1) / 2.0f), 0, 0));
    copy->SetActive(true);
    _stars.push_back(copy);
  }
}

void AnimationsScene::SparkleOn() {
  _icon->EmitterOn();
}

void AnimationsScene::SparkleOff() {
  _icon->EmitterOff();
}

void AnimationsScene::ToggleLoop() {
  _setter->SetLoop(!_setter->Loop());
  // Played again so that a system that has run out shows the new setting.
  if (const auto system = _setter->GetComponent<ParticleSystem>()) system->Play();
}

void AnimationsScene::NextColour() {
  // Goes 0, 1, 2 and back to 0, so the index stays within both colour tables.
  _colour = (_colour + 1) % static_cast<int>(kColours.size());
  _setter->SetConstantStartColor(kColours[_colour]);
}

}  // namespace Tarnix::UI
