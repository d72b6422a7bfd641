#include "ui/visuals/objects/objects_scene.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/text/text_block.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::UI {

REGISTER_TYPE(ObjectsScene);

void ObjectsScene::Describe(Fields<ObjectsScene>& fields) {
  fields.Required("frame", &ObjectsScene::_frame);
  fields.Required("pictures", &ObjectsScene::_pictures);
  fields.Required("lantern", &ObjectsScene::_lantern);
  fields.Optional("lanternCaption", &ObjectsScene::_lanternCaption);
  fields.Optional("pictureCaption", &ObjectsScene::_pictureCaption);
  fields.Method("NextPicture", &ObjectsScene::NextPicture);
}

void ObjectsScene::OnStart() {
  if (const Ref<SceneObject> held = TransformHolder::GetTransformReference(*_frame)) {
    _picture = held->GetComponent<SpriteRenderer>();
  }
  // The lantern's helper started before this, in the order of the scene: it has moved already.
  if (_lanternCaption) {
    const SceneObject* shelf = _lantern ? _lantern->Parent() : nullptr;
    _lanternCaption->SetText(shelf ? Format("It found the {0} by its tag", shelf->Name())
                                   : "It found no shelf");
  }
  StartRoutine(ShowPictureSizeOnceScaled());
}

void ObjectsScene::NextPicture() {
  if (_pictures.empty() || !_picture) return;
  _shown = (_shown + 1) % _pictures.size();
  _picture->SetSprite(_pictures[_shown]);
  StartRoutine(ShowPictureSizeOnceScaled());
}

Routine ObjectsScene::ShowPictureSizeOnceScaled() {
  // The picture takes its size in the frame after it is given, as it does at the start.
  co_await WaitForEndOfFrame();
  ShowPictureSize();
}

void ObjectsScene::ShowPictureSize() {
  if (!_pictureCaption || !_picture || !_picture->GetSprite()) return;
  const Vector2 size = _picture->Size() * Vector2(_picture->Owner().LocalScale());
  _pictureCaption->SetText(Format("{0:0.0} by {1:0.0} in its frame", size.x, size.y));
}

}  // namespace Tarnix::UI
