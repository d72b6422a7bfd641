#include "ui/text/text_spawner.h"

#include "core/scene/game_object_extensions.h"
#include "engine/runtime/time.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/control_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {

void TextSpawner::Describe(Fields<TextSpawner>& fields) {
  fields.Optional("textPrefab", &TextSpawner::TextPrefab);
  fields.Optional("debugSpawner", &TextSpawner::DebugSpawner);
  fields.Optional("debugKey", &TextSpawner::DebugKey);
  fields.Method("CreateTextObject", &TextSpawner::CreateTextObject);
}
REGISTER_TYPE(TextSpawner);

void TextSpawner::OnFrame() {
  if (DebugSpawner && Input::KeyWentDown(DebugKey)) CreateTextObject(ToText(Time::Now()));
}

void TextSpawner::CreateTextObject(std::string_view txt) {
  if (!TextPrefab) return;

  const Ref<FontController> copy = Instantiate(*TextPrefab, &Owner());
  copy->Owner().SetPosition(Owner().Position());
  // Its own tween before the end that destroys it, which would otherwise join a tween around the
  // spawner and leave the copy standing, never played.
  const auto tween = Core::ComponentExtensions::GetOrAddComponent<TweenController>(copy);
  Core::ComponentExtensions::AddComponentIfMissing<TweenDestroy>(copy);
  // Once, whatever its style: a loop would never reach the end that destroys the copy.
  tween->Play(TweenStyle::Once);
  copy->SetText(txt);
}

}  // namespace Tarnix::UI
