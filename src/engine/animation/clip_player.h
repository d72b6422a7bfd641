#pragma once

#include "engine/scene/component.h"

namespace Tarnix {

class AnimationClip;
class ClipPlayback;

/// The simple animation component: plays one clip on its object, without a graph.
class ClipPlayer final : public Behaviour {
 public:
  static void Describe(Fields<ClipPlayer>& fields);

  void SetClip(Ref<AnimationClip> clip) { _clip.asset = std::move(clip); }

  /// From the start; the first values are set at once.
  void Play();
  void Stop();
  bool IsPlaying() const;

 private:
  /// A clip's name, or the clip itself.
  struct ClipField {
    void Read(const Data& data, ReadContext& context);
    Ref<AnimationClip> asset;
  };

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  Routine Run(Ref<ClipPlayback> playback);

  ClipField _clip;
  bool _playOnEnable = true;
  Ref<ClipPlayback> _playback;
};

}  // namespace Tarnix
