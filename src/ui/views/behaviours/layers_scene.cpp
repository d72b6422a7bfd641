/*
 * Answers the actions of a demonstration scene, which are exposed by name beside its fields. The
 * menu, the badges and the coin work independently of one another. Both badge actions end by
 * rebuilding the caption from the running count and the holder's present view, while the coin's
 * two actions take turns by a flag.
 */
#include "ui/views/behaviours/layers_scene.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"

namespace Tarnix::UI {

REGISTER_TYPE(LayersScene);

void LayersScene::Describe(Fields<LayersScene>& fields) {
  // The methods use these objects without a null check, so the scene has to name each of them.
  fields.Required("menu", &LayersScene::_menu);
  fields.Required("menuButton", &LayersScene::_menuButton);
  fields.Required("menuCaption", &LayersScene::_menuCaption);
  fields.Required("holder", &LayersScene::_holder);
  fields.Required("badgeTemplate", &LayersScene::_badgeTemplate);
  fields.Required("badgeCaption", &LayersScene::_badgeCaption);
  fields.Required("coin", &LayersScene::_coin);
  fields.Required("liftCaption", &LayersScene::_liftCaption);
  fields.Method("OpenMenu", &LayersScene::OpenMenu);
  fields.Method("CloseMenu", &LayersScene::CloseMenu);
  fields.Method("AddBadge", &LayersScene::AddBadge);
  fields.Method("TakeBadge", &LayersScene::TakeBadge);
  fields.Method("Lift", &LayersScene::Lift);
  fields.Method("PutBack", &LayersScene::PutBack);
}

void LayersScene::OnStart() {
  ShowBadges();
}

void LayersScene::OpenMenu() {
  _menuButton->SetActive(false);
  _menu->SetActive(true);
  _menuCaption->SetText("Open: a tap outside it closes it");
}

void LayersScene::CloseMenu() {
  _menu->SetActive(false);
  _menuButton->SetActive(true);
  _menuCaption->SetText("Closed by a tap outside");
}

void LayersScene::AddBadge() {
  const Ref<SceneObject> original = Resources::Load<SceneObject>(_badgeTemplate);
  // A template that does not load leaves the count and the holder as they were.
  if (!original) return;
  ++_offered;
  _holder->UpdateUniqueView(Instantiate(*original, &_holder->Owner()));
  // The one destroyed goes at the end of the frame: the count is shown then.
  ShowBadges();
}

void LayersScene::TakeBadge() {
  // The holder may still return this badge after the call, which ShowBadges allows for.
  if (const Ref<SceneObject> held = _holder->UniqueView()) Destroy(*held);
  ShowBadges();
}

void LayersScene::ShowBadges() {
  // A doomed badge counts as gone: one added and then taken reads "1 given, 0 held".
  const bool holds = _holder->UniqueView() && !_holder->UniqueView()->IsDoomed();
  _badgeCaption->SetText(Format("{0} given, {1} held", _offered, holds ? 1 : 0));
}

void LayersScene::Lift() {
  // Keeps pushes and removals in pairs: lifting twice pushes once, so the single removal in
  // PutBack undoes it.
  if (_lifted) return;
  _lifted = true;
  _coin->PushParentData();
  _coin->RefreshInHierarchy();
  _liftCaption->SetText("Lifted over the cover, still riding with the tray");
}

void LayersScene::PutBack() {
  if (!_lifted) return;
  _lifted = false;
  _coin->RemoveParentData(0);
  _coin->RefreshInHierarchy();
  _liftCaption->SetText("Back on the tray, under the cover");
}

}  // namespace Tarnix::UI
