#include "core/debug/qz_debug.h"

#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core::QzDebug {
namespace {

constexpr int kAboveEverything = 32767;
constexpr Color kBoxColor{0.1f, 0.1f, 0.1f, 0.9f};

/// A centred child that covers this share of its parent.
Ref<SceneObject> AddPanel(SceneObject& parent, std::string name, Vector2 share = Vector2(1)) {
  Ref<SceneObject> panel = SceneObject::Create(std::move(name), &parent);
  const auto rect = panel->AddComponent<RectTransform>();
  rect->SetAnchors(0.5f - share / 2.0f, 0.5f + share / 2.0f);
  rect->SetOffsets({}, {});
  return panel;
}

}  // namespace

void QzAssertHelper::Setup(bool condition, std::string text) {
  _assertCondition = condition;
  _text = std::move(text);
  // Once the box is up, a condition that comes to hold takes it down again, and a new message
  // takes the old one's place.
  if (_shown && _assertCondition) return Dismiss();
  if (_shownText) _shownText->SetText(_text);
}

void QzAssertHelper::OnWake() {
  Scenes::KeepAcrossLoads(Owner());
}

void QzAssertHelper::OnStart() {
  if (_assertCondition) {
    Dismiss();
  } else {
    ShowBox();
    _shown = true;
  }
}

void QzAssertHelper::ShowBox() {
  const auto canvas = AddPanel(Owner(), "Canvas");
  canvas->AddComponent<Canvas>()->SetSortingOrder(kAboveEverything);
  canvas->AddComponent<GraphicRaycaster>();

  const auto screen = AddPanel(*canvas, "DismissAssertion");
  screen->AddComponent<HitArea>();
  screen->AddComponent<Button>()->onClick += Bind(this, &QzAssertHelper::Dismiss);

  const Vector2 percent(kQzAssertDialogWidthPercent, kQzAssertDialogHeightPercent);
  const auto box = AddPanel(*screen, "Box", percent / 100.0f);
  box->AddComponent<Image>()->SetColor(kBoxColor);
  // A margin inside the box keeps a long message off its edges.
  _shownText = AddPanel(*box, "Text", Vector2(0.92f, 0.84f))->AddComponent<PlainText>();
  _shownText->SetText(_text);
}

}  // namespace Tarnix::Core::QzDebug
