#pragma once

#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// The helpers that set an object right as it starts, and the sprite that keeps its size, on show
/// (`--scene objects`): a picture that keeps to its frame whichever it shows, a lantern that finds
/// its shelf by tag, a comet whose trail is sorted over the card it circles, and a sign that takes
/// itself away. The button puts the next picture in the frame, which names its picture through a
/// holder as a template names its parts for code that doesn't know its layout; the captions say
/// where the lantern went and how large the picture stands.
class ObjectsScene final : public Behaviour {
 public:
  static void Describe(Fields<ObjectsScene>& fields);

  void OnStart() override;

  void NextPicture();

 private:
  Routine ShowPictureSizeOnceScaled();
  void ShowPictureSize();

  Ref<SceneObject> _frame;
  Ref<SpriteRenderer> _picture;  // the one that the frame holds
  std::vector<Ref<Sprite>> _pictures;
  size_t _shown = 0;
  Ref<SceneObject> _lantern;
  Ref<TextBlock> _lanternCaption;
  Ref<TextBlock> _pictureCaption;
};

}  // namespace Tarnix::UI
