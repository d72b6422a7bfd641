#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The sound triggers on show (`--scene sound_triggers`): each card holds one trigger and what sets
/// it off, a lamp that is lit while the card's sound plays and a count of the times it was heard.
/// The buttons call this scene, which wakes, moves, hides, broadcasts and opens for them; the
/// trigger itself, never the scene, asks for the sound.
class SoundTriggersScene final : public Behaviour {
 public:
  static void Describe(Fields<SoundTriggersScene>& fields);

  void OnFrame() override;

  /// A copy of the waking chime, which plays as it wakes.
  void WakeOne();
  /// Five copies of the quiet waker in one frame: only the first is heard.
  void WakeFive();
  /// The ball rolls into the wall, and reports the contact to it as it gets there.
  void Roll();
  /// The body drops through the hoop, whose trigger the engine finds it entering.
  void Drop();
  /// The lantern is put away, or brought back.
  void ToggleLantern();
  /// The named event goes out on the event bus.
  void Broadcast();
  /// The box's graph goes to its open state.
  void OpenBox();

 private:
  /// How often the card's sounds began to play, and whether one plays now.
  struct Heard {
    int times = 0;
    std::vector<Ref<Object>> playing;  // the effects that were playing at the last look
  };
  void Listen(int card);
  /// Clears the copies that the last press made of the waker, and makes new ones.
  static void Spawn(const Ref<SceneObject>& waker, int copies, std::vector<Ref<SceneObject>>& made);

  std::vector<Ref<SceneObject>> _cards;
  /// For each card, the files that its trigger plays, split by commas.
  std::vector<std::string> _files;
  Ref<SceneObject> _awakeTemplate;
  Ref<SceneObject> _noOverlapTemplate;
  Ref<SceneObject> _roller;
  Ref<SceneObject> _wall;
  Ref<SceneObject> _dropper;
  Ref<SceneObject> _lantern;
  Ref<Animator> _box;
  std::string _eventName = "GalleryBell";

  std::vector<Heard> _heard;
  std::vector<Ref<SceneObject>> _awoken;
  std::vector<Ref<SceneObject>> _quietlyAwoken;
  float _rolling = -1;   // seconds into the roll; below 0 at rest
  float _dropping = -1;  // seconds into the drop
  Vector3 _rollFrom{0};
  Vector3 _dropFrom{0};
};

}  // namespace Tarnix::Core
