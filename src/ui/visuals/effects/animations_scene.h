#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class IconParticleController;
class ParticleSystemPropertySetter;

/// The graphs' small behaviours and the one-shot animations on show (`--scene animations`): each
/// card holds one, and the line under it says what its animator, its copies or its particles are
/// doing now. The buttons call this scene, which sets a trigger, makes a copy or hands a setting
/// over; what then happens is the behaviour's own.
class AnimationsScene final : public Behaviour {
 public:
  static void Describe(Fields<AnimationsScene>& fields);

  void OnStart() override;
  void OnFrame() override;

  void Roll();
  void StartOver();
  void Begin();
  void Blow();
  void Lift();
  void Burst();
  void Spin();
  void Again();
  void SparkleOn();
  void SparkleOff();
  void ToggleLoop();
  void NextColour();

 private:
  void Say(int card, const std::string& text);

  /// The line of each card, in the cards' order.
  std::vector<Ref<TextBlock>> _captions;
  Ref<Animator> _die;
  Ref<TextBlock> _dieFace;
  Ref<Animator> _lamp;
  Ref<Animator> _hopper;
  Ref<Animator> _marker;
  Ref<SceneObject> _bubble;
  Ref<Animator> _lifted;
  Ref<SceneObject> _burst;
  std::string _burstKey = "gallery_burst";
  Ref<SceneObject> _spinner;
  std::string _spinGraph;
  Ref<SceneObject> _star;
  Ref<IconParticleController> _icon;
  Ref<ParticleSystemPropertySetter> _setter;

  std::vector<Ref<SceneObject>> _stars;
  int _hops = 0;
  bool _hopping = false;
  int _colour = 0;
  Vector3 _liftedRest{0};
};

}  // namespace Tarnix::UI
